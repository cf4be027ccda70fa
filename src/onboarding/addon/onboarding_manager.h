#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace wobbin {

// OnboardingManager: our own tutorial add-on, the singleton ONBOARDING_NAME, made before
// the bridge. It runs the lessons; the menu (or the bridge, when nobody else listens)
// confirms a request to skip them all before `skip_all` is called.
class OnboardingManager : public engine::Node {
 public:
  static constexpr const char* ONBOARDING_NAME = "Onboarding";

  OnboardingManager() : Node(ONBOARDING_NAME) {}

  // The player asked to skip every lesson; `via` says from where, the details are the
  // add-on's own. The listener asks first and calls `skip_all` on yes.
  engine::Signal<const std::string&, const nlohmann::json&> skip_confirmation_requested;

  // Ends every lesson for good.
  virtual void skip_all(const std::string& via);
};

}  // namespace wobbin
