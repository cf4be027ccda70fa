// The trophy screen's pictures: registered under the paths the screen loads, the glow white
// for the screen's tints, the shelf's cells on its planks; a mock-up of the screen built from
// them (with trimmed cups and drawn chalices) saved for a look.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/render/image.h"
#include "engine/render/texture_library.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "src/achievements/achievement_catalogue.h"
#include "src/achievements/chalice_icon.h"
#include "src/achievements/cup_visual.h"
#include "src/art/cup_art.h"
#include "src/art/trophy_art.h"
#include "support/picture_window.h"

namespace wobbin {
namespace {

using engine::Color;
using engine::Image;
using engine::Rect2;
using engine::Rgba8;
using engine::Vec2;
namespace ta = trophy_art;

// Checks the trophy screen's pictures and the shelf layout that goes with them, then draws a
// mock-up of the screen. SetUp sets the library's scale to 1.0, which lets the tests use logical
// positions as pixel positions, and registers both the trophy art and the cups, since the mock-up
// needs the two together. The first three tests read pixels and rectangles directly. The last one
// builds a scene through the small helpers art(), cup() and label(), and saves three frames of it
// to look at.
class TrophyArtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::TextureLibrary::shared().set_scale(1.0);
    register_trophy_art();
    register_cup_art();
  }
  static const Image& picture(const std::string& path) {
    static const Image none;
    auto texture = engine::TextureLibrary::shared().get(path);
    return texture ? texture->image() : none;
  }
};

TEST_F(TrophyArtTest, EveryPictureIsRegisteredAtItsSize) {
  const struct {
    const char* path;
    Vec2 size;
  } expected[] = {{ta::BACKGROUND, ta::SCREEN_SIZE},        {ta::FEATURED_BOX, ta::FEATURED_BOX_SIZE},
                  {ta::CAROUSEL_FRAME, ta::CAROUSEL_FRAME_SIZE}, {ta::ARROW_LEFT, ta::ARROW_SIZE},
                  {ta::ARROW_RIGHT, ta::ARROW_SIZE},        {ta::NAME_PILL, ta::NAME_PILL_SIZE},
                  {ta::CELL_PILL, ta::CELL_PILL_SIZE},      {ta::SHELF, ta::SHELF_SIZE},
                  {ta::CELL, ta::CELL_SIZE},                {ta::SHARE_BUTTON, ta::SHARE_BUTTON_SIZE},
                  {ta::BACK_BUTTON, ta::BACK_BUTTON_SIZE},  {ta::GLOW, ta::GLOW_SIZE},
                  {ta::SHADOW, ta::SHADOW_SIZE}};
  // A path added to the art without a row in this table fails here, so no picture goes unmeasured.
  EXPECT_EQ(ta::all_paths().size(), std::size(expected));
  for (const auto& e : expected) {
    SCOPED_TRACE(e.path);
    EXPECT_EQ(engine::TextureLibrary::shared().logical_size(e.path), e.size);
    const Image& image = picture(e.path);
    ASSERT_EQ(image.width(), static_cast<int>(e.size.x));
    int solid = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) solid += image.get_pixel8(x, y).a > 24;
    }
    EXPECT_GT(solid, image.width() * image.height() / 10) << "too little art";
  }
  // The table only uses the constants, so it would follow a changed path; these lines pin the two
  // file names themselves.
  EXPECT_EQ(std::string(ta::GLOW), "assets/Achievements/bglight.webp");
  EXPECT_EQ(std::string(ta::SHADOW), "assets/Achievements/Shadow.webp");
}

