#pragma once

#include "engine/core/math.h"
#include "engine/core/node.h"

namespace wobbin {

// PARTICLES: the effect presets the screens call by name. The presets have no pictures
// yet, so each call is quiet; callers skip the call when the singleton is absent.
class Particles : public engine::Node {
 public:
  Particles() : Node("Particles") {}

  // Positions are screen positions; (-1, -1) is the screen's centre.
  virtual void stars(engine::Vec2 /*pos*/ = {-1, -1}, int /*count*/ = 20, double /*duration*/ = 1.5) {}
  virtual void confetti(engine::Vec2 /*pos*/ = {-1, -1}, int /*count*/ = 60, double /*duration*/ = 2.5) {}
  virtual void confetti_rain(double /*duration*/ = 3.0, int /*count*/ = 80) {}
};

}  // namespace wobbin
