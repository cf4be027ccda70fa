#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene_tree.h"
#include "src/core/singletons.h"
#include "src/onboarding/addon/onboarding_manager.h"
#include "src/onboarding/wobbin_onboarding.h"
#include "support/game_harness.h"

namespace wobbin::test {

// The tutorial add-on as a test plays it: no lessons, nothing drawn, none of the add-on's
// own working. The test scripts its answers (a step presenting with its policy, the
// gates, pause, back) and reads what the game told it, in order.
class FakeOnboarding : public OnboardingManager {
 public:
  FakeOnboarding() : OnboardingManager(no_lessons()) {}

  // --- The script ---
  // is_active
  bool active = true;
  // is_presenting and has_active_step
  bool presenting = false;
  bool active_step = false;
  bool pause = false;
  // handle_back's answer
  bool takes_back = false;
  nlohmann::json policy = nlohmann::json{{"free", true}};
  nlohmann::json context = nlohmann::json::object();
  std::string sequence;
  nlohmann::json exported = nlohmann::json{{"version", 1}};
  // A gate not named here is OPEN.
  std::map<std::string, Gate> gates;

  // A step on screen under `step_policy`.
  void present(nlohmann::json step_policy, bool pauses = false) {
    presenting = active_step = true;
    policy = std::move(step_policy);
    pause = pauses;
  }
  void stop_presenting() {
    presenting = active_step = pause = false;
    policy = nlohmann::json{{"free", true}};
  }
  // Sets a gate and tells the listeners, as the add-on does.
  void set_gate(const std::string& gate, Gate state, const std::string& via = ToolGates::VIA_TUTORIAL) {
    gates[gate] = state;
    gate_changed.emit(gate, state, via);
  }
  // A lesson command, issued by `from` (none: no sequence).
  void give(const std::string& verb, const std::string& argument = {}, const TutorialSequence* from = nullptr) {
    command.emit(verb, argument, from, nullptr);
  }
  // The player asks to skip every lesson from `via`.
  void request_skip(const std::string& via, const nlohmann::json& info = nlohmann::json::object()) {
    skip_confirmation_requested.emit(via, info);
  }

  // --- What the game told it ---
  // "notify <event>" and "end <reason>", in order.
  std::vector<std::string> journal;
  std::vector<std::pair<std::string, nlohmann::json>> notified;
  std::vector<std::string> ended;
  std::vector<std::pair<std::string, nlohmann::json>> values_set;
  std::vector<std::string> anchors;
  std::vector<std::pair<std::string, std::string>> marked;
  std::vector<std::pair<std::string, nlohmann::json>> attempts;
  // The via of each skip_all, in order.
  std::vector<std::string> skipped;
  // As the bridge set them last.
  bool hand_suppressed = false;
  bool suspended = false;
  int backs = 0;

  // The parameters of each notice of `event`, in order.
  std::vector<nlohmann::json> params_of(const std::string& event) const {
    std::vector<nlohmann::json> out;
    for (const auto& [name, params] : notified) {
      if (name == event) out.push_back(params);
    }
    return out;
  }
  int count(const std::string& event) const { return static_cast<int>(params_of(event).size()); }
  void clear() {
    journal.clear();
    notified.clear();
    ended.clear();
    values_set.clear();
    marked.clear();
    attempts.clear();
  }

  // --- The add-on's operations, answered from the script ---
  void register_anchor_provider(const std::string& id, std::function<AnchorInfo()> provider) override {
    anchors.push_back(id);
    OnboardingManager::register_anchor_provider(id, std::move(provider));
  }
  void set_value(const std::string& key, const nlohmann::json& value) override {
    values_set.emplace_back(key, value);
    OnboardingManager::set_value(key, value);
  }
  void notify(const std::string& event, const nlohmann::json& params) override {
    journal.push_back("notify " + event);
    notified.emplace_back(event, params);
  }
  void end_context(const std::string& reason) override {
    journal.push_back("end " + reason);
    ended.push_back(reason);
  }
  bool is_active() const override { return active; }
  bool is_presenting() const override { return presenting && !suspended; }
  bool has_active_step() const override { return active_step; }
  bool wants_pause() const override { return pause; }
  nlohmann::json current_policy() const override { return policy; }
  nlohmann::json current_context() const override { return context; }
  std::string active_sequence_id() const override { return sequence; }
  Gate gate_state(const std::string& gate_id) const override {
    const auto it = gates.find(gate_id);
    return it == gates.end() ? Gate::OPEN : it->second;
  }
  void set_hand_suppressed(bool suppressed) override { hand_suppressed = suppressed; }
  void set_suspended(bool flag) override {
    suspended = flag;
    OnboardingManager::set_suspended(flag);
  }
  bool handle_back() override {
    ++backs;
    return takes_back;
  }
  void report_attempt(const std::string& kind, const nlohmann::json& info) override { attempts.emplace_back(kind, info); }
  void mark_sequence_done(const std::string& id, const std::string& reason) override { marked.emplace_back(id, reason); }
  void skip_all(const std::string& via) override { skipped.push_back(via); }
  nlohmann::json export_state() const override { return exported; }

 protected:
  // None of the add-on's own start-up or frame work: the script is all there is.
  void ready() override {}
  void process(double) override {}

 private:
  static Options no_lessons() {
    Options options;
    options.sequences.clear();
    options.with_overlay = false;
    return options;
  }
};

// The fake as the add-on and a bridge made after it, so the bridge finds it at start.
template <class Bridge = WobbinOnboarding>
std::pair<FakeOnboarding*, Bridge*> install_fake_onboarding(engine::SceneTree& tree) {
  auto* addon = replace_singleton(tree, OnboardingManager::ONBOARDING_NAME, std::make_unique<FakeOnboarding>());
  auto* bridge = replace_singleton(tree, WOBBIN_ONBOARDING_NAME, std::make_unique<Bridge>());
  return {addon, bridge};
}

}  // namespace wobbin::test
