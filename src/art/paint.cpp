/*
 * Draws the shapes shared by the game's pictures, from plain paths and gradients up to whole
 * cards, buttons and centred text. The cairo context is the only state passed between helpers: one
 * adds to its current path, a source is set, and a fill or stroke paints the path and clears it.
 * Larger pieces are stacked back to front, so shadow and lip come before the face, and gloss and
 * edge after it. Source colour, line width, cap and join stay as last set, so callers can't count
 * on their old values.
 */
#include "src/art/paint.h"

#include <algorithm>
#include <cmath>

#include "engine/render/cairo_paths.h"
#include "engine/text/text_layout.h"

namespace wobbin::paint {

using engine::Color;

void set_color(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Moves each channel the fraction t of its way to white and keeps alpha: 0.2 at t = 0.25 becomes
// 0.2 + 0.8 * 0.25 = 0.4.
Color lighter(const Color& c, double t) {
  return Color(c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a);
}

// Scales the channels towards black and keeps alpha: 0.8 at t = 0.25 becomes 0.6.
Color darker(const Color& c, double t) { return Color(c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a); }

void circle(cairo_t* cr, double x, double y, double r) {
  // Without a new sub-path, cairo_arc would draw a line from any current point to the start of the
  // circle.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2.0 * M_PI);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  engine::rounded_rect_path(cr, x, y, w, h, r);
}

void vertical_gradient(cairo_t* cr, double y0, double y1, const Color& top, const Color& bottom) {
  // Both ends have x = 0, so colour changes only with y. Above y0 and below y1 the end colours
  // simply continue.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, g);
  // The context holds its own reference to the pattern, so this only drops ours. The current path
  // is untouched and still waits for a fill.
  cairo_pattern_destroy(g);
}

void fill_gradient(cairo_t* cr, double y0, double y1, const Color& top, const Color& bottom) {
  vertical_gradient(cr, y0, y1, top, bottom);
  cairo_fill(cr);
}

void soft_shadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread, double alpha) {
  const int steps = 6;
  // The layers overlap, so the middle is darkest and the edge fades out. For alpha 0.35 each layer
  // has about 0.058, and six of them build up to about 0.30, a little under alpha.
  for (int i = steps; i >= 1; --i) {
    double grow = spread * i / steps;
    // The shift down by 0.4 of the spread is the same for each layer: the widest reaches 0.6
    // spread above the box but 1.4 spread below it.
    rounded_rect(cr, x - grow, y - grow + spread * 0.4, w + 2 * grow, h + 2 * grow, r + grow);
    cairo_set_source_rgba(cr, 0.08, 0.03, 0.2, alpha / steps);
    cairo_fill(cr);
  }
}

void card(cairo_t* cr, engine::Vec2 size, double radius, const Color& rim) {
  const double m = 14;  // room for the shadow
  // The box sits above the middle because the shadow falls downwards. With a spread of 11.2 the
  // shadow ends about 1.7 units inside the top of the picture and 3.9 inside the bottom.
  double x = m, y = m * 0.6, w = size.x - 2 * m, h = size.y - 2 * m;
  soft_shadow(cr, x, y, w, h, radius, m * 0.8, 0.35);
  rounded_rect(cr, x, y, w, h, radius);
  set_color(cr, rim);
  cairo_fill(cr);
  const double rim_w = 6;
  // The rim is not stroked: it is the 6 units of the larger box that this smaller one leaves
  // uncovered.
  rounded_rect(cr, x + rim_w, y + rim_w, w - 2 * rim_w, h - 2 * rim_w, radius - rim_w * 0.7);
  vertical_gradient(cr, y, y + h, palette::kPanelTop, palette::kPanelBottom);
  cairo_fill(cr);
  // A faint top sheen.
  rounded_rect(cr, x + rim_w + 6, y + rim_w + 4, w - 2 * rim_w - 12, std::min(60.0, h * 0.25), radius * 0.6);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
  cairo_fill(cr);
}

void header_card(cairo_t* cr, engine::Vec2 size, const Color& band, double header) {
  card(cr, size, 44);
  // These repeat the margin and rim width used in card(), so the band starts just inside the rim.
  // Change them together. `header` is measured from the picture's top: 104 gives a band 104 - 14.4
  // = 89.6 high.
  const double m = 14 + 6, y = 14 * 0.6 + 6;
  cairo_save(cr);
  // The clip rounds the upper corners of the plain rectangles below. A clip can only shrink, so
  // the save and restore around it are what lift it again.
  rounded_rect(cr, m, y, size.x - 2 * m, size.y - 2 * 14 - 12, 38);
  cairo_clip(cr);
  cairo_rectangle(cr, m, y, size.x - 2 * m, header - y);
  vertical_gradient(cr, y, header, lighter(band, 0.25), band);
  cairo_fill(cr);
  cairo_rectangle(cr, m, header - 6, size.x - 2 * m, 6);
  set_color(cr, darker(band, 0.25));
  cairo_fill(cr);
  rounded_rect(cr, m + 14, y + 8, size.x - 2 * m - 28, (header - y) * 0.4, 18);
  vertical_gradient(cr, y + 8, y + 8 + (header - y) * 0.4, Color(1, 1, 1, 0.45), Color(1, 1, 1, 0.04));
  cairo_fill(cr);
  cairo_restore(cr);
  // A few twinkles on the band.
  const double stars[][3] = {{0.1, 0.55, 5}, {0.88, 0.38, 6}, {0.8, 0.72, 3.5}};
  // Positions are fractions of the picture's width and of the band's height. At width 560 and
  // header 104 the first twinkle lands at x = 56, y = 14.4 + 89.6 * 0.55 = 63.7.
  for (const auto& s : stars) twinkle(cr, size.x * s[0], y + (header - y) * s[1], s[2], Color(1, 1, 1, 0.7));
}

void well(cairo_t* cr, double x, double y, double w, double h, double r, const Color& tint, double fill_alpha,
          double rim_alpha) {
  rounded_rect(cr, x, y, w, h, r);
  cairo_set_source_rgba(cr, tint.r, tint.g, tint.b, fill_alpha);
  cairo_fill(cr);
  // A 2-unit stroke reaches 1 unit to each side of its path, so insetting by 1 keeps the rim
  // within the box. The alpha of `tint` is not used.
  rounded_rect(cr, x + 1, y + 1, w - 2, h - 2, r - 1);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, tint.r, tint.g, tint.b, rim_alpha);
  cairo_stroke(cr);
}

