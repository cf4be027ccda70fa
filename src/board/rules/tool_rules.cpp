/*
 * Applies the tools to the grid, the run state and the tray. A blast empties the undo history, so
 * take_back finds nothing after it. An undo comes in two steps: take_back pops the record and
 * corrects grid and score at once, then the caller hands that record to restore_slot. Rotation and
 * prices touch neither grid nor score.
 */
#include "src/board/rules/tool_rules.h"

#include <algorithm>
#include <memory>

namespace wobbin {

using engine::Vec2i;

const std::map<Tool, int> ToolRules::TOOL_PRICES = {{Tool::left, 50}, {Tool::right, 50}, {Tool::bomb, 100}, {Tool::undo, 100}};

bool ToolRules::is_bomb_target(const BoardGrid& grid, Vec2i cell) {
  return BoardGrid::in_play_area(cell) && grid.is_filled(cell) && grid.cell_type(cell) != BoardGrid::CELL_STONE;
}

BlastResult ToolRules::blast(BoardGrid& grid, RunState& state, Vec2i center) {
  state.undo_stack.clear();
  BlastResult result;
  result.cell = center;
  if (!BoardGrid::in_play_area(center)) return result;
  const int type = grid.cell_type(center);
  if (type == BoardGrid::CELL_STONE) {
    result.kind = BlastKind::stone;
    return result;
  }
  // Read before the erase, because the atlas is reported after the cell has been emptied.
  const auto tile = grid.tile_at(center);
  if (!tile) {
    result.kind = BlastKind::empty;
    return result;
  }
  if (type == BoardGrid::CELL_ICE) {
    // damage_ice itself uses up a hit. Any answer but cracked counts as the last hit, and the tile
    // goes too.
    if (grid.damage_ice(center) == IceHit::cracked) {
      result.kind = BlastKind::ice_cracked;
      return result;
    }
    grid.erase_tile(center);
    result.kind = BlastKind::ice_broke;
    return result;
  }
  grid.erase_tile(center);
  result.kind = BlastKind::cleared;
  result.atlas = tile->atlas;
  return result;
}

bool ToolRules::rotate(Tray& tray, int slot, int direction) {
  if (!tray.has_piece(slot) || (direction != -1 && direction != 1)) return false;
  const int count = static_cast<int>(tray.block_pieces[slot]->size());
  // C++ keeps the sign of a remainder, so count is added before the second one: with four
  // rotations, a left step from 0 gives -1, then 3.
  tray.block_rotations[slot] = ((tray.block_rotations[slot] + direction) % count + count) % count;
  return true;
}

int ToolRules::undo_penalty(size_t cells, double multiplier) {
  // Truncated only once: 5 cells at 1.5 cost 15, while int(7.5) × 2 is 14.
  return static_cast<int>(static_cast<double>(cells) * 2.0 * multiplier);
}

std::optional<UndoResult> ToolRules::take_back(BoardGrid& grid, RunState& state) {
  if (state.undo_stack.empty()) return std::nullopt;
  UndoResult result;
  result.record = state.undo_stack.back();
  state.undo_stack.pop_back();
  const UndoRecord& r = result.record;
  const int rotation = std::clamp(r.rotation, 0, static_cast<int>(r.piece.size()) - 1);
  const ShapeCells& cells = r.piece[rotation];
  for (Vec2i offset : cells) {
    const Vec2i cell = r.grid_pos + offset;
    if (grid.cell_type(cell) != BoardGrid::CELL_NORMAL) continue;
    // Asked before the erase; a cell already emptied, say by a completed line, is not reported as
    // erased.
    if (grid.is_filled(cell)) result.erased.push_back(cell);
    grid.erase_tile(cell);
  }
  // Charged for the whole shape, including cells that were skipped or already empty.
  result.penalty = undo_penalty(cells.size(), state.score_multiplier);
  // A score of 5 with a penalty of 8 ends at 0, yet result.penalty still reports 8.
  state.score = std::max(0, state.score - result.penalty);
  result.score_after = state.score;
  if (state.is_level() && state.win_condition == WinCondition::target_score && state.level_max_moves > 0) {
    state.move_count = std::max(0, state.move_count - 1);
    result.move_given_back = true;
  }
  return result;
}

void ToolRules::restore_slot(Tray& tray, const UndoRecord& record) {
  if (!Tray::valid_slot(record.piece_index)) return;
  const int i = record.piece_index;
  tray.block_pieces[i] = std::make_shared<const ShapeRotations>(record.piece);
  tray.block_rotations[i] = record.rotation;
  tray.block_colors[i] = record.color;
  tray.block_shape_types[i] = record.shape_type;
}

// at() throws std::out_of_range for a tool that has no entry in the table.
int ToolRules::price_of(Tool tool) { return TOOL_PRICES.at(tool); }

std::optional<int64_t> ToolRules::purchase_total(Tool tool, int quantity) {
  if (quantity < BUY_MIN_QTY || quantity > BUY_MAX_QTY) return std::nullopt;
  // Widened before multiplying, so the product is formed in 64 bits; three bombs come to 300.
  return static_cast<int64_t>(price_of(tool)) * quantity;
}

}  // namespace wobbin
