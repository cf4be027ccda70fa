// The trophy screen's template: the page of featured cups, carousel, share button and
// shelf in a 720-unit column that stays centred on a window of any shape, and the back
// button above the page.

#include <string>

#include "engine/render/texture_library.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"
#include "src/achievements/achievement_cabinet_slot.h"
#include "src/achievements/achievement_drag_cup.h"
#include "src/achievements/achievement_scene.h"
#include "src/art/cup_art.h"
#include "src/art/trophy_art.h"
#include "src/ui/screen_kit.h"

namespace wobbin {

using engine::Control;
using engine::MouseFilter;
using engine::Rect2;
using engine::Side;
using engine::Vec2;
using namespace trophy_art;
namespace palette = screen_kit::palette;

namespace {

constexpr double kPageHeight = 1860;
constexpr double kFeaturedTop = 130;
constexpr double kCarouselTop = 500;
constexpr double kShareTop = 940;
constexpr double kShelfTop = 1060;
// A cell holds the cup; its name pill hangs below it.
const Vec2 kCellSize{190, 196};
const Vec2 kCellPitch{205, 246};
const Vec2 kCellOrigin{30, 20};

// A band of the page `height` tall at `top`, 720 wide, centred across the page.
Control* band(Control* page, const char* name, double top, double height) {
  auto* c = page->make_child<Control>(name);
  c->set_mouse_filter(MouseFilter::Ignore);
  c->set_anchor(Side::Left, 0.5);
  c->set_anchor(Side::Right, 0.5);
  c->set_offset(Side::Left, -360);
  c->set_offset(Side::Right, 360);
  c->set_offset(Side::Top, top);
  c->set_offset(Side::Bottom, top + height);
  return c;
}

engine::TextStyle name_style(double size) {
  engine::TextStyle s = screen_kit::outlined(screen_kit::text_style(size, true, palette::kWhite), palette::kDeepInk, 0.1);
  s.align = engine::TextAlign::Center;
  return s;
}

engine::TextStyle desc_style(double size, double width) {
  engine::TextStyle s = screen_kit::text_style(size, false, engine::Color(0.93, 0.9, 1.0, 1.0));
  s.align = engine::TextAlign::Center;
  s.wrap_width = width;
  s.shadow = engine::TextShadow{{0, 2}, palette::kLabelShadow};
  return s;
}

engine::Label* wrapped_label(Control* parent, const char* name, const Rect2& r, const engine::TextStyle& style) {
  auto* l = screen_kit::label(parent, name, "", r, style);
  l->set_autowrap(true);
  l->set_vertical_alignment(engine::VerticalAlignment::Top);
  return l;
}

engine::TextureRect* cup_picture(Control* parent, const Rect2& r) {
  auto* cup = screen_kit::add<engine::TextureRect>(parent, "Cup", r);
  cup->set_ignore_texture_size(true);
  cup->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
  cup->set_mouse_filter(MouseFilter::Ignore);
  return cup;
}

void featured_box(Control* row, const char* name, double x) {
  auto* box = screen_kit::picture(row, name, FEATURED_BOX, {{x, 0}, FEATURED_BOX_SIZE});
  cup_picture(box, {60, 22, 180, 180});
  screen_kit::label(box, "Name", "", {14, 204, 272, 48}, name_style(30));
  wrapped_label(box, "Desc", {22, 254, 256, 76}, desc_style(21, 256));
}

void side_picture(Control* carousel, const char* name, double x) {
  auto* side = screen_kit::add<engine::TextureRect>(carousel, name, {x, 96, 120, 196});
  side->set_mouse_filter(MouseFilter::Pass);
  cup_picture(side, {0, 0, 120, 140});
  auto* pill = screen_kit::picture(side, "Pill", NAME_PILL, {-6, 146, 132, 42});
  screen_kit::label(pill, "Name", "", {6, 0, 120, 40}, name_style(19));
}

void carousel(Control* page) {
  auto* c = band(page, "Carousel", kCarouselTop, CAROUSEL_FRAME_SIZE.y);
  screen_kit::picture(c, "Frame", CAROUSEL_FRAME, {{40, 0}, CAROUSEL_FRAME_SIZE});
  side_picture(c, "SideLeft", 86);
  side_picture(c, "SideRight", 514);

  auto* centre = c->make_child<AchievementDragCup>("CenterBox");
  screen_kit::place(centre, {206, 14, 308, 396});
  cup_picture(centre, {54, 0, 200, 200});
  auto* pill = screen_kit::picture(centre, "Pill", NAME_PILL, {{14, 204}, {280, 56}});
  screen_kit::label(pill, "Name", "", {10, 0, 260, 54}, name_style(28));
  wrapped_label(centre, "Desc", {4, 270, 300, 120}, desc_style(22, 300));

  const double arrow_y = 150;
  screen_kit::picture_button(c, "LeftArrow", ARROW_LEFT, {{0, arrow_y}, ARROW_SIZE});
  screen_kit::picture_button(c, "RightArrow", ARROW_RIGHT, {{720 - ARROW_SIZE.x, arrow_y}, ARROW_SIZE});
}

void shelf(Control* page) {
  auto* layer = band(page, "ShelfLayer", kShelfTop, SHELF_SIZE.y);
  auto* cabinet = screen_kit::picture(layer, "Cabinet", SHELF, {{(720 - SHELF_SIZE.x) / 2, 0}, SHELF_SIZE});
  for (int i = 0; i < 9; ++i) {
    const Vec2 at{kCellOrigin.x + (i % 3) * kCellPitch.x, kCellOrigin.y + (i / 3) * kCellPitch.y};
    // Cells are read right to left, as the row of a Persian page.
    const Vec2 rtl{SHELF_SIZE.x - at.x - kCellSize.x, at.y};
    auto* slot = cabinet->make_child<AchievementCabinetSlot>(std::string(AchievementScene::SLOT_PREFIX) +
                                                             std::to_string(i));
    slot->set_texture(engine::TextureLibrary::shared().get(CELL));
    slot->set_ignore_texture_size(true);
    screen_kit::place(slot, {rtl, kCellSize});
    auto* pill = screen_kit::picture(slot, "Pill", CELL_PILL, {{6, kCellSize.y + 4}, {kCellSize.x - 12, 40}});
    screen_kit::label(pill, "Name", "", {8, 0, kCellSize.x - 28, 38}, name_style(20));
  }
}

}  // namespace

std::vector<std::string> AchievementScene::cup_paths() {
  std::vector<std::string> paths;
  // The round badges of the list rows are not shown here.
  for (const std::string& cup : cup_art::all_paths()) {
    if (cup.ends_with(".webp")) paths.push_back(cup);
  }
  return paths;
}

std::unique_ptr<AchievementScene> AchievementScene::build() {
  auto screen = std::make_unique<AchievementScene>();
  screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  // The cups stand a little smaller than their cells, on the cell's floor.
  screen->cabinet_cup_offset = {0, 14};
  screen->cabinet_cup_scale = {0.84, 0.84};

  screen_kit::cover_picture(screen.get(), "Background", BACKGROUND);

  auto* scroll = screen->make_child<engine::ScrollContainer>("Scroll");
  scroll->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  auto* page = scroll->make_child<Control>("Page");
  page->set_mouse_filter(MouseFilter::Ignore);
  page->set_custom_minimum_size({0, kPageHeight});

  auto* featured = band(page, "FeaturedRow", kFeaturedTop, FEATURED_BOX_SIZE.y);
  featured_box(featured, "FeaturedR", 720 - 40 - FEATURED_BOX_SIZE.x);
  featured_box(featured, "FeaturedL", 40);
  carousel(page);
  auto* share_row = band(page, "ShareRow", kShareTop, SHARE_BUTTON_SIZE.y);
  screen_kit::picture_button(share_row, "ShareButton", SHARE_BUTTON,
                             {{(720 - SHARE_BUTTON_SIZE.x) / 2, 0}, SHARE_BUTTON_SIZE});
  shelf(page);

  auto* top = screen->make_child<Control>("TopBar");
  top->set_mouse_filter(MouseFilter::Ignore);
  top->set_anchor(Side::Left, 0.5);
  top->set_anchor(Side::Right, 0.5);
  top->set_offset(Side::Left, -360);
  top->set_offset(Side::Right, 360);
  top->set_offset(Side::Bottom, 150);
  // Back sits where a Persian line starts.
  screen_kit::picture_button(top, "BackButton", BACK_BUTTON, {{720 - 24 - BACK_BUTTON_SIZE.x, 24}, BACK_BUTTON_SIZE});
  return screen;
}

}  // namespace wobbin
