/*
 * Paints the lock over a tool button, either from a given texture or from a padlock drawn with
 * cairo. The drawn one is rendered once into a texture and reused from frame to frame until the
 * badge's size or the pixel scale changes.
 */
#include "src/onboarding/tool_lock_badge.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/draw_context.h"
#include "engine/render/picture.h"

namespace wobbin {

namespace {

void disc(cairo_t* cr, double x, double y, double r, double red, double green, double blue, double alpha = 1.0) {
  // Without a new sub-path, cairo would join the arc to any current point with a straight line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * engine::PI);
  cairo_set_source_rgba(cr, red, green, blue, alpha);
  cairo_fill(cr);
}

}  // namespace

ToolLockBadge::ToolLockBadge(std::string name) : Control(std::move(name)) {
  set_mouse_filter(engine::MouseFilter::Ignore);
}

void ToolLockBadge::set_texture(std::shared_ptr<engine::Texture> texture) { texture_ = std::move(texture); }

void ToolLockBadge::paint_padlock(cairo_t* cr, engine::Vec2 size) {
  const double w = size.x, h = size.y;
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  disc(cr, 0.5 * w, 0.55 * h, 0.5 * w, 0.08, 0.03, 0.2, 0.55);
  // The shackle: the upper half circle as a line of 16 points.
  constexpr int kPoints = 16;
  const double cx = 0.5 * w, cy = 0.45 * h, r = 0.2 * w;
  for (int i = 0; i < kPoints; ++i) {
    // The angle runs from PI to 2 PI, which is the upper half because y grows downwards. In a 100
    // by 100 box the line goes from (30, 45) over the top at about y = 25 to (70, 45).
    const double a = engine::PI + engine::PI * i / (kPoints - 1);
    const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  // Small badges keep a visible shackle: at width 20 the share would be 1.8, so 2 is used.
  cairo_set_line_width(cr, std::max(0.09 * w, 2.0));
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_stroke(cr);
  // Painted after the shackle, so the body covers the lower half of its line ends.
  cairo_rectangle(cr, 0.18 * w, 0.45 * h, 0.64 * w, 0.5 * h);
  cairo_set_source_rgba(cr, 1, 0.86, 0.35, 1);
  cairo_fill(cr);
  disc(cr, 0.5 * w, 0.66 * h, 0.06 * w, 0.25, 0.12, 0.45);
  cairo_restore(cr);
}

void ToolLockBadge::draw(engine::DrawContext& context) {
  const engine::Vec2 s = size();
  if (s.x <= 0 || s.y <= 0) return;
  if (texture_) {
    context.draw_texture_rect(*texture_, get_rect());
    return;
  }
  const double scale = context.pixel_scale();
  // A new size has already dropped the texture in size_changed(), so just the scale needs
  // comparing.
  if (!drawn_ || scale != drawn_scale_) {
    engine::Picture picture(s, scale);
    paint_padlock(picture.cr(), s);
    drawn_ = engine::Texture::from_picture(picture);
    drawn_scale_ = scale;
  }
  context.draw_texture_rect(*drawn_, get_rect());
}

}  // namespace wobbin
