#pragma once

#include <vector>

#include "src/board/rules/board_grid.h"
#include "src/board/run_state.h"
#include "src/board/rules/shape_def.h"
#include "engine/core/math.h"

namespace wobbin {

// One hit that an ice cell took in a move, in the order the hits fell.
struct IceHitRecord {
  engine::Vec2i cell;
  // False: cracked and still filled; true: broken, its tile erased, the cell normal.
  bool broke = false;

  bool operator==(const IceHitRecord&) const = default;
};

// A full line whose tiles all share one atlas coordinate after the ice hits.
struct SameColorLine {
  bool is_row = true;
  // Tile row y (rows) or tile column x (columns).
  int line = 0;
  // Colour index: the atlas x of the line's first tile.
  int color = 0;

  bool operator==(const SameColorLine&) const = default;
};

// One cleared cell that shows the shrinking fade picture.
struct FadeCell {
  engine::Vec2i cell;
  // Position in the whole sorted fade list (skipped and repeated cells counted): the
  // picture waits order × 0.01 s before it shrinks.
  int order = 0;
  // Atlas coordinate of the tile that was erased, for the picture.
  engine::Vec2i atlas;

  bool operator==(const FadeCell&) const = default;
};

// What the tutorial bridge hears after each placement.
struct PiecePlacedInfo {
  int slot = 0;
  int cleared = 0;
  int rows = 0;
  int cols = 0;
  int moves = 0;
};

// Everything one move did, field groups in the order the move did them, so the component
// can replay its sounds, reports and animations in that order. Point fields hold their
// final values (the multi-line points are already 0 when the crossed points replaced
// them). PlacementMove::apply fills everything above "finish"; PlacementMove::finish the rest.
struct MoveResult {
  // The move's input.
  int slot = 0;
  engine::Vec2i anchor;
  int rotation = 0;
  ShapeCells piece;
  engine::Vec2i color;
  int shape_type = 0;
  double multiplier = 1.0;

  // Tiles written: anchor + each offset, in stored order.
  std::vector<engine::Vec2i> placed_cells;

  // move_count after this move; the run's first move; a timed countdown armed by it; the
  // lightning clock started by it.
  int move_count = 0;
  bool first_move = false;
  bool countdown_started = false;
  bool lightning_started = false;

  // P, added to the score at once.
  int placement_points = 0;

  // Full rows then full columns, on the board as it stood after the piece was set.
  FullLines lines;
  int rows_cleared() const { return static_cast<int>(lines.rows.size()); }
  int cols_cleared() const { return static_cast<int>(lines.cols.size()); }
  int lines_cleared() const { return lines.count(); }

  // Measured before anything cleared.
  double fill_ratio = 0.0;
  bool perfect_clear = false;

  // No line: one undo record pushed. Lines: the undo history emptied (the "clean" sound).
  bool undo_pushed = false;
  bool undo_cleared = false;

  // Rows in order, then columns in order.
  std::vector<IceHitRecord> ice_hits;

  int row_points = 0;
  int col_points = 0;
  int multi_row_points = 0;
  int multi_col_points = 0;
  std::vector<SameColorLine> same_color_lines;
  int same_color_points = 0;

  // Row 8 and column 4 both full: 300 unscaled points added at once, and the score the
  // display counts up to then (P and the 300, no line points yet).
  bool center_cross = false;
  int center_cross_points = 0;
  int score_after_center_cross = 0;

  int combo_count = 0;
  int combo_points = 0;

  // Achievement reports due: "cross_clear", "multi_row", the combo (exactly 3); one colour
  // row report per entry of same_color_lines.
  bool report_cross_clear = false;
  bool report_multi_row = false;
  bool report_combo = false;

  int crossed_points = 0;
  // The cross accent is due (rows and columns together, or the centre cross).
  bool row_col_combo_sound = false;

  // T: P plus the seven line, colour and combo parts (the centre cross is not in it), and
  // the score after them; the best score when the run began, for the feedback.
  int move_total = 0;
  int score = 0;
  int best_at_game_start = 0;

  std::vector<CoinMilestone> coin_milestones;
  int coins_earned = 0;

  bool best_score_raised = false;

  // --- finish ---
  // The tile under the piece's first cell; the fade runs outward from it.
  engine::Vec2i fade_center;
  // The cells of each full row, then of each full column, sorted nearest the centre
  // first (Manhattan distance, ties in listing order); a crossing cell is listed twice.
  std::vector<engine::Vec2i> fade_list;
  // The cells of fade_list that held a tile and were erased, with their order.
  std::vector<FadeCell> fade;
  // All three slots are empty now: the undo history was emptied and a new deal is due.
  bool new_tray_due = false;

  PiecePlacedInfo piece_placed_info() const {
    return {slot, lines_cleared(), rows_cleared(), cols_cleared(), move_count};
  }
};

}  // namespace wobbin
