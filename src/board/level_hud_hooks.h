#pragma once

#include <cstdint>
#include <string>

#include "src/core/game_types.h"

namespace wobbin {

// What the board asks of the level HUD `HUDL` in a level run. The level HUD's element
// derives from this; until it does (or when a HUD lacks an operation), each call answers
// false and the board takes its own way (the endless panel, no shop, its own labels).
class LevelHudHooks {
 public:
  virtual ~LevelHudHooks() = default;

  virtual bool show_game_over(int /*score*/, int /*level_number*/, int /*best_score*/) { return false; }
  // Closes the game-over panel within `duration` for a revive.
  virtual bool close_game_over_for_revive(double /*duration*/) { return false; }
  virtual bool open_buy_tool_popup(Tool /*tool*/, int64_t /*coins*/) { return false; }
  virtual bool update_resource_label(double /*time_remaining*/, int /*move_count*/, int /*max_moves*/,
                                     WinCondition /*win_condition*/) {
    return false;
  }
  virtual bool update_progress(int /*score*/, int /*target*/) { return false; }
  virtual bool update_score_display(int /*score*/, int /*target*/) { return false; }
};

}  // namespace wobbin
