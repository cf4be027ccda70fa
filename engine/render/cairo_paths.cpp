/*
 * Appends shapes to the caller's current Cairo path; filling or stroking is left to the caller.
 */
#include "engine/render/cairo_paths.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace engine {

void rounded_rect_path(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A 100 by 40 box asked for radius 30 gets 20.
  r = std::clamp(r, 0.0, std::min(w, h) * 0.5);
  if (r <= 0.0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  // Without this Cairo would draw a line from the current point to the first arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
  cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
  cairo_close_path(cr);
}

void ellipse_path(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
  // Points are transformed as they are added, so restoring now keeps the ellipse but leaves a
  // later stroke's width unscaled.
  cairo_restore(cr);
}

void star_path(cairo_t* cr, double cx, double cy, double outer, double inner) {
  for (int i = 0; i < 10; ++i) {
    // Steps of 36 degrees, alternating outer and inner radius.
    const double a = -PI / 2 + i * PI / 5;
    const double rr = i % 2 == 0 ? outer : inner;
    if (i == 0) {
      cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    } else {
      cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
  }
  cairo_close_path(cr);
}

}  // namespace engine
