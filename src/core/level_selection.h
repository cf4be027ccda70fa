#pragma once

#include <optional>
#include <string>

#include "src/core/game_types.h"
#include "src/core/level_record.h"

namespace wobbin {

// The hand-off of the game mode and chosen level between screens, held by LEVELMANAGER.
// The board reads it through this without knowing the level catalogue above it.
class LevelSelection {
 public:
  virtual ~LevelSelection() = default;

  // GameMode::none while in the menu.
  GameMode game_mode = GameMode::none;
  // The level chosen or being played; 0 in endless mode.
  int current_level_number = 0;
  // The level the game screen is to start; empty means an endless run.
  std::optional<LevelRecord> current_level_data;
};

}  // namespace wobbin
