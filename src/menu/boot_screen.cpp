/*
 * Shows the loading picture and bar while one coroutine works through settings, version check,
 * connection, session, player data and popup, then requests the game's screens. The coroutine only
 * sets targets for the bar; the frame function eases the shown value towards them and, once
 * loading has begun, polls the loads. When all are in and the minimum display time has passed, it
 * starts the hand-over to the menu. If the menu cannot be had, the hand-over clears its flag and
 * the frame function starts it again.
 */
#include "src/menu/boot_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "src/analytics/analytics.h"
#include "src/art/menu_art.h"
#include "src/audio/sounds.h"
#include "src/core/analytics_events.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/online/api.h"
#include "src/online/game_manager.h"
#include "src/ui/screen_kit.h"

namespace wobbin {

using engine::Control;
using engine::Vec2;
using nlohmann::json;

namespace {

// The fill sits this far inside the bar's rim.
constexpr double kFillInset = 8.0;

// Shared by the normal status line and the load error, which differ only in colour.
engine::TextStyle status_style(const engine::Color& color) {
  engine::TextStyle s = screen_kit::text_style(32, true, color);
  s.align = engine::TextAlign::Center;
  s.shadow = engine::TextShadow{{0, 3}, engine::Color(0.08, 0.03, 0.2, 0.6)};
  return s;
}

// A pull or push the boot waits for only a while; it runs on under the API, which
// outlives this screen, and applies its answer whenever it comes.
template <class T>
struct Pending {
  bool done = false;
  T value{};
};

// Both parameters are taken by value, so the coroutine owns its share of `pending` and can still
// write the answer after run_steps() has stopped waiting for it.
template <class T>
engine::Task<void> fill_when_done(engine::Task<T> call, std::shared_ptr<Pending<T>> pending) {
  pending->value = co_await std::move(call);
  // Set after the value, so whoever sees `done` can read a complete answer.
  pending->done = true;
}

}  // namespace

BootScreen::BootScreen() : Control("Loading") {}

// The node names given here are looked up again by ready(), play_fade_in() and update_fill();
// renaming one means changing it there too.
std::unique_ptr<BootScreen> BootScreen::build() {
  auto screen = std::make_unique<BootScreen>();
  screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  screen->set_mouse_filter(engine::MouseFilter::Stop);

  screen_kit::cover_picture(screen.get(), "Backdrop", menu_art::BOOT_BACKGROUND);

  auto* content = screen->make_child<Control>("Content");
  screen_kit::place_centred(content, menu_art::SCREEN_SIZE);
  content->set_mouse_filter(engine::MouseFilter::Ignore);

  screen_kit::picture(content, "Logo", menu_art::LOGO, {{(720 - menu_art::LOGO_SIZE.x) / 2, 340}, menu_art::LOGO_SIZE});

  const Vec2 bar = menu_art::BAR_SIZE;
  auto* group = screen_kit::add<Control>(content, "LoadingBar", {{(720 - bar.x) / 2, 930}, bar});
  group->set_mouse_filter(engine::MouseFilter::Ignore);
  screen_kit::picture(group, "BG", menu_art::BAR_BACK, {{}, bar});

  // Works as a window over the fill: it starts with no width, so nothing shows, and update_fill()
  // widens it.
  auto* clip = group->make_child<Control>("FillClip");
  clip->set_size({0, bar.y});
  clip->set_clip_children(true);
  clip->set_mouse_filter(engine::MouseFilter::Ignore);
  // The inset comes off top and bottom, plus 3 more pixels. update_fill() repeats this formula, so
  // the two must change together.
  const double fill_h = bar.y - 2 * kFillInset - 3;
  engine::StyleBox fill_style;
  fill_style.bg_color = engine::Color::hex(0xFFB431);
  fill_style.corner_radius = fill_h / 2;
  fill_style.border_width = 2;
  fill_style.border_color = engine::Color::hex(0xFFD978);
  auto* fill = clip->make_child<engine::Panel>("Fill");
  fill->set_style(fill_style);
  fill->set_position({kFillInset, kFillInset});
  // As wide as it is high, so with a corner radius of half the height it starts as a circle, the
  // smallest shape update_fill() allows.
  fill->set_size({fill_h, fill_h});
  fill->set_mouse_filter(engine::MouseFilter::Ignore);
  engine::StyleBox gloss_style;
  gloss_style.bg_color = screen_kit::palette::kWhite.with_alpha(0.38);
  gloss_style.corner_radius = 7;
  auto* gloss = clip->make_child<engine::Panel>("Gloss");
  gloss->set_style(gloss_style);
  gloss->set_position({kFillInset + 10, kFillInset + 4});
  gloss->set_size({fill_h - 20, 13});
  gloss->set_mouse_filter(engine::MouseFilter::Ignore);

  auto* status = screen_kit::label(content, "StatusLabel", "", {40, 1006, 640, 64},
                                   status_style(screen_kit::palette::kWhite));

  // Hidden until the boot plays its fade-in.
  group->set_opacity(0.0);
  status->set_opacity(0.0);
  return screen;
}

// Rounded, so a wait of 0.5 s counts as 500 ms however the frames added up.
uint64_t BootScreen::now_ms() const {
  // Outside a tree there is no clock, and the time reads 0.
  return tree() ? static_cast<uint64_t>(std::llround(tree()->time() * 1000.0)) : 0;
}

// The nodes and the report clock are set before the coroutine starts, because its steps use them.
void BootScreen::ready() {
  fill_clip_ = find_child_as<Control>("FillClip");
  bar_back_ = find_child_as<Control>("BG");
  status_ = find_child_as<engine::Label>("StatusLabel");
  last_report_ms_ = now_ms();
  start(run_steps());
}

// The duration runs from the previous report, or from ready() for the first, not from the start of
// the boot. Extras are copied in last, so one named like a standard key replaces it. The clock
// moves on even when there is no analytics object.
void BootScreen::report(std::string_view step, std::string_view result, json extras) {
  const uint64_t now = now_ms();
  json params = json::object();
  params["step"] = std::string(step);
  params["result"] = std::string(result);
  params["duration_ms"] = now - last_report_ms_;
  for (auto it = extras.begin(); it != extras.end(); ++it) params[it.key()] = it.value();
  last_report_ms_ = now;
  if (auto* analytics = singleton<Analytics>(this, ANALYTICS_NAME)) analytics->track(AnalyticsEvents::BOOT_STEP, params);
}

void BootScreen::set_status(std::string_view text) {
  if (status_) status_->set_text(text);
}

void BootScreen::play_fade_in() {
  auto tween = create_tween();
  // Lets the bar and the status text fade in together rather than one after the other.
  tween->set_parallel(true);
  for (const char* name : {"LoadingBar", "StatusLabel"}) {
    if (auto* item = find_child_as<Control>(name)) {
      tween->tween_property(engine::prop::opacity(*item), 1.0, 0.4).set_trans(engine::Trans::Quad).set_ease(engine::Ease::Out);
    }
  }
}

// The steps run strictly in order, and a failed answer or an absent singleton does not end the
// boot: it falls back to a default and moves on. The screens are requested only after the last
// server step.
engine::Task<void> BootScreen::run_steps() {
  auto* analytics = singleton<Analytics>(this, ANALYTICS_NAME);
  auto* global = singleton<Global>(this, GLOBAL);
  auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME);
  auto* api = singleton<Api>(this, API_NAME);
  auto* game_manager = singleton<GameManager>(this, GAME_MANAGER);