void twinkle(cairo_t* cr, double x, double y, double r, const Color& color) {
  cairo_move_to(cr, x, y - r * 2);
  // Both control points sit close to the centre, which pulls each side inwards and leaves thin
  // tips at 2 r.
  cairo_curve_to(cr, x + r * 0.3, y - r * 0.3, x + r * 0.3, y - r * 0.3, x + r * 2, y);
  cairo_curve_to(cr, x + r * 0.3, y + r * 0.3, x + r * 0.3, y + r * 0.3, x, y + r * 2);
  cairo_curve_to(cr, x - r * 0.3, y + r * 0.3, x - r * 0.3, y + r * 0.3, x - r * 2, y);
  cairo_curve_to(cr, x - r * 0.3, y - r * 0.3, x - r * 0.3, y - r * 0.3, x, y - r * 2);
  set_color(cr, color);
  cairo_fill(cr);
}

void candy_disc(cairo_t* cr, double cx, double cy, double r, const Color& base) {
  const double lip = r * 0.12;
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy + lip, r, 0, 2 * M_PI);
  set_color(cr, darker(base, 0.38));
  cairo_fill(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  fill_gradient(cr, cy - r, cy + r, lighter(base, 0.3), base);
  cairo_save(cr);
  // The scale turns a circle into a flat ellipse. The restore comes before the fill so that the
  // gradient is measured in unscaled units; the path survives it, as cairo does not save paths
  // with the state.
  cairo_translate(cr, cx, cy - r * 0.42);
  cairo_scale(cr, 1.0, 0.55);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, r * 0.72, 0, 2 * M_PI);
  cairo_restore(cr);
  fill_gradient(cr, cy - r, cy, Color(1, 1, 1, 0.5), Color(1, 1, 1, 0.05));
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r - 1.5, 0, 2 * M_PI);
  cairo_set_line_width(cr, 3);
  set_color(cr, Color(1, 1, 1, 0.55));
  cairo_stroke(cr);
}

void person(cairo_t* cr, double cx, double cy, double r, const Color& color) {
  set_color(cr, color);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy - r * 0.38, r * 0.36, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy + r * 0.62);
  cairo_scale(cr, 1.0, 0.75);
  cairo_new_sub_path(cr);
  // With y pointing down, the arc from pi to 2 pi is the upper half, closed by a flat base. Its
  // top is at cy + 0.095 r and the head ends at cy - 0.02 r, which leaves a small gap for the
  // neck.
  cairo_arc(cr, 0, 0, r * 0.7, M_PI, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
  cairo_fill(cr);
}

void star(cairo_t* cr, double cx, double cy, double r, const Color& color) {
  engine::star_path(cr, cx, cy, r, r * 0.45);
  set_color(cr, color);
  // The path must be kept here, as the rim strokes the same outline.
  cairo_fill_preserve(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, r * 0.12);
  set_color(cr, darker(color, 0.3));
  cairo_stroke(cr);
}

void dark_pill(cairo_t* cr, engine::Vec2 size) {
  const double h = size.y - 6, r = h / 2;
  rounded_rect(cr, 3, 3, size.x - 6, h, r);
  set_color(cr, Color(0.07, 0.04, 0.2, 0.55));
  cairo_fill(cr);
  rounded_rect(cr, 4, 4, size.x - 8, h - 2, r - 1);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
  cairo_stroke(cr);
}

