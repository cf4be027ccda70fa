#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "src/onboarding/tool_gates.h"

namespace wobbin {

class AnalyticsTracker;
class TutorialAddon;

// The tutorial's analytics: what the add-on reports, and the bridge's locked-tool taps,
// purchase prompts and coin gifts, as events through ANALYTICS (found on each event; an
// absent one takes nothing). Parameters are copies: the add-on's dictionaries are never
// changed. The bridge makes it as its child "AnalyticsSink" and connects the add-on's
// signals of the same names to the handlers below.
class OnboardingAnalyticsSink : public engine::Node {
 public:
  static constexpr const char* NODE_NAME = "AnalyticsSink";
  // Rejected attempts of one step beyond this many are not sent.
  static constexpr int MAX_ATTEMPTS_SENT = 5;

  OnboardingAnalyticsSink() : Node(NODE_NAME) {}

  // Keeps the add-on, asked for its context, sequence and skip when an event needs them.
  void bind(TutorialAddon* addon) { addon_ = addon; }

  // The add-on's signals.
  void sequence_started(const std::string& sequence, const nlohmann::json& info);
  void sequence_finished(const std::string& sequence, const std::string& result, const nlohmann::json& info);
  void step_started(const std::string& sequence, const std::string& step, const nlohmann::json& info);
  void step_finished(const std::string& sequence, const std::string& step, const std::string& result,
                     const nlohmann::json& info);
  void skipped_all(const std::string& via, const nlohmann::json& info);
  void attempt_reported(const std::string& kind, const nlohmann::json& info);
  void gate_changed(const std::string& gate_id, ToolGates::Gate state, const std::string& via);
  void completed_all();

  // The bridge's own calls.
  void locked_tap(const std::string& tool, const nlohmann::json& context);
  void purchase_prompt(const nlohmann::json& params);
  void gift(const std::string& tool, int64_t amount, int64_t balance_before);

 private:
  AnalyticsTracker* tracker() const;
  void track(const char* event, const nlohmann::json& params) const;

  TutorialAddon* addon_ = nullptr;
};

}  // namespace wobbin
