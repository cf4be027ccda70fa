#pragma once

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture.h"
#include "engine/render/transform2d.h"

namespace engine {

class CanvasItem;
class Material;

// Widths of a 9-slice panel's fixed borders, in the texture's logical units.
struct NineSlice {
  double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};

// What an item's draw() emits into, in the item's local units. Colours are multiplied by
// the item's modulate; the item's material applies to every quad. A texture passed here
// must outlive the frame (the item keeps it).
class DrawContext {
 public:
  void draw_rect(const Rect2& rect, const Color& color);
  // The whole texture at its logical size.
  void draw_texture(const Texture& texture, Vec2 position, const Color& color = {});
  void draw_texture_rect(const Texture& texture, const Rect2& dest, const Color& color = {});
  // `source` is in the texture's logical units.
  void draw_texture_region(const Texture& texture, const Rect2& source, const Rect2& dest, const Color& color = {},
                           bool flip_h = false, bool flip_v = false);
  // Corners keep their size, edges stretch along one axis, the centre along both; borders
  // shrink in proportion when the panel is smaller than they are.
  void draw_nine_slice(const Texture& texture, const Rect2& dest, const NineSlice& margins, const Color& color = {},
                       bool draw_center = true);

  // A plain triangle, its colours blended across it (the item's material is not applied).
  void draw_triangle(const Vec2 (&points)[3], const Color (&colors)[3]);

  // Local units to device pixels.
  const Transform2D& transform() const { return transform_; }
  // Device pixels per logical unit of the target: draw pictures at this scale.
  double pixel_scale() const { return pixel_scale_; }
  const CanvasItem* item() const { return item_; }

 private:
  friend class CanvasWalker;

  void emit(const Texture* texture, Rect2 dest, Rect2 uv, Color color);
  void shine(const Texture* texture, const Rect2& dest, const Rect2& uv, const Color& color);
  void push(const Texture* texture, BlendMode blend, const Rect2& dest, const Rect2& uv, const Color& left,
            const Color& right);

  DrawList* list_ = nullptr;
  const Texture* white_ = nullptr;
  const CanvasItem* item_ = nullptr;
  const Material* material_ = nullptr;
  Transform2D transform_;
  Color modulate_;
  int clip_ = -1;
  double pixel_scale_ = 1.0;
  bool snap_ = false;
};

}  // namespace engine