  if (analytics) analytics->enter_screen(AnalyticsEvents::SCREEN_LOADING);
  // Comes before the audio step, whose report reads the saved volumes from here.
  if (global) global->load_data();

  if (sounds) {
    sounds->apply_saved_audio_settings();
    report("audio_settings_applied", "ok",
           {{"music_db", global ? global->saved_music_volume_db : sounds->music_volume},
            {"sfx_db", global ? global->saved_sfx_volume_db : sounds->sfx_volume}});
  }

  // With no API this default still gives the game manager an object holding both keys.
  json version = {{"needs_update", false}, {"url", ""}};
  if (api) version = co_await api->get_Version_data();
  if (game_manager) game_manager->update_info = version;
  report("version_check", "ok", {{"needs_update", version.value("needs_update", false)}});

  // Measured from the bar's background; this is the width that 100 percent stands for in
  // update_fill().
  if (bar_back_) full_width_ = bar_back_->size().x;
  if (fill_clip_) fill_clip_->set_size({0, fill_clip_->size().y});
  play_fade_in();

  // An empty or "test" name is replaced before the session starts and the player state is pushed;
  // other names are kept.
  if (global && (global->player_username.empty() || global->player_username == "test")) {
    global->player_username = global->_generate_username();
  }

  set_status("در حال اتصال به سرور...");
  set_target(10);
  // Starts as a failure, so having no API takes the same branch as a failed check.
  ApiResult connection = ApiResult::failure("");
  if (api) connection = co_await api->check_connection();
  if (connection.success()) {
    report("connection_check", "ok");
  } else {
    std::string reason = connection.message().empty() ? "unknown" : connection.message();
    report("connection_check", "fail", {{"reason", reason}});
    engine::log::warn("[Loading] → Connection check failed: " + reason);
    set_status("مشکل در اتصال به اینترنت...");
    // Keeps the connection message readable for half a second; the next status would otherwise
    // replace it at once. The boot then carries on regardless.
    co_await engine::wait_seconds(0.5);
  }

