#pragma once

#include <vector>

#include "src/core/achievement_types.h"

namespace wobbin {

// The 17 achievements as built, in catalogue order: every tier locked, `featured` set on
// the two legend cups. There is no catalogue file; this is the one place the data lives.
std::vector<AchievementDef> build_achievement_records();

}  // namespace wobbin