void round_badge(cairo_t* cr, double cx, double cy, double r, const Color& shade, const Color& light,
                 const Color& base) {
  // These arcs open no sub-path of their own, so the context must arrive without a current point.
  // The fill in between clears the path for the second one.
  cairo_arc(cr, cx, cy + 2, r - 2, 0, 2 * M_PI);
  set_color(cr, shade);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r - 2, 0, 2 * M_PI);
  // The inner circle is off centre, up and to the left, so the light seems to come from there.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.4, 2, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(g, 1, base.r, base.g, base.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void score_plaque(cairo_t* cr, engine::Vec2 size, double gloss, const Color& gloss_top, const Color& gloss_bottom) {
  const double lip = 7;
  soft_shadow(cr, 6, 6, size.x - 12, size.y - 12 - lip, 32, 6, 0.35);
  // Same size as the face but 7 units lower, so only its bottom strip shows once the face covers
  // it.
  rounded_rect(cr, 4, 4 + lip, size.x - 8, size.y - 8 - lip, 32);
  set_color(cr, Color(0.24, 0.12, 0.55));
  cairo_fill(cr);
  rounded_rect(cr, 4, 4, size.x - 8, size.y - 8 - lip, 32);
  fill_gradient(cr, 4, size.y - lip, Color(0.58, 0.42, 1.0), Color(0.38, 0.23, 0.88));
  rounded_rect(cr, 14, 9, size.x - 28, (size.y - lip) * gloss, 20);
  fill_gradient(cr, 9, 9 + (size.y - lip) * gloss, gloss_top, gloss_bottom);
  rounded_rect(cr, 5, 5, size.x - 10, size.y - 10 - lip, 31);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
  cairo_stroke(cr);
}

void candy_button(cairo_t* cr, engine::Vec2 size, const Color& base, double radius) {
  // The lip is 9% of the height but at least 4. At height 100 the face is 91 high, and a negative
  // radius then gives corners of 91 * 0.42 = 38.2.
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

void captioned_button(cairo_t* cr, engine::Vec2 size, const Color& base, std::string_view text, Glyph glyph,
                      double caption) {
  candy_button(cr, size, base);
  // Matches the face height left by the 9% lip of candy_button. At 400 by 100 this is 91: the
  // glyph is centred at x = 56.4 and the caption box runs from 86.5 to 381.8.
  const double h = size.y * 0.91;
  glyph(cr, h * 0.62, h * 0.48, h * 0.2);
  text_centered(cr, text, caption_style(caption), engine::Rect2(h * 0.95, 0, size.x - h * 1.15, h * 0.95));
}

void glyph_stroke(cairo_t* cr, double width) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The dark pass is 4 wider, so 2 units of it show on each side of the white one drawn over it.
  // The path has to be preserved between them.
  cairo_set_line_width(cr, width + 4);
  cairo_set_source_rgba(cr, 0.1, 0.05, 0.25, 0.35);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, width);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_stroke(cr);
}

void glyph_fill(cairo_t* cr) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 4);
  cairo_set_source_rgba(cr, 0.1, 0.05, 0.25, 0.35);
  // Half of this 4-unit stroke falls inside the shape and is covered by the white fill, leaving a
  // 2-unit rim.
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
}

void replay_glyph(cairo_t* cr, double cx, double cy, double r) {
  // Runs clockwise from -36 to 243 degrees, leaving an 81-degree gap at the top. The arrowhead
  // goes on the start of the arc, and its size is fixed whatever r is.
  cairo_arc(cr, cx, cy, r, -M_PI * 0.2, M_PI * 1.35);
  glyph_stroke(cr, 6);
  const double a = -M_PI * 0.2, hx = cx + r * std::cos(a), hy = cy + r * std::sin(a);
  cairo_move_to(cr, hx + 9, hy - 1);
  cairo_line_to(cr, hx - 6, hy - 9);
  cairo_line_to(cr, hx - 2, hy + 8);
  cairo_close_path(cr);
  glyph_fill(cr);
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
  // Takes the horizontal scale for both axes; a mirrored or quarter-turned context falls back to
  // 1.
  const double scale = m.xx > 0 ? m.xx : 1.0;
  engine::TextStyle centred = style;
  centred.align = engine::TextAlign::Center;
  engine::TextLayout layout(text, centred, scale);
  engine::Vec2 size = layout.size();
  // Text larger than the box gets a negative margin and spills out evenly on both sides; it is
  // neither shrunk nor clipped here.
  engine::Vec2 origin{box.position.x + (box.size.x - size.x) / 2, box.position.y + (box.size.y - size.y) / 2};
  cairo_save(cr);
  // Undoes the context's scale while drawing, since the layout was already built for it; otherwise
  // the scale would apply twice.
  cairo_scale(cr, 1.0 / scale, 1.0 / scale);
  layout.draw(cr, origin);
  cairo_restore(cr);
}

}  // namespace wobbin::paint
