#pragma once

#include <map>

namespace wobbin {

// The levels the achievements count as completed, each with the best stars recorded for
// it. An entry counts whatever its stars, 0 included. Only levels 1..MAX_LEVEL are taken:
// a level 0 or 101 from a file or a report would otherwise count toward the level cups.
class CompletedLevels {
 public:
  static constexpr int MAX_LEVEL = 100;
  static constexpr int MAX_STARS = 3;
  // The second season's levels, which its own cup counts.
  static constexpr int SEASON_2_FIRST = 51;

  // Keeps the larger of the recorded and the given stars (held to 0..MAX_STARS); false,
  // with nothing recorded, for a level outside 1..MAX_LEVEL.
  bool record(int level, int stars);
  int count() const { return static_cast<int>(stars_.size()); }
  // Completed levels numbered SEASON_2_FIRST..MAX_LEVEL.
  int season_2_count() const;
  // Every level 1..total has 3 stars recorded (false for a total of 0 or less).
  bool all_three_stars(int total) const;
  int stars(int level) const;

  const std::map<int, int>& entries() const { return stars_; }
  void clear() { stars_.clear(); }

 private:
  std::map<int, int> stars_;
};

}  // namespace wobbin
