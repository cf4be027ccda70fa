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

}  // namespace wobbin
