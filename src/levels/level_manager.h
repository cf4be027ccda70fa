#pragma once

#include <string>

#include "engine/core/node.h"

namespace wobbin {

// LEVELMANAGER: level progress and what the game screen starts.
class LevelManager : public engine::Node {
 public:
  LevelManager() : Node("LEVELMANAGER") {}

  // "level", "endless", or "none" while in the menu.
  std::string game_mode = "none";
};

}  // namespace wobbin