TEST_F(TrophyArtTest, TheGlowIsWhiteSoTheTintGivesItsColourAndTheShadowIsDarkAndSoft) {
  const Image& glow = picture(ta::GLOW);
  // Looks at every third pixel both ways, about a ninth of the picture, which is enough for a
  // smooth glow.
  for (int y = 0; y < glow.height(); y += 3) {
    for (int x = 0; x < glow.width(); x += 3) {
      const Rgba8 p = glow.get_pixel8(x, y);
      // Nearly clear pixels are left out, as their colour hardly shows.
      if (p.a < 8) continue;
      EXPECT_GE(std::min({p.r, p.g, p.b}), 250) << x << "," << y;
    }
  }
  EXPECT_GT(glow.get_pixel8(128, 128).a, 200);
  // The corner and the middle of the top edge must be wholly clear, or the glow would show the
  // outline of its square.
  EXPECT_EQ(glow.get_pixel8(2, 2).a, 0);
  EXPECT_EQ(glow.get_pixel8(128, 0).a, 0);

  const Image& shadow = picture(ta::SHADOW);
  const Rgba8 middle = shadow.get_pixel8(100, 24);
  EXPECT_GT(middle.a, 120);
  EXPECT_LT(std::max({middle.r, middle.g, middle.b}), 60);
  EXPECT_EQ(shadow.get_pixel8(1, 24).a, 0);
  EXPECT_EQ(shadow.get_pixel8(100, 0).a, 0);
}

TEST_F(TrophyArtTest, TheNineCellsLieApartInsideTheShelfEachOnAPlank) {
  const Image& shelf = picture(ta::SHELF);
  const Rect2 whole{{}, ta::SHELF_SIZE};
  for (int i = 0; i < 9; ++i) {
    // Row i / 3 and column i % 3: i = 5 is the last cell of the middle row.
    const Rect2 a = ta::shelf_cell_rect(i / 3, i % 3);
    SCOPED_TRACE(i);
    EXPECT_EQ(a.size, ta::CELL_SIZE);
    // end() lies just past the rectangle, so the last point inside is taken one unit back from it.
    EXPECT_TRUE(whole.has_point(a.position) && whole.has_point(a.end() - Vec2{1, 1}));
    // Starting at i + 1 compares each pair once, 36 in all.
    for (int j = i + 1; j < 9; ++j) {
      const Rect2 b = ta::shelf_cell_rect(j / 3, j % 3);
      // Two rectangles are apart if one ends before the other begins on either axis; touching
      // edges are allowed.
      const bool apart = a.end().x <= b.position.x || b.end().x <= a.position.x || a.end().y <= b.position.y ||
                         b.end().y <= a.position.y;
      EXPECT_TRUE(apart) << "overlaps cell " << j;
    }
    // The plank's gold edge runs just under the cell, where its name pill sits.
    const Rgba8 edge = shelf.get_pixel8(static_cast<int>(a.center().x), static_cast<int>(a.end().y + 1));
    EXPECT_GT(edge.r, 200);
    EXPECT_GT(edge.g, 150);
    EXPECT_LT(edge.b, 120);
    // Its name pill hangs on that plank's front, clear of the next row.
    const Rect2 pill{a.position + ta::CELL_PILL_OFFSET, ta::CELL_PILL_SIZE};
    // The pill's centre has to fall within the 36 units below the cell's bottom.
    EXPECT_GT(pill.center().y, a.end().y);
    EXPECT_LT(pill.center().y, a.end().y + 36);
    // The bottom row, cells 6 to 8, has no row under it to run into.
    if (i + 3 < 9) {
      EXPECT_LE(pill.end().y, ta::shelf_cell_rect(i / 3 + 1, i % 3).position.y);
    }
  }
}

// ---- the mock-up ----

engine::TextureRect* art(engine::Node* parent, const char* name, const std::string& path, Rect2 rect,
                         engine::StretchMode mode = engine::StretchMode::Scale) {
  // The parent holds the new node; the pointer returned is for further changes, such as a tint.
  auto* r = parent->make_child<engine::TextureRect>(name, engine::TextureLibrary::shared().get(path));
  // Makes the rectangle decide the drawn size, not the texture: the sheet below shows the featured
  // box squeezed to 150 by 170 this way.
  r->set_ignore_texture_size(true);
  r->set_stretch_mode(mode);
  r->set_position(rect.position);
  r->set_size(rect.size);
  return r;
}

engine::TextureRect* cup(engine::Node* parent, const std::string& path, Rect2 rect, bool earned = true) {
  // Keeps the cup's proportions within the rectangle, where art() would stretch it by default.
  auto* r = art(parent, "Cup", path, rect, engine::StretchMode::KeepAspectCentered);
  CupVisual::apply(r, engine::TextureLibrary::shared().get(path));
  // A dark, almost opaque tint turns a cup not yet earned into a silhouette. A caller that sets
  // its own modulate on the returned node replaces this one.
  if (!earned) r->set_modulate(Color(0.22, 0.2, 0.3, 0.92));
  return r;
}

