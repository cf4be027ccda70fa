#pragma once

#include "engine/core/node.h"

namespace engine {

class Renderer;

// The window's renderer, for what draws pictures off-screen (a screenshot to share): the
// singleton OFFSCREEN_RENDERER_NAME. It does not own the renderer, which outlives the tree;
// without one (headless runs) nothing is captured.
class OffscreenRenderer : public Node {
 public:
  static constexpr const char* OFFSCREEN_RENDERER_NAME = "OffscreenRenderer";
  explicit OffscreenRenderer(Renderer* renderer) : Node(OFFSCREEN_RENDERER_NAME), renderer_(renderer) {}
  Renderer* renderer() const { return renderer_; }

 private:
  Renderer* renderer_;
};

}  // namespace engine
