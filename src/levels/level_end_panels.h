#pragma once

#include <array>
#include <string>

#include "engine/core/node.h"
#include "engine/core/task.h"
#include "engine/ui/base_button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"

namespace wobbin {

class AchievementManager;

// The level HUD's two end panels: `WinPanel`, whose stars slam in one after another, and
// `OverPanel`, below which the board offers its continue. From either the player retries,
// goes back to the map or, after a win, on to the next level.
//
// `hud` is the level HUD's node (HUDLevel); the panels live below it and its tasks end
// with it, so leaving the screen mid-slam drops the rest of the slam.
class LevelEndPanels {
 public:
  static constexpr double WIN_STAR_GAP = 0.17;
  static constexpr double WIN_STAR_FALL = 0.24;
  // The first slam starts this long after the panel starts to pop.
  static constexpr double WIN_STAR_DELAY = 0.55;
  // Achievements whose popup is seen before the win panel.
  static constexpr std::array<const char*, 3> _BIG_ACHIEVEMENT_IDS = {"season_cup", "season_2_cup", "legend_wobbin"};

  explicit LevelEndPanels(engine::Node& hud) : hud_(hud) {}
  LevelEndPanels(const LevelEndPanels&) = delete;
  LevelEndPanels& operator=(const LevelEndPanels&) = delete;

  // Finds both panels and connects their buttons (once); the HUD's set-up.
  void setup();

  // Reports the level to the achievements, waits for a big cup's popup, then opens the
  // win panel and slams `stars` (1..3) in. Runs on the HUD.
  void show_win(int score, int level_num, int stars);
  engine::Task<void> show_win_async(int score, int level_num, int stars);
  // The lost panel; the board adds its continue below it.
  void show_game_over(int score, int level_num, int best);
  // Closes the lost panel for a revive within `duration`; finishes once it is closed.
  engine::Task<void> close_game_over_for_revive(double duration = 0.15);

  bool is_win_open() const;
  bool is_lost_open() const;

  // The panels' buttons. The first press of one leaves; any press after it does nothing.
  void _on_retry_pressed();
  void _on_next_pressed();
  void _on_main_pressed();

  engine::Ref<engine::Control> win_panel, over_panel;

 private:
  engine::Task<void> _wait_for_big_popups(AchievementManager* achievements);
  engine::Task<void> _animate_win_stars(int stars);
  engine::Task<void> _animate_single_win_star(engine::Control* star, int index);
  // True the first time, when the player may leave; false after.
  bool _take_leave();

  engine::Node& hud_;
  bool _left = false;
};

}  // namespace wobbin
