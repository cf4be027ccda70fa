#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "src/core/game_types.h"
#include "src/core/level_record.h"

namespace wobbin {

// The hand-off of the game mode and chosen level between screens, held by LEVELMANAGER.
// The board reads it through this without knowing the level catalogue above it.
class LevelSelection {
 public:
  static constexpr int TOTAL_LEVELS = 100;

  virtual ~LevelSelection() = default;

  // "1".."100" to the number; anything else (other numbers, "07", " 7", "7.0") is empty.
  static std::optional<int> level_key(std::string_view key);

  // GameMode::none while in the menu.
  GameMode game_mode = GameMode::none;
  // The level chosen or being played; 0 in endless mode.
  int current_level_number = 0;
  // The level the game screen is to start; empty means an endless run.
  std::optional<LevelRecord> current_level_data;

  // What a level's end records and what the next level is; the level-progress service
  // answers them. Without it, no level has stars, nothing is recorded and no record exists.
  virtual int get_stars(int /*level_number*/) const { return 0; }
  // Keeps the best stars and score; true exactly when this call opened the next level.
  virtual bool complete_level(int /*level_number*/, int /*stars*/, int64_t /*score*/) { return false; }
  // The catalogue's record of a level; empty outside the catalogue.
  virtual std::optional<LevelRecord> level_record(int /*level_number*/) const { return std::nullopt; }
  // The stars of every level with progress, by level number.
  virtual std::map<int, int> level_stars() const { return {}; }
};

}  // namespace wobbin
