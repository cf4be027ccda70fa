#pragma once

#include <cstdint>
#include <optional>

#include "src/board/rules/board_grid.h"
#include "src/board/rules/move_result.h"
#include "src/board/run_state.h"

namespace wobbin {

// The rules of one placement, from the piece's tiles being written to the new deal being
// due, as two calls around the level's win test:
//
//   (component: _reject_streak 0, is_placing, the fly-in)
//   apply()   lock the piece, count the move, score it, hit the ice, pay coin milestones,
//             raise the best score; cleared lines' tiles are still on the board
//   (component: replay the result's sounds and reports, the win test with
//    result.lines and RunState::check_color_goals_on_clear, then the move limit)
//   finish()  fade list, slot emptied, cleared tiles erased, new deal due
//   (component: tutorial piece_placed, the deal when new_tray_due, shading, is_placing
//    off, the game-over test)
//
// The split keeps the win test and its board-fill figure on the board as it stood before
// the clear, as play has it.
class PlacementMove {
 public:
  static constexpr int CENTER_ROW = 8;
  static constexpr int CENTER_COL = 4;
  static constexpr int CENTER_CROSS_POINTS = 300;

  // Empty, and nothing changed, when the slot is empty or its piece does not fit at the
  // anchor. now_ms starts the lightning clock on the run's first move.
  static std::optional<MoveResult> apply(BoardGrid& grid, RunState& state, int slot, engine::Vec2i anchor,
                                         int64_t now_ms);
  static void finish(BoardGrid& grid, RunState& state, MoveResult& result);
};

}  // namespace wobbin
