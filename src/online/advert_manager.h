#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace engine {
class RewardedAd;
class RewardedAds;
class Timer;
}  // namespace engine

namespace wobbin {

// AdvertManager: keeps one rewarded advert loaded for the revive after a lost run. The
// plug-in and its one advert object are made at start and reused for every load; after
// each advert closes the next is asked for at once.
//
// A failed load is asked for again after a pause that doubles from RETRY_FIRST_SEC up to
// RETRY_MAX_SEC (back to the first after a load succeeds), so one bad moment of the
// advert network does not take the revive away for the rest of the run.
//
// One advert at a time: show_revive_ad() while one is on screen is refused and sends
// nothing for that call. The advert on screen answers with one revive_granted or
// revive_denied; a refusal that also sent revive_denied would tell the board the advert
// had closed, and the board would then drop the real answer when it came.
class AdvertManager : public engine::Node {
 public:
  static constexpr double RETRY_FIRST_SEC = 2.0;
  static constexpr double RETRY_MAX_SEC = 60.0;

  // The ids the plug-in is configured with: the build's (WOBBIN_AD_APP_ID and
  // WOBBIN_AD_PLACEMENT_ID) unless the environment variable of the same name holds
  // another well-formed 36-character UUID.
  struct Settings {
    std::string app_id;
    std::string placement_id;
  };
  static Settings settings();
  static bool is_uuid(const std::string& text);

  // Makes the advert plug-in at start: the desktop stand-in in the game, a scripted one in
  // tests (the start-up's services hold it). Without it no advert ever loads and every
  // revive is denied.
  using PluginFactory = std::function<std::unique_ptr<engine::RewardedAds>()>;

  explicit AdvertManager(PluginFactory plugin_factory = {})
      : Node("AdvertManager"), plugin_factory_(std::move(plugin_factory)) {}

  // A loaded advert waits to be shown (it stays true while it is on screen, until it
  // closes). Hides Node::is_ready, the tree's readiness, which a Node pointer still reaches.
  bool is_ready() const { return is_ready_; }
  bool is_showing() const;
  // The pause before the next retry of a failed load, 0 when none is waiting.
  double retry_pending_seconds() const;

  // Shows the advert when one is ready; otherwise writes "[ADS] show requested but ad not
  // ready" and sends revive_denied at once. A shown advert answers later with
  // revive_granted or revive_denied.
  void show_revive_ad();

  engine::RewardedAds* plugin() const { return plugin_; }

  engine::Signal<> revive_granted;
  engine::Signal<> revive_denied;
  engine::Signal<bool> ad_ready_changed;

 protected:
  void ready() override;

 private:
  void request_ad();
  void on_ad_loaded();
  void on_ad_failed(const std::string& error);
  void on_ad_closed(bool is_rewarded);

  PluginFactory plugin_factory_;
  engine::RewardedAds* plugin_ = nullptr;
  engine::RewardedAd* ad_ = nullptr;
  engine::Timer* retry_timer_ = nullptr;
  int failed_loads_ = 0;
  bool is_ready_ = false;
};

}  // namespace wobbin
