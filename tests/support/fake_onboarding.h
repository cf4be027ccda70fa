#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/onboarding/addon/onboarding_manager.h"

namespace wobbin::test {

// The tutorial add-on as a test plays it: no lessons and nothing drawn; the test asks
// for the skip, and each skip the game confirms is kept with its via.
class FakeOnboarding : public OnboardingManager {
 public:
  FakeOnboarding() : OnboardingManager(no_lessons()) {}

  // The player asks to skip every lesson from `via`.
  void request_skip(const std::string& via, const nlohmann::json& info = nlohmann::json::object()) {
    skip_confirmation_requested.emit(via, info);
  }
  void skip_all(const std::string& via) override { skipped.push_back(via); }

  // The via of each skip_all, in order.
  std::vector<std::string> skipped;

 private:
  static Options no_lessons() {
    Options options;
    options.sequences.clear();
    options.with_overlay = false;
    return options;
  }
};

}  // namespace wobbin::test
