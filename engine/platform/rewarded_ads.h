#pragma once

#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/render/canvas_layer.h"

namespace engine {

class Button;
class Control;
class Label;
class ProgressBar;

// One rewarded advert of a placement, made by the plug-in once and reused for every load.
// load() asks for an advert and `loaded` or `failed_to_load` answers; show() puts a loaded
// one on screen and `closed(is_rewarded)` tells how it ended: true when it was watched to
// the end. Each advert shows once: after it closes, load again for the next.
//
// Implementations do the asking and the showing (start_load, start_show) and report back
// through the protected report_* calls, which keep the state and send the signals.
class RewardedAd : public Node {
 public:
  enum class State { Idle, Loading, Loaded, Showing };

  explicit RewardedAd(std::string name = "RewardedAd") : Node(std::move(name)) {}

  const std::string& placement_id() const { return placement_id_; }
  void set_placement_id(std::string id) { placement_id_ = std::move(id); }

  // False, with nothing started, while a load is under way, an advert waits or one shows.
  bool load();
  // False, with nothing shown, unless an advert is loaded and none is on screen.
  bool show();

  State state() const { return state_; }
  bool is_loaded() const { return state_ == State::Loaded; }
  bool is_showing() const { return state_ == State::Showing; }

  Signal<> loaded;
  Signal<std::string> failed_to_load;
  Signal<bool> closed;

 protected:
  virtual void start_load() = 0;
  virtual void start_show() = 0;

  // Each is ignored unless the advert is in the state it answers (a late answer after
  // the state moved on changes nothing). The state has moved before the signal goes, so
  // a receiver may load again at once.
  bool report_loaded();
  bool report_load_failed(std::string error);
  bool report_closed(bool rewarded);

 private:
  std::string placement_id_;
  State state_ = State::Idle;
};

// The rewarded-advert plug-in: configured once with the application id, it makes the
// advert objects, which stay its children and live as long as it does.
class RewardedAds : public Node {
 public:
  explicit RewardedAds(std::string name = "RewardedAds") : Node(std::move(name)) {}

  virtual void configure(std::string app_id) { app_id_ = std::move(app_id); }
  const std::string& app_id() const { return app_id_; }
  bool is_configured() const { return !app_id_.empty(); }

  virtual RewardedAd* create_rewarded_ad() = 0;

 private:
  std::string app_id_;
};

// ---- the desktop's stand-in ----

// The advert card on screen: a countdown the player can watch to the end or cut short
// with its close button. It stops the pointer for everything below it and runs while the
// tree is paused, as a real advert covers a paused game. Sends `finished` once and then
// frees itself.
class StandInAdvert : public CanvasLayer {
 public:
  static constexpr int kLayer = 1000;
  static constexpr double kFadeSeconds = 0.2;

  explicit StandInAdvert(double seconds);

  double seconds_left() const { return left_; }
  // As the close button does: ends it now, without the reward.
  void close_early() { finish(false); }

  Signal<bool> finished;

 protected:
  void ready() override;
  void process(double delta) override;

 private:
  void build();
  void show_seconds();
  void finish(bool rewarded);

  double total_;
  double left_;
  double shown_for_ = 0.0;
  int shown_whole_ = -1;
  bool done_ = false;
  Control* root_ = nullptr;
  Label* countdown_ = nullptr;
  ProgressBar* progress_ = nullptr;
};

// A stand-in advert: it "loads" after a short pause (and fails to when the plug-in has no
// application id or the advert no placement id) and shows as a StandInAdvert.
class DesktopRewardedAd : public RewardedAd {
 public:
  DesktopRewardedAd(const RewardedAds& plugin, double load_seconds, double advert_seconds);

  // The card while one shows, else null.
  StandInAdvert* advert() const;

 protected:
  void start_load() override;
  void start_show() override;

 private:
  const RewardedAds& plugin_;
  double load_seconds_;
  double advert_seconds_;
  Ref<Node> advert_;
};

// The desktop's plug-in: no advert network, a local stand-in advert in its place.
class DesktopRewardedAds : public RewardedAds {
 public:
  static constexpr double kLoadSeconds = 1.0;
  static constexpr double kAdvertSeconds = 5.0;

  DesktopRewardedAds(double load_seconds = kLoadSeconds, double advert_seconds = kAdvertSeconds)
      : load_seconds_(load_seconds), advert_seconds_(advert_seconds) {}

  RewardedAd* create_rewarded_ad() override;

 private:
  double load_seconds_;
  double advert_seconds_;
};

// ---- for tests ----

// An advert whose loads and outcomes the test decides; it counts what it was asked.
class ScriptedRewardedAd : public RewardedAd {
 public:
  ScriptedRewardedAd() = default;

  // Each answers the load under way or the advert on screen; false when there is none.
  bool complete_load() { return report_loaded(); }
  bool fail_load(std::string error = "no fill") { return report_load_failed(std::move(error)); }
  bool finish(bool rewarded) { return report_closed(rewarded); }

  int load_requests() const { return load_requests_; }
  int shows() const { return shows_; }

 protected:
  void start_load() override { ++load_requests_; }
  void start_show() override { ++shows_; }

 private:
  int load_requests_ = 0;
  int shows_ = 0;
};

class ScriptedRewardedAds : public RewardedAds {
 public:
  void configure(std::string app_id) override {
    ++configure_calls_;
    RewardedAds::configure(std::move(app_id));
  }
  RewardedAd* create_rewarded_ad() override;

  // The advert last made, or null.
  ScriptedRewardedAd* ad() const { return ad_; }
  int configure_calls() const { return configure_calls_; }
  int ads_made() const { return ads_made_; }

 private:
  ScriptedRewardedAd* ad_ = nullptr;
  int configure_calls_ = 0;
  int ads_made_ = 0;
};

}  // namespace engine
