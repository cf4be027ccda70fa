#include "src/online/auth_manager.h"

#include "engine/core/log.h"
#include "engine/io/secure_random.h"

namespace wobbin {

AuthManager::AuthManager(RandomSource random)
    : Node(NAME), random_(random ? std::move(random) : RandomSource(engine::secure_random_bytes)) {}

std::string AuthManager::new_auth_state() {
  const std::string bytes = random_(STATE_BYTES);
  if (bytes.size() != STATE_BYTES) {
    engine::log::error("[AuthManager] no secure random source answered: the login page's callback will be refused");
    pending_auth_state.clear();
    return {};
  }
  pending_auth_state = engine::hex_of_bytes(bytes);
  return pending_auth_state;
}

AuthManager::CallbackAction AuthManager::accept_callback(const std::map<std::string, std::string>& query,
                                                         bool is_guest) {
  auto value = [&](const char* key) -> std::string {
    auto it = query.find(key);
    return it == query.end() ? std::string() : it->second;
  };
  const std::string react = value("react");
  CallbackAction action = CallbackAction::refused;
  if (react == "log" || react == "login") {
    action = CallbackAction::login;
  } else if (react.empty()) {
    action = CallbackAction::register_account;
  } else if (react == "logout") {
    action = CallbackAction::logout;
  }
  if (action == CallbackAction::refused) return action;

  const std::string state = value("state");
  if (pending_auth_state.empty() || state != pending_auth_state) {
    engine::log::warn("[AuthManager] a login callback without the state of the page we opened: refused");
    return CallbackAction::refused;
  }
  pending_auth_state.clear();
  if (action == CallbackAction::register_account && !is_guest) {
    engine::log::warn("[AuthManager] a register callback while an account is held: refused");
    return CallbackAction::refused;
  }
  return action;
}

}  // namespace wobbin
