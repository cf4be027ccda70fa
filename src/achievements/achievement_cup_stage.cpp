#include "src/achievements/achievement_cup_stage.h"

namespace wobbin {

// Until the 3D renderer lands no model is there, and every popup shows in 2D.
bool AchievementCupStage::model_exists(const std::string&) { return false; }

AchievementCupStage* AchievementCupStage::build(engine::Control*, engine::Control*, engine::Control*, const std::string&,
                                                std::shared_ptr<engine::Texture>) {
  return nullptr;
}

}  // namespace wobbin
