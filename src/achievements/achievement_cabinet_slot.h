#pragma once

#include <string>

#include "engine/ui/texture_rect.h"

namespace wobbin {

// One cell of the trophy shelf (Slot0..Slot8 under the shelf element). The trophy screen
// numbers it at entry and moves its cups with its own pointer handling, so the cell offers
// no drag data to the engine's drag and drop; presses pass on to the shelf and the page.
class AchievementCabinetSlot : public engine::TextureRect {
 public:
  explicit AchievementCabinetSlot(std::string name = {});

  // 0..8, set by the screen; -1 until then.
  int cell_index = -1;
};

}  // namespace wobbin
