#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/task.h"
#include "src/board/rules/move_result.h"
#include "src/board/run_state.h"

namespace wobbin {

class TileMap;

// The move: from a valid drop to the board taking input again. PlacementMove decides what
// it does; this plays it out in the same order (tiles, sounds, reports, labels, the fade
// of cleared cells, the new tray) and closes with the game-over test. The score counter is
// not counted here but by the number show that hears of the move (ScoreFeedback); only the
// centre cross's flat bonus is counted up at once.
class BoardMove {
 public:
  explicit BoardMove(TileMap& board) : board_(board) {}
  BoardMove(const BoardMove&) = delete;
  BoardMove& operator=(const BoardMove&) = delete;

  // Runs the placement of slot s at anchor a; completes when the board takes input again.
  engine::Task<void> _place_piece(int s, engine::Vec2i a);
  void _check_coin_milestone();
  // Cleared cells fade out nearest the centre first; stones and ice stay.
  void _fade_cells(const std::vector<engine::Vec2i>& cells, engine::Vec2i center_cell);
  // A move is flying in or being played out.
  bool is_placing = false;

 private:
  // Everything the move does after the piece is decided, in its fixed order: tiles,
  // sounds, labels and the announcements of BoardEvents, up to the new deal. One place,
  // so the order the other services hear of a move is kept here and nowhere else.
  void _move_epilogue(MoveResult& result);
  engine::Task<void> _animate_block_placement(int s, engine::Vec2i a);
  void _lock_piece_at_grid(engine::Vec2i pos);
  // The level's objective after a move, while the cleared lines' tiles are still there;
  // true when it ended the level.
  bool _check_level_goal(const MoveResult& result);
  // The level's end by its move limit.
  void _end_level_out_of_moves();
  void _pay_coin_milestones(const std::vector<CoinMilestone>& milestones);

  TileMap& board_;
};

}  // namespace wobbin
