// The main menu's invitation to friends and the tutorial's skip confirmation.
#include "src/menu/main_menu.h"

namespace wobbin {

engine::Task<void> mainmenu::_on_referral_pressed() { co_return; }

engine::Task<void> mainmenu::_on_onboarding_skip_requested(std::string, nlohmann::json) { co_return; }

}  // namespace wobbin
