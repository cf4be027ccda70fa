#include "src/art/achievement_widget_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/texture_library.h"
#include "src/art/paint.h"

namespace wobbin {
namespace {

using engine::Color;
using engine::Rect2;
using engine::Vec2;
using paint::circle;
using paint::darker;
using paint::lighter;
using paint::set_color;
using namespace achievement_widget_art;


// The night violet of the lists, a shade deeper than the trophy screen's sky.
const Color kNight = Color::hex(0x2A1A63);
const Color kNightTop = Color::hex(0x4A2FA0);
const Color kGold = Color::hex(0xFFC531);

// A thin light rim just inside the current rounded box.
void rim(cairo_t* cr, double x, double y, double w, double h, double r, double alpha) {
  paint::rounded_rect(cr, x + 1.5, y + 1.5, w - 3, h - 3, r);
  cairo_set_line_width(cr, 3);
  set_color(cr, Color(1, 1, 1, alpha));
  cairo_stroke(cr);
}

// The gloss over the top of a box.
void gloss(cairo_t* cr, double x, double y, double w, double h, double r) {
  paint::rounded_rect(cr, x + 12, y + 6, w - 24, h, r);
  paint::fill_gradient(cr, y + 6, y + 6 + h, Color(1, 1, 1, 0.16), Color(1, 1, 1, 0.0));
}

void toggle(cairo_t* cr, Vec2 size) {
  const double c = size.x / 2, r = size.x / 2 - 8;
  circle(cr, c, c + 5, r + 3);
  set_color(cr, darker(kNight, 0.4).with_alpha(0.45));
  cairo_fill(cr);
  paint::candy_disc(cr, c, c - 1, r, Color::hex(0x7A4DFF));
  // A gold ring, so the button reads as the cups' own.
  circle(cr, c, c - 1, r - 7);
  cairo_set_line_width(cr, 4);
  set_color(cr, kGold.with_alpha(0.85));
  cairo_stroke(cr);
  paint::twinkle(cr, c + r * 0.62, c - r * 0.6, 5, Color(1, 1, 1, 0.9));
}

void dropdown(cairo_t* cr, Vec2 size) {
  const double top = 18, r = 30, h = size.y - top - 10;
  paint::soft_shadow(cr, 4, top + 4, size.x - 8, h, r, 8, 0.35);
  // The body and the notch pointing up at the toggle.
  paint::rounded_rect(cr, 4, top, size.x - 8, h, r);
  cairo_move_to(cr, DROPDOWN_NOTCH_X - 22, top + 1);
  cairo_line_to(cr, DROPDOWN_NOTCH_X, 2);
  cairo_line_to(cr, DROPDOWN_NOTCH_X + 22, top + 1);
  cairo_close_path(cr);
  paint::fill_gradient(cr, 2, top + h, kNightTop, kNight);
  rim(cr, 4, top, size.x - 8, h, r, 0.28);
  gloss(cr, 4, top, size.x - 8, 60, r * 0.7);
  // The list's well, a shade darker than the body.
  const Rect2 well = DROPDOWN_SCROLL_RECT;
  paint::rounded_rect(cr, well.position.x - 6, well.position.y - 8, well.size.x + 12, well.size.y + 14, 22);
  set_color(cr, Color(0.06, 0.02, 0.2, 0.35));
  cairo_fill(cr);
  paint::twinkle(cr, 40, top + 14, 4, Color(1, 1, 1, 0.7));
  paint::twinkle(cr, size.x - 150, top + 12, 3.5, Color(1, 1, 1, 0.6));
}

// A row's card: a glossy violet plate with a socket behind the picture at the right and
// a round well for the status mark at the left.
void row_card(cairo_t* cr, Vec2 size, const Rect2& icon, const Rect2* status) {
  const double r = std::min(26.0, size.y * 0.26);
  paint::rounded_rect(cr, 0, 4, size.x, size.y - 4, r);
  set_color(cr, Color(0.04, 0.01, 0.15, 0.45));
  cairo_fill(cr);
  paint::rounded_rect(cr, 0, 0, size.x, size.y - 4, r);
  paint::fill_gradient(cr, 0, size.y - 4, Color::hex(0x5B3BC0), Color::hex(0x3A2488));
  rim(cr, 0, 0, size.x, size.y - 4, r, 0.22);
  gloss(cr, 0, 0, size.x, size.y * 0.32, r * 0.6);
  const Vec2 ic = icon.center();
  circle(cr, ic.x, ic.y + 1, icon.size.x / 2 + 5);
  set_color(cr, Color(0.05, 0.02, 0.2, 0.4));
  cairo_fill(cr);
  circle(cr, ic.x, ic.y, icon.size.x / 2 + 5);
  cairo_set_line_width(cr, 2);
  set_color(cr, Color(1, 1, 1, 0.18));
  cairo_stroke(cr);
  if (status) {
    const Vec2 sc = status->center();
    circle(cr, sc.x, sc.y, status->size.x / 2);
    cairo_pattern_t* g = cairo_pattern_create_radial(sc.x, sc.y - 8, 2, sc.x, sc.y, status->size.x / 2);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.2);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.1, 0.04, 0.3, 0.45);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill(cr);
  }
}

