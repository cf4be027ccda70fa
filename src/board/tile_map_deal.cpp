// The board's deal, its placement tests and the tutorial's presets.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "src/board/piece_deal.h"
#include "src/board/tile_map.h"

namespace wobbin {

using engine::Vec2;
using engine::Vec2i;

void TileMap::_create_random_pieces(PieceDeal::Rescue rescue) {
  PieceDeal::create_random_pieces(_get_shapes_res(), grid_, *this, rescue);
  _tray_changed();
  for (int i = 0; i < Tray::SLOTS; ++i) tray_view_._create_block_sprite(i);
  _update_blocks_visibility();
}

bool TileMap::_can_place_piece(const ShapeCells& piece, Vec2i pos) { return grid_.can_place_piece(piece, pos); }

bool TileMap::_can_place_piece_data(const ShapeCells& piece) {
  ++work_.fit_tests;
  return grid_.can_place_piece_data(piece);
}

bool TileMap::_can_block_be_placed(int i) {
  const ShapeCells* piece = tray.current_piece(i);
  return piece && _can_place_piece_data(*piece);
}

bool TileMap::_at_least_one_placeable() {
  for (int i = 0; i < Tray::SLOTS; ++i) {
    if (_can_block_be_placed(i)) return true;
  }
  return false;
}

int TileMap::_get_shape_index_from_def(const ShapeDef& def) {
  return PieceDeal::_get_shape_index_from_def(_get_shapes_res(), def);
}

// ---------------------------------------------------------------------------------------
// Tutorial presets

std::vector<Vec2i> TileMap::ob_piece_cells_local(int slot, Vec2i grid_pos) const {
  const ShapeCells* piece = tray.current_piece(slot);
  return piece ? BoardGrid::ob_piece_cells_local(*piece, grid_pos) : std::vector<Vec2i>{};
}

bool TileMap::ob_would_clear(int slot, Vec2i grid_pos) const {
  const ShapeCells* piece = tray.current_piece(slot);
  return piece && grid_.ob_would_clear(*piece, grid_pos);
}

std::vector<Vec2i> TileMap::ob_find_spot(int slot) const {
  const ShapeCells* piece = tray.current_piece(slot);
  return piece ? grid_.ob_find_spot(*piece) : std::vector<Vec2i>{};
}

void TileMap::ob_fill_cells(const std::vector<Vec2i>& cells, int color_index) {
  const Vec2i color{std::clamp(color_index, 0, Shapes::COLOR_COUNT - 1), 0};
  for (Vec2i local : cells) {
    const Vec2i cell = BoardGrid::to_tile(local);
    if (!BoardGrid::in_play_area(cell)) continue;
    set_cell(cell, BoardGrid::block_tile(color));
    effects_._show_flash(cell);
  }
  _update_blocks_visibility();
}

void TileMap::ob_set_deal(const std::vector<PresetPiece>& pieces) {
  drag_._cancel_drag();
  tool_bar_.disarm();
  tray_view_._free_tray_pictures();
  tray.clear_all();
  const auto& defs = _get_shapes_res().get_shape_defs();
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
    tray.block_pieces[i] = def->shape;
    tray.block_rotations[i] = ((p.rotation % count) + count) % count;
    tray.block_colors[i] = Vec2i{std::clamp(p.color_index, 0, Shapes::COLOR_COUNT - 1), 0};
    tray.block_shape_types[i] = static_cast<int>(def - defs.begin());
    tray.block_min_scores[i] = def->min_score;
  }
  score_multiplier = 1.0;
  undo_stack.clear();
  _tray_changed();
  for (int i = 0; i < Tray::SLOTS; ++i) tray_view_._create_block_sprite(i);
  _update_blocks_visibility();
  tool_bar()._update_back_button_state();
}

}  // namespace wobbin
