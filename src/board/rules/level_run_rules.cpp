/*
 * Turns a finished run's figures into stars, awards, a log line and the way onward. The functions
 * keep no state and share just the level constants, so they can be called in any order.
 */
#include "src/board/rules/level_run_rules.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "src/core/global.h"

namespace wobbin {

int LevelRunRules::stars_for(int score, int target) {
  // Reals keep the thresholds exact: against a target of 30, a score of 22 misses 22.5 and earns
  // one star, where a truncated 22 would earn two.
  const double s = score, t = target;
  if (s >= t) return 3;
  if (s >= 0.75 * t) return 2;
  if (s >= 0.5 * t) return 1;
  return 0;
}

int LevelRunRules::end_stars(int score, int target, bool timed_out, WinCondition win_condition) {
  const int stars = stars_for(score, target);
  if (!timed_out && win_condition == WinCondition::color_rows) return std::max(1, stars);
  return stars;
}

bool LevelRunRules::lightning_due(int stars, int64_t first_move_ms, int64_t now_ms) {
  // A first move time of 0 means that no move was made. The window is open at 9999 ms and shut at
  // 10000.
  return stars > 0 && first_move_ms > 0 && now_ms - first_move_ms < LIGHTNING_WINDOW_MS;
}

bool LevelRunRules::reserves_season(int level, bool first_win) {
  return first_win && is_real_level(level) && level % Global::LEVELS_PER_SEASON == 0;
}

int LevelRunRules::progress_pct(int score, int target) {
  return static_cast<int>(std::lround(score * 100.0 / std::max(1, target)));
}

double LevelRunRules::time_used(const Calibration& c) {
  return c.win_condition == WinCondition::timed_score ? c.time_limit - c.time_remaining : 0.0;
}

std::string LevelRunRules::calibration_line(const Calibration& c) {
  return engine::log::format(
      "[CALIB] level=%d win_condition=%s target_score=%d score=%d moves_used=%d max_moves=%d time_used=%.1f "
      "time_limit=%.1f stars=%d reason=%s",
      c.level, std::string(to_text(c.win_condition)).c_str(), c.target_score, c.score, c.moves_used, c.max_moves,
      time_used(c), c.time_limit, c.stars, c.reason.c_str());
}

LevelRunRules::NextLevel LevelRunRules::next_level_route(int current, bool season_pending) {
  // Tested first, so the last level leads nowhere even with a season change pending.
  if (current + 1 > TOTAL_LEVELS) return NextLevel::none;
  if (current % Global::LEVELS_PER_SEASON == 0 && season_pending) return NextLevel::season_map;
  return NextLevel::next;
}

}  // namespace wobbin
