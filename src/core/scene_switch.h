#pragma once

#include <memory>

#include "engine/core/scene_templates.h"

namespace wobbin {

// What screens ask of the screen switcher, the SceneCache singleton made at start-up.
// Screens sit below the start-up that knows every screen, so they reach it through this.
class SceneSwitch {
 public:
  static constexpr const char* PATH_MAIN_MENU = "scenes/MainMenu";
  static constexpr const char* PATH_GAME = "scenes/game";
  static constexpr const char* PATH_LEVEL_SELECT = "scenes/LevelSelectScene";
  static constexpr const char* PATH_ACHIEVEMENTS = "scenes/AchievementScene";
  static constexpr const char* PATH_LEADERBOARD = "scenes/Leaderboard";
  // Debug builds only: the server check's screen, opened by F8.
  static constexpr const char* PATH_TEST = "scenes/test";

  virtual ~SceneSwitch() = default;

  // Filled by the boot screen's hand-over; kept for the whole run.
  std::shared_ptr<engine::PackedScene> main_menu;
  std::shared_ptr<engine::PackedScene> game_scene;
  std::shared_ptr<engine::PackedScene> level_select;
  std::shared_ptr<engine::PackedScene> achievements;

  virtual void go_to_main_menu() = 0;
  virtual void go_to_game() = 0;
  // A season of 0 or below picks the pending or the player's season.
  virtual void go_to_level_select(int season = 0) = 0;
  virtual void go_to_achievements() = 0;
  virtual void go_to_leaderboard() = 0;
};

}  // namespace wobbin