// The picture of a row whose achievement has none of its own: a plain medallion with a
// question mark, greyed violet.
void row_icon(cairo_t* cr, Vec2 size) {
  const double c = size.x / 2, r = size.x / 2 - 4;
  const Color base = Color::hex(0x8E86B8);
  circle(cr, c, c + 3, r);
  set_color(cr, darker(base, 0.6).with_alpha(0.45));
  cairo_fill(cr);
  circle(cr, c, c, r);
  paint::fill_gradient(cr, c - r, c + r, lighter(base, 0.5), base);
  circle(cr, c, c, r - 1.5);
  cairo_set_line_width(cr, 3);
  set_color(cr, darker(base, 0.45));
  cairo_stroke(cr);
  circle(cr, c, c, r * 0.72);
  paint::fill_gradient(cr, c - r, c + r, darker(base, 0.2), darker(base, 0.4));
  engine::TextStyle mark = paint::caption_style(size.x * 0.5);
  mark.direction = engine::TextDirection::LeftToRight;
  paint::text_centered(cr, "?", mark, Rect2(0, -2, size.x, size.y));
}

void level_panel(cairo_t* cr, Vec2 size) {
  const double r = 34;
  paint::soft_shadow(cr, 6, 6, size.x - 12, size.y - 12, r, 8, 0.4);
  paint::rounded_rect(cr, 6, 6, size.x - 12, size.y - 16, r);
  paint::fill_gradient(cr, 6, size.y - 10, kNightTop, kNight);
  rim(cr, 6, 6, size.x - 12, size.y - 16, r, 0.3);
  gloss(cr, 6, 6, size.x - 12, 70, r * 0.7);
  // The star beside the percentage, where the Persian header starts.
  const Rect2 pr = PANEL_PERCENT_RECT;
  paint::star(cr, pr.end().x + 44, pr.center().y, 26, kGold);
  // The bar's well.
  const Rect2 bar = PANEL_BAR_RECT;
  paint::rounded_rect(cr, bar.position.x - 6, bar.position.y - 6, bar.size.x + 12, bar.size.y + 12, bar.size.y / 2 + 6);
  set_color(cr, Color(0.05, 0.02, 0.18, 0.5));
  cairo_fill(cr);
  for (int i = 0; i < 4; ++i) {
    const double y = PANEL_ROWS_TOP + i * PANEL_ROW_STEP;
    paint::rounded_rect(cr, PANEL_ROW_X, y, PANEL_ROW_SIZE.x, PANEL_ROW_SIZE.y, 22);
    paint::fill_gradient(cr, y, y + PANEL_ROW_SIZE.y, Color(1, 1, 1, 0.13), Color(1, 1, 1, 0.05));
    rim(cr, PANEL_ROW_X, y, PANEL_ROW_SIZE.x, PANEL_ROW_SIZE.y, 22, 0.14);
    const Rect2 s = PANEL_STATUS_RECT;
    circle(cr, PANEL_ROW_X + s.center().x, y + s.center().y, s.size.y / 2);
    set_color(cr, Color(0.05, 0.02, 0.2, 0.35));
    cairo_fill(cr);
  }
  paint::twinkle(cr, 30, 40, 4, Color(1, 1, 1, 0.75));
  paint::twinkle(cr, size.x - 30, size.y - 40, 4.5, Color(1, 1, 1, 0.6));
}

}  // namespace

namespace achievement_widget_art {

std::vector<std::string> all_paths() { return {TOGGLE, DROPDOWN, ROW_CARD, HUD_ROW_CARD, ROW_ICON, LEVEL_PANEL}; }

}  // namespace achievement_widget_art

void register_achievement_widget_art() {
  auto& lib = engine::TextureLibrary::shared();
  lib.register_picture(TOGGLE, TOGGLE_SIZE, toggle);
  lib.register_picture(DROPDOWN, DROPDOWN_SIZE, dropdown);
  lib.register_picture(ROW_CARD, ROW_SIZE, [](cairo_t* cr, Vec2 s) { row_card(cr, s, ROW_ICON_RECT, &ROW_STATUS_RECT); });
  lib.register_picture(HUD_ROW_CARD, HUD_ROW_SIZE,
                       [](cairo_t* cr, Vec2 s) { row_card(cr, s, HUD_ROW_ICON_RECT, nullptr); });
  lib.register_picture(ROW_ICON, ROW_ICON_RECT.size, row_icon);
  lib.register_picture(LEVEL_PANEL, LEVEL_PANEL_SIZE, level_panel);
}

}  // namespace wobbin
