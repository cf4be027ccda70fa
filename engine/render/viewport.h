#pragma once

#include "engine/core/math.h"
#include "engine/render/transform2d.h"

namespace engine {

// How logical units meet device pixels. The game is laid out on a portrait design rect of
// 720×1280 units at (0, 0). The window shows it whole at the largest scale that fits, and a
// window of another shape shows more of the world around it, equally on both sides (the
// short side fits, the extra is more world). So the visible rect can start at negative
// units and be larger than the design rect, never smaller.
struct Viewport {
  static constexpr Vec2 kDesignSize{720.0, 1280.0};

  Vec2i pixels{720, 1280};
  // The window in its own coordinates (pointer events); differs from pixels on high-DPI screens.
  Vec2 window{720.0, 1280.0};
  double scale = 1.0;
  Rect2 visible{0.0, 0.0, 720.0, 1280.0};

  static Viewport fit(Vec2i pixels, Vec2 window_size, Vec2 design = kDesignSize);
  // An off-screen target showing `logical` at `scale` pixels per unit.
  static Viewport of_rect(const Rect2& logical, double scale);

  Transform2D logical_to_pixel() const {
    return Transform2D::scaling({scale, scale}) * Transform2D::translation(-visible.position);
  }
  Vec2 to_pixel(Vec2 logical) const { return (logical - visible.position) * scale; }
  Vec2 from_pixel(Vec2 pixel) const { return pixel / scale + visible.position; }
  Vec2 window_to_logical(Vec2 p) const;
  Vec2 logical_to_window(Vec2 p) const;

  bool operator==(const Viewport&) const = default;
};

}  // namespace engine
