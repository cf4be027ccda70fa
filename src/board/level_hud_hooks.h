#pragma once

#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "src/core/game_types.h"
#include "src/core/level_record.h"

namespace wobbin {

// The level-only part of the board's HUD (BoardHud derives from it): what the board asks
// of the level HUD `HUDL` in a level run. A HUD without an operation answers false and the
// board takes its own way (the fallback popup, no shop, its own labels).
class LevelHudHooks {
 public:
  virtual ~LevelHudHooks() = default;

  // The win panel, which reports the level to the achievements.
  virtual bool show_win(int /*score*/, int /*level_number*/, int /*stars*/) { return false; }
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
  // Where the flying score numbers land (a screen point), and its pulse as one lands.
  virtual bool progress_target(engine::Vec2& /*out*/) const { return false; }
  virtual bool pulse_progress() { return false; }
  // The level's intro, started without waiting for it; false when the HUD has none. Its
  // close is announced on the signal intro_end() gives (none without an intro).
  virtual bool start_intro(const LevelRecord& /*level_data*/) { return false; }
  virtual engine::Signal<>* intro_end() { return nullptr; }
  // The HUD's own in-game menu is open.
  virtual bool is_menu_open() const { return false; }
};

}  // namespace wobbin
