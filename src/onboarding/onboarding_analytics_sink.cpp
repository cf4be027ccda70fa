/*
 * Turns lesson events, gate openings and locked tool taps into analytics events. Each handler
 * works on a copy of the JSON it is given, adds its own fields and passes the result to the
 * tracker; when no tracker is found, the event is dropped. The start of a sequence also marks the
 * current run, so that the run's own data tells which lesson was active.
 */
#include "src/onboarding/onboarding_analytics_sink.h"

#include "engine/io/json.h"
#include "src/core/analytics_events.h"
#include "src/core/analytics_tracker.h"
#include "src/core/singletons.h"
#include "src/onboarding/tutorial_addon.h"

namespace wobbin {

namespace {

using AE = AnalyticsEvents;

// A copy of the add-on's dictionary to add to; anything but an object starts empty.
nlohmann::json copy_of(const nlohmann::json& info) {
  return info.is_object() ? info : nlohmann::json::object();
}

// The added value replaces a field of the same name in the copy; the caller's object stays as it
// was.
nlohmann::json with(const nlohmann::json& info, const char* key, const nlohmann::json& value) {
  nlohmann::json out = copy_of(info);
  out[key] = value;
  return out;
}

}  // namespace

AnalyticsTracker* OnboardingAnalyticsSink::tracker() const {
  // Looked up again on each call instead of being stored, so callers must handle null.
  return singleton<AnalyticsTracker>(this, ANALYTICS_NAME);
}

void OnboardingAnalyticsSink::track(const char* event, const nlohmann::json& params) const {
  if (auto* analytics = tracker()) analytics->track(event, params);
}

// The id argument is not used: both the event and the run's "tutorial_sequence" take it from
// `info`, which therefore has to carry "sequence_id".
void OnboardingAnalyticsSink::sequence_started(const std::string&, const nlohmann::json& info) {
  auto* analytics = tracker();
  if (!analytics) return;
  analytics->track(AE::TUTORIAL_SEQUENCE_START, copy_of(info));
  // Without an open run these do nothing.
  analytics->run_set("tutorial_active", true);
  analytics->run_set("tutorial_sequence", engine::json_text(copy_of(info), "sequence_id"));
}

void OnboardingAnalyticsSink::sequence_finished(const std::string&, const std::string& result,
                                                const nlohmann::json& info) {
  track(AE::TUTORIAL_SEQUENCE_END, with(info, "result", result));
}

void OnboardingAnalyticsSink::step_started(const std::string&, const std::string&, const nlohmann::json& info) {
  track(AE::TUTORIAL_STEP_SHOWN, copy_of(info));
}

void OnboardingAnalyticsSink::step_finished(const std::string&, const std::string&, const std::string& result,
                                            const nlohmann::json& info) {
  track(AE::TUTORIAL_STEP_DONE, with(info, "result", result));
}

void OnboardingAnalyticsSink::skipped_all(const std::string& via, const nlohmann::json& info) {
  track(AE::TUTORIAL_SKIPPED, with(info, "via", via));
}

void OnboardingAnalyticsSink::attempt_reported(const std::string& kind, const nlohmann::json& info) {
  // The count comes from the caller, and a missing one is read as 0 and sent. The attempt numbered
  // exactly MAX_ATTEMPTS_SENT still goes out; the next one does not.
  if (engine::json_int(copy_of(info), "attempts", 0) > MAX_ATTEMPTS_SENT) return;
  track(AE::TUTORIAL_ATTEMPT, with(info, "kind", kind));
}

void OnboardingAnalyticsSink::gate_changed(const std::string& gate_id, ToolGates::Gate state,
                                           const std::string& via) {
  // Changes to TEACHING or back to LOCKED send nothing, so a lesson that is broken off leaves no
  // unlock event.
  if (state != ToolGates::Gate::OPEN) return;
  nlohmann::json params = {{"gate", gate_id}, {"via", via}};
  if (addon_) {
    const nlohmann::json context = addon_->current_context();
    if (context.is_object()) {
      for (const auto& [key, value] : context.items()) {
        // "gate" and "via" are set first and win over context fields of the same name.
        // "sequence_id" is written after the loop and replaces one from the context.
        if (!params.contains(key)) params[key] = value;
      }
    }
    params["sequence_id"] = addon_->active_sequence_id();
  } else {
    // Set here too, so the event has the field whether or not there is an add-on.
    params["sequence_id"] = "";
  }
  track(AE::TOOL_UNLOCKED, params);
}

void OnboardingAnalyticsSink::completed_all() {
  track(AE::ONBOARDING_COMPLETE, {{"skipped", addon_ && addon_->skipped()}});
}

// tool_press() calls this only when it also gives feedback, so quick repeated taps count as one
// event.
void OnboardingAnalyticsSink::locked_tap(const std::string& tool, const nlohmann::json& context) {
  track(AE::TUTORIAL_LOCKED_TOOL, with(context, "tool", tool));
}

void OnboardingAnalyticsSink::purchase_prompt(const nlohmann::json& params) {
  track(AE::TUTORIAL_PURCHASE_PROMPT, copy_of(params));
}

void OnboardingAnalyticsSink::gift(const std::string& tool, int64_t amount, int64_t balance_before) {
  track(AE::TUTORIAL_GIFT, {{"tool", tool}, {"amount", amount}, {"balance_before", balance_before}});
}

}  // namespace wobbin