engine::Label* label(engine::Node* parent, std::string_view text, Rect2 rect, double size, bool wrap = false) {
  auto* l = parent->make_child<engine::Label>("Name", text);
  engine::TextStyle style;
  style.size = size;
  // `wrap` also picks the look: a wrapped text is a description, in regular weight and pale lilac,
  // while a single line is a name, bold and white.
  style.bold = !wrap;
  style.align = engine::TextAlign::Center;
  style.color = wrap ? Color(0.9, 0.86, 1.0, 1.0) : Color(1, 1, 1, 1);
  style.shadow = engine::TextShadow{{0, 2}, Color(0.05, 0.02, 0.18, 0.6)};
  l->set_style(style);
  l->set_autowrap(wrap);
  l->set_vertical_alignment(engine::VerticalAlignment::Center);
  l->set_position(rect.position);
  l->set_size(rect.size);
  return l;
}

// Turns a rectangle given relative to a part into page coordinates: {10, 20} within a part at {40,
// 480} becomes {50, 500}, with its size kept.
Rect2 offset(Rect2 r, Vec2 by) { return {r.position + by, r.size}; }

TEST_F(TrophyArtTest, SavesAMockUpOfTheTrophyRoomAndASheetOfItsParts) {
  const AchievementCatalogue catalogue;
  auto& library = engine::TextureLibrary::shared();
  // The lambdas hold the catalogue and the library by reference, so they are good only within this
  // test.
  auto tier_path = [&](const char* id, int tier) { return catalogue.get_tier_icon_path(id, tier, library); };
  auto title = [&](const char* id) { return catalogue.get_achievement(id).title; };

  engine::SceneTree tree;
  test::PictureWindow window(tree);
  // A fatal assertion inside open() would only leave open(); the wrapper makes it end this test
  // too, before anything is drawn without a window.
  ASSERT_NO_FATAL_FAILURE(window.open("trophy art", 1080, 1920, false));
  auto* screen = tree.root()->make_child<engine::Control>("Screen");
  screen->set_size(ta::SCREEN_SIZE);
  art(screen, "Background", ta::BACKGROUND, {{}, ta::SCREEN_SIZE});
  // The scrolling content gets a node of its own, so that moving it later leaves the background
  // and the back button in place.
  auto* page = screen->make_child<engine::Control>("Page");
  page->set_size({720, 1960});

  // The featured row, the first legend on the right.
  const char* legends[] = {"legend_wobbin", "legend_score"};
  for (int i = 0; i < 2; ++i) {
    // i = 0 goes to the right at x = 380 and is drawn as earned, i = 1 to the left at x = 40 and
    // dimmed.
    const Vec2 at{i == 0 ? 380.0 : 40.0, 120};
    art(page, i == 0 ? "FeaturedR" : "FeaturedL", ta::FEATURED_BOX, {at, ta::FEATURED_BOX_SIZE});
    cup(page, tier_path(legends[i], 0), offset(ta::FEATURED_CUP_RECT, at), i == 0);
    label(page, title(legends[i]), offset(ta::FEATURED_NAME_RECT, at), 22);
    label(page, catalogue.get_display_description(legends[i], true), offset(ta::FEATURED_DESC_RECT, at), 15, true);
  }

  // The carousel: rotate in the centre, bomb and undo beside it.
  const Vec2 frame{40, 480};
  art(page, "Frame", ta::CAROUSEL_FRAME, {frame, ta::CAROUSEL_FRAME_SIZE});
  cup(page, tier_path("bomb", 1), offset(ta::CAROUSEL_LEFT_CUP_RECT, frame));
  cup(page, catalogue.get_icon_path("undo", library), offset(ta::CAROUSEL_RIGHT_CUP_RECT, frame), false);
  art(page, "PillL", ta::CELL_PILL, offset(ta::CAROUSEL_LEFT_PILL_RECT, frame));
  label(page, title("bomb"), offset(ta::CAROUSEL_LEFT_PILL_RECT, frame), 18);
  art(page, "PillR", ta::CELL_PILL, offset(ta::CAROUSEL_RIGHT_PILL_RECT, frame));
  label(page, title("undo"), offset(ta::CAROUSEL_RIGHT_PILL_RECT, frame), 18);
  // Added before the centre cup so that it lies behind it.
  auto* centre_glow = art(page, "CenterGlow", ta::GLOW, offset(ta::CAROUSEL_CENTER_CUP_RECT, frame),
                          engine::StretchMode::KeepAspectCentered);
  centre_glow->set_modulate(Color(0.4, 0.85, 1.0, 0.5));
  cup(page, tier_path("rotate", 2), offset(ta::CAROUSEL_CENTER_CUP_RECT, frame));
  art(page, "NamePill", ta::NAME_PILL, offset(ta::CAROUSEL_NAME_PILL_RECT, frame));
  label(page, title("rotate"), offset(ta::CAROUSEL_NAME_PILL_RECT, frame), 28);
  label(page, catalogue.get_display_description("rotate", true) + "  (4/10)", offset(ta::CAROUSEL_DESC_RECT, frame),
        20, true);
  art(page, "LeftArrow", ta::ARROW_LEFT, {{6, frame.y + 110}, ta::ARROW_SIZE});
  art(page, "RightArrow", ta::ARROW_RIGHT, {{626, frame.y + 110}, ta::ARROW_SIZE});
  art(page, "ShareButton", ta::SHARE_BUTTON, {{210, 920}, ta::SHARE_BUTTON_SIZE});

  // The shelf: a few cups in their cells, a hover glow and a ghost in two more.
  const Vec2 shelf{30, 1040};
  art(page, "Cabinet", ta::SHELF, {shelf, ta::SHELF_SIZE});
  // Cells 0, 2, 4 and 6 hold cups and a null leaves a cell empty; of the empty ones, cell 3 gets
  // the hover glow and cell 5 the ghost.
  const char* placed[9] = {"score_milestone", nullptr, "combo", nullptr, "season_cup", nullptr, "coin_milestone",
                           nullptr, nullptr};
  for (int i = 0; i < 9; ++i) {
    // 2 - i % 3 mirrors the columns, so cells run from right to left: cell 5 lands at the left of
    // the middle row.
    const Rect2 cell = offset(ta::shelf_cell_rect(i / 3, 2 - i % 3), shelf);  // cell 0 at the top right
    if (i == 3) {
      auto* glow = art(page, "Glow", ta::GLOW, cell, engine::StretchMode::KeepAspectCentered);
      glow->set_modulate(Color(1.0, 0.9, 0.35, 0.7));
    }
    art(page, "Slot", ta::CELL, cell);
    // The seat is the cell moved down by 18, and the cup and its shadow both use it so that they
    // stay together.
    const Rect2 seat = offset(cell, {0, 18});
    if (placed[i]) {
      // The shadow is inset by 5% on either side and fills the lowest 22% of the seat: for a seat
      // of 200 by 100 it starts at (10, 78), measures 180 by 22 and ends level with the seat's
      // bottom.
      art(page, "Shadow", ta::SHADOW,
          {seat.position + Vec2{cell.size.x * 0.05, cell.size.y * 0.78}, Vec2{cell.size.x * 0.9, cell.size.y * 0.22}},
          engine::StretchMode::KeepAspectCentered);
      cup(page, tier_path(placed[i], 2), seat);
    } else if (i == 5) {
      // The ghost is an ordinary cup made see-through afterwards, at 45% opacity.
      cup(page, tier_path("rotate", 2), seat)->set_modulate(Color(1, 1, 1, 0.45));
    }
    const Rect2 pill{cell.position + ta::CELL_PILL_OFFSET, ta::CELL_PILL_SIZE};
    art(page, "Pill", ta::CELL_PILL, pill);
    // An empty cell keeps its pill, with an empty caption; std::string() gives both branches a
    // string.
    label(page, placed[i] ? title(placed[i]) : std::string(), pill, 18);
  }
  // Belongs to the screen, not the page, so it stays put in both pictures.
  art(screen, "BackButton", ta::BACK_BUTTON, {{20, 24}, ta::BACK_BUTTON_SIZE});

  test::save_picture(window.frame(), "trophy", "trophy_art_top_1080x1920.png");
  // Scrolls by hand: the shelf, at y = 1040 on the page, comes up to 320 for the second picture.
  page->set_position({0, -720});
  test::save_picture(window.frame(), "trophy", "trophy_art_shelf_1080x1920.png");
  // The freeing is only queued, so the tree is stepped by zero seconds to carry it out before the
  // sheet is built in the same window. `screen`, `page` and their children must not be used after
  // this.
  screen->queue_free();
  tree.step(0.0);

  // The sheet: each cup untrimmed (left) and trimmed (right) on a frame showing its bounds,
  // and the chalice's five looks.
  auto* sheet = tree.root()->make_child<engine::Control>("Sheet");
  sheet->set_size(ta::SCREEN_SIZE);
  auto* ground = sheet->make_child<engine::ColorRect>("Ground", Color::hex(0x2B1A5E));
  ground->set_size(ta::SCREEN_SIZE);
  const char* ids[] = {"rotate", "bomb", "combo", "season_2_cup"};
  for (int i = 0; i < 4; ++i) {
    // i % 3 varies the tier from cup to cup: 0, 1, 2 and 0 again.
    const std::string path = tier_path(ids[i], i % 3);
    for (int trimmed = 0; trimmed < 2; ++trimmed) {
      // Each cup has a column, 172 apart, with the plain picture at y = 40 and the trimmed one at
      // y = 230. Both boxes are 160 by 170, so any difference comes from the trimming alone.
      const Rect2 box{{30.0 + i * 172, 40.0 + trimmed * 190}, {160, 170}};
      auto* bounds = sheet->make_child<engine::ColorRect>("Bounds", Color(1, 1, 1, 0.12));
      bounds->set_position(box.position);
      bounds->set_size(box.size);
      auto* r = art(sheet, "Cup", path, box, engine::StretchMode::KeepAspectCentered);
      if (trimmed) CupVisual::apply(r, library.get(path));
    }
  }
  const char* looks[] = {"bronze", "silver", "gold", "mystery", "locked"};
  for (int i = 0; i < 5; ++i) {
    auto* chalice = sheet->make_child<ChaliceIcon>("Chalice");
    chalice->set_position({20.0 + i * 138, 440});
    chalice->set_size({130, 160});
    chalice->set_state(looks[i]);
  }
  // Given no state, so it shows how a chalice looks before set_state() is called, and at about
  // half the size.
  auto* plain = sheet->make_child<ChaliceIcon>("Plain");
  plain->set_position({20, 620});
  plain->set_size({64, 80});
  // Parts are laid out at their own sizes, except the featured box, which is shrunk to fit.
  const struct {
    const char* path;
    Rect2 rect;
  } parts[] = {{ta::ARROW_LEFT, {{110, 620}, ta::ARROW_SIZE}},   {ta::ARROW_RIGHT, {{210, 620}, ta::ARROW_SIZE}},
               {ta::BACK_BUTTON, {{310, 610}, ta::BACK_BUTTON_SIZE}}, {ta::SHARE_BUTTON, {{410, 620}, ta::SHARE_BUTTON_SIZE}},
               {ta::NAME_PILL, {{20, 750}, ta::NAME_PILL_SIZE}},   {ta::CELL_PILL, {{470, 770}, ta::CELL_PILL_SIZE}},
               {ta::CELL, {{20, 870}, ta::CELL_SIZE}},             {ta::GLOW, {{230, 850}, ta::GLOW_SIZE}},
               {ta::SHADOW, {{500, 950}, ta::SHADOW_SIZE}},         {ta::FEATURED_BOX, {{20, 1110}, {150, 170}}}};
  for (const auto& p : parts) art(sheet, "Part", p.path, p.rect);
  test::save_picture(window.frame(), "trophy", "trophy_art_sheet_1080x1920.png");
}

}  // namespace
}  // namespace wobbin
