#pragma once

#include <string>

#include "engine/core/node.h"

namespace wobbin {

// GameManager: the account and device singleton.
class GameManager : public engine::Node {
 public:
  GameManager() : Node("GameManager") {}

  // An account switch after a login callback is running.
  bool is_syncing_account = false;

  // Ends the session tracker's current play session.
  void end_session(const std::string& reason);
  // The tracker holds finished play sessions not yet sent.
  bool has_pending_sessions() const;

  // Read and written through to Global.
  bool server_data_confirmed() const;
  void set_server_data_confirmed(bool confirmed);
};

}  // namespace wobbin
