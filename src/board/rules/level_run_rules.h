#pragma once

#include <cstdint>
#include <string>

#include "src/core/game_types.h"

namespace wobbin {

// The rules of a level's end: its stars, the lightning window, what progress it records,
// its calibration line, and where the next level leads. Plain functions of the run's
// figures; LevelRun plays them out on the board.
struct LevelRunRules {
  static constexpr int64_t LIGHTNING_WINDOW_MS = 10000;
  // Between a level's end and its panel.
  static constexpr double PANEL_DELAY = 0.6;
  static constexpr int TOTAL_LEVELS = 100;

  // The star rule against the three-star score T, the products taken as reals.
  static int stars_for(int score, int target);
  // The stars of an end: the star rule, at least 1 for colour goals met in time.
  static int end_stars(int score, int target, bool timed_out, WinCondition win_condition);
  // Only a win, after the run's first placement, and within the window.
  static bool lightning_due(int stars, int64_t first_move_ms, int64_t now_ms);
  // Level progress, its first-win cups and season changes are kept for real levels only:
  // a record without a number ends as level 0.
  static bool is_real_level(int level) { return level >= 1 && level <= TOTAL_LEVELS; }
  // A first win of a season's last level reserves the change to the next season.
  static bool reserves_season(int level, bool first_win);
  // score × 100 / max(1, T), halves away from zero; past 100 when the score passed T.
  static int progress_pct(int score, int target);

  struct Calibration {
    int level = 0;
    WinCondition win_condition = WinCondition::target_score;
    int target_score = 0;
    int score = 0;
    int moves_used = 0;
    int max_moves = 0;
    double time_limit = 0.0;
    double time_remaining = 0.0;
    int stars = 0;
    std::string reason;
  };
  // Time used counts only for a timed level.
  static double time_used(const Calibration& c);
  // "[CALIB] level=... reason=..." in its one exact form.
  static std::string calibration_line(const Calibration& c);

  // Where Next leads from level `current`, on the board's panel and on the level HUD's
  // alike; each caller then looks up the next level's record itself.
  enum class NextLevel {
    none,        // past the last level
    season_map,  // the map of the finished season shows its change first
    next,        // the level after it
  };
  // A pending change is shown from any multiple of the season length, 0 included.
  static NextLevel next_level_route(int current, bool season_pending);
};

}  // namespace wobbin
