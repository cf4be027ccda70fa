// The trophy screen's template: the page of featured cups, carousel, share button and
// shelf in a 720-unit column that stays centred on a window of any shape, and the back
// button above the page.

#include <algorithm>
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

constexpr double kFeaturedTop = 130;
constexpr double kCarouselTop = 500;
constexpr double kShareTop = 940;
constexpr double kShelfTop = 1060;
const double kPageHeight = kShelfTop + SHELF_SIZE.y + 40;
// The carousel frame's left edge in its 720-unit band.
constexpr double kFrameX = 40;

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
  l->set_vertical_alignment(engine::VerticalAlignment::Center);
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
  cup_picture(box, FEATURED_CUP_RECT);
  screen_kit::label(box, "Name", "", FEATURED_NAME_RECT, name_style(27));
  wrapped_label(box, "Desc", FEATURED_DESC_RECT, desc_style(16.5, FEATURED_DESC_RECT.size.x));
}

// A side cup with its name pill under it, at the frame's pedestal.
void side_picture(Control* carousel, const char* name, const Rect2& cup, const Rect2& pill) {
  const double left = std::min(cup.position.x, pill.position.x);
  const Rect2 area{kFrameX + left, cup.position.y, std::max(cup.end().x, pill.end().x) - left,
                   pill.end().y - cup.position.y};
  auto* side = screen_kit::add<engine::TextureRect>(carousel, name, area);
  side->set_mouse_filter(MouseFilter::Pass);
  cup_picture(side, {{cup.position.x - left, 0}, cup.size});
  auto* p = screen_kit::picture(side, "Pill", CELL_PILL, {{pill.position.x - left, pill.position.y - cup.position.y}, pill.size});
  screen_kit::label(p, "Name", "", {8, 0, pill.size.x - 16, pill.size.y - 4}, name_style(20));
}

void carousel(Control* page) {
  auto* c = band(page, "Carousel", kCarouselTop, CAROUSEL_FRAME_SIZE.y);
  screen_kit::picture(c, "Frame", CAROUSEL_FRAME, {{kFrameX, 0}, CAROUSEL_FRAME_SIZE});

  // The box is the centre cup's column: a shelf cup dropped there goes back to the
  // carousel. Its name and mission reach out over the frame's width.
  const Rect2& cup = CAROUSEL_CENTER_CUP_RECT;
  const Rect2 box{kFrameX + cup.position.x - 55, cup.position.y, cup.size.x + 110,
                  CAROUSEL_DESC_RECT.end().y - cup.position.y};
  auto* centre = c->make_child<AchievementDragCup>("CenterBox");
  screen_kit::place(centre, box);
  const Vec2 origin = box.position - Vec2{kFrameX, 0};
  cup_picture(centre, {cup.position - origin, cup.size});
  auto* pill = screen_kit::picture(centre, "Pill", NAME_PILL,
                                   {CAROUSEL_NAME_PILL_RECT.position - origin, CAROUSEL_NAME_PILL_RECT.size});
  screen_kit::label(pill, "Name", "", {24, 4, CAROUSEL_NAME_PILL_RECT.size.x - 48, CAROUSEL_NAME_PILL_RECT.size.y - 12},
                    name_style(30));
  wrapped_label(centre, "Desc", {CAROUSEL_DESC_RECT.position - origin, CAROUSEL_DESC_RECT.size},
                desc_style(22, CAROUSEL_DESC_RECT.size.x));

  // After the box, so a press on a side cup reaches the side first.
  side_picture(c, "SideLeft", CAROUSEL_LEFT_CUP_RECT, CAROUSEL_LEFT_PILL_RECT);
  side_picture(c, "SideRight", CAROUSEL_RIGHT_CUP_RECT, CAROUSEL_RIGHT_PILL_RECT);

  const double arrow_y = CAROUSEL_LEFT_CUP_RECT.center().y - ARROW_SIZE.y / 2;
  screen_kit::picture_button(c, "LeftArrow", ARROW_LEFT, {{0, arrow_y}, ARROW_SIZE});
  screen_kit::picture_button(c, "RightArrow", ARROW_RIGHT, {{720 - ARROW_SIZE.x, arrow_y}, ARROW_SIZE});
}

void shelf(Control* page) {
  auto* layer = band(page, "ShelfLayer", kShelfTop, SHELF_SIZE.y);
  auto* cabinet = screen_kit::picture(layer, "Cabinet", SHELF, {{(720 - SHELF_SIZE.x) / 2, 0}, SHELF_SIZE});
  for (int i = 0; i < SHELF_ROWS * SHELF_COLUMNS; ++i) {
    // Cells are numbered right to left, as a Persian row reads.
    const Rect2 cell = shelf_cell_rect(i / SHELF_COLUMNS, SHELF_COLUMNS - 1 - i % SHELF_COLUMNS);
    auto* slot = cabinet->make_child<AchievementCabinetSlot>(std::string(AchievementScene::SLOT_PREFIX) +
                                                             std::to_string(i));
    slot->set_texture(engine::TextureLibrary::shared().get(CELL));
    slot->set_ignore_texture_size(true);
    screen_kit::place(slot, cell);
    auto* pill = screen_kit::picture(slot, "Pill", CELL_PILL, {CELL_PILL_OFFSET, CELL_PILL_SIZE});
    screen_kit::label(pill, "Name", "", {8, 0, CELL_PILL_SIZE.x - 16, CELL_PILL_SIZE.y - 4}, name_style(20));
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

  // In the window's corner, the way its arrow points, over the page.
  auto* back = screen_kit::picture_button(screen.get(), "BackButton", BACK_BUTTON, {{24, 24}, BACK_BUTTON_SIZE});
  back->set_anchors_preset(engine::LayoutPreset::TopLeft);
  return screen;
}

}  // namespace wobbin
