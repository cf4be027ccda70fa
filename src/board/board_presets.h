#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "src/board/anchor_info.h"
#include "src/board/preset_piece.h"

namespace wobbin {

class TileMap;

// The tutorial's view of the board: board-local queries (columns and rows 0..8) and the
// presets that lay cells and deal chosen pieces. Every hook answers at once; cells are
// board-local except the drop anchor `grid_pos`, a tile cell.
class BoardPresets {
 public:
  // A tool's button and its uses-count label, either null when the HUD lacks it.
  struct ToolNodes {
    engine::BaseButton* button = nullptr;
    engine::Label* label = nullptr;
  };

  explicit BoardPresets(TileMap& board) : board_(board) {}
  BoardPresets(const BoardPresets&) = delete;
  BoardPresets& operator=(const BoardPresets&) = delete;

  // "left", "right", "bomb" and "undo" (the undo tool's button is the back button).
  std::map<std::string, ToolNodes> ob_tool_nodes() const;
  static int ob_tool_price(const std::string& tool);
  engine::Vec2i ob_screen_to_local(engine::Vec2 position) const;
  bool ob_is_free_cell(engine::Vec2i local) const;
  bool ob_is_filled_normal(engine::Vec2i local) const;
  engine::Vec2i ob_any_filled_cell() const;
  std::vector<engine::Vec2i> ob_piece_cells_local(int slot, engine::Vec2i grid_pos) const;
  bool ob_would_clear(int slot, engine::Vec2i grid_pos) const;
  std::vector<engine::Vec2i> ob_find_spot(int slot) const;
  void ob_fill_cells(const std::vector<engine::Vec2i>& cells, int color_index);
  // Replaces the tray; an unknown shape leaves its slot empty with a warning.
  void ob_set_deal(const std::vector<PresetPiece>& pieces);
  // The smallest screen rectangle holding a cell-sized square on each cell; empty for no
  // cells or while the board is not on the running screen.
  engine::Rect2 ob_cells_screen_rect(const std::vector<engine::Vec2i>& cells) const;
  // The slot's tray picture while it shows, else its panel (so during a drag), else nothing.
  AnchorInfo ob_slot_anchor(int slot) const;

 private:
  TileMap& board_;
};

}  // namespace wobbin
