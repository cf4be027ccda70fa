#pragma once

namespace wobbin {

// Records play sessions across background and foreground.
class SessionTracker {
 public:
  static constexpr const char* REASON_EXIT_MENU = "exit_menu";
  static constexpr const char* REASON_WINDOW_CLOSE = "window_close";
};

}  // namespace wobbin
