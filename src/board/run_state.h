#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "src/board/rules/board_grid.h"
#include "src/board/game_running.h"
#include "src/board/tray.h"
#include "src/board/undo_record.h"
#include "src/core/game_types.h"
#include "src/core/level_record.h"

namespace wobbin {

// One coin milestone paid: the k-th thousand of score and its coins.
struct CoinMilestone {
  int milestone = 0;
  int coins = 0;

  bool operator==(const CoinMilestone&) const = default;
};

// The rule state of a run on the board: mode and level limits, score and counters, the
// tray, the armed tools and the undo history, with the run set-up that fills them. It
// holds no pictures and calls no service: the screen component keeps these fields under
// the same names, calls the set-up steps in the order its run start gives, and does the
// reporting and drawing around them.
//
// Coins and tool uses are not here: they live in the core state.
struct RunState {
  static constexpr int SCORE_MILESTONE_STEP = 1000;

  // Mode of the run under way, endless or level; only the run start sets it. The app-wide
  // mode is LevelSelection's and may already be none while this run is still on screen.
  GameMode game_mode = GameMode::endless;
  std::optional<LevelRecord> current_level_data;
  int level_target_score = 0;
  int level_max_min_score = 1000;
  std::vector<std::string> level_allowed_shapes;
  std::vector<int> level_allowed_colors;
  int level_max_moves = 0;
  WinCondition win_condition = WinCondition::target_score;
  double time_limit_seconds = 0.0;
  double time_remaining = 0.0;
  bool countdown_active = false;
  ColorGoals color_goals;
  std::map<int, int> color_progress;
  bool level_complete = false;

  int score = 0;
  int best_score = 0;
  int _best_at_game_start = 0;
  int move_count = 0;
  int combo_count = 0;
  // Derived from the pauses in force and the run's end; see GameRunning.
  GameRunning game_running;
  int last_coin_milestone = 0;
  int64_t _lightning_start_ms = 0;

  Tray tray;
  double score_multiplier = 1.0;
  std::vector<std::string> recent_shapes;
  int max_recent = 5;

  // Armed tools: -1 rotate left, +1 rotate right, 0 none; and the bomb.
  int pending_rotation = 0;
  bool pending_bomb = false;
  bool _tools_used_this_game = false;
  std::vector<UndoRecord> undo_stack;

  bool _revive_used = false;
  bool _revive_in_progress = false;
  bool _revive_waiting_ad = false;
  std::string _revive_bonus_kind;

  // Left by each move for the encouragement and mascot cues.
  double _last_move_fill_ratio = 0.0;
  bool _last_move_perfect_clear = false;
  bool _pending_row_col_combo_sound = false;
  int _reject_streak = 0;

  bool is_level() const { return game_mode == GameMode::level; }

  // The endless run start's fields, and a board without stones or ice.
  void start_endless(BoardGrid& grid);
  // The level run start's fields from the record, and its stones and whole ice laid.
  void start_level(BoardGrid& grid, const LevelRecord& level_data);
  // The new game's resets, in the order that matters: counters and flags (armed tools
  // included), the run's clock and goals, the tray emptied, then the board cleared. The
  // caller deals next (PieceDeal) and then runs the game-over test.
  void new_game(BoardGrid& grid);

  // "مرحله %d" with the level number.
  std::string level_number_text() const;
  // The target label by win condition.
  std::string target_label_text() const;

  // Pays the thousands of score newly reached since last_coin_milestone, in order; the
  // caller adds the coins to the core state. Empty when none is new (also after an undo
  // lowered the score).
  std::vector<CoinMilestone> check_coin_milestone();
  // Coins of the k-th thousand.
  static int milestone_coins(int k);

  // Advances the colour goals with the cleared tile rows and columns while their tiles
  // are still on the board; true when every goal is reached. False at once without goals.
  bool check_color_goals_on_clear(const BoardGrid& grid, const std::vector<int>& rows_cleared,
                                  const std::vector<int>& cols_cleared);
  // The move limit test that follows the win test of a placement.
  bool move_limit_reached() const;
};

}  // namespace wobbin
