#include "src/onboarding/addon/onboarding_manager.h"

namespace wobbin {

void OnboardingManager::skip_all(const std::string&) {}

}  // namespace wobbin
