#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "src/board/preset_piece.h"

namespace wobbin {

class TileMap;

// The tutorial's view of the board: board-local queries (columns and rows 0..8) and the
// presets that lay cells and deal chosen pieces.
class BoardPresets {
 public:
  explicit BoardPresets(TileMap& board) : board_(board) {}
  BoardPresets(const BoardPresets&) = delete;
  BoardPresets& operator=(const BoardPresets&) = delete;

  static int ob_tool_price(const std::string& tool);
  engine::Vec2i ob_screen_to_local(engine::Vec2 position) const;
  std::vector<engine::Vec2i> ob_piece_cells_local(int slot, engine::Vec2i grid_pos) const;
  bool ob_would_clear(int slot, engine::Vec2i grid_pos) const;
  std::vector<engine::Vec2i> ob_find_spot(int slot) const;
  void ob_fill_cells(const std::vector<engine::Vec2i>& cells, int color_index);
  // Replaces the tray; an unknown shape leaves its slot empty with a warning.
  void ob_set_deal(const std::vector<PresetPiece>& pieces);

 private:
  TileMap& board_;
};

}  // namespace wobbin
