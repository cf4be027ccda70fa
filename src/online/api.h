#pragma once

#include "engine/core/node.h"
#include "engine/core/task.h"
#include "src/online/api_result.h"

namespace wobbin {

// API: the game's client of its server.
class Api : public engine::Node {
 public:
  Api() : Node("API") {}

  // Sends the player state. May be awaited or only started.
  virtual engine::Task<ApiResult> push_player_state(bool skip_score = false, bool skip_extra = false);
};

}  // namespace wobbin
