#pragma once

#include <array>
#include <memory>
#include <optional>

#include "src/board/rules/board_grid.h"
#include "src/board/rules/shape_def.h"
#include "engine/core/math.h"

namespace wobbin {

// The three offered pieces, as the board's parallel slot lists. A slot is empty when its
// piece is null; emptying a slot leaves its rotation and minimum score as they were, which
// the scoring of a tray's last piece and the undo rely on.
struct Tray {
  static constexpr int SLOTS = 3;

  // The dealt shape's four rotations, shared with the catalogue.
  std::array<std::shared_ptr<const ShapeRotations>, SLOTS> block_pieces{};
  std::array<int, SLOTS> block_rotations{};
  // Atlas coordinate (k, 0) of the colour.
  std::array<std::optional<engine::Vec2i>, SLOTS> block_colors{};
  // Position of the shape in the catalogue's level table.
  std::array<std::optional<int>, SLOTS> block_shape_types{};
  std::array<int, SLOTS> block_min_scores{};

  static bool valid_slot(int i) { return i >= 0 && i < SLOTS; }
  bool has_piece(int i) const { return valid_slot(i) && block_pieces[i] != nullptr; }
  // The slot's current rotation; null for a bad index or an empty slot.
  const ShapeCells* current_piece(int i) const;
  bool all_empty() const;

  // Piece, colour and shape index cleared; rotation and minimum score kept.
  void clear_slot(int i);
  // Every slot empty with rotation 0 (the new game's emptying).
  void clear_all();

  // The slot holds a piece that fits somewhere in its current rotation.
  bool can_block_be_placed(const BoardGrid& grid, int i) const;
  bool at_least_one_placeable(const BoardGrid& grid) const;
  // The tray shading: per slot, true when it holds a piece that fits (full opacity).
  std::array<bool, SLOTS> placeable_flags(const BoardGrid& grid) const;
};

}  // namespace wobbin