  set_status("در حال ورود...");
  if (api) co_await api->init_session();
  const bool logged_in = game_manager && game_manager->is_logged_in();
  report("init_session", logged_in ? "ok" : "fail", {{"is_guest", game_manager ? game_manager->is_guest : true}});

  set_status("دریافت اطلاعات بازیکن...");
  set_target(25);
  // Shared with the task started below, so the answer has somewhere to go even if the wait ends
  // first.
  auto pull = std::make_shared<Pending<json>>();
  if (api) {
    engine::start_task(api, fill_when_done(api->get_player_data(), pull));
  } else {
    pull->done = true;
  }
  const uint64_t pull_start = now_ms();
  while (!pull->done && now_ms() - pull_start < SERVER_WAIT_MS) co_await engine::next_frame();
  // `done` is tested first, so the value is not read while the call is still running. An answer
  // that arrives after the wait no longer changes this result, which also decides the push below.
  const bool pull_ok = pull->done && pull->value.is_object() && !pull->value.empty();
  report("fetch_player_data", !pull->done ? "timeout" : pull_ok ? "ok" : "empty_response");

  set_status("آماده‌سازی اطلاعات...");
  set_target(40);

  set_status("ذخیره اطلاعات در سرور...");
  set_target(55);
  // True when the pull timed out or brought nothing usable; it goes both to the push and into its
  // report.
  const bool extra_skipped = !pull_ok;
  auto push = std::make_shared<Pending<ApiResult>>();
  if (api) {
    engine::start_task(api, fill_when_done(api->push_player_state(false, extra_skipped), push));
  } else {
    // Marked done with a failure, so a boot without the API reports "fail" and not "timeout".
    push->done = true;
    push->value = ApiResult::failure("");
  }
  const uint64_t push_start = now_ms();
  while (!push->done && now_ms() - push_start < SERVER_WAIT_MS) co_await engine::next_frame();
  if (push->done) {
    const int64_t score = global ? global->player_score : 0;
    const int64_t level = global ? global->current_level : 0;
    int64_t cups = 0;
    if (api) {
      json extra = api->build_extra();
      // Cups are the number of entries in the achievements object; if that is missing or not an
      // object, the count stays 0.
      if (auto it = extra.find("achievements"); it != extra.end() && it->is_object()) cups = static_cast<int64_t>(it->size());
    }
    const bool ok = push->value.success();
    report("push_player_state", ok ? "ok" : "fail",
           {{"score", score}, {"level", level}, {"cups", cups}, {"extra_skipped", extra_skipped}});
    engine::log::infof("[Loading] → Player data sent %s (score=%lld, level=%lld, cups=%lld, extra_skipped=%s)",
                       ok ? "OK ✓" : "FAILED ✗", static_cast<long long>(score), static_cast<long long>(level),
                       static_cast<long long>(cups), extra_skipped ? "true" : "false");
  } else {
    report("push_player_state", "timeout");
    engine::log::info("[Loading] → Player data send TIMEOUT — skipped (game continues)");
  }

