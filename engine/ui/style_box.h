#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/render/draw_context.h"
#include "engine/render/texture.h"

namespace engine {

// How a panel looks: a rounded fill, an inner border and a shadow. A shadow with no size
// is a hard copy at its offset (the "lip" under a casual game's button); with a size it
// fades out over that many units. Content margins are the room kept for a panel's text.
struct StyleBox {
  Color bg_color{0.6, 0.6, 0.6, 1.0};
  bool draw_center = true;
  double corner_radius = 0.0;
  double border_width = 0.0;
  Color border_color{0.8, 0.8, 0.8, 1.0};
  double shadow_size = 0.0;
  Color shadow_color{0.0, 0.0, 0.0, 0.6};
  Vec2 shadow_offset;
  // Each side's room for content: x left and right, y top and bottom.
  Vec2 content_margin;

  bool has_shadow() const { return shadow_color.a > 0.0 && (shadow_size > 0.0 || shadow_offset != Vec2{}); }
  bool operator==(const StyleBox&) const = default;
};

// Draws a StyleBox over a rect. The art is one small Cairo picture at the target's pixel
// scale, stretched as a 9-slice, so a panel of any size costs nine quads and the picture
// is made again only when the style or the scale changes.
class StyleBoxPainter {
 public:
  void draw(DrawContext& context, const StyleBox& style, const Rect2& rect);
  // How often the picture was made, for tests of the cache.
  int redraw_count() const { return redraws_; }

 private:
  void rebuild(const StyleBox& style, double scale);

  StyleBox style_;
  double scale_ = 0.0;
  std::shared_ptr<Texture> texture_;
  NineSlice margins_;
  // How far the picture reaches beyond the rect on each side (the shadow).
  NineSlice outside_;
  int redraws_ = 0;
};

}  // namespace engine
