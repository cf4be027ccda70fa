// The tutorial's board-local queries and its presets of cells and pieces.
#include "src/board/board_presets.h"

#include <algorithm>

#include "engine/core/log.h"
#include "src/board/tile_map.h"
#include "src/board/rules/tool_rules.h"

namespace wobbin {

using engine::Vec2;
using engine::Vec2i;

int BoardPresets::ob_tool_price(const std::string& tool) {
  const auto known = parse_tool(tool);
  return known ? ToolRules::price_of(*known) : 0;
}

Vec2i BoardPresets::ob_screen_to_local(Vec2 position) const {
  return BoardGrid::to_local(board_.drag_._screen_pos_to_map(position));
}


std::vector<Vec2i> BoardPresets::ob_piece_cells_local(int slot, Vec2i grid_pos) const {
  const ShapeCells* piece = board_.run().tray.current_piece(slot);
  return piece ? BoardGrid::ob_piece_cells_local(*piece, grid_pos) : std::vector<Vec2i>{};
}

bool BoardPresets::ob_would_clear(int slot, Vec2i grid_pos) const {
  const ShapeCells* piece = board_.run().tray.current_piece(slot);
  return piece && board_.grid_.ob_would_clear(*piece, grid_pos);
}

std::vector<Vec2i> BoardPresets::ob_find_spot(int slot) const {
  const ShapeCells* piece = board_.run().tray.current_piece(slot);
  return piece ? board_.grid_.ob_find_spot(*piece) : std::vector<Vec2i>{};
}

void BoardPresets::ob_fill_cells(const std::vector<Vec2i>& cells, int color_index) {
  const Vec2i color{std::clamp(color_index, 0, Shapes::COLOR_COUNT - 1), 0};
  for (Vec2i local : cells) {
    const Vec2i cell = BoardGrid::to_tile(local);
    if (!BoardGrid::in_play_area(cell)) continue;
    board_.set_cell(cell, BoardGrid::block_tile(color));
    board_.effects_._show_flash(cell);
  }
  board_.tray_view()._update_blocks_visibility();
}

void BoardPresets::ob_set_deal(const std::vector<PresetPiece>& pieces) {
  board_.drag_._cancel_drag();
  board_.tool_bar_.disarm();
  board_.tray_view_._free_tray_pictures();
  board_.run().tray.clear_all();
  const auto& defs = board_._get_shapes_res().get_shape_defs();
  for (size_t i = 0; i < pieces.size() && i < static_cast<size_t>(Tray::SLOTS); ++i) {
    const PresetPiece& p = pieces[i];
    auto def = std::find_if(defs.begin(), defs.end(), [&](const ShapeDef& d) { return d.name == p.shape; });
    if (def == defs.end()) {
      std::string line = "[TileMap] Onboarding: شکلِ ناشناخته ";
      line += p.shape;
      engine::log::warn(line);
      continue;
    }
    const int count = static_cast<int>(def->shape->size());
    board_.run().tray.block_pieces[i] = def->shape;
    board_.run().tray.block_rotations[i] = ((p.rotation % count) + count) % count;
    board_.run().tray.block_colors[i] = Vec2i{std::clamp(p.color_index, 0, Shapes::COLOR_COUNT - 1), 0};
    board_.run().tray.block_shape_types[i] = static_cast<int>(def - defs.begin());
    board_.run().tray.block_min_scores[i] = def->min_score;
  }
  board_.run().score_multiplier = 1.0;
  board_.run().undo_stack.clear();
  board_._tray_changed();
  for (int i = 0; i < Tray::SLOTS; ++i) board_.tray_view_._create_block_sprite(i);
  board_.tray_view()._update_blocks_visibility();
  board_.tool_bar()._update_back_button_state();
}

}  // namespace wobbin
