#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "src/board/rules/board_grid.h"
#include "src/board/run_state.h"
#include "src/board/tray.h"
#include "src/board/undo_record.h"
#include "src/core/game_types.h"

namespace wobbin {

// What the bomb did to the one cell it reached.
enum class BlastKind {
  outside,      // off the play area
  stone,        // immune
  empty,        // no tile there
  ice_cracked,  // ice took a hit and stays
  ice_broke,    // ice took its last hit: the cell is normal and cleared, with no copy shown
  cleared,      // a colour block cleared
};

struct BlastResult {
  BlastKind kind = BlastKind::outside;
  engine::Vec2i cell;
  // The erased colour block's atlas coordinate (kind cleared), for its shrinking copy.
  std::optional<engine::Vec2i> atlas;

  bool cleared_cell() const { return kind == BlastKind::cleared || kind == BlastKind::ice_broke; }
};

// What an undo took back. The tray slot is given back later (after the piece has flown
// home), from `record`.
struct UndoResult {
  UndoRecord record;
  // The cells that held the piece; stone and ice cells are never erased.
  std::vector<engine::Vec2i> erased;
  int penalty = 0;
  int score_after = 0;
  bool move_given_back = false;
};

// The rules of the four tools without any picture: which cell the bomb may aim at and
// what its blast does, the quarter turn of a tray piece, taking back the newest placement
// with its penalty, and the price of a purchase. The board plays the sounds, reports and
// animations around them.
class ToolRules {
 public:
  // Coins per use.
  static const std::map<Tool, int> TOOL_PRICES;
  static constexpr int BUY_MIN_QTY = 1;
  static constexpr int BUY_MAX_QTY = 5;

  // A press may fire the bomb here: a play-area cell that holds a tile and is not stone.
  static bool is_bomb_target(const BoardGrid& grid, engine::Vec2i cell);
  // The blast on `center` only. The undo history empties whatever the cell turns out to be.
  static BlastResult blast(BoardGrid& grid, RunState& state, engine::Vec2i center);

  // One step of the slot's rotation, -1 left or +1 right, wrapping within the four; false
  // (nothing changed) for a bad index, an empty slot or another direction.
  static bool rotate(Tray& tray, int slot, int direction);

  // int(cells × 2 × multiplier) in one step: it can be a point more than the placement
  // earned, int(cells × multiplier) × 2.
  static int undo_penalty(size_t cells, double multiplier);
  // Takes the newest record off the history: its cells erased, the penalty off the score
  // (never below 0), and in a move-limited "target_score" level the move given back.
  // Empty, with nothing changed, when the history is empty.
  static std::optional<UndoResult> take_back(BoardGrid& grid, RunState& state);
  // The slot gets its piece back exactly as it was placed.
  static void restore_slot(Tray& tray, const UndoRecord& record);

  // Price × quantity; empty for a quantity outside 1..5.
  static std::optional<int64_t> purchase_total(Tool tool, int quantity);
  static int price_of(Tool tool);
};

}  // namespace wobbin
