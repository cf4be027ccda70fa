#pragma once

#include <memory>

#include "engine/core/node.h"
#include "engine/core/scene_templates.h"

namespace wobbin {

// Switches screens, keeping the templates of the screens the player moves between most.
class SceneCache : public engine::Node {
 public:
  static constexpr const char* PATH_MAIN_MENU = "scenes/MainMenu";
  static constexpr const char* PATH_GAME = "scenes/game";
  static constexpr const char* PATH_LEVEL_SELECT = "scenes/LevelSelectScene";
  static constexpr const char* PATH_ACHIEVEMENTS = "scenes/AchievementScene";
  static constexpr const char* PATH_LEADERBOARD = "scenes/Leaderboard";

  SceneCache() : Node("SceneCache") {}

  // Filled by the boot screen's hand-over; kept for the whole run.
  std::shared_ptr<engine::PackedScene> main_menu;
  std::shared_ptr<engine::PackedScene> game_scene;
  std::shared_ptr<engine::PackedScene> level_select;
  std::shared_ptr<engine::PackedScene> achievements;

  void go_to_main_menu();
  void go_to_game();
  // A season of 0 or below picks the pending or the player's season.
  void go_to_level_select(int season = 0);
  void go_to_achievements();
  void go_to_leaderboard();

  // The season go_to_level_select(0) opens.
  int choose_season() const;

 private:
  void announce(const char* screen, bool sound);
  void show(const std::shared_ptr<engine::PackedScene>& slot, const char* path, const char* warning);
};

}  // namespace wobbin
