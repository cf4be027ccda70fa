// The main menu's invitation to friends and the tutorial's skip confirmation.
#include "engine/core/log.h"
#include "engine/io/json.h"
#include "engine/platform/share.h"
#include "src/core/singletons.h"
#include "src/menu/main_menu.h"
#include "src/onboarding/addon/onboarding_manager.h"
#include "src/online/api.h"
#include "src/ui/leave_app_confirm.h"
#include "src/ui/onboarding_skip_confirm.h"

namespace wobbin {

namespace {

constexpr const char* kInviteTitle = "دعوت از دوستان";
constexpr const char* kInviteMessage =
    "منوی اشتراک‌گذاری گوشی باز می‌شه تا لینک دعوت و کد معرفتت رو برای دوستت بفرستی.";
// Holds "اشتراک", so the dialog shows its share button.
constexpr const char* kInviteConfirm = "اشتراک‌گذاری";
constexpr const char* kShareTitle = "دعوت به وابین";
constexpr const char* kShareSubject = "وابین رو بازی کن!";
constexpr const char* kNoReferralCode = "[MainMenu] کد معرف دریافت نشد";

// The link and the code each on a line of their own, so either is easy to pick out.
std::string invitation_text(const nlohmann::json& referral) {
  return std::string("توی بازی وابین منتظرم!\n") + "روی لینک کلیک کن و بازی رو نصب کن:\n" + "\n" +
         engine::json_text(referral, "share_link") + "\n" + "\n" + "کد دعوت من: " +
         engine::json_text(referral, "referral_code");
}

}  // namespace

engine::Task<void> mainmenu::_on_referral_pressed() {
  nlohmann::json answer = nlohmann::json::object();
  if (auto* api = singleton<Api>(this, API_NAME)) answer = co_await api->get_my_referral_code();
  referrallresult = answer.is_object() ? std::move(answer) : nlohmann::json::object();
  if (!is_inside_tree()) co_return;
  // A failed answer still offers the invitation, without a link or a code.
  if (referrallresult.empty()) engine::log::warn(kNoReferralCode);

  const bool ok = co_await LeaveAppConfirm::ask(this, kInviteTitle, kInviteMessage, kInviteConfirm);
  if (!ok || !is_inside_tree()) co_return;

  auto* share = find_child_as<engine::Share>(engine::Share::SHARE_NAME, false);
  if (!share) {
    engine::log::warn("[MainMenu] Share node not found — the invitation was not shared");
    co_return;
  }
  share->share_text(kShareTitle, kShareSubject, invitation_text(referrallresult));
}

engine::Task<void> mainmenu::_on_onboarding_skip_requested(std::string via, nlohmann::json) {
  // One confirmation at a time: a request while one is open is dropped.
  if (_onboarding_skip_popup_open) co_return;
  _onboarding_skip_popup_open = true;
  if (!singleton<OnboardingManager>(this, OnboardingManager::ONBOARDING_NAME)) {
    _onboarding_skip_popup_open = false;
    co_return;
  }
  const bool ok = co_await LeaveAppConfirm::ask(this, OnboardingSkipConfirm::TITLE, OnboardingSkipConfirm::MESSAGE, "",
                                                OnboardingSkipConfirm::CANCEL,
                                                OnboardingSkipConfirm::SCENE_PATH);
  // Found again: the add-on is not held across the wait.
  auto* onboarding = singleton<OnboardingManager>(this, OnboardingManager::ONBOARDING_NAME);
  if (ok && is_inside_tree() && onboarding) onboarding->skip_all(via);
  _onboarding_skip_popup_open = false;
}

}  // namespace wobbin
