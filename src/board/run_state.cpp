/*
 * Sets up a run and keeps its score rules. start_endless or start_level comes first and fixes the
 * mode, limits and goals; new_game then resets the counters and reads those fields to set the
 * clock and goal progress. During play, check_coin_milestone turns score into payouts,
 * check_color_goals_on_clear advances the goals, and move_limit_reached tests the moves.
 */
#include "src/board/run_state.h"

namespace wobbin {

void RunState::start_endless(BoardGrid& grid) {
  game_mode = GameMode::endless;
  current_level_data.reset();
  level_target_score = 0;
  level_max_min_score = 1000;
  level_complete = false;
  win_condition = WinCondition::target_score;
  time_limit_seconds = 0.0;
  time_remaining = 0.0;
  countdown_active = false;
  color_goals.clear();
  color_progress.clear();
  level_allowed_shapes.clear();
  level_allowed_colors.clear();
  // Endless play has no move limit, even on a board that ran a level before.
  level_max_moves = 0;
  // Empty lists replace the stones and ice that a level may have left in the grid.
  grid.init_cell_types({}, {});
}

void RunState::start_level(BoardGrid& grid, const LevelRecord& level_data) {
  game_mode = GameMode::level;
  current_level_data = level_data;
  level_target_score = level_data.max_score;
  level_max_min_score = level_data.max_min_score;
  level_complete = false;
  win_condition = level_data.win_condition;
  time_limit_seconds = static_cast<double>(level_data.time_limit_seconds);
  // The clock is filled but does not run yet; new_game switches the countdown on for a timed_score
  // run.
  time_remaining = time_limit_seconds;
  countdown_active = false;
  color_goals = level_data.color_goals;
  color_progress.clear();
  for (const auto& [color, count] : color_goals) color_progress[color] = 0;
  level_allowed_shapes = level_data.allowed_shapes;
  level_allowed_colors = level_data.allowed_colors;
  level_max_moves = level_data.max_moves;
  grid.init_cell_types(level_data.stone_cells, level_data.ice_cells);
}

// Keeps the mode, limits and goals, so calling it again replays the same set-up.
void RunState::new_game(BoardGrid& grid) {
  score = 0;
  move_count = 0;
  combo_count = 0;
  _tools_used_this_game = false;
  _revive_used = false;
  _revive_in_progress = false;
  _revive_waiting_ad = false;
  _revive_bonus_kind.clear();
  _lightning_start_ms = 0;
  last_coin_milestone = 0;
  score_multiplier = 1.0;
  tray.block_min_scores.fill(0);
  undo_stack.clear();
  recent_shapes.clear();
  // Keeps the record as it stood before this run, since best_score may rise during play.
  _best_at_game_start = best_score;
  _last_move_perfect_clear = false;
  _reject_streak = 0;
  // A tool armed in the run before must not aim into this one.
  pending_rotation = 0;
  pending_bomb = false;

  game_running.begin_run();
  if (win_condition == WinCondition::timed_score) {
    time_remaining = time_limit_seconds;
    countdown_active = true;
  } else {
    countdown_active = false;
  }
  // Every goal colour starts again at zero, so progress from the run before cannot count here.
  for (const auto& [color, count] : color_goals) color_progress[color] = 0;

  tray.clear_all();
  grid.clear_board();
}

std::string RunState::level_number_text() const {
  // Without level data, as in endless play, the number shown is 0.
  const int n = current_level_data ? current_level_data->level_number : 0;
  return "مرحله " + std::to_string(n);
}

std::string RunState::target_label_text() const {
  if (win_condition == WinCondition::color_rows) return "هدف: ردیف رنگی";
  if (win_condition == WinCondition::timed_score) {
    return "هدف: " + std::to_string(level_target_score) + "  (زمان\u200Cدار)";
  }
  return "هدف: " + std::to_string(level_target_score);
}

int RunState::milestone_coins(int k) {
  if (k <= 2) return 20;
  if (k <= 6) return 30;
  if (k <= 9) return 40;
  if (k <= 12) return 50;
  if (k <= 15) return 60;
  return 70;
}

std::vector<CoinMilestone> RunState::check_coin_milestone() {
  // Integer division counts whole thousands: with a score of 3400 and last_coin_milestone at 1000,
  // reached is 3 and paid is 1, so milestones 2 and 3 pay 20 and 30 coins.
  const int reached = score / SCORE_MILESTONE_STEP;
  const int paid = last_coin_milestone / SCORE_MILESTONE_STEP;
  std::vector<CoinMilestone> milestones;
  // The paid mark never moves back: after an undo from 2050 to 1990 it stays at 2000, and passing
  // 2000 again pays nothing.
  if (reached <= paid) return milestones;
  for (int k = paid + 1; k <= reached; ++k) milestones.push_back({k, milestone_coins(k)});
  last_coin_milestone = reached * SCORE_MILESTONE_STEP;
  return milestones;
}

bool RunState::check_color_goals_on_clear(const BoardGrid& grid, const std::vector<int>& rows_cleared,
                                          const std::vector<int>& cols_cleared) {
  if (color_goals.empty()) return false;
  // In a line of one colour the first tile speaks for all, so each line adds one to its colour,
  // not one per cell. The colour is the atlas x, and colours without a goal are ignored.
  auto count = [&](std::optional<Tile> first) {
    if (!first) return;
    const int color = first->atlas.x;
    if (color_goals.count(color)) ++color_progress[color];
  };
  for (int y : rows_cleared) {
    if (grid.is_row_same_color(y)) count(grid.tile_at({BoardGrid::PLAY_AREA_START.x, y}));
  }
  for (int x : cols_cleared) {
    if (grid.is_col_same_color(x)) count(grid.tile_at({x, BoardGrid::PLAY_AREA_START.y}));
  }
  // A colour may pass its need; the goals are met once none is short, whichever line came last.
  for (const auto& [color, needed] : color_goals) {
    if (color_progress[color] < needed) return false;
  }
  return true;
}

bool RunState::move_limit_reached() const {
  // A limit of 0 means no limit. With a limit of 20, the test turns true at the twentieth counted
  // move.
  return game_running && win_condition == WinCondition::target_score && level_max_moves > 0 &&
         move_count >= level_max_moves;
}

}  // namespace wobbin
