#pragma once

#include <string>

#include "engine/core/signal.h"
#include "engine/ui/control.h"

namespace wobbin {

// The modal panel in which the player logs in on the game's web page without leaving the
// game, over an in-app web view. Made from TEMPLATE_PATH.
class LoginPanel : public engine::Control {
 public:
  static constexpr const char* TEMPLATE_PATH = "scenes/LoginPanel";
  LoginPanel() : Control("LoginPanel") {}

  std::string start_url;
  std::string title_text = "حساب کاربری";

  // The page reached the game's callback address (the raw address).
  engine::Signal<const std::string&> callback_received;
  engine::Signal<> open_in_browser_requested;
  engine::Signal<> closed;
};

}  // namespace wobbin
