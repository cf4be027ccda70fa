#pragma once

#include <vector>

#include "src/board/rules/board_grid.h"
#include "src/board/rules/placement_preview.h"
#include "src/board/rules/shape_def.h"
#include "src/board/tile.h"
#include "engine/core/math.h"

namespace wobbin {

// What the drop preview draws for a valid preview.
struct PreviewPaint {
  // The drop would complete at least one line.
  bool would_clear = false;
  FullLines lines;
  // Ghost layer: each preview cell that holds no tile yet, green when the drop would
  // clear, else in the piece's colour.
  std::vector<std::pair<engine::Vec2i, Tile>> ghost;
  // Highlight layer, all green: the cells of each full row, then of each full column,
  // that already hold a tile (a crossing cell comes twice).
  std::vector<engine::Vec2i> highlight;
};

// The snap rule of a drag: only the piece's first cell decides. The tile under that cell's
// centre, less the cell's offset, is the base anchor; it and its four neighbours (right,
// left, down, up) are tried in that order and the first that fits wins. The screen maths
// that finds the first cell's centre is here too; turning a screen point into a tile is
// the component's, since it needs the canvas transform.
class Snap {
 public:
  static constexpr engine::Vec2i NEIGHBOURS[5] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};

  // Centre on screen of the piece's first cell on a drag picture drawn centred at
  // sprite_pos, whose texture is texture_size pixels (64 per cell) at scale.
  static engine::Vec2 first_cell_screen_center(engine::Vec2 sprite_pos, engine::Vec2 texture_size,
                                               engine::Vec2 scale, const ShapeCells& piece);
  // The preview for a piece whose first cell lies over tile_under_first_cell.
  static PlacementPreview snap(const BoardGrid& grid, const ShapeCells& piece, engine::Vec2i tile_under_first_cell);
  // Ghost and would-clear highlight of a preview; empty for an invalid one.
  static PreviewPaint paint(const BoardGrid& grid, const PlacementPreview& preview, engine::Vec2i color);
};

}  // namespace wobbin
