#pragma once

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "src/menu/deep_link_params.h"

namespace wobbin {

// The main menu's ear for login callbacks from outside the game ("Deeplink" in its tree).
// Addresses come through the DeepLinkInbox singleton, which holds the newest while no menu
// listens (another screen is up, or the game is still starting): initialize(), called on
// every entry into the menu, hands on what it held and listens from then on.
class DeepLinkReceiver : public engine::Node {
 public:
  static constexpr const char* NODE_NAME = "Deeplink";
  DeepLinkReceiver() : Node(NODE_NAME) {}

  void initialize();

  engine::Signal<const DeepLinkUrl&> deeplink_received;

 private:
  void take_held();

  bool listening_ = false;
};

}  // namespace wobbin
