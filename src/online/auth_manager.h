#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/core/node.h"

namespace wobbin {

// AuthManager: the state of the last login page the game opened. The page hands it back in
// its callback, so a callback the game did not ask for (another page's, a replayed one, one
// forged by another app) is refused (the main menu checks it). Memory only: after a restart
// every callback is refused.
class AuthManager : public engine::Node {
 public:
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

 private:
  RandomSource random_;
};

}  // namespace wobbin
