#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/render/transform2d.h"

namespace engine {

// A canvas of its own above (or, with a negative index, below) the world, which is layer 0:
// HUDs and dialogs that the camera does not move. Items below it are placed in viewport
// logical units through the layer's offset and scale. Layers draw in index order, equal
// indices in tree order.
class CanvasLayer : public Node {
 public:
  explicit CanvasLayer(std::string name = {}, int layer = 1) : Node(std::move(name)), layer_(layer) {}

  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }
  Vec2 offset() const { return offset_; }
  void set_offset(Vec2 offset) { offset_ = offset; }
  Vec2 scale() const { return scale_; }
  void set_scale(Vec2 scale) { scale_ = scale; }
  bool is_visible() const { return visible_; }
  void set_visible(bool visible) { visible_ = visible; }

  // Layer units to viewport logical units.
  Transform2D transform() const { return Transform2D::translation(offset_) * Transform2D::scaling(scale_); }

 private:
  int layer_ = 1;
  Vec2 offset_;
  Vec2 scale_{1.0, 1.0};
  bool visible_ = true;
};

}  // namespace engine
