#pragma once

#include <optional>
#include <vector>

#include "src/core/level_record.h"

namespace wobbin {

// The built-in table of the game's 100 levels, two seasons of 50. Nothing of it comes
// from disk or the server, so every build plays the same levels. Records are built fresh
// on each call: a caller may keep or change what it gets without touching the table.
class LevelData {
 public:
  static constexpr int TOTAL_LEVELS = 100;
  // Every level's shapes are limited to entry scores at or below this; it is above every
  // entry score of the level table, so it excludes nothing.
  static constexpr int MAX_MIN_SCORE = 5000;

  // The 100 records in level order.
  static std::vector<LevelRecord> get_all_levels();
  // Empty for any number outside 1..TOTAL_LEVELS.
  static std::optional<LevelRecord> get_level(int level_number);
};

}  // namespace wobbin
