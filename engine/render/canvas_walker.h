#pragma once

#include "engine/core/math.h"
#include "engine/render/draw_context.h"
#include "engine/render/draw_list.h"
#include "engine/render/transform2d.h"

namespace engine {

class Node;
class CanvasItem;

// The renderer's walk over a tree: fills a DrawList with every visible item's quads in
// tree order, each placed by (layer, z). World items go through the world's canvas
// transform (the camera), a CanvasLayer's through its own; both end in device pixels.
// Items must not change the tree from draw().
class CanvasWalker {
 public:
  CanvasWalker(DrawList& list, const Texture* white) : list_(list) {
    context_.list_ = &list;
    context_.white_ = white;
  }

  // `view` maps viewport logical units to device pixels; `world` the world canvas to them.
  // `root_parent` is the item above `root` when a subtree is drawn alone (its transform is
  // up to date), else null.
  void collect(Node& root, const Transform2D& view, const Transform2D& world, double pixel_scale,
               const CanvasItem* root_parent = nullptr);
  int items() const { return items_; }

 private:
  struct State {
    Transform2D canvas;
    const CanvasItem* parent;
    Color modulate;
    int layer;
    int z;
    int clip;
  };
  void visit(Node& node, const State& state);
  // Below a hidden item: nothing draws until a plain node or a layer starts a new chain.
  void skip(Node& node, const State& state);

  DrawList& list_;
  DrawContext context_;
  Transform2D view_;
  int items_ = 0;
};

}  // namespace engine
