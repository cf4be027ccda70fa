/*
 * Makes the labels, bars and drop-down of the achievement widgets on top of screen_kit, and places
 * the rows of their lists. The style functions return plain values; text() turns one into an empty
 * label, which set_text later fills or recolours. build_dropdown leaves its RowsContainer empty:
 * once rows have been added, stack_rows places them and sets the height that the list needs.
 * Nothing is remembered between calls, so stack_rows has to run again after rows are added,
 * removed or resized.
 */
#include "src/achievements/achievement_widget_kit.h"

#include <algorithm>

#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"
#include "src/achievements/chalice_icon.h"
#include "src/art/achievement_widget_art.h"
#include "src/ui/screen_kit.h"

namespace wobbin::widget_kit {

using engine::Color;
using engine::Control;
using engine::Rect2;
using namespace achievement_widget_art;
namespace palette = screen_kit::palette;

engine::TextStyle title_style(double size) {
  return screen_kit::outlined(screen_kit::text_style(size, true, palette::kWhite), palette::kDeepInk, 0.08);
}

engine::TextStyle line_style(double size) {
  engine::TextStyle s = screen_kit::text_style(size, false, Color(0.9, 0.87, 1.0, 1.0));
  s.max_lines = 1;
  s.ellipsis = true;
  return s;
}

engine::TextStyle mark_style(double size) {
  engine::TextStyle s = screen_kit::text_style(size, false, palette::kWhite);
  s.align = engine::TextAlign::Center;
  return s;
}

engine::Label* text(engine::Node* parent, std::string name, const Rect2& r, const engine::TextStyle& style) {
  auto* label = screen_kit::label(parent, std::move(name), "", r, style);
  label->set_mouse_filter(engine::MouseFilter::Ignore);
  return label;
}

engine::ProgressBar* bar(engine::Node* parent, std::string name, const Rect2& r) {
  auto* b = screen_kit::add<engine::ProgressBar>(parent, std::move(name), r);
  b->set_min(0);
  b->set_max(100);
  b->set_step(0);
  b->set_mouse_filter(engine::MouseFilter::Ignore);
  engine::StyleBox track;
  track.bg_color = Color(0.1, 0.04, 0.3, 0.85);
  // Half the height rounds the ends fully: a bar 20 tall gets a radius of 10. The fill uses the
  // same radius, so its ends follow the track's.
  track.corner_radius = r.size.y / 2;
  track.border_width = 2;
  track.border_color = Color(1, 1, 1, 0.3);
  b->set_background_style(track);
  engine::StyleBox fill;
  fill.bg_color = Color(1.0, 0.74, 0.16);
  fill.corner_radius = r.size.y / 2;
  fill.border_width = 2;
  fill.border_color = Color(1.0, 0.93, 0.55);
  b->set_fill_style(fill);
  return b;
}

void set_text(engine::Label* label, std::string_view text) {
  if (label) label->set_text(text);
}

void set_text(engine::Label* label, std::string_view text, const Color& color) {
  if (!label) return;
  // Works on a copy of the label's style, so size, alignment and outline survive. The colour then
  // stays for later calls that pass text alone.
  engine::TextStyle style = label->style();
  style.color = color;
  label->set_style(style);
  label->set_text(text);
}

void build_dropdown(Control* root) {
  auto* toggle = screen_kit::picture_button(root, "ToggleButton", TOGGLE, {{}, TOGGLE_SIZE});
  toggle->set_pivot_offset(TOGGLE_SIZE * 0.5);
  auto* cup = screen_kit::add<ChaliceIcon>(toggle, "Cup", TOGGLE_CUP_RECT);
  cup->set_state("gold");
  cup->set_mouse_filter(engine::MouseFilter::Ignore);

  // The notch stands under the toggle's middle.
  const double x = TOGGLE_SIZE.x / 2 - DROPDOWN_NOTCH_X;
  // With a toggle 100 wide and a notch 300 from the panel's left edge, x would be 50 - 300 = -250,
  // so the panel reaches out to the left of `root`.
  auto* panel = screen_kit::picture(root, "DropdownPanel", DROPDOWN, {{x, TOGGLE_SIZE.y + 4}, DROPDOWN_SIZE});
  // Touches on the list stay on it.
  panel->set_mouse_filter(engine::MouseFilter::Stop);
  auto* scroll = screen_kit::add<engine::ScrollContainer>(panel, "Scroll", DROPDOWN_SCROLL_RECT);
  auto* rows = screen_kit::add<Control>(scroll, "RowsContainer", {{}, DROPDOWN_SCROLL_RECT.size});
  rows->set_mouse_filter(engine::MouseFilter::Pass);
}

void stack_rows(Control* container) {
  if (!container) return;
  double top = 0;
  for (int i = 0; i < container->child_count(); ++i) {
    auto* row = dynamic_cast<Control*>(container->child(i));
    if (!row) continue;
    // The larger of the two, so a row whose size is still below its minimum does not overlap the
    // next one.
    const double height = std::max(row->size().y, row->custom_minimum_size().y);
    row->set_position({(container->size().x - row->size().x) / 2, top});
    top += height + ROW_GAP;
  }
  // The last row's gap is taken off again: rows of 100 and 80 with a gap of 10 start at 0 and 110
  // and need 190. Without rows the difference is negative, and the minimum height stays 0.
  container->set_custom_minimum_size({0, std::max(0.0, top - ROW_GAP)});
}

}  // namespace wobbin::widget_kit
