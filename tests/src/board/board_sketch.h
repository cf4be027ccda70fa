#pragma once

#include <array>
#include <string>
#include <vector>

#include "src/board/rules/board_grid.h"
#include "src/board/run_state.h"
#include "src/board/rules/shapes.h"

namespace wobbin::testing_board {

// A board drawn as nine rows of nine characters, top row first:
//   '.' empty   '0'..'8' a block of that colour   'S' stone   'I' whole ice   'C' cracked ice
using Sketch = std::array<const char*, 9>;

inline BoardGrid sketch_board(const Sketch& rows) {
  std::vector<engine::Vec2i> stones, ice;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) {
      const char ch = rows[r][c];
      if (ch == 'S') stones.push_back({c, r});
      if (ch == 'I' || ch == 'C') ice.push_back({c, r});
    }
  }
  BoardGrid grid;
  grid.init_cell_types(stones, ice);
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) {
      const char ch = rows[r][c];
      const engine::Vec2i cell = BoardGrid::to_tile({c, r});
      if (ch >= '0' && ch <= '8') grid.set_tile(cell, BoardGrid::block_tile({ch - '0', 0}));
      if (ch == 'C') grid.damage_ice(cell);
    }
  }
  return grid;
}

// The board drawn back the same way, for readable failures.
inline std::vector<std::string> draw_board(const BoardGrid& grid) {
  std::vector<std::string> rows;
  for (int r = 0; r < 9; ++r) {
    std::string row;
    for (int c = 0; c < 9; ++c) {
      const engine::Vec2i cell = BoardGrid::to_tile({c, r});
      const auto tile = grid.tile_at(cell);
      if (!tile) {
        row += '.';
      } else if (tile->source == BoardGrid::stone_tile_id) {
        row += 'S';
      } else if (tile->source == BoardGrid::ice_tile_id) {
        row += 'I';
      } else if (tile->source == BoardGrid::ice_broken_tile_id) {
        row += 'C';
      } else {
        row += static_cast<char>('0' + tile->atlas.x);
      }
    }
    rows.push_back(row);
  }
  return rows;
}

inline std::vector<std::string> sketch_rows(const Sketch& rows) { return {rows.begin(), rows.end()}; }

// Puts the named level-table shape into a tray slot.
inline void put_piece(RunState& state, const Shapes& shapes, int slot, const std::string& name, int rotation = 0,
                      int color = 0) {
  const auto& defs = shapes.get_shape_defs();
  for (size_t i = 0; i < defs.size(); ++i) {
    if (defs[i].name != name) continue;
    state.tray.block_pieces[slot] = defs[i].shape;
    state.tray.block_rotations[slot] = rotation;
    state.tray.block_colors[slot] = engine::Vec2i{color, 0};
    state.tray.block_shape_types[slot] = static_cast<int>(i);
    state.tray.block_min_scores[slot] = defs[i].min_score;
    return;
  }
}

}  // namespace wobbin::testing_board
