#pragma once

#include <cstdint>
#include <map>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/achievements/achievement_state.h"

namespace wobbin {

// Bringing the tiers in line with what the counters and the rest of the game already know,
// without signals, popups or coins: the start-up reconcile's steps and the server merge.
// Each step says whether it changed something; the caller writes the file then.
class AchievementReconcile {
 public:
  // Per achievement: locks the first tier unlocked above its counter and every later
  // tier, then unlocks every tier the counter reaches.
  static bool revoke_tiers(AchievementCatalogue& catalogue);
  // Raises the counter to `value` and unlocks every tier it reaches; true when a tier
  // unlocked. Nothing for an id outside the catalogue or a value of 0 or less.
  static bool _silent_seed(AchievementCatalogue& catalogue, std::string_view id, int64_t value);
  // Levels with stars (level number to stars) count as completed with at least those stars.
  static void merge_level_stars(CompletedLevels& completed, const std::map<int, int>& level_stars);
  // The level cups seeded with the completed counts; true when a tier unlocked.
  static bool seed_level_cups(AchievementCatalogue& catalogue, const CompletedLevels& completed);

  // The server's earned cups (id to tiers earned) and, unless a shelf push is pending, its
  // shelf (cell as text to id). Never locks a tier. True when something changed.
  static bool apply_server_state(AchievementState& state, const nlohmann::json& server_achievements,
                                 const nlohmann::json& server_cabinet);
};

}  // namespace wobbin
