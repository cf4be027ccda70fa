/*
 * Keeps one rewarded advert going round a loop of load, show and close, driven by the signals of
 * the advert object. ready() makes the plug-in, the advert and the retry timer and joins their
 * signals to the handlers; after that each load goes through request_ad(), whether a close or the
 * timer asks for it. The handlers keep is_ready_ and failed_loads_, which show_revive_ad() and the
 * length of the next pause depend on.
 */
#include "src/online/advert_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/platform/rewarded_ads.h"

namespace wobbin {

namespace {

// The build's id unless the environment holds a usable one; a malformed override is
// named and skipped, so a typo in a test's setting does not pass silently.
std::string setting(const char* variable, const char* built_in) {
  const char* value = std::getenv(variable);
  // An empty variable counts as unset and draws no warning; only a non-empty value of the wrong
  // shape does.
  if (!value || !*value) return built_in;
  if (AdvertManager::is_uuid(value)) return value;
  engine::log::warnf("[ADS] %s is not a 36-character UUID; the build's id is used", variable);
  return built_in;
}

}  // namespace

// Checks the shape only: hex digits of either case in groups of 8-4-4-4-12, with dashes at indexes
// 8, 13, 18 and 23.
bool AdvertManager::is_uuid(const std::string& text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // isxdigit is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

AdvertManager::Settings AdvertManager::settings() {
  return {setting("WOBBIN_AD_APP_ID", WOBBIN_AD_APP_ID_DEFAULT),
          setting("WOBBIN_AD_PLACEMENT_ID", WOBBIN_AD_PLACEMENT_ID_DEFAULT)};
}

bool AdvertManager::is_showing() const { return ad_ && ad_->is_showing(); }

double AdvertManager::retry_pending_seconds() const { return retry_timer_ ? retry_timer_->time_left() : 0.0; }

void AdvertManager::ready() {
  // Calling an empty std::function throws, so a manager built without a factory is caught here and
  // ends as "no plug-in".
  std::unique_ptr<engine::RewardedAds> made = plugin_factory_ ? plugin_factory_() : nullptr;
  if (!made) {
    engine::log::info("[ADS] no rewarded-advert plug-in; the revive advert is unavailable");
    return;
  }
  plugin_ = add_child(std::move(made));
  const Settings ids = settings();
  plugin_->configure(ids.app_id);
  ad_ = plugin_->create_rewarded_ad();
  if (!ad_) {
    engine::log::error("[ADS] the plug-in made no rewarded advert; the revive advert is unavailable");
    return;
  }
  ad_->set_placement_id(ids.placement_id);
  // Connected before the first request_ad(), so an answer that comes during load() itself still
  // reaches a handler.
  ad_->loaded.connect(this, &AdvertManager::on_ad_loaded);
  ad_->failed_to_load.connect(this, [this](std::string error) { on_ad_failed(error); });
  ad_->closed.connect(this, &AdvertManager::on_ad_closed);

  // Counts while the game is paused too: the game-over screen may pause it.
  retry_timer_ = make_child<engine::Timer>("RetryTimer", RETRY_FIRST_SEC, true);
  retry_timer_->set_process_mode(engine::ProcessMode::Always);
  retry_timer_->timeout.connect(this, [this] { request_ad(); });

  request_ad();
}

void AdvertManager::request_ad() {
  if (!ad_) return;
  // Drops a retry still waiting, so this request is not followed by a second load when the old
  // pause ends.
  if (retry_timer_) retry_timer_->stop();
  engine::log::info("[ADS] requesting rewarded ad...");
  ad_->load();
}

void AdvertManager::on_ad_loaded() {
  failed_loads_ = 0;
  is_ready_ = true;
  ad_ready_changed.emit(true);
  engine::log::info("[ADS] rewarded LOADED");
}

void AdvertManager::on_ad_failed(const std::string& error) {
  // Loads are asked for at start, after a close or after a failure, when listeners already hold
  // "not ready", so no ad_ready_changed is sent here.
  is_ready_ = false;
  // Uses the count before this failure is added: 0 gives 2 s, 1 gives 4 s, 4 gives 32 s, and 5
  // would give 64 s but is cut to 60. The inner limit of 30 keeps the power small however long the
  // failures go on.
  const double pause = std::min(RETRY_MAX_SEC, RETRY_FIRST_SEC * std::pow(2.0, std::min(failed_loads_, 30)));
  ++failed_loads_;
  engine::log::warnf("[ADS] rewarded FAILED to load (%s); trying again in %.0f s", error.c_str(), pause);
  if (retry_timer_) retry_timer_->start(pause);
}

void AdvertManager::on_ad_closed(bool is_rewarded) {
  // Cleared before any signal goes out, so a listener that asks for another advert from its
  // handler does not find the spent one marked ready.
  is_ready_ = false;
  ad_ready_changed.emit(false);
  engine::log::info(std::string("[ADS] rewarded CLOSED, is_rewarded=") + (is_rewarded ? "true" : "false"));
  if (is_rewarded) {
    revive_granted.emit();
  } else {
    revive_denied.emit();
  }
  request_ad();
}

void AdvertManager::show_revive_ad() {
  // Must come before the readiness test: is_ready_ stays true while the advert is on screen, so
  // that test alone would call show() again.
  if (is_showing()) {
    engine::log::warn("[ADS] show requested while an advert is on screen; ignored");
    return;
  }
  if (!is_ready_ || !ad_ || !ad_->show()) {
    engine::log::info("[ADS] show requested but ad not ready");
    revive_denied.emit();
    return;
  }
  engine::log::info("[ADS] showing rewarded ad");
}

}  // namespace wobbin