  set_status("بررسی اطلاعیه‌ها...");
  set_target(60);
  json popup = {{"exists", false}};
  if (api) popup = co_await api->check_popup();
  if (game_manager) game_manager->popup_info = popup;
  report("popup_check", "ok", {{"exists", popup.value("exists", false)}});

  set_status("بارگذاری بازی...");
  // The starting point of the loading stretch: poll_loads() maps its progress from 65 to 90.
  set_target(65);
  start_loading();
}

void BootScreen::start_loading() {
  // The minimum display time counts from here, not from when the screen appeared.
  load_start_ms_ = now_ms();
  // From now on process() polls the loads each frame.
  loading_started_ = true;
  auto& templates = engine::SceneTemplates::shared();
  for (const char* path : SCENES_TO_LOAD) templates.load_threaded_request(path);
}

void BootScreen::update_fill() {
  if (!fill_clip_) return;
  // With a full width of 600 and 50 percent shown, the clip is 300 wide and the fill inside it 300
  // - 16 = 284.
  const double width = shown_ / 100.0 * full_width_;
  const double height = fill_clip_->size().y;
  fill_clip_->set_size({width, height});
  // The pill keeps its round ends; the clip shows as much of it as is filled.
  const double fill_h = height - 2 * kFillInset - 3;
  if (auto* fill = fill_clip_->find_child_as<Control>("Fill", false)) {
    // Never narrower than it is high, or the round ends would collapse; at low percentages the
    // clip cuts off the excess.
    fill->set_size({std::max(width - 2 * kFillInset, fill_h), fill_h});
  }
  if (auto* gloss = fill_clip_->find_child_as<Control>("Gloss", false)) {
    // Stays 20 shorter than the fill, matching the sizes set in build().
    gloss->set_size({std::max(width - 2 * kFillInset - 20, fill_h - 20), gloss->size().y});
  }
}

void BootScreen::poll_loads() {
  auto& templates = engine::SceneTemplates::shared();
  double sum = 0.0;
  int loaded = 0;
  for (size_t i = 0; i < SCENES_TO_LOAD.size(); ++i) {
    double progress = 0.0;
    engine::LoadStatus status = templates.load_threaded_get_status(SCENES_TO_LOAD[i], &progress);
    if (status == engine::LoadStatus::Loaded) {
      ++loaded;
      progress = 1.0;
    } else if (status == engine::LoadStatus::Failed || status == engine::LoadStatus::InvalidResource) {
      // Polling repeats each frame, so the flag limits the log to one line per screen.
      if (!failure_logged_[i]) {
        failure_logged_[i] = true;
        engine::log::error(std::string("[Loading] ") + SCENES_TO_LOAD[i] + " could not be prepared");
        // Must come before the flag is set: only the first failure starts the countdown to the
        // error text.
        if (!any_failure_) first_failure_ms_ = now_ms();
        any_failure_ = true;
      }
    }
    sum += std::clamp(progress, 0.0, 1.0);
  }
  // A failed screen keeps this count short, so the hand-over waits. Polling continues all the
  // same, and a screen that does load later still lets the boot finish.
  if (loaded == static_cast<int>(SCENES_TO_LOAD.size())) {
    all_loaded_ = true;
    set_status("آماده‌سازی نهایی...");
    set_target(90);
    return;
  }
  // With the loads half done on average this gives 65 + 12.5 = 77.5. The max keeps the bar from
  // running backwards if the reported progress drops, and the min leaves the last ten percent for
  // process().
  set_target(std::min(90.0, std::max(target_, 65.0 + 25.0 * sum / SCENES_TO_LOAD.size())));
  // A screen that failed never comes: rather than wait on in silence, say so.
  if (any_failure_ && !load_error_shown_ && now_ms() - first_failure_ms_ >= LOAD_ERROR_AFTER_MS) {
    // Shows the message once; the flag does not stop the polling.
    load_error_shown_ = true;
    engine::log::error("[Loading] giving up: the game's screens did not load");
    if (status_) {
      status_->set_style(status_style(engine::Color(1.0, 0.78, 0.78, 1.0)));
      status_->set_text(LOAD_FAILED_TEXT);
    }
  }
}

