#pragma once

#include "engine/core/node.h"

namespace engine {
class CanvasItem;
}

namespace wobbin {

// fx: the small tween effects the screens call by name (each about the element's centre).
// They are quiet for now; callers skip the call when the singleton is absent.
class Fx : public engine::Node {
 public:
  Fx() : Node("fx") {}

  virtual void pulse(engine::CanvasItem* /*node*/, double /*scale_factor*/ = 1.2, double /*duration*/ = 0.3,
                     int /*loops*/ = 1) {}
  virtual void heartbeat(engine::CanvasItem* /*node*/, double /*duration*/ = 0.6, int /*loops*/ = 2) {}
  virtual void wiggle(engine::CanvasItem* /*node*/, double /*intensity*/ = 15.0) {}
};

}  // namespace wobbin
