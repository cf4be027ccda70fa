#pragma once

#include "engine/core/node.h"
#include "src/core/scene_switch.h"

namespace wobbin {

// Switches screens, keeping the templates of the screens the player moves between most.
class SceneCache : public engine::Node, public SceneSwitch {
 public:
  SceneCache() : Node("SceneCache") {}

  void go_to_main_menu() override;
  void go_to_game() override;
  void go_to_level_select(int season = 0) override;
  void go_to_achievements() override;
  void go_to_leaderboard() override;

  // The season go_to_level_select(0) opens.
  int choose_season() const;

 private:
  void announce(const char* screen, bool sound);
  void show(const std::shared_ptr<engine::PackedScene>& slot, const char* path, const char* warning);
};

}  // namespace wobbin
