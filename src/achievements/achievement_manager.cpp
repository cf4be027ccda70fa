#include "src/achievements/achievement_manager.h"

namespace wobbin {

void AchievementManager::reset_achievements() {}

}  // namespace wobbin
