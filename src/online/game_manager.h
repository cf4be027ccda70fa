#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"

namespace wobbin {

// GameManager: the account and device singleton.
class GameManager : public engine::Node {
 public:
  GameManager() : Node("GameManager") {}

  // An account switch after a login callback is running.
  bool is_syncing_account = false;

  bool is_guest = true;
  // Filled by the boot for the menu's start-up popups.
  nlohmann::json update_info = {{"needs_update", false}, {"url", ""}};
  nlohmann::json popup_info = {{"exists", false}};
  // The menu's once-per-run flag for its start-up popups.
  bool startup_popups_shown = false;

  // An access token is held. No account is kept yet, so never.
  virtual bool is_logged_in() const { return false; }

  // Ends the session tracker's current play session.
  virtual void end_session(const std::string& reason);
  // The tracker holds finished play sessions not yet sent.
  bool has_pending_sessions() const;

  // Read and written through to Global.
  bool server_data_confirmed() const;
  void set_server_data_confirmed(bool confirmed);
};

}  // namespace wobbin
