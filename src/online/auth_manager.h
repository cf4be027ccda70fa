#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "engine/core/node.h"

namespace wobbin {

// AuthManager: the state of the last login page the game opened. The page hands it back in
// its callback, so a callback the game did not ask for (another page's, a replayed one, one
// forged by another app) is refused. Memory only: after a restart every callback is refused.
class AuthManager : public engine::Node {
 public:
  // What an accepted callback asks for.
  enum class CallbackAction { refused, login, register_account, logout };
  // Bytes from a cryptographic source; empty when it gives none.
  using RandomSource = std::function<std::string(size_t)>;

  // Its singleton name.
  static constexpr const char* NAME = "AuthManager";
  static constexpr size_t STATE_BYTES = 16;

  // An empty source is the operating system's.
  explicit AuthManager(RandomSource random = {});

  std::string pending_auth_state;

  // A fresh state for a login page about to open, kept as the pending one: 16 random bytes
  // as 32 lower-case hex digits. Empty (and nothing pending) when the random source fails,
  // so that page's callback will be refused.
  std::string new_auth_state();

  // The callback's `react` and `state` query keys (absent keys are simply not in `query`).
  // A login ("log", "login"), register ("") or logout ("logout") callback is taken only when
  // its state equals the pending one, which must not be empty; taking it clears the pending
  // state, so each page yields at most one. A register callback is then dropped unless the
  // session is a guest one. Any other `react` is refused and leaves the pending state.
  CallbackAction accept_callback(const std::map<std::string, std::string>& query, bool is_guest);

 private:
  RandomSource random_;
};

}  // namespace wobbin
