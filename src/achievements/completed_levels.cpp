/*
 * Keeps the best stars per level in an ordered map and answers the counting questions from it.
 */
#include "src/achievements/completed_levels.h"

#include <algorithm>

namespace wobbin {

bool CompletedLevels::record(int level, int stars) {
  if (level < 1 || level > MAX_LEVEL) return false;
  // Creates the entry with 0 stars, so even a starless level counts; record(5, 7) stores 3 and a
  // later record(5, 1) leaves it.
  int& best = stars_[level];
  best = std::max(best, std::clamp(stars, 0, MAX_STARS));
  return true;
}

int CompletedLevels::season_2_count() const {
  return static_cast<int>(std::distance(stars_.lower_bound(SEASON_2_FIRST), stars_.end()));
}

bool CompletedLevels::all_three_stars(int total) const {
  if (total <= 0) return false;
  for (int level = 1; level <= total; ++level) {
    if (stars(level) < MAX_STARS) return false;
  }
  return true;
}

int CompletedLevels::stars(int level) const {
  const auto it = stars_.find(level);
  return it == stars_.end() ? 0 : it->second;
}

}  // namespace wobbin
