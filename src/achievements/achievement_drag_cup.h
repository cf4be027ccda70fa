#pragma once

#include <string>

#include "engine/ui/texture_rect.h"

namespace wobbin {

// The carousel's centre box. The carousel fill says which cup stands in it and whether it
// is earned; the trophy screen drags it with its own pointer handling, so the box offers
// no drag data to the engine's drag and drop.
class AchievementDragCup : public engine::TextureRect {
 public:
  explicit AchievementDragCup(std::string name = {});

  // The centre cup's achievement id; empty when none.
  std::string cup_id;
  // The centre cup is earned.
  bool can_drag = false;
};

}  // namespace wobbin
