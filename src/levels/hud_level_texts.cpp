/*
 * Turns a level's record and a number of seconds into the words the HUD shows, keeping no state
 * between calls. intro_texts takes its goal from goal_of and its clock from intro_minutes, so the
 * story and the resource line quote the same figures.
 */
#include "src/levels/hud_level_texts.h"

#include <cmath>

#include "engine/core/log.h"

namespace wobbin::hud_level_texts {

int goal_of(const LevelRecord& level) {
  if (level.max_score > 0) return level.max_score;
  return level.target_score > 0 ? level.target_score : 0;
}

namespace {
std::string minutes_of(long s) { return engine::log::format("%d:%02d", static_cast<int>(s / 60), static_cast<int>(s % 60)); }
}  // namespace

std::string intro_minutes(double seconds) { return minutes_of(static_cast<long>(std::max(0.0, seconds))); }

// The clamp comes before the rounding, so a clock that has run below zero reads 0:00.
std::string countdown(double seconds) { return minutes_of(static_cast<long>(std::ceil(std::max(0.0, seconds)))); }

IntroTexts intro_texts(const LevelRecord& level, double seconds) {
  const std::string goal = std::to_string(goal_of(level));
  IntroTexts t;
  t.target = goal + " امتیاز";
  switch (level.win_condition) {
    case WinCondition::timed_score: {
      const std::string time = intro_minutes(seconds);
      t.time_icon = true;
      t.resource = time + " دقیقه";
      t.story = "توی " + time + " دقیقه " + goal + " امتیاز کسب کن";
      return t;
    }
    case WinCondition::target_score:
      // A score level without a move limit falls out of the switch and gets the plain goal line,
      // with no icon and no resource.
      if (level.max_moves > 0) {
        const std::string moves = std::to_string(level.max_moves);
        t.move_icon = true;
        t.resource = moves + " حرکت";
        t.story = "توی " + moves + " حرکت " + goal + " امتیاز کسب کن";
        return t;
      }
      break;
    case WinCondition::color_rows:
      t.story = "ردیف‌های رنگی رو کامل کن";
      return t;
  }
  t.story = "امتیاز هدف: " + goal;
  return t;
}

Thresholds thresholds(int goal) {
  // The casts drop the fraction: a goal of 95 gives 47, 71 and 95.
  return {static_cast<int>(0.5 * goal), static_cast<int>(0.75 * goal), goal};
}

}  // namespace wobbin::hud_level_texts
