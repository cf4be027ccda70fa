#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace engine {

// Addresses handed to the game from outside (its command line at a cold start, or a second
// start of the game), held until the screen that handles them takes them: the newest wins.
// The singleton DEEP_LINK_INBOX_NAME.
class DeepLinkInbox : public Node {
 public:
  static constexpr const char* DEEP_LINK_INBOX_NAME = "DeepLinkInbox";
  DeepLinkInbox() : Node(DEEP_LINK_INBOX_NAME) {}

  void deliver(std::string address) {
    held_ = std::move(address);
    address_arrived.emit();
  }
  std::optional<std::string> take() { return std::exchange(held_, std::nullopt); }
  bool holds() const { return held_.has_value(); }

  engine::Signal<> address_arrived;

 private:
  std::optional<std::string> held_;
};

}  // namespace engine
