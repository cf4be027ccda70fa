#pragma once

#include <cairo.h>

namespace engine {

// A rounded rectangle as a new sub-path; the radius is limited to half the shorter side.
void rounded_rect_path(cairo_t* cr, double x, double y, double w, double h, double r);

// An axis-aligned ellipse as a new closed sub-path.
void ellipse_path(cairo_t* cr, double cx, double cy, double rx, double ry);

// A five-pointed star as a new closed path, first point straight up.
void star_path(cairo_t* cr, double cx, double cy, double outer, double inner);

}  // namespace engine
