/*
 * Maps between logical units, device pixels and window coordinates, for a window or an off-screen
 * target; points pass through pixels in both directions, window to pixel to logical and back.
 */
#include "engine/render/viewport.h"

#include <algorithm>
#include <cmath>

namespace engine {

Viewport Viewport::fit(Vec2i pixels, Vec2 window_size, Vec2 design) {
  Viewport v;
  // A minimised window reports no pixels: keep a sane 1:1 view rather than divide by zero.
  if (pixels.x <= 0 || pixels.y <= 0 || design.x <= 0 || design.y <= 0) {
    v.pixels = {std::max(pixels.x, 0), std::max(pixels.y, 0)};
    v.window = window_size;
    v.visible = {Vec2{}, design};
    return v;
  }
  v.pixels = pixels;
  v.window = (window_size.x > 0 && window_size.y > 0) ? window_size : Vec2(pixels.x, pixels.y);
  v.scale = std::min(pixels.x / design.x, pixels.y / design.y);
  Vec2 size{pixels.x / v.scale, pixels.y / v.scale};
  // A 1600×1280 window with the 720×1280 design gets scale min(2.22, 1) = 1, so visible starts at
  // x = (720 - 1600) / 2 = -440.
  v.visible = {(design - size) * 0.5, size};
  return v;
}

Viewport Viewport::of_rect(const Rect2& logical, double scale) {
  Viewport v;
  v.scale = scale > 0.0 ? scale : 1.0;
  // Rounding up covers a partial last pixel; the 1e-6 keeps floating-point noise, such as
  // 300.0000000001, from adding another.
  v.pixels = {std::max(1, static_cast<int>(std::ceil(logical.size.x * v.scale - 1e-6))),
              std::max(1, static_cast<int>(std::ceil(logical.size.y * v.scale - 1e-6)))};
  v.window = Vec2(v.pixels.x, v.pixels.y);
  v.visible = logical;
  return v;
}

Vec2 Viewport::window_to_logical(Vec2 p) const {
  if (window.x <= 0 || window.y <= 0) return from_pixel(p);
  return from_pixel({p.x * pixels.x / window.x, p.y * pixels.y / window.y});
}

Vec2 Viewport::logical_to_window(Vec2 p) const {
  Vec2 px = to_pixel(p);
  if (pixels.x <= 0 || pixels.y <= 0) return px;
  return {px.x * window.x / pixels.x, px.y * window.y / pixels.y};
}

}  // namespace engine
