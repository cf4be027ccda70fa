#pragma once

#include <cstdint>

namespace wobbin {

// Failed drops onto the board in quick succession: the mascot is surprised at the second
// and angry at the third, after which counting starts again.
struct RejectStreak {
  static constexpr int REJECT_ANGRY_STREAK = 3;
  // The longest pause between two rejections of one streak.
  static constexpr int64_t REJECT_STREAK_WINDOW_MS = 6000;

  // One rejected drop at `now_ms`: the streak it reached (1 after a longer pause). At the
  // angry count the kept streak goes back to 0.
  static int step(int& streak, int64_t& last_reject_ms, int64_t now_ms) {
    if (now_ms - last_reject_ms > REJECT_STREAK_WINDOW_MS) streak = 0;
    last_reject_ms = now_ms;
    const int reached = ++streak;
    if (reached >= REJECT_ANGRY_STREAK) streak = 0;
    return reached;
  }
};

}  // namespace wobbin
