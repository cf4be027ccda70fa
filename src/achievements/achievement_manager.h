#pragma once

#include "engine/core/node.h"

namespace wobbin {

// ACHIEVEMENTS: tiers, progress and the trophy shelf.
class AchievementManager : public engine::Node {
 public:
  AchievementManager() : Node("ACHIEVEMENTS") {}

  // Locks every tier again and forgets all progress; saves.
  void reset_achievements();
};

}  // namespace wobbin
