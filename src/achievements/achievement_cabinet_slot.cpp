/*
 * A texture cell whose constructor only passes on its name and sets its mouse filter to Pass.
 */
#include "src/achievements/achievement_cabinet_slot.h"

namespace wobbin {

AchievementCabinetSlot::AchievementCabinetSlot(std::string name) : TextureRect(std::move(name)) {
  set_mouse_filter(engine::MouseFilter::Pass);
}

}  // namespace wobbin
