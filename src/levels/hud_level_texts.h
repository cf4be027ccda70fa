#pragma once

#include <string>

#include "src/core/level_record.h"

namespace wobbin {

// The level HUD's texts, apart from its elements so the rules read on their own.
namespace hud_level_texts {

// The intro's goal: max_score, else target_score, else 0.
int goal_of(const LevelRecord& level);
// "%d:%02d" of the whole seconds, cut down (65.9 s read 1:05).
std::string intro_minutes(double seconds);
// "%d:%02d" of the seconds rounded up (59.2 s read 1:00, 0.4 s 0:01).
std::string countdown(double seconds);

struct IntroTexts {
  bool time_icon = false;
  bool move_icon = false;
  std::string target;
  std::string resource;
  std::string story;
};
// What the intro shows for a level, by its win condition; `seconds` is its time limit.
IntroTexts intro_texts(const LevelRecord& level, double seconds);

// The threshold labels under the three stars: each shows the score its star is awarded
// at (half, three quarters and the whole goal).
struct Thresholds {
  int min = 0, mid = 0, max = 0;
};
Thresholds thresholds(int goal);

}  // namespace hud_level_texts
}  // namespace wobbin
