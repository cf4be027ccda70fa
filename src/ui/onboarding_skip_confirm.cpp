#include "src/ui/onboarding_skip_confirm.h"

#include "engine/ui/control.h"
#include "src/art/ui_art.h"
#include "src/ui/screen_kit.h"

namespace wobbin {

std::unique_ptr<LeaveAppConfirm> OnboardingSkipConfirm::build() {
  std::unique_ptr<LeaveAppConfirm> dialog = LeaveAppConfirm::build();
  // A picture button in place of the captioned one, in the confirm slot the share button
  // shares, so it matches the cancel button beside it.
  auto* ok = dialog->find_child_as<engine::Control>("OkB");
  auto* share = dialog->find_child_as<engine::Control>("ShareB");
  auto* panel = ok ? ok->parent() : nullptr;
  if (!panel || !share) return dialog;
  const engine::Rect2 place{share->position(), share->size()};
  panel->remove_child(ok);
  screen_kit::picture_button(panel, "OkB", ui_art::BUTTON_CONFIRM_CHECK, place);
  return dialog;
}

}  // namespace wobbin
