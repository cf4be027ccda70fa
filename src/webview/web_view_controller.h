#pragma once

#include <string>

#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace wobbin {

// The adapter between the game and the platform's in-app web view.
class WebViewController : public engine::Node {
 public:
  WebViewController() : Node("WebViewController") {}
  // The platform offers an in-app web view; on the desktop it does not.
  static bool is_available();
};

}  // namespace wobbin
