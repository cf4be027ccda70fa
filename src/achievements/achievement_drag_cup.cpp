/*
 * A texture rect whose constructor only passes on its name and sets its mouse filter to Pass.
 */
#include "src/achievements/achievement_drag_cup.h"

namespace wobbin {

AchievementDragCup::AchievementDragCup(std::string name) : TextureRect(std::move(name)) {
  set_mouse_filter(engine::MouseFilter::Pass);
}

}  // namespace wobbin
