#pragma once

#include <string>

#include "engine/core/node.h"

namespace wobbin {

// ANALYTICS: play events, queued on the device and uploaded in batches.
class Analytics : public engine::Node {
 public:
  Analytics() : Node("ANALYTICS") {}

  // The app is exiting; `via` is "window_close" or "exit_menu".
  void on_app_exit(const std::string& via);
};

}  // namespace wobbin
