#include "src/art/paint.h"

#include <algorithm>
#include <cmath>

#include "engine/render/cairo_paths.h"
#include "engine/text/text_layout.h"

namespace wobbin::paint {

using engine::Color;

void set_color(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

Color lighter(const Color& c, double t) {
  return Color(c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a);
}

Color darker(const Color& c, double t) { return Color(c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a); }

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  engine::rounded_rect_path(cr, x, y, w, h, r);
}

void vertical_gradient(cairo_t* cr, double y0, double y1, const Color& top, const Color& bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);
}

void soft_shadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread, double alpha) {
  const int steps = 6;
  for (int i = steps; i >= 1; --i) {
    double grow = spread * i / steps;
    rounded_rect(cr, x - grow, y - grow + spread * 0.4, w + 2 * grow, h + 2 * grow, r + grow);
    cairo_set_source_rgba(cr, 0.08, 0.03, 0.2, alpha / steps);
    cairo_fill(cr);
  }
}

void card(cairo_t* cr, engine::Vec2 size, double radius, const Color& rim) {
  const double m = 14;  // room for the shadow
  double x = m, y = m * 0.6, w = size.x - 2 * m, h = size.y - 2 * m;
  soft_shadow(cr, x, y, w, h, radius, m * 0.8, 0.35);
  rounded_rect(cr, x, y, w, h, radius);
  set_color(cr, rim);
  cairo_fill(cr);
  const double rim_w = 6;
  rounded_rect(cr, x + rim_w, y + rim_w, w - 2 * rim_w, h - 2 * rim_w, radius - rim_w * 0.7);
  vertical_gradient(cr, y, y + h, palette::kPanelTop, palette::kPanelBottom);
  cairo_fill(cr);
  // A faint top sheen.
  rounded_rect(cr, x + rim_w + 6, y + rim_w + 4, w - 2 * rim_w - 12, std::min(60.0, h * 0.25), radius * 0.6);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
  cairo_fill(cr);
}

void candy_button(cairo_t* cr, engine::Vec2 size, const Color& base, double radius) {
  const double lip = std::max(4.0, size.y * 0.09);
  double w = size.x, h = size.y - lip;
  double r = radius < 0 ? h * 0.42 : radius;
  rounded_rect(cr, 0, lip, w, h, r);
  set_color(cr, darker(base, 0.35));
  cairo_fill(cr);
  rounded_rect(cr, 0, 0, w, h, r);
  vertical_gradient(cr, 0, h, lighter(base, 0.25), base);
  cairo_fill(cr);
  // Gloss over the upper half.
  rounded_rect(cr, w * 0.06, h * 0.07, w * 0.88, h * 0.42, r * 0.7);
  vertical_gradient(cr, h * 0.07, h * 0.5, Color(1, 1, 1, 0.55), Color(1, 1, 1, 0.08));
  cairo_fill(cr);
  rounded_rect(cr, 1, 1, w - 2, h - 2, r);
  cairo_set_line_width(cr, 2);
  set_color(cr, darker(base, 0.2));
  cairo_stroke(cr);
}

engine::TextStyle caption_style(double size) {
  engine::TextStyle s;
  s.size = size;
  s.bold = true;
  s.color = palette::kWhite;
  s.shadow = engine::TextShadow{{0, 2}, Color(0.1, 0.05, 0.25, 0.45)};
  return s;
}

void text_centered(cairo_t* cr, std::string_view text, const engine::TextStyle& style, const engine::Rect2& box) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const double scale = m.xx > 0 ? m.xx : 1.0;
  engine::TextStyle centred = style;
  centred.align = engine::TextAlign::Center;
  engine::TextLayout layout(text, centred, scale);
  engine::Vec2 size = layout.size();
  engine::Vec2 origin{box.position.x + (box.size.x - size.x) / 2, box.position.y + (box.size.y - size.y) / 2};
  cairo_save(cr);
  cairo_scale(cr, 1.0 / scale, 1.0 / scale);
  layout.draw(cr, origin);
  cairo_restore(cr);
}

}  // namespace wobbin::paint
