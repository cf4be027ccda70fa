#pragma once

#include <memory>
#include <vector>

#include "engine/core/node.h"

namespace engine {

// Placeholder until the tween module lands.
class Tween {};

class TweenManager {
 public:
  void step(double delta, bool tree_paused);
  void clear();
};

}  // namespace engine
