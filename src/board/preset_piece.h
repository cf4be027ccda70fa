#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// One piece of a tutorial preset deal: a shape of the level table by name, its rotation
// and colour, and the board-local cells a lesson wants it dropped on.
struct PresetPiece {
  std::string shape = "three";
  int rotation = 0;
  int color_index = 0;
  std::vector<engine::Vec2i> target_cells;
};

}  // namespace wobbin
