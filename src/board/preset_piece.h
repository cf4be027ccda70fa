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

// A lesson's board: cells to fill first (board-local), their colour, the cell a bomb
// lesson must hit ((-1, -1) for none) and the pieces to deal by tray slot (the first
// three are dealt).
struct BoardPreset {
  std::vector<engine::Vec2i> cells;
  int color_index = 3;
  engine::Vec2i bomb_target{-1, -1};
  std::vector<PresetPiece> pieces;
};

}  // namespace wobbin