void BootScreen::process(double delta) {
  // The easing needs a steady run of frames, so the tree is kept awake until the hand-over starts.
  // If that attempt fails and clears the flag, the next frame takes the hold again.
  if (hand_over_started_) {
    easing_awake_.release();
  } else if (!easing_awake_.held()) {
    easing_awake_ = tree()->keep_awake();
  }
  // Covers a share of the remaining distance per frame: from 10 towards 25 with a factor of 0.1,
  // the bar moves to 11.5. The cap at 1 makes a very long frame land on the target instead of
  // overshooting.
  shown_ += (target_ - shown_) * std::min(1.0, SMOOTH_SPEED * delta);
  update_fill();
  if (loading_started_ && !all_loaded_) poll_loads();
  if (!all_loaded_ || hand_over_started_) return;
  const double t = static_cast<double>(now_ms() - load_start_ms_);
  // Fills the last ten percent by time, so halfway through the minimum display time the target is
  // 95. If loading took longer than that, it goes straight to 100.
  set_target(90.0 + 10.0 * std::min(t / MIN_DISPLAY_MS, 1.0));
  if (t >= MIN_DISPLAY_MS) {
    set_target(100);
    set_status("");
    // Set before the coroutine starts, since hand_over() may clear it again when the menu is
    // missing; setting it afterwards could undo that and block the retry.
    hand_over_started_ = true;
    start(hand_over());
  }
}

engine::Task<void> BootScreen::hand_over() {
  // The menu is looked for before anything is told, so a missing one is never first
  // reported as loaded. Held from here on, it outlives the short wait.
  auto& templates = engine::SceneTemplates::shared();
  auto menu = templates.load_threaded_get(SceneSwitch::PATH_MAIN_MENU);
  if (!menu) {
    // A retry can come on each frame, so the log line and the report are limited to the first
    // miss.
    if (!menu_missing_reported_) {
      menu_missing_reported_ = true;
      engine::log::error("[Loading] main_menu failed to load");
      report("scenes_loaded", "fail", {{"reason", "main_menu_missing"}});
    }
    // Its load went away: ask for it again, then try once more next frame.
    const engine::LoadStatus status = templates.load_threaded_get_status(SceneSwitch::PATH_MAIN_MENU);
    // A load still in progress is left alone, and a path the templates do not know is not
    // requested.
    if (status != engine::LoadStatus::InProgress && templates.has(SceneSwitch::PATH_MAIN_MENU)) {
      templates.load_threaded_request(SceneSwitch::PATH_MAIN_MENU);
    }
    // Lets process() start another attempt; the minimum time has already passed, so it does so on
    // its next frame.
    hand_over_started_ = false;
    co_return;
  }
  report("scenes_loaded", "ok");
  co_await engine::wait_seconds(0.2);

  if (auto* cache = singleton<SceneSwitch>(this, SCENE_CACHE)) {
    // The cache is filled before the scene change, which comes last, so nothing here touches this
    // screen after it.
    cache->main_menu = menu;
    cache->game_scene = templates.load_threaded_get(SceneSwitch::PATH_GAME);
    cache->level_select = templates.load_threaded_get(SceneSwitch::PATH_LEVEL_SELECT);
  }
  // The change bypasses SceneCache: no menu-open sound; the menu reports its own screen.
  if (tree()) engine::change_scene(*tree(), *menu);
}

}  // namespace wobbin
