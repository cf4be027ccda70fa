// The board's deal and its placement tests.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "src/board/piece_deal.h"
#include "src/board/tile_map.h"

namespace wobbin {

using engine::Vec2;
using engine::Vec2i;

// The new pieces must be in the tray before anything else: the version bump marks them as changed,
// the slot pictures are made from them, and the visibility pass comes last because it works on
// those pictures.
void TileMap::_create_random_pieces(PieceDeal::Rescue rescue) {
  PieceDeal::create_random_pieces(_get_shapes_res(), grid_, *this, rescue);
  _tray_changed();
  for (int i = 0; i < Tray::SLOTS; ++i) tray_view_._create_block_sprite(i);
  _update_blocks_visibility();
}

// An empty slot counts as not placeable and returns before the counter, so fit_tests holds only
// tests that really ran over the grid.
bool TileMap::_can_block_be_placed(int i) {
  const ShapeCells* piece = tray.current_piece(i);
  if (!piece) return false;
  ++work_.fit_tests;
  return grid_.can_place_piece_data(*piece);
}

bool TileMap::_at_least_one_placeable() {
  for (int i = 0; i < Tray::SLOTS; ++i) {
    if (_can_block_be_placed(i)) return true;
  }
  return false;
}

}  // namespace wobbin
