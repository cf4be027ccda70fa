#include "src/onboarding/addon/onboarding_manager.h"

#include "src/onboarding/addon/onboarding_overlay.h"

namespace wobbin {

// Interim: the interface only; the lessons come with the add-on's runtime.
struct OnboardingManager::Impl {
  Options options;
  ToolGates gates;
  std::map<std::string, std::function<AnchorInfo()>> anchors;
  nlohmann::json values = nlohmann::json::object();
  explicit Impl(Options o) : options(std::move(o)), gates(options.gates_path) {}
};

OnboardingManager::OnboardingManager() : OnboardingManager(Options{}) {}
OnboardingManager::OnboardingManager(Options options)
    : Node(ONBOARDING_NAME), impl_(std::make_unique<Impl>(std::move(options))) {}
OnboardingManager::~OnboardingManager() = default;

void OnboardingManager::register_anchor_provider(const std::string& id, std::function<AnchorInfo()> provider) {
  impl_->anchors[id] = std::move(provider);
}
AnchorInfo OnboardingManager::resolve_anchor(const std::string& id) const {
  const auto it = impl_->anchors.find(id);
  return it == impl_->anchors.end() || !it->second ? AnchorInfo{} : it->second();
}
void OnboardingManager::set_value(const std::string& key, const nlohmann::json& value) { impl_->values[key] = value; }
nlohmann::json OnboardingManager::value(const std::string& key) const {
  return impl_->values.contains(key) ? impl_->values[key] : nlohmann::json();
}
void OnboardingManager::notify(const std::string&, const nlohmann::json&) {}
void OnboardingManager::end_context(const std::string&) {}
bool OnboardingManager::is_active() const { return false; }
bool OnboardingManager::is_presenting() const { return false; }
bool OnboardingManager::has_active_step() const { return false; }
bool OnboardingManager::wants_pause() const { return false; }
nlohmann::json OnboardingManager::current_policy() const { return nlohmann::json::object(); }
nlohmann::json OnboardingManager::current_context() const { return nlohmann::json::object(); }
std::string OnboardingManager::active_sequence_id() const { return {}; }
OnboardingManager::Gate OnboardingManager::gate_state(const std::string& gate_id) const { return impl_->gates.state(gate_id); }
bool OnboardingManager::skipped() const { return false; }
void OnboardingManager::set_hand_suppressed(bool) {}
void OnboardingManager::set_suspended(bool suspended) { suspended_ = suspended; }
bool OnboardingManager::handle_back() { return false; }
void OnboardingManager::report_attempt(const std::string&, const nlohmann::json&) {}
void OnboardingManager::mark_sequence_done(const std::string&, const std::string&) {}
void OnboardingManager::skip_all(const std::string&) {}
nlohmann::json OnboardingManager::export_state() const { return nlohmann::json::object(); }
const std::vector<TutorialSequence>& OnboardingManager::sequences() const { return impl_->options.sequences; }
bool OnboardingManager::is_sequence_done(const std::string&) const { return false; }
const TutorialStep* OnboardingManager::active_step() const { return nullptr; }
ToolGates& OnboardingManager::gates() { return impl_->gates; }
OnboardingOverlay* OnboardingManager::overlay() const { return nullptr; }
void OnboardingManager::ready() {}
void OnboardingManager::process(double) {}

}  // namespace wobbin
