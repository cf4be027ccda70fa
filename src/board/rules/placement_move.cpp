/*
 * Plays one placement in two steps that share a result record. The first checks the move, sets the
 * tiles, finds the full lines, damages ice and books the score, but leaves the other tiles of
 * those lines on the board. The second takes the same record, erases those tiles and empties the
 * tray slot. It must run before the next move, or the full lines would still be there to be
 * counted again.
 */
#include "src/board/rules/placement_move.h"

#include <algorithm>
#include <cstdlib>

namespace wobbin {

namespace {

// Each product as written: the integer factors first, then times the multiplier,
// truncated toward zero.
int scaled(int points, double multiplier) { return static_cast<int>(points * multiplier); }

bool contains(const std::vector<int>& lines, int value) {
  return std::find(lines.begin(), lines.end(), value) != lines.end();
}

}  // namespace

std::optional<MoveResult> PlacementMove::apply(BoardGrid& grid, RunState& state, int s, engine::Vec2i a,
                                               int64_t now_ms) {
  const ShapeCells* piece = state.tray.current_piece(s);
  // All the checks come before the first write, so a refused move leaves grid and state as they
  // were.
  if (!piece || !state.tray.block_colors[s] || !grid.can_place_piece(*piece, a)) return std::nullopt;

  MoveResult r;
  const double m = state.score_multiplier;
  r.slot = s;
  r.anchor = a;
  r.rotation = state.tray.block_rotations[s];
  // Copied, because `finish` empties the slot and still needs the first cell.
  r.piece = *piece;
  r.color = *state.tray.block_colors[s];
  r.shape_type = state.tray.block_shape_types[s].value_or(0);
  r.multiplier = m;
  state._reject_streak = 0;

  for (engine::Vec2i offset : r.piece) {
    r.placed_cells.push_back(a + offset);
    grid.set_tile(a + offset, BoardGrid::block_tile(r.color));
  }

  r.move_count = ++state.move_count;
  if (state.move_count == 1) {
    r.first_move = true;
    if (state.win_condition == WinCondition::timed_score) {
      state.countdown_active = true;
      r.countdown_started = true;
    }
    // A clock that already has a start time keeps it.
    if (state._lightning_start_ms == 0) {
      state._lightning_start_ms = now_ms;
      r.lightning_started = true;
    }
  }

  const int n = static_cast<int>(r.piece.size());
  // Truncated before doubling: 5 cells at 1.3 give 6, then 12, not 13.
  r.placement_points = scaled(n, m) * 2;
  state.score += r.placement_points;

  r.lines = grid.full_lines();
  const int R = r.rows_cleared(), C = r.cols_cleared(), L = r.lines_cleared();

  r.fill_ratio = grid.board_fill_ratio();
  // Asked before the ice is hit, since the hits change cell types and erase tiles.
  r.perfect_clear = L > 0 && grid.board_empty_after_clear(r.lines.rows, r.lines.cols);
  state._last_move_fill_ratio = r.fill_ratio;
  state._last_move_perfect_clear = r.perfect_clear;

  if (L == 0) {
    // The record holds the piece and its place but no cleared tiles, so a move that clears lines
    // drops the history instead of adding to it.
    state.undo_stack.push_back({s, a, *state.tray.block_pieces[s], r.rotation, r.shape_type, r.color});
    r.undo_pushed = true;
  } else {
    state.undo_stack.clear();
    r.undo_cleared = true;
  }

  auto hit = [&](engine::Vec2i cell) {
    // Ice where a full row and a full column cross is hit twice, unless the first hit breaks it:
    // the cell is then normal and is passed over.
    if (grid.cell_type(cell) != BoardGrid::CELL_ICE) return;
    const bool broke = grid.damage_ice(cell) == IceHit::broke;
    if (broke) grid.erase_tile(cell);
    r.ice_hits.push_back({cell, broke});
  };
  for (int y : r.lines.rows) {
    for (int x = BoardGrid::PLAY_AREA_START.x; x <= BoardGrid::PLAY_AREA_END.x; ++x) hit({x, y});
  }
  for (int x : r.lines.cols) {
    for (int y = BoardGrid::PLAY_AREA_START.y; y <= BoardGrid::PLAY_AREA_END.y; ++y) hit({x, y});
  }

  // Two rows at multiplier 1 give 40 here and 80 more below for coming together.
  if (R > 0) r.row_points = scaled(20 * R, m);
  if (C > 0) r.col_points = scaled(20 * C, m);
  if (R > 1) r.multi_row_points = scaled(20 * R * R, m);
  if (C > 1) r.multi_col_points = scaled(20 * C * C, m);
  for (int y : r.lines.rows) {
    // Read after the hits, so tiles lost with broken ice are already gone, and before `finish`
    // erases the rest.
    if (grid.is_row_same_color(y)) r.same_color_lines.push_back({true, y, grid.tile_at({0, y})->atlas.x});
  }
  for (int x : r.lines.cols) {
    if (grid.is_col_same_color(x)) {
      r.same_color_lines.push_back({false, x, grid.tile_at({x, BoardGrid::PLAY_AREA_START.y})->atlas.x});
    }
  }
  // Truncated per line: two lines at 1.01 give 60 each, 120 in all, not 121.
  r.same_color_points = static_cast<int>(r.same_color_lines.size()) * scaled(60, m);

  if (contains(r.lines.rows, CENTER_ROW) && contains(r.lines.cols, CENTER_COL)) {
    r.center_cross = true;
    r.center_cross_points = CENTER_CROSS_POINTS;
    state.score += CENTER_CROSS_POINTS;
    state._pending_row_col_combo_sound = true;
    r.row_col_combo_sound = true;
    r.score_after_center_cross = state.score;
  }

  if (L > 0) {
    ++state.combo_count;
    // The first clear of a streak pays nothing extra; at multiplier 1 the second pays 20 and the
    // third 30. A move without a line starts over.
    if (state.combo_count >= 2) r.combo_points = scaled(10 * state.combo_count, m);
  } else {
    state.combo_count = 0;
  }
  r.combo_count = state.combo_count;

  r.report_cross_clear = R > 0 && C > 0;
  // Rows and columns count together: two rows and one column are enough.
  r.report_multi_row = L >= 3;
  r.report_combo = state.combo_count == 3;

  if (R > 0 && C > 0) {
    // Replaces both multi-line bonuses, so it must come before the sum. Two rows and a column at
    // multiplier 1 give 40 + 20 + 180, without the 80 for the two rows.
    r.crossed_points = scaled(20 * L * L, m);
    r.multi_row_points = 0;
    r.multi_col_points = 0;
    state._pending_row_col_combo_sound = true;
    r.row_col_combo_sound = true;
  }

  const int parts[] = {r.row_points,     r.col_points,        r.multi_row_points, r.multi_col_points,
                       r.crossed_points, r.same_color_points, r.combo_points};
  // The placement points are already in the score, so they go into the total alone; the loop adds
  // the rest to both.
  r.move_total = r.placement_points;
  for (int part : parts) {
    if (part > 0) {
      state.score += part;
      r.move_total += part;
    }
  }
  r.score = state.score;
  r.best_at_game_start = state._best_at_game_start;

  // Milestones and the best score wait until all the points are in.
  r.coin_milestones = state.check_coin_milestone();
  for (const CoinMilestone& paid : r.coin_milestones) r.coins_earned += paid.coins;

  if (state.score > state.best_score) {
    state.best_score = state.score;
    r.best_score_raised = true;
  }
  return r;
}

void PlacementMove::finish(BoardGrid& grid, RunState& state, MoveResult& r) {
  r.fade_list.clear();
  for (int y : r.lines.rows) {
    for (int x = BoardGrid::PLAY_AREA_START.x; x <= BoardGrid::PLAY_AREA_END.x; ++x) r.fade_list.push_back({x, y});
  }
  for (int x : r.lines.cols) {
    for (int y = BoardGrid::PLAY_AREA_START.y; y <= BoardGrid::PLAY_AREA_END.y; ++y) r.fade_list.push_back({x, y});
  }

  state.tray.clear_slot(r.slot);

  r.fade_center = r.anchor + (r.piece.empty() ? engine::Vec2i{} : r.piece.front());
  const engine::Vec2i center = r.fade_center;
  auto distance = [&](engine::Vec2i c) { return std::abs(c.x - center.x) + std::abs(c.y - center.y); };
  // The stable sort keeps ties in listing order, so the fade runs the same way each time.
  std::stable_sort(r.fade_list.begin(), r.fade_list.end(),
                   [&](engine::Vec2i p, engine::Vec2i q) { return distance(p) < distance(q); });
  r.fade.clear();
  for (size_t i = 0; i < r.fade_list.size(); ++i) {
    const engine::Vec2i cell = r.fade_list[i];
    // Stone stays, and so does ice that survived its hit.
    if (grid.cell_type(cell) != BoardGrid::CELL_NORMAL) continue;
    const auto tile = grid.tile_at(cell);
    if (!tile) continue;
    r.fade.push_back({cell, static_cast<int>(i), tile->atlas});
    // Erased at once, so the second listing of a crossing cell finds no tile and adds no second
    // picture.
    grid.erase_tile(cell);
  }

  // Has to follow `clear_slot`, or the piece just played would still count as there.
  r.new_tray_due = state.tray.all_empty();
  if (r.new_tray_due) state.undo_stack.clear();
}

}  // namespace wobbin
