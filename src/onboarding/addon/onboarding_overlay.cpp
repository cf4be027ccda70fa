#include "src/onboarding/addon/onboarding_overlay.h"

namespace wobbin {

// Interim: nothing drawn yet.
OnboardingOverlay::OnboardingOverlay() : CanvasLayer("OnboardingOverlay", LAYER) {}
void OnboardingOverlay::present(Look) {}
void OnboardingOverlay::clear() {}
bool OnboardingOverlay::is_presenting() const { return false; }
void OnboardingOverlay::set_suspended(bool) {}
void OnboardingOverlay::set_hand_suppressed(bool) {}
std::optional<engine::Vec2> OnboardingOverlay::hand_tip() const { return std::nullopt; }
bool OnboardingOverlay::hand_visible() const { return false; }
bool OnboardingOverlay::highlight_visible() const { return false; }
bool OnboardingOverlay::bubble_visible() const { return false; }
std::optional<engine::Rect2> OnboardingOverlay::highlight_rect() const { return std::nullopt; }

}  // namespace wobbin
