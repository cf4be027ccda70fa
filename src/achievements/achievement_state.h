#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "src/achievements/achievement_catalogue.h"
#include "src/achievements/completed_levels.h"
#include "src/achievements/trophy_shelf.h"

namespace wobbin {

// Everything the achievements keep across runs, as the achievements file holds it.
struct AchievementState {
  AchievementCatalogue catalogue;
  CompletedLevels completed_levels;
  // "id:tier index" of the near hints already queued; they never come again.
  std::set<std::string> near_shown;
  TrophyShelf cabinet;
  // Level-map milestones ("1:15") and tutorial tips ("achievement") already shown.
  std::set<std::string> celebrated_milestones;
  std::set<std::string> tips_seen;
  int64_t carousel_index = 0;
  // A shelf change the server has not accepted yet.
  bool cabinet_push_pending = false;
};

}  // namespace wobbin
