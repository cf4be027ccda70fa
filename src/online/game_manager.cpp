#include "src/online/game_manager.h"

#include "src/core/global.h"
#include "src/core/singletons.h"

namespace wobbin {

void GameManager::end_session(const std::string&) {}

bool GameManager::has_pending_sessions() const { return false; }

bool GameManager::server_data_confirmed() const {
  auto* global = singleton<Global>(this, GLOBAL);
  return global && global->server_data_confirmed;
}

void GameManager::set_server_data_confirmed(bool confirmed) {
  if (auto* global = singleton<Global>(this, GLOBAL)) global->server_data_confirmed = confirmed;
}

}  // namespace wobbin
