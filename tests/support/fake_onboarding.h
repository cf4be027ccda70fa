#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/onboarding/addon/onboarding_manager.h"

namespace wobbin::test {

// The tutorial add-on as a test plays it: the test asks for the skip, and each skip the
// game confirms is kept with its via.
class FakeOnboarding : public OnboardingManager {
 public:
  // The player asks to skip every lesson from `via`.
  void request_skip(const std::string& via, const nlohmann::json& info = nlohmann::json::object()) {
    skip_confirmation_requested.emit(via, info);
  }
  void skip_all(const std::string& via) override { skipped.push_back(via); }

  // The via of each skip_all, in order.
  std::vector<std::string> skipped;
};

}  // namespace wobbin::test
