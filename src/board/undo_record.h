#pragma once

#include "src/board/rules/shape_def.h"
#include "engine/core/math.h"

namespace wobbin {

// One placement that cleared no line and can be taken back. The piece is a private copy,
// so the record stays whole whatever later happens to the tray or the catalogue.
struct UndoRecord {
  int piece_index = 0;
  // Tile-grid anchor; the piece covered grid_pos + each offset of piece[rotation].
  engine::Vec2i grid_pos;
  ShapeRotations piece;
  int rotation = 0;
  int shape_type = 0;
  // Atlas coordinate (k, 0) of the block colour.
  engine::Vec2i color;

  bool operator==(const UndoRecord&) const = default;
};

}  // namespace wobbin
