/*
 * Holds a size and a colour and reports a rectangle starting at the item's own origin, which
 * draw() fills. The setters only store their value, and the next draw() reads it.
 */
#pragma once

#include <string>

#include "engine/render/canvas_item.h"

namespace engine {

// A filled rectangle from its position to position + size.
class RectItem : public CanvasItem {
 public:
  explicit RectItem(std::string name = {}, Vec2 size = {}, const Color& color = {})
      : CanvasItem(std::move(name)), size_(size), color_(color) {}

  Vec2 size() const { return size_; }
  void set_size(Vec2 size) { size_ = size; }
  const Color& color() const { return color_; }
  void set_color(const Color& color) { color_ = color; }

  Rect2 get_rect() const override { return {Vec2{}, size_}; }

 protected:
  void draw(DrawContext& context) override;

 private:
  Vec2 size_;
  Color color_;
};

}  // namespace engine
