#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "src/onboarding/tool_gates.h"

namespace wobbin {

// What the input policy and the analytics sink ask of the tutorial add-on. The add-on
// (OnboardingManager) answers them; tests answer them with a script.
class TutorialAddon {
 public:
  virtual ~TutorialAddon() = default;
  // A step is on screen.
  virtual bool is_presenting() const = 0;
  // The running step's OnboardingPolicy (free, drop, slots, tools, bomb_cells).
  virtual nlohmann::json current_policy() const = 0;
  virtual ToolGates::Gate gate_state(const std::string& gate_id) const = 0;
  virtual void report_attempt(const std::string& kind, const nlohmann::json& info) = 0;
  // Added to analytics.
  virtual nlohmann::json current_context() const = 0;
  virtual std::string active_sequence_id() const = 0;
  // The player skipped the tutorial (store.skipped).
  virtual bool skipped() const = 0;
};

}  // namespace wobbin
