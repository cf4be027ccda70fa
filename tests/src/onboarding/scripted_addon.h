/*
 * Lets a test play the tutorial add-on without running lessons: it assigns public fields, and the
 * overrides read them afresh at each call, so an answer can change midway. Traffic the other way,
 * through report_attempt, is appended in call order and changes none of the answers.
 */
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/onboarding/tutorial_addon.h"

namespace wobbin::test {

// A tutorial add-on whose answers the test sets; it keeps the attempts reported to it.
class ScriptedAddon : public TutorialAddon {
 public:
  bool presenting = false;
  nlohmann::json policy = nlohmann::json::object();
  std::map<std::string, ToolGates::Gate> gates;
  nlohmann::json context = nlohmann::json::object();
  std::string sequence;
  bool was_skipped = false;
  std::vector<std::pair<std::string, nlohmann::json>> attempts;

  bool is_presenting() const override { return presenting; }
  nlohmann::json current_policy() const override { return policy; }
  ToolGates::Gate gate_state(const std::string& gate_id) const override {
    const auto it = gates.find(gate_id);
    // A gate missing from the map reads as OPEN, so a test lists just the gates it wants
    // otherwise.
    return it == gates.end() ? ToolGates::Gate::OPEN : it->second;
  }
  void report_attempt(const std::string& kind, const nlohmann::json& info) override { attempts.emplace_back(kind, info); }
  nlohmann::json current_context() const override { return context; }
  std::string active_sequence_id() const override { return sequence; }
  bool skipped() const override { return was_skipped; }
};

}  // namespace wobbin::test
