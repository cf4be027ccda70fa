#pragma once

#include <string>

#include "engine/core/node.h"

namespace wobbin {

// ANALYTICS: play events, queued on the device and uploaded in batches.
class Analytics : public engine::Node {
 public:
  Analytics() : Node("ANALYTICS") {}

  // The app is exiting; `via` is "window_close" or "exit_menu".
  virtual void on_app_exit(const std::string& via);
  // Closes the view of the current screen and starts timing `screen_name`.
  virtual void enter_screen(const std::string& screen_name);
};

}  // namespace wobbin
