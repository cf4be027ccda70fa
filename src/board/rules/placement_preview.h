#pragma once

#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// Where a dragged piece would land, as snapping finds it.
struct PlacementPreview {
  static constexpr engine::Vec2i NO_GRID{-999, -999};

  bool valid = false;
  // Tile-grid anchor; NO_GRID when not valid.
  engine::Vec2i grid_pos = NO_GRID;
  // Anchor plus each offset, in the rotation's stored order; empty when not valid.
  std::vector<engine::Vec2i> cells;

  bool operator==(const PlacementPreview&) const = default;
};

}  // namespace wobbin
