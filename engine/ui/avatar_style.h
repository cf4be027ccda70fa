#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/render/draw_context.h"
#include "engine/render/texture.h"

namespace engine {

// A panel style that shows a picture (a player's avatar) over the panel's rect, cut to its
// rounded corners: half the shorter side makes a circle. The picture covers the rect and
// keeps its shape, so a wide one loses its sides. With no picture, or draw_center off,
// nothing is drawn and what lies under the panel shows.
struct AvatarStyle {
  std::shared_ptr<Texture> texture;
  bool draw_center = true;
  double corner_radius = 0.0;

  bool operator==(const AvatarStyle&) const = default;
};

// Draws an AvatarStyle. The cut picture is made once at the target's pixel scale and made
// again only when the picture, its content, the rect's size, the scale or the corners change.
class AvatarStylePainter {
 public:
  void draw(DrawContext& context, const AvatarStyle& style, const Rect2& rect);
  // How often the cut picture was made, for tests of the cache.
  int redraw_count() const { return redraws_; }

 private:
  void rebuild(const AvatarStyle& style, Vec2 size, double scale);

  uint64_t texture_id_ = 0;
  uint64_t texture_version_ = 0;
  Vec2 size_;
  double scale_ = 0.0;
  double corner_radius_ = 0.0;
  std::shared_ptr<Texture> cut_;
  int redraws_ = 0;
};

}  // namespace engine
