/*
 * Draws the main menu and its panels in a 1080 by 1920 window, saves pictures of them and checks
 * their layout. Controls are measured in the tree's units by screen_rect, while drawn text is
 * measured in window pixels by ink_of, so px brings a control to pixels before the two are
 * compared. The fixture fills in the score and coins, then opens the menu; each test opens a panel
 * by pointer or key, lets time pass, and only then saves and measures.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cairo.h>

#include "engine/render/picture.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_button.h"
#include "src/app/scene_cache.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/menu/main_menu.h"
#include "src/online/game_manager.h"
#include "support/game_harness.h"
#include "support/picture_window.h"

namespace wobbin {
namespace {

using engine::Control;
using engine::Rect2;
using engine::Rgba8;
using engine::Vec2;

// Gives the tree's units, to be compared with the 720 by 1280 screen or with other controls. Use
// px where ink is involved.
Rect2 screen_rect(const Control& c) {
  return {c.screen_transform().xform({0, 0}), c.screen_transform().xform(c.size()) - c.screen_transform().xform({0, 0})};
}

bool inside(const Rect2& inner, const Rect2& outer, double slack = 0.5) {
  return inner.position.x >= outer.position.x - slack && inner.position.y >= outer.position.y - slack &&
         inner.end().x <= outer.end().x + slack && inner.end().y <= outer.end().y + slack;
}

// Strict comparisons, so rectangles that only share an edge do not overlap: one ending at x 100
// and one starting at 100 are apart.
bool overlap(const Rect2& a, const Rect2& b) {
  return a.position.x < b.end().x && b.position.x < a.end().x && a.position.y < b.end().y && b.position.y < a.end().y;
}

// Ink of a label, in window pixels: where it differs clearly from the same picture
// drawn with the label hidden.
Rect2 ink_of(engine::Renderer& renderer, engine::SceneTree& tree, engine::Label& label) {
  // Draws the tree again without advancing it, so between the two shots nothing moves and the
  // label is the one difference. A failed read gives an empty image.
  auto shot = [&] {
    renderer.draw_tree(tree);
    return renderer.read_back().value_or(engine::Image{});
  };
  engine::Image with = shot();
  label.hide();
  engine::Image without = shot();
  // Shown again before the pixels are compared, so the caller's later pictures still have the
  // label.
  label.show();
  // The bounds start inside out, so the first differing pixel sets all four; an x1 still at -1
  // means that none was found.
  int x0 = with.width(), y0 = with.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) {
      Rgba8 a = with.get_pixel8(x, y), b = without.get_pixel8(x, y);
      // The three channel differences are added, out of a possible 765. Differences of 40, 40 and
      // 40 make 120 and do not count, so the faint edge of the lettering is left out.
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 120) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
  }
  if (x1 < 0) return {};
  // Both end pixels belong to the ink, hence the 1: from column 10 to column 19 is 10 wide.
  return {double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

class MenuPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(window.open("menu", 1080, 1920));
    tree = window.tree();
    renderer = window.renderer();
    auto* global = singleton<Global>(*tree, GLOBAL);
    // Set before the menu is opened, so its labels have these numbers to show. Several digits make
    // the pills' room a real test.
    global->player_score = 24816;
    global->coins = 1350;
    ASSERT_NE(test::open_screen(*tree, SceneCache::PATH_MAIN_MENU), nullptr);
    menu = dynamic_cast<mainmenu*>(tree->current_scene());
    tree->advance(0.5);
  }
  void TearDown() override {
    window.close();
  }
  void save(const std::string& name) { test::save_picture(window.frame(), "core", name); }
  Control* element(const char* name) const { return menu->find_child_as<Control>(name); }
  // From the tree's units to window pixels: at the scale of 1.5 used here, an x of 100 becomes
  // 150.
  Rect2 px(const Control& c) const {
    Rect2 r = screen_rect(c);
    const double s = renderer->pixel_scale();
    return {r.position * s, r.size * s};
  }

  test::DataFolder data;
  test::GameWindow window;
  engine::Renderer* renderer = nullptr;
  engine::SceneTree* tree = nullptr;
  mainmenu* menu = nullptr;

};

TEST_F(MenuPicture, TheMenuAt1080pKeepsItsButtonsApartAndItsNumbersInTheirPills) {
  ASSERT_NE(menu, nullptr);
  // 1080 over 720 and 1920 over 1280 are both 1.5, so the screen fills the window with no bars.
  EXPECT_DOUBLE_EQ(renderer->pixel_scale(), 1.5);
  save("main_menu.png");

  const Rect2 screen{0, 0, 720, 1280};
  // The order matters: the rectangles are collected in it, and the checks after the loops take
  // index 2 for StartGameButton and 3 for EndlessButton.
  const char* buttons[] = {"AccontButton",       "SettingsButton",    "StartGameButton",
                           "EndlessButton",      "AchievementsButton", "LeaderBoardButton"};
  std::vector<Rect2> rects;
  for (const char* name : buttons) {
    Control* b = element(name);
    ASSERT_NE(b, nullptr) << name;
    rects.push_back(screen_rect(*b));
    EXPECT_TRUE(inside(rects.back(), screen)) << name;
  }
  // Starting j after i meets each pair once and never sets a button against itself: 15 pairs for
  // six buttons.
  for (size_t i = 0; i < rects.size(); ++i) {
    for (size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(overlap(rects[i], rects[j])) << buttons[i] << " " << buttons[j];
  }
  // The play buttons sit below the logo, the levels button first.
  EXPECT_GT(rects[2].position.y, screen_rect(*element("Logo")).end().y);
  EXPECT_LT(rects[2].end().y, rects[3].position.y);

  // Each number's ink lies inside its pill, clear of the pill's icon at its right end.
  for (const char* name : {"BestScoreLabel", "CoinLabel"}) {
    auto* label = menu->find_child_as<engine::Label>(name);
    ASSERT_NE(label, nullptr);
    Rect2 ink = ink_of(*renderer, *tree, *label);
    ASSERT_TRUE(ink.has_area()) << name;
    // The pill is the label's parent, brought to pixels because the ink is in pixels.
    Rect2 pill = px(*static_cast<Control*>(label->parent()));
    EXPECT_TRUE(inside(ink, pill)) << name;
    // The icon's room is taken as 0.8 of the pill's height, measured from its right end. In a pill
    // 50 pixels high the number has to stop more than 40 pixels short of that end.
    EXPECT_LT(ink.end().x, pill.end().x - pill.size.y * 0.8) << name << " leaves the icon free";
  }
}

TEST_F(MenuPicture, TheSettingsPanelIsCentredWithItsRowsInside) {
  auto* settings = element("SettingsButton");
  test::Pointer pointer{*tree};
  pointer.tap(test::Pointer::centre(*settings, settings->size()));
  tree->advance(0.5);
  // Effects off, so the picture shows a toggle in each state.
  auto* sfx = menu->find_child("SFXRow")->find_child_as<engine::TextureButton>("Toggle");
  pointer.tap(test::Pointer::centre(*sfx, sfx->size()));
  tree->advance(0.3);
  // An off toggle wears its disabled texture as its normal one, which shows that the tap landed
  // before the picture is saved.
  EXPECT_EQ(sfx->texture_normal(), sfx->texture_disabled());
  save("main_menu_settings.png");

  Control* panel = element("Panel");
  Rect2 p = screen_rect(*panel);
  // Half of 720 and half of 1280: the middle of the screen.
  EXPECT_NEAR(p.center().x, 360, 1.0);
  EXPECT_NEAR(p.center().y, 640, 1.0);
  for (const char* row : {"MusicRow", "SFXRow"}) {
    auto* r = menu->find_child_as<Control>(row);
    EXPECT_TRUE(inside(screen_rect(*r), p)) << row;
    for (const char* part : {"Toggle", "Slider", "Heading"}) {
      // Each part is held to its own row and not just to the panel, so a slider sliding into the
      // neighbouring row would fail.
      EXPECT_TRUE(inside(screen_rect(*r->find_child_as<Control>(part)), screen_rect(*r))) << row << "/" << part;
    }
    // A Persian heading starts at the right: its ink hugs its rect's right edge.
    auto* heading = r->find_child_as<engine::Label>("Heading");
    Rect2 ink = ink_of(*renderer, *tree, *heading);
    Rect2 box = px(*heading);
    // The tolerance is in window pixels here, so 6 of them are 4 of the tree's units.
    EXPECT_NEAR(ink.end().x, box.end().x, 6.0) << row;
  }
}

TEST_F(MenuPicture, TheAccountPanelShowsWhoIsPlayingBesideTheAvatar) {
  // A guest's id, as long as they come; the panel reads it as it opens.
  singleton<GameManager>(*tree, GAME_MANAGER)->username = "u1738201947362518";
  auto* button = element("AccontButton");
  test::Pointer pointer{*tree};
  pointer.tap(test::Pointer::centre(*button, button->size()));
  tree->advance(0.5);
  Control* panel = element("AccountPanel");
  ASSERT_TRUE(panel->is_visible());
  auto* name = menu->find_child_as<engine::Label>("NameValue");
  auto* id = menu->find_child_as<engine::Label>("UserIdValue");
  ASSERT_NE(name, nullptr);
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(name->text(), "بازیکن مهمان");
  EXPECT_EQ(id->text(), "u1738201947362518");
  save("main_menu_account.png");

  Rect2 p = screen_rect(*panel);
  EXPECT_NEAR(p.center().x, 360, 1.0);
  EXPECT_NEAR(p.center().y, 640, 1.0);
  // AvatarFrame has to stay second, because the avatar is checked against rects[1] further down.
  const char* parts[] = {"Return", "AvatarFrame", "NameValue", "IdChip", "ManageAccountButton", "Referral"};
  std::vector<Rect2> rects;
  for (const char* part : parts) {
    auto* c = panel->find_child_as<Control>(part);
    ASSERT_NE(c, nullptr) << part;
    rects.push_back(screen_rect(*c));
    EXPECT_TRUE(inside(rects.back(), p)) << part;
  }
  for (size_t i = 0; i < rects.size(); ++i) {
    for (size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(overlap(rects[i], rects[j])) << parts[i] << " " << parts[j];
  }
  auto* avatar = panel->find_child("AvatarFrame")->find_child_as<Control>("avatar");
  ASSERT_NE(avatar, nullptr);
  EXPECT_TRUE(inside(screen_rect(*avatar), rects[1]));

  // The name reads from the right, next to the avatar; the Latin id sits in its chip,
  // clear of the chip's caption.
  Rect2 name_ink = ink_of(*renderer, *tree, *name);
  ASSERT_TRUE(name_ink.has_area());
  // The name is held to the Profile box, not only to the panel, so a long name may not run out
  // into the rows around it.
  EXPECT_TRUE(inside(name_ink, px(*panel->find_child_as<Control>("Profile"))));
  EXPECT_NEAR(name_ink.end().x, px(*name).end().x, 6.0);
  // Right to left, the avatar comes first: the name has to end before the frame's left edge.
  EXPECT_LT(name_ink.end().x, px(*panel->find_child_as<Control>("AvatarFrame")).position.x);
  Rect2 id_ink = ink_of(*renderer, *tree, *id);
  Rect2 caption_ink = ink_of(*renderer, *tree, *menu->find_child_as<engine::Label>("IdCaption"));
  ASSERT_TRUE(id_ink.has_area());
  ASSERT_TRUE(caption_ink.has_area());
  Rect2 chip = px(*panel->find_child_as<Control>("IdChip"));
  EXPECT_TRUE(inside(id_ink, chip));
  // 12 units are 18 window pixels at this scale, kept free at the right for the rounding.
  EXPECT_LT(caption_ink.end().x, chip.end().x - 12 * renderer->pixel_scale()) << "clear of the chip's round end";
  // The id stands to the left of its caption with more than 8 units, or 12 pixels, between their
  // inks. The long id set above makes this the tight case.
  EXPECT_LT(id_ink.end().x, caption_ink.position.x - 8 * renderer->pixel_scale()) << "a gap between them";
}

// On the bare menu the Escape key brings up the question instead of leaving at once.
TEST_F(MenuPicture, TheExitMenuAsksInItsCard) {
  test::Pointer pointer{*tree};
  pointer.key(engine::Key::Escape);
  tree->advance(0.5);
  save("main_menu_exit.png");
  Control* exit = element("ExitMenu");
  ASSERT_TRUE(exit->is_visible());
  auto* message = exit->find_child_as<engine::Label>("Message");
  Rect2 ink = ink_of(*renderer, *tree, *message);
  EXPECT_TRUE(inside(ink, px(*exit)));
  // The question has to fit the card's width without wrapping.
  EXPECT_EQ(message->line_count(), 1);
}

// A player's picture as a download would bring it: a face on a warm ground, square.
std::shared_ptr<engine::Texture> portrait() {
  engine::Picture picture({256, 256}, 1.0);
  cairo_t* cr = picture.cr();
  cairo_pattern_t* ground = cairo_pattern_create_linear(0, 0, 0, 256);
  cairo_pattern_add_color_stop_rgb(ground, 0, 1.0, 0.62, 0.25);
  cairo_pattern_add_color_stop_rgb(ground, 1, 0.92, 0.30, 0.52);
  cairo_set_source(cr, ground);
  cairo_paint(cr);
  // The context holds its own reference to its source, so this gives up only the one made here.
  cairo_pattern_destroy(ground);
  // The centre lies below the picture's edge at 256, so only the top of the circle shows, from y
  // 190 down.
  cairo_arc(cr, 128, 300, 110, 0, 2 * M_PI);  // shoulders
  cairo_set_source_rgb(cr, 0.18, 0.32, 0.62);
  cairo_fill(cr);
  cairo_arc(cr, 128, 118, 62, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.98, 0.83, 0.68);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.2, 0.12, 0.08);
  // The eyes lie 22 to either side of the middle. This leaves bare skin at the centre, where the
  // avatar test reads its face colour.
  for (double x : {106.0, 150.0}) {
    cairo_arc(cr, x, 110, 7, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  cairo_set_line_width(cr, 5);
  // Cairo's y axis points down, so the angles from 0.2 to 0.8 of pi run below the centre and the
  // arc reads as a smile.
  cairo_arc(cr, 128, 128, 28, 0.2 * M_PI, 0.8 * M_PI);
  cairo_stroke(cr);
  return engine::Texture::from_picture(picture);
}

TEST_F(MenuPicture, TheAccountPanelOfAnAccountShowsItsNameAndItsAvatarInTheRing) {
  auto* gm = singleton<GameManager>(*tree, GAME_MANAGER);
  auto* global = singleton<Global>(*tree, GLOBAL);
  ASSERT_NE(gm, nullptr);
  // For an account the panel takes the name from username and the id from guest_username, so both
  // are set to texts that cannot be confused.
  gm->is_guest = false;
  gm->username = "سارا";
  gm->guest_username = "u1738201947362518";
  global->avatar_texture = portrait();
  // A fresh entry, as after the start that brought the avatar back from its cache.
  ASSERT_NE(test::open_screen(*tree, SceneCache::PATH_MAIN_MENU), nullptr);
  // The menu opened in SetUp has been replaced, so the pointer has to be taken anew before element
  // is used.
  menu = dynamic_cast<mainmenu*>(tree->current_scene());
  tree->advance(0.5);
  auto* button = element("AccontButton");
  test::Pointer pointer{*tree};
  pointer.tap(test::Pointer::centre(*button, button->size()));
  tree->advance(0.5);
  ASSERT_TRUE(element("AccountPanel")->is_visible());
  EXPECT_EQ(menu->find_child_as<engine::Label>("NameValue")->text(), "سارا");
  EXPECT_EQ(menu->find_child_as<engine::Label>("UserIdValue")->text(), "u1738201947362518");
  const engine::Image with = window.frame();
  save("main_menu_account_avatar.png");

  auto* avatar = menu->find_child("AvatarFrame")->find_child_as<engine::Panel>("avatar");
  ASSERT_NE(avatar, nullptr);
  ASSERT_NE(avatar->avatar_style(), nullptr);
  // Hiding the avatar's centre gives the same frame without the picture, so each pixel can be
  // compared with what lies beneath it. It is switched back on afterwards.
  avatar->avatar_style()->draw_center = false;
  const engine::Image without = window.frame();
  avatar->avatar_style()->draw_center = true;

  const Rect2 r = px(*avatar);
  // Takes a place as a share of the avatar's rectangle, so the checks hold whatever size it is
  // drawn at.
  auto at = [&](const engine::Image& img, double fx, double fy) {
    return img.get_pixel8(static_cast<int>(r.position.x + r.size.x * fx), static_cast<int>(r.position.y + r.size.y * fy));
  };
  // The face in the middle, the ground at the top: the picture, not the guest silhouette.
  const Rgba8 face = at(with, 0.5, 0.42);
  // At 0.42 of the height the point is near y 108 of the 256, between the eyes. The skin there is
  // about 250 red and 212 green, well above both limits.
  EXPECT_GT(face.r, 220);
  EXPECT_GT(face.g, 180);
  EXPECT_NE(face, at(without, 0.5, 0.42));
  const Rgba8 ground = at(with, 0.5, 0.06);
  EXPECT_GT(ground.r, 200);
  // Near the top the ground's blue is about 68 of 255, so the limit leaves room for blending.
  EXPECT_LT(ground.b, 140);
  // Round: the rect's corners still show the ring beneath.
  for (auto [fx, fy] : {std::pair{0.03, 0.03}, std::pair{0.97, 0.03}, std::pair{0.03, 0.97}, std::pair{0.97, 0.97}}) {
    // A point at 0.03, 0.03 is 0.47 off the centre both ways, about 0.66 in all. That is beyond a
    // radius of 0.5, so hiding the picture must change nothing there.
    EXPECT_EQ(at(with, fx, fy), at(without, fx, fy)) << fx << "," << fy;
  }
}

}  // namespace
}  // namespace wobbin
