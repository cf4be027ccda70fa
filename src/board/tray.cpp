/*
 * Reads and empties the tray's slots. The fit tests all go through current_piece, whose null for
 * an empty slot or bad index counts as not placeable, so callers need no check of their own.
 */
#include "src/board/tray.h"

namespace wobbin {

const ShapeCells* Tray::current_piece(int i) const {
  if (!has_piece(i)) return nullptr;
  const int rotation = block_rotations[i];
  // With four rotations, 0 to 3 pass and 4 gives null, although has_piece still reports the slot
  // as filled.
  if (rotation < 0 || rotation >= static_cast<int>(block_pieces[i]->size())) return nullptr;
  return &(*block_pieces[i])[rotation];
}

bool Tray::all_empty() const {
  for (int i = 0; i < SLOTS; ++i) {
    if (has_piece(i)) return false;
  }
  return true;
}

void Tray::clear_slot(int i) {
  if (!valid_slot(i)) return;
  block_pieces[i].reset();
  block_colors[i].reset();
  block_shape_types[i].reset();
}

void Tray::clear_all() {
  for (int i = 0; i < SLOTS; ++i) {
    clear_slot(i);
    // clear_slot keeps the rotation, so it is reset here; block_min_scores stays untouched.
    block_rotations[i] = 0;
  }
}

bool Tray::can_block_be_placed(const BoardGrid& grid, int i) const {
  const ShapeCells* piece = current_piece(i);
  return piece != nullptr && grid.can_place_piece_data(*piece);
}

bool Tray::at_least_one_placeable(const BoardGrid& grid) const {
  for (int i = 0; i < SLOTS; ++i) {
    if (can_block_be_placed(grid, i)) return true;
  }
  return false;
}

std::array<bool, Tray::SLOTS> Tray::placeable_flags(const BoardGrid& grid) const {
  std::array<bool, SLOTS> flags{};
  for (int i = 0; i < SLOTS; ++i) flags[i] = can_block_be_placed(grid, i);
  return flags;
}

}  // namespace wobbin
