#pragma once

#include <nlohmann/json.hpp>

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

  // Until the server client exists these answer as an unreachable server does, so the
  // boot takes its offline path.
  // A plain request to the base address; success whenever any answer arrived.
  virtual engine::Task<ApiResult> check_connection();
  // {needs_update, url}; needs_update false on any failure.
  virtual engine::Task<nlohmann::json> get_Version_data();
  // Refreshes the token, logs the guest in or registers one; success shows as
  // GameManager::is_logged_in afterwards.
  virtual engine::Task<void> init_session();
  // The pulled player state merged into the local one; empty on failure.
  virtual engine::Task<nlohmann::json> get_player_data(bool replace_local = false);
  // The PlayerExtra as it would be pushed now; "achievements" holds the earned cups.
  virtual nlohmann::json build_extra();
  // {exists false} or the promotional popup's {exists true, popup_id, popup_type, action, url, image}.
  virtual engine::Task<nlohmann::json> check_popup();
};

}  // namespace wobbin
