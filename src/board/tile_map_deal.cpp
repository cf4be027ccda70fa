// The board's deal and its placement tests.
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

}  // namespace wobbin
