/*
 * Builds the main menu and runs it: the play buttons, the settings, account and exit panels, the
 * back key, taps on Wobbin and the login flow. build() creates the tree by name; ready() finds the
 * parts, connects them and starts a profile sync. The panels share one overlay and the list of
 * background buttons, and closing_ marks those still shrinking. A login goes from
 * _manage_account_flow() through the web panel or the browser to _on_deeplink_received(), which
 * checks its state before the account changes. Server calls that must end even if the menu leaves
 * run under a singleton through finished_under().
 */
#include "src/menu/main_menu.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <ctime>
#include <optional>

#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/core/scene_templates.h"
#include "engine/io/json.h"
#include "engine/platform/url_opener.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/anim/canvas_props.h"
#include "engine/ui/gui_router.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"
#include "src/achievements/achievement_manager.h"
#include "src/analytics/analytics.h"
#include "src/art/menu_art.h"
#include "src/audio/sounds.h"
#include "src/core/analytics_events.h"
#include "src/core/global.h"
#include "src/core/scene_switch.h"
#include "src/core/singletons.h"
#include "src/mascot/wobbin.h"
#include "src/menu/deep_link_receiver.h"
#include "src/menu/menu_ambience.h"
#include "src/levels/level_manager.h"
#include "src/onboarding/addon/onboarding_manager.h"
#include "src/onboarding/wobbin_onboarding.h"
#include "src/online/api.h"
#include "src/online/auth_manager.h"
#include "src/online/game_manager.h"
#include "src/online/session_tracker.h"
#include "src/ui/busy_overlay.h"
#include "src/ui/leave_app_confirm.h"
#include "src/ui/modal_back.h"
#include "src/ui/screen_share.h"
#include "src/ui/screen_kit.h"
#include "src/core/screen_marks.h"
#include "src/webview/login_panel.h"
#include "src/webview/web_view_controller.h"

namespace wobbin {

using engine::Control;
using engine::MouseFilter;
using engine::Vec2;
using screen_kit::add;
using screen_kit::picture;
using screen_kit::picture_button;
using screen_kit::place_centred;
using screen_kit::text_style;
namespace palette = screen_kit::palette;

namespace {

constexpr const char* kExitQuestion = "می‌خوای از بازی خارج بشی؟";
constexpr const char* kGuestName = "بازیکن مهمان";
constexpr const char* kSavingBeforeAccount = "در حال ذخیره‌ی اطلاعاتت...";
constexpr const char* kPushLate = "[MainMenu] push قبل از مدیریت حساب به موقع تمام نشد؛ ادامه می‌دهیم";
constexpr const char* kBrowserTitle = "رفتن به سایت";
constexpr const char* kBrowserMessage = "صفحهٔ حساب کاربری توی مرورگر باز می‌شه. بعد از ورود، خودکار به بازی برمی‌گردی.";
constexpr const char* kBrowserConfirm = "ادامه";
constexpr const char* kStateMismatch = "[MainMenu] Deeplink state mismatch";

// Runs `call` under `owner`, a singleton that outlives the screen, and waits for it: an
// account switch or a push the screen started ends properly even when the screen goes
// meanwhile (only the screen's wait is dropped with it).
template <class T>
engine::Task<T> finished_under(engine::Node* owner, engine::Task<T> call) {
  // Shared by both tasks, so the inner one can still store its result after the screen's wait is
  // gone.
  struct Slot {
    std::optional<T> value;
    engine::Signal<> done;
  };
  auto slot = std::make_shared<Slot>();
  engine::start_task(owner, [](engine::Task<T> inner, std::shared_ptr<Slot> out) -> engine::Task<void> {
    // The value comes before the signal: if the call has already ended when the test below is
    // reached, the value is there and the wait is skipped, which no signal would end any more.
    out->value.emplace(co_await std::move(inner));
    out->done.emit();
  }(std::move(call), slot));
  if (!slot->value) co_await engine::wait_for(slot->done);
  co_return std::move(*slot->value);
}

engine::Task<void> finished_under(engine::Node* owner, engine::Task<void> call) {
  struct Slot {
    // A void call has no value to look at, so a flag says that it has ended; it too is set before
    // `done` fires.
    bool finished = false;
    engine::Signal<> done;
  };
  auto slot = std::make_shared<Slot>();
  engine::start_task(owner, [](engine::Task<void> inner, std::shared_ptr<Slot> out) -> engine::Task<void> {
    co_await std::move(inner);
    out->finished = true;
    out->done.emit();
  }(std::move(call), slot));
  if (!slot->finished) co_await engine::wait_for(slot->done);
}

// The save before the account page, as the busy overlay's job.
engine::Task<std::any> push_before_account_page(Api* api) {
  // Without the server client there is nothing to push; the empty result ends the job at once and
  // the account flow goes on.
  if (!api) co_return std::any{};
  co_return std::any(co_await finished_under(api, api->push_player_state_now()));
}

// The soft violet plate under a settings row and the profile.
engine::StyleBox tinted_plate(double radius) {
  engine::StyleBox plate;
  plate.bg_color = palette::kPanelRim.with_alpha(0.10);
  plate.corner_radius = radius;
  plate.border_width = 2;
  plate.border_color = palette::kPanelRim.with_alpha(0.18);
  return plate;
}

// One volume row of the settings panel: a soft plate with a heading, a slider and the
// toggle at the row's right end, where a Persian line starts.
void volume_row(Control* panel, const char* name, double y, const char* heading, const char* on, const char* off) {
  auto* row = add<engine::Panel>(panel, name, {46, y, 528, 152});
  row->set_style(tinted_plate(30));
  row->set_mouse_filter(MouseFilter::Pass);

  auto* toggle = picture_button(row, "Toggle", on, {{412, 28}, menu_art::SOUND_ICON_SIZE}, off);
  toggle->attachments().set(OriginalTexture{toggle->texture_normal()});

  screen_kit::label(row, "Heading", heading, {26, 14, 370, 50}, text_style(32, true));

  auto* slider = add<engine::HSlider>(row, "Slider", {26, 76, 370, 56});
  // Continuous, so a saved volume comes back exactly rather than snapped to a step.
  slider->set_step(0.0);
  // Both change handlers hand this 0 to 100 value straight to Global::slider_to_db(), so another
  // range would change how loud a position is.
  slider->set_min(0.0);
  slider->set_max(100.0);
}

// The account panel: who is playing, with the avatar at the right, where a Persian line
// starts; below it the account and invitation buttons. The texts are a guest's until the
// profile fills them.
void account_panel(Control* menu) {
  using namespace menu_art;
  auto* account = picture(menu, "AccountPanel", ACCOUNT_PANEL, {{}, ACCOUNT_PANEL_SIZE});
  place_centred(account, ACCOUNT_PANEL_SIZE);
  account->set_mouse_filter(MouseFilter::Stop);
  picture_button(account, "Return", CLOSE, {{ACCOUNT_PANEL_SIZE.x - 96, 30}, CLOSE_SIZE});

  auto* profile = add<engine::Panel>(account, "Profile", {46, 128, 528, 196});
  profile->set_style(tinted_plate(34));
  profile->set_mouse_filter(MouseFilter::Pass);

  auto* frame = picture(profile, "AvatarFrame", AVATAR_FRAME, {{528 - 22 - AVATAR_FRAME_SIZE.x, 23}, AVATAR_FRAME_SIZE});
  // The player's picture, round inside the ring; nothing is drawn until there is one, and
  // the ring's own guest silhouette shows.
  auto* avatar = add<engine::Panel>(frame, "avatar", {{15, 15}, AVATAR_FRAME_SIZE - Vec2{30, 30}});
  // The panel is 30 narrower than the ring's picture, 15 on each side; half its width as the
  // corner radius makes it round.
  avatar->set_avatar_style(engine::AvatarStyle{nullptr, false, (AVATAR_FRAME_SIZE.x - 30) / 2});
  avatar->set_mouse_filter(MouseFilter::Ignore);

  screen_kit::label(profile, "NameValue", kGuestName, {24, 34, 318, 64}, text_style(38, true));

  auto* chip = add<engine::Panel>(profile, "IdChip", {24, 110, 318, 54});
  engine::StyleBox chip_style;
  chip_style.bg_color = palette::kWhite.with_alpha(0.75);
  chip_style.corner_radius = 27;
  chip_style.border_width = 2;
  chip_style.border_color = palette::kPanelRim.with_alpha(0.25);
  chip->set_style(chip_style);
  chip->set_mouse_filter(MouseFilter::Ignore);
  engine::TextStyle muted = text_style(24, true);
  muted.color = palette::kInk.with_alpha(0.55);
  screen_kit::label(chip, "IdCaption", "شناسه", {218, 0, 80, 54}, muted);
  // Ids are Latin: they read from the chip's left end.
  engine::TextStyle id = text_style(20, false);
  id.align = engine::TextAlign::Left;
  screen_kit::label(chip, "UserIdValue", "", {18, 0, 190, 54}, id);

  const double x = (ACCOUNT_PANEL_SIZE.x - ACCOUNT_BUTTON_SIZE.x) / 2;
  picture_button(account, "ManageAccountButton", BUTTON_MANAGE, {{x, 356}, ACCOUNT_BUTTON_SIZE});
  picture_button(account, "Referral", BUTTON_REFERRAL, {{x, 476}, ACCOUNT_BUTTON_SIZE});
}

// Looks at direct children alone and returns the first of type T. A null node gives null, so a
// missing settings row needs no check of its own. volume_row() puts one texture button and one
// slider into each row, which is what makes the first match the right one.
template <class T>
T* first_child_of(engine::Node* node) {
  if (!node) return nullptr;
  for (const auto& c : node->children()) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

// Wobbin's feet on the stage, and his size there: his 660 by 810 fits between the side
// buttons and under the logo.
constexpr Vec2 kWobbinFeet{360, 796};
// At this scale 660 by 810 becomes about 277 by 340, so with the feet at y 796 his top is near y
// 456.
constexpr double kWobbinScale = 0.42;

// `art` is an index into menu_art::TILES, so a new row needs a picture there. `centre` is in the
// design's pixels.
struct FloatingTile {
  Vec2 centre;
  double size;  // share of TILE_SIZE
  double angle;
  size_t art;
};
// Each in a gap of the design: beside the stage, beside the logo's lower ends, below the
// endless button.
constexpr FloatingTile kFloatingTiles[] = {
    {{74, 812}, 0.8, 0.32, 0},  {{648, 804}, 0.7, -0.28, 1}, {{60, 470}, 0.6, 0.55, 2},   {{664, 476}, 0.7, 0.18, 3},
    {{96, 1244}, 0.65, -0.4, 4}, {{630, 1246}, 0.6, 0.5, 5},
};

}  // namespace

mainmenu::mainmenu() : Control("MainMenu"), web_view_available(&WebViewController::is_available) {}

std::unique_ptr<mainmenu> mainmenu::build() {
  using namespace menu_art;
  auto menu = std::make_unique<mainmenu>();
  menu->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  menu->set_mouse_filter(MouseFilter::Ignore);

  screen_kit::cover_picture(menu.get(), "BG", BACKGROUND);

  // The design's 720 by 1280 stays centred on a screen of another shape.
  auto* content = menu->make_child<Control>("Content");
  place_centred(content, SCREEN_SIZE);
  content->set_mouse_filter(MouseFilter::Ignore);
  picture(content, "Logo", LOGO, {{(720 - LOGO_SIZE.x) / 2, 120}, LOGO_SIZE});
  // The stage and the tiles keep the design's size and place whatever the window's shape,
  // in the gaps between the buttons, the labels and Wobbin.
  picture(content, "Stage", STAGE, {{360 - STAGE_SIZE.x / 2, kWobbinFeet.y - 62}, STAGE_SIZE});
  for (const FloatingTile& t : kFloatingTiles) {
    // The table gives centres, a picture wants its corner. At size 0.8 the corner lies 0.4
    // TILE_SIZE up and left of the centre, and the pivot 0.4 TILE_SIZE into the tile, so the
    // rotation turns it about that centre.
    auto* tile = picture(content, "Tile", TILES[t.art], {t.centre - TILE_SIZE * (t.size / 2), TILE_SIZE * t.size});
    tile->set_pivot_offset(TILE_SIZE * (t.size / 2));
    tile->set_rotation(t.angle);
  }
  // The place and the scale sit on the anchor, which leaves Wobbin's own transform untouched.
  // wobbin() finds him through this name.
  auto* anchor = content->make_child<engine::CanvasItem>("WobbinAnchor");
  anchor->set_position(kWobbinFeet);
  anchor->set_scale({kWobbinScale, kWobbinScale});
  anchor->make_child<Wobbin>("Wobbin");

  auto* sides = add<Control>(content, "MarginContainer", {{0, 0}, SCREEN_SIZE});
  sides->set_mouse_filter(MouseFilter::Ignore);
  picture_button(sides, "AchievementsButton", ACHIEVEMENTS, {{26, 560}, SIDE_BUTTON_SIZE});
  picture_button(sides, "LeaderBoardButton", LEADERBOARD, {{720 - 26 - SIDE_BUTTON_SIZE.x, 560}, SIDE_BUTTON_SIZE});
  picture_button(content, "StartGameButton", PLAY_LEVELS, {{(720 - PLAY_LEVELS_SIZE.x) / 2, 884}, PLAY_LEVELS_SIZE});
  picture_button(content, "EndlessButton", PLAY_ENDLESS, {{(720 - PLAY_ENDLESS_SIZE.x) / 2, 1068}, PLAY_ENDLESS_SIZE});

  auto* top = menu->make_child<Control>("TopBar");
  // Offsets of -360 and 360 from the top centre make a strip 720 wide and 140 high. Its buttons
  // can use the design's x values, while the strip stays at the window's top edge instead of
  // moving with the centred Content.
  top->set_anchors_preset(engine::LayoutPreset::CenterTop);
  top->set_offset(engine::Side::Left, -360);
  top->set_offset(engine::Side::Right, 360);
  top->set_offset(engine::Side::Top, 0);
  top->set_offset(engine::Side::Bottom, 140);
  top->set_mouse_filter(MouseFilter::Ignore);
  picture_button(top, "AccontButton", ACCOUNT, {{720 - 20 - ROUND_BUTTON_SIZE.x, 28}, ROUND_BUTTON_SIZE});
  picture_button(top, "SettingsButton", SETTINGS, {{20, 28}, ROUND_BUTTON_SIZE});
  engine::TextStyle stat = text_style(36, true, palette::kWhite);
  stat.align = engine::TextAlign::Center;
  stat.shadow = engine::TextShadow{{0, 3}, engine::Color(0.05, 0.02, 0.15, 0.6)};
  const struct {
    const char* pill;
    const char* art;
    const char* label;
    double x;
  } stats[] = {{"BestPill", BEST_PILL, "BestScoreLabel", 370}, {"CoinPill", COIN_PILL, "CoinLabel", 130}};
  for (const auto& s : stats) {
    auto* pill = picture(top, s.pill, s.art, {{s.x, 40}, PILL_SIZE});
    screen_kit::label(pill, s.label, "", {14, 4, PILL_SIZE.x - 96, PILL_SIZE.y - 16}, stat);
  }

  // The overlay and the panels are all children of the menu itself, and have to stay so:
  // show_overlay_under() moves the overlay beneath a panel only when both have the same parent.
  auto* overlay = picture(menu.get(), "OverLay", OVERLAY, {0, 0, 720, 1280});
  overlay->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  overlay->hide();

  auto* settings = picture(menu.get(), "Panel", SETTINGS_PANEL, {{}, SETTINGS_PANEL_SIZE});
  place_centred(settings, SETTINGS_PANEL_SIZE);
  settings->set_mouse_filter(MouseFilter::Stop);
  picture_button(settings, "CloseButton", CLOSE, {{SETTINGS_PANEL_SIZE.x - 96, 30}, CLOSE_SIZE});
  volume_row(settings, "MusicRow", 150, "موسیقی", MUSIC_ON, MUSIC_OFF);
  volume_row(settings, "SFXRow", 326, "جلوه‌های صوتی", SFX_ON, SFX_OFF);

  account_panel(menu.get());

  auto* exit = picture(menu.get(), "ExitMenu", EXIT_PANEL, {{}, EXIT_PANEL_SIZE});
  place_centred(exit, EXIT_PANEL_SIZE);
  exit->set_mouse_filter(MouseFilter::Stop);
  engine::TextStyle ask = text_style(36, true);
  ask.align = engine::TextAlign::Center;
  screen_kit::label(exit, "Message", kExitQuestion, {60, 130, 500, 130}, ask);
  // Right to left: staying, the safe choice, first.
  picture_button(exit, "Return", BUTTON_STAY, {{EXIT_PANEL_SIZE.x - 50 - DIALOG_BUTTON_SIZE.x, 292}, DIALOG_BUTTON_SIZE});
  picture_button(exit, "Exit", BUTTON_EXIT, {{50, 292}, DIALOG_BUTTON_SIZE});
  // The settings and account panels are hidden in their setup methods, but setup_exit_menu() does
  // not hide this one. Left visible, it would count as an open panel and the back key would do
  // nothing.
  exit->hide();

  menu->make_child<DeepLinkReceiver>();
  return menu;
}

void mainmenu::ready() {
  auto* global = singleton<Global>(this, GLOBAL);
  _update_account_profile();
  if (global) {
    // The picture may have come before this menu was made, so it is shown once by hand; the signal
    // brings later ones.
    _on_avatar_updated(global->avatar_texture);
    global->avatar_updated.connect(this, [this](const std::shared_ptr<engine::Texture>& t) { _on_avatar_updated(t); });
  }
  if (auto* analytics = singleton<Analytics>(this, ANALYTICS_NAME)) analytics->enter_screen(AnalyticsEvents::SCREEN_MAIN_MENU);
  make_child<MenuAmbience>()->setup(this);
  _init_wobbin();
  // May at once start on a login callback that the inbox held. The profile sync after it gives way
  // while GameManager reports an account switch under way.
  setup_account();
  start(_sync_profile_from_server());
  // A fresh menu each entry: the connection dies with it, so it is made once per menu.
  if (auto* onboarding = singleton<OnboardingManager>(this, OnboardingManager::ONBOARDING_NAME)) {
    onboarding->skip_confirmation_requested.connect(this, [this](const std::string& via, const nlohmann::json& info) {
      start(_on_onboarding_skip_requested(via, info));
    });
  }

  // The invitation shares through it.
  add_share_node(this);

  if (global) global->register_back_handler(this, [this] { _handle_back_in_menu(); });
  setup_exit_menu();

  if (auto* levels = singleton<LevelManager>(this, LEVELMANAGER_NAME)) levels->game_mode = GameMode::none;

  // The two display methods do nothing while these are null, so the labels are looked up before
  // the first update.
  _best_score_label = find_child_as<engine::Label>("BestScoreLabel");
  _coin_label = find_child_as<engine::Label>("CoinLabel");
  _update_best_score_display();
  _update_coin_display();
  // The score and coins may have changed while the menu was hidden, so they are read again each
  // time it shows.
  visibility_changed.connect(this, [this] {
    if (!is_visible()) return;
    _update_best_score_display();
    _update_coin_display();
  });

  setup_buttons();
  setup_settings_panel();
  setup_account_panel();
  setup_overlay();

  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_menu_music();
  _init_version_panel();
  // Last, when the buttons are connected and the panels are in their closed state.
  if (auto* tutorial = singleton<WobbinOnboarding>(this, WOBBIN_ONBOARDING_NAME)) tutorial->menu_entered(this);
}

// _leave_for() leaves the flag set, and the play buttons do nothing while it is; a menu that
// enters the tree again must start with it clear.
void mainmenu::exit_tree() { _is_navigating = false; }

Wobbin* mainmenu::wobbin() const {
  // WOBBIN_PATH: the anchor sits inside the centred content, so it is found by name.
  engine::Node* anchor = find_child("WobbinAnchor");
  return anchor ? anchor->find_child_as<Wobbin>("Wobbin", false) : nullptr;
}

void mainmenu::_init_wobbin() {
  Wobbin* w = wobbin();
  if (!w) return;
  w->idle().auto_sleep_after = WOBBIN_SLEEP_AFTER;
  w->idle().look_at_pointer = true;
  start(_greet_wobbin());
}

engine::Task<void> mainmenu::_greet_wobbin() {
  co_await engine::wait_seconds(0.5);
  // Looked up after the wait, as he may be gone by then. If the player is already leaving, a
  // greeting would cut into the jump that _leave_for() waits for.
  Wobbin* w = wobbin();
  if (!w || _is_navigating) co_return;
  const std::time_t now = local_clock ? local_clock() : std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Hours 0 to 5 count as night: at 05:59 he is sleepy before he waves, at 06:00 he just waves.
  if (local.tm_hour < 6) {
    w->play_sequence({{"sleepy", 0.3, 1.6}, {"wave", 0.2, 1.4}});
  } else {
    w->play_sequence({{"wave", 0.2, 2.0}});
  }
}

void mainmenu::_on_wobbin_clicked() {
  Wobbin* w = wobbin();
  if (!w) return;
  // A tap on a sleeping Wobbin wakes him and does no more, and those right after it are ignored
  // too, so neither counts towards teasing.
  if (w->is_sleeping()) {
    w->wake_up();
    return;
  }
  if (w->was_just_woken()) return;
  w->notify_interaction();
  const int64_t now = w->now_ms();
  _wobbin_tap_times.push_back(now);
  // The tap just added has an age of 0 and stays; one exactly WOBBIN_TEASE_WINDOW_MS old still
  // counts. What is left is the number of taps in the window.
  std::erase_if(_wobbin_tap_times, [now](int64_t t) { return now - t > WOBBIN_TEASE_WINDOW_MS; });
  if (static_cast<int>(_wobbin_tap_times.size()) >= WOBBIN_TEASE_TAPS) {
    // Cleared, so the next outburst again needs the full number of taps.
    _wobbin_tap_times.clear();
    w->play_sequence({{"surprised", 0.1, 0.6}, {"angry", 0.25, 1.4}, {"sad", 0.3, 0.8}});
    wobbin_clicked.emit();
    return;
  }
  static const ReactionStep kReactions[] = {{"jump", 0.2, 1.15}, {"happy", 0.2, 1.3}, {"laugh", 0.2, 1.4},
                                            {"love", 0.3, 1.4},  {"wave", 0.2, 1.6},  {"surprised", 0.15, 0.9}};
  int i = static_cast<int>(engine::rng().randi_range(0, 5));
  // Keeps the same reaction from coming twice running: a repeat moves on to the next, and from 5
  // to (5 + 1) % 6 = 0. The 5 above and the 6 here follow the length of kReactions and must change
  // with it.
  if (i == _wobbin_last_reaction) i = (i + 1) % 6;
  _wobbin_last_reaction = i;
  w->play_sequence({kReactions[i]});
  wobbin_clicked.emit();
}

void mainmenu::setup_exit_menu() {
  _exit_menu = find_child_as<Control>("ExitMenu");
  if (!_exit_menu) return;
  // Searched below the exit menu, since the account panel has a "Return" of its own.
  if (auto* stay = _exit_menu->find_child_as<engine::BaseButton>("Return")) {
    stay->pressed.connect(this, [this] { _hide_exit_menu(); });
  }
  if (auto* leave = _exit_menu->find_child_as<engine::BaseButton>("Exit")) {
    leave->pressed.connect(this, [this] { _on_exit_pressed(); });
  }
}

void mainmenu::_on_exit_pressed() {
  // The exit event and the end of the session have to be handed over while the app still runs;
  // quit() is last.
  if (auto* analytics = singleton<Analytics>(this, ANALYTICS_NAME)) analytics->on_app_exit("exit_menu");
  if (auto* manager = singleton<GameManager>(this, GAME_MANAGER)) manager->end_session(SessionTracker::REASON_EXIT_MENU);
  // Quitting here skips the close notice that would save: write what is pending now, or
  // a volume changed in the last moments and the core state are lost.
  if (auto* global = singleton<Global>(this, GLOBAL)) {
    global->flush_audio_settings();
    global->save_data();
  }
  if (tree()) tree()->quit();
}

void mainmenu::setup_buttons() {
  auto* global = singleton<Global>(this, GLOBAL);
  // hover_press is off for the two play buttons, which get no such effect from Global.
  struct Entry {
    const char* name;
    void (mainmenu::*handler)();
    bool hover_press;
  };
  const Entry entries[] = {
      {"AccontButton", &mainmenu::_on_account_pressed, true},
      {"StartGameButton", &mainmenu::_on_levels_pressed, false},
      {"EndlessButton", &mainmenu::_on_endless_pressed, false},
      {"SettingsButton", &mainmenu::_on_settings_pressed, true},
      {"AchievementsButton", &mainmenu::_on_achievements_pressed, true},
      {"LeaderBoardButton", &mainmenu::_on_leaderboard_pressed, true},
  };
  for (const Entry& e : entries) {
    auto* button = find_child_as<engine::BaseButton>(e.name);
    if (!button) {
      if (std::string(e.name) == "LeaderBoardButton") {
        engine::log::warn("[MainMenu] MarginContainer/LeaderBoardButton پیدا نشد — صحنه را ذخیره کن");
      }
      continue;
    }
    button->set_mouse_filter(MouseFilter::Stop);
    // set_background_enabled() works on this list: what is added here is switched off while a
    // panel is open.
    _background_nodes.push_back(button);
    if (e.hover_press && global) global->add_button_hover_press(button);
    // The member pointer is copied into the lambda because `entries` is gone once this method
    // returns.
    button->pressed.connect(this, [this, handler = e.handler] { (this->*handler)(); });
  }
}

void mainmenu::setup_settings_panel() {
  auto* global = singleton<Global>(this, GLOBAL);
  _settings_panel = find_child_as<Control>("Panel");
  if (!_settings_panel) return;
  _settings_panel->hide();
  _settings_panel->set_scale({0, 0});
  if (auto* close = _settings_panel->find_child_as<engine::BaseButton>("CloseButton")) {
    close->pressed.connect(this, [this] { _close_settings(); });
    if (global) global->add_button_animation(close);
  }
  auto* music_row = _settings_panel->find_child("MusicRow");
  auto* sfx_row = _settings_panel->find_child("SFXRow");
  _music_toggle = first_child_of<engine::TextureButton>(music_row);
  _music_slider = first_child_of<engine::HSlider>(music_row);
  _sfx_toggle = first_child_of<engine::TextureButton>(sfx_row);
  _sfx_slider = first_child_of<engine::HSlider>(sfx_row);

  const struct {
    engine::TextureButton* toggle;
    engine::HSlider* slider;
    void (mainmenu::*changed)(double);
  } rows[] = {{_music_toggle, _music_slider, &mainmenu::_on_music_slider_changed},
              {_sfx_toggle, _sfx_slider, &mainmenu::_on_sfx_slider_changed}};
  for (const auto& row : rows) {
    if (!row.toggle || !row.slider) continue;
    if (global) {
      global->add_button_animation(row.toggle);
      row.toggle->pressed.connect(this, [global, toggle = row.toggle, slider = row.slider] {
        global->toggle_sound_button(toggle, slider);
      });
      global->update_sound_icon(row.toggle, row.slider);
    }
    row.slider->value_changed.connect(this, [this, changed = row.changed](double v) { (this->*changed)(v); });
    // A drag can change the value many times, each change passing through save_audio_settings();
    // the end of the drag is the moment to write out what is still pending.
    row.slider->drag_ended.connect(this, [global](bool) {
      if (global) global->flush_audio_settings();
    });
  }
  // Last, so this first setting runs the handlers wherever a slider moves.
  if (global) {
    global->sync_sound_sliders(_music_slider, _sfx_slider);
    global->update_sound_icon(_music_toggle, _music_slider);
    global->update_sound_icon(_sfx_toggle, _sfx_slider);
  }
}

void mainmenu::setup_account_panel() {
  auto* global = singleton<Global>(this, GLOBAL);
  _account_panel = find_child_as<Control>("AccountPanel");
  if (!_account_panel) return;
  _account_panel->hide();
  _account_panel->set_scale({0, 0});
  if (auto* back = _account_panel->find_child_as<engine::BaseButton>("Return")) {
    back->pressed.connect(this, [this] { _close_account(); });
    if (global) global->add_button_animation(back);
  }
  // The press of this button is connected in setup_account(); here it gets its effect. The
  // referral button is the other way round: connected here, animated at the first opening in
  // _on_account_pressed().
  if (auto* manage = _account_panel->find_child_as<engine::BaseButton>("ManageAccountButton"); manage && global) {
    global->add_button_hover_press(manage);
  }
  if (auto* referral = _account_panel->find_child_as<engine::BaseButton>("Referral")) {
    referral->pressed.connect(this, [this] { start(_on_referral_pressed()); });
  }
}

void mainmenu::setup_overlay() {
  _overlay = find_child_as<Control>("OverLay");
  if (!_overlay) {
    engine::log::warn("[MainMenu] OverLay node not found — settings overlay will not display");
    return;
  }
  _overlay->hide();
  // Ignores the pointer until show_overlay_under() sets it to Stop; a press then closes the panel
  // that is open.
  _overlay->set_mouse_filter(MouseFilter::Ignore);
  _overlay->gui_input.connect(this, [this](engine::InputEvent& e) {
    if (e.is_pointer_press()) _on_overlay_clicked();
  });
}

void mainmenu::_update_best_score_display() {
  auto* global = singleton<Global>(this, GLOBAL);
  if (_best_score_label && global) _best_score_label->set_text(std::to_string(global->player_score));
}

void mainmenu::_update_coin_display() {
  auto* global = singleton<Global>(this, GLOBAL);
  if (_coin_label && global) _coin_label->set_text(std::to_string(global->coins));
}

// ---- play buttons ----

void mainmenu::_on_levels_pressed() { start(_leave_for(GameMode::level)); }

void mainmenu::_on_endless_pressed() { start(_leave_for(GameMode::endless)); }

engine::Task<void> mainmenu::_leave_for(GameMode mode) {
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_button_press_sound();
  // The sound above plays for each press, but a second press during the jump ends here instead of
  // starting another departure.
  if (_is_navigating) co_return;
  if (auto* tutorial = singleton<WobbinOnboarding>(this, WOBBIN_ONBOARDING_NAME)) tutorial->mode_selected(std::string(to_text(mode)));
  if (auto* cups = singleton<AchievementManager>(this, ACHIEVEMENTS_NAME)) cups->grant_score_coin_cups_silent();
  // Set before the first wait, since the buttons stay live during the jump. It also shuts out taps
  // on Wobbin and a greeting still due.
  _is_navigating = true;
  if (auto* levels = singleton<LevelManager>(this, LEVELMANAGER_NAME)) {
    // The mode is in place before the screen changes. For endless play the level number goes to 0,
    // so none is left over from level play.
    levels->game_mode = mode;
    if (mode == GameMode::endless) levels->current_level_number = 0;
  }
  co_await _wobbin_jump_before_leave();
  co_await engine::next_frame();
  auto* cache = singleton<SceneSwitch>(this, SCENE_CACHE);
  if (!cache) co_return;
  if (mode == GameMode::level) {
    cache->go_to_level_select();
  } else {
    cache->go_to_game();
  }
}

engine::Task<void> mainmenu::_wobbin_jump_before_leave() {
  Wobbin* w = wobbin();
  if (!w) co_return;
  engine::Ref<engine::Node> ref = w->handle();
  if (w->is_sleeping()) {
    w->wake_up();
    co_await engine::wait_seconds(0.25);
    // He may have gone in the wait.
    w = dynamic_cast<Wobbin*>(ref.get());
    if (!w) co_return;
  }
  // _leave_for() waits for this jump to end before it changes the screen; in a menu without Wobbin
  // it goes on without one.
  co_await w->play_and_wait("jump", WOBBIN_LEAVE_SPEED, 0.15);
}

void mainmenu::_on_achievements_pressed() {
  if (auto* cache = singleton<SceneSwitch>(this, SCENE_CACHE)) cache->go_to_achievements();
}

void mainmenu::_on_leaderboard_pressed() {
  if (auto* cache = singleton<SceneSwitch>(this, SCENE_CACHE)) cache->go_to_leaderboard();
}

// ---- panels ----

bool mainmenu::_is_any_menu_panel_open() const {
  // A panel that is shrinking away is still visible and counts as open until its tween ends, so
  // taps on Wobbin are ignored that long too.
  for (const Control* p : {_settings_panel, _account_panel, _exit_menu}) {
    if (p && p->is_visible()) return true;
  }
  return false;
}

void mainmenu::set_background_enabled(bool enabled) {
  if (auto* global = singleton<Global>(this, GLOBAL)) global->disable_background_nodes(_background_nodes, !enabled);
}

void mainmenu::show_overlay_under(Control* panel) {
  if (!_overlay) return;
  if (panel && _overlay->parent() == panel->parent() && panel->parent()) {
    const int from = _overlay->index_in_parent();
    const int at = panel->index_in_parent();
    // move_child() counts places with the overlay already taken out. With the overlay at 3 and the
    // panel at 6, the panel slips to 5, so the target is 6 - 1 = 5 and the panel ends at 6, right
    // above. With the overlay at 6 and the panel at 4, nothing below the panel moves and the
    // target is 4.
    panel->parent()->move_child(_overlay, from < at ? at - 1 : at);
  }
  // A fade-out still running would hide the overlay at its end, just after it was shown again.
  if (overlay_tween_) overlay_tween_->kill();
  _overlay->show();
  _overlay->set_opacity(0.0);
  _overlay->set_mouse_filter(MouseFilter::Stop);
  overlay_tween_ = _overlay->create_tween();
  overlay_tween_->tween_property(engine::prop::opacity(*_overlay), 1.0, 0.25)
      .set_trans(engine::Trans::Quad)
      .set_ease(engine::Ease::Out);
}

void mainmenu::hide_overlay() {
  if (!_overlay) return;
  if (overlay_tween_) overlay_tween_->kill();
  // At once, not after the fade: a press during those 0.25 s goes past the overlay.
  _overlay->set_mouse_filter(MouseFilter::Ignore);
  overlay_tween_ = _overlay->create_tween();
  overlay_tween_->tween_property(engine::prop::opacity(*_overlay), 0.0, 0.25)
      .set_trans(engine::Trans::Quad)
      .set_ease(engine::Ease::In);
  overlay_tween_->tween_callback([overlay = _overlay] { overlay->hide(); });
}

void mainmenu::pop_in(Control* panel) {
  // Takes back a pending close: the callback in shrink_away() hides the panel only if it still
  // stands in this list.
  std::erase(closing_, panel);
  panel->show();
  // The pivot in the middle makes the panel grow from its centre instead of from a corner.
  panel->set_pivot_offset(panel->size() * 0.5);
  panel->set_scale({0, 0});
  panel->set_opacity(1.0);
  auto tween = panel->create_tween();
  tween->tween_property(engine::prop::scale(*panel), Vec2{1, 1}, 0.3)
      .set_trans(engine::Trans::Back)
      .set_ease(engine::Ease::Out);
}

void mainmenu::shrink_away(Control* panel, const char* analytics_name) {
  if (!panel || !panel->is_visible()) return;
  // The panel stays visible while it shrinks, so a second close within the 0.25 s has to be caught
  // here, or it would report to analytics and play the sound twice.
  if (std::find(closing_.begin(), closing_.end(), panel) != closing_.end()) return;
  closing_.push_back(panel);
  if (auto* analytics = singleton<Analytics>(this, ANALYTICS_NAME)) analytics->close_panel(analytics_name);
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_menu_close_sound();
  hide_overlay();
  panel->set_pivot_offset(panel->size() * 0.5);
  auto tween = panel->create_tween();
  tween->tween_property(engine::prop::scale(*panel), Vec2{0, 0}, 0.25)
      .set_trans(engine::Trans::Back)
      .set_ease(engine::Ease::In);
  tween->tween_callback([this, panel] {
    if (std::find(closing_.begin(), closing_.end(), panel) == closing_.end()) return;  // reopened meanwhile
    std::erase(closing_, panel);
    panel->hide();
    // The buttons behind come back when the panel has gone, not when the close begins.
    set_background_enabled(true);
  });
}

bool mainmenu::open_menu_panel(Control* panel, const char* analytics_name) {
  // The sound comes even without a panel; false then tells the caller not to call pop_in(), which
  // needs one.
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_menu_open_sound();
  if (!panel) return false;
  if (auto* analytics = singleton<Analytics>(this, ANALYTICS_NAME)) analytics->open_panel(analytics_name);
  show_overlay_under(panel);
  set_background_enabled(false);
  return true;
}

void mainmenu::_on_settings_pressed() {
  if (!open_menu_panel(_settings_panel, "settings")) return;
  if (auto* global = singleton<Global>(this, GLOBAL)) global->sync_sound_sliders(_music_slider, _sfx_slider);
  pop_in(_settings_panel);
}

void mainmenu::_close_settings() { shrink_away(_settings_panel, "settings"); }

void mainmenu::_on_account_pressed() {
  _update_account_profile();
  // The flag lets the animation be added at the first opening and not again at later ones.
  if (!_referral_animated && _account_panel) {
    if (auto* referral = _account_panel->find_child_as<engine::BaseButton>("Referral")) {
      _referral_animated = true;
      if (auto* global = singleton<Global>(this, GLOBAL)) global->add_button_animation(referral);
    }
  }
  if (!open_menu_panel(_account_panel, "account")) return;
  pop_in(_account_panel);
}

void mainmenu::_close_account() { shrink_away(_account_panel, "account"); }

void mainmenu::_show_exit_menu() {
  if (!_exit_menu) return;
  _exit_menu->show();
  // This panel fades in where the other two grow, so it uses neither pop_in() nor closing_.
  _exit_menu->set_opacity(0.0);
  if (auto* analytics = singleton<Analytics>(this, ANALYTICS_NAME)) analytics->open_panel("exit_menu");
  set_background_enabled(false);
  show_overlay_under(_exit_menu);
  auto tween = _exit_menu->create_tween();
  tween->tween_property(engine::prop::opacity(*_exit_menu), 1.0, 0.25);
}

void mainmenu::_hide_exit_menu() {
  if (!_exit_menu) return;
  _exit_menu->hide();
  if (auto* analytics = singleton<Analytics>(this, ANALYTICS_NAME)) analytics->close_panel("exit_menu", "stayed");
  set_background_enabled(true);
  hide_overlay();
}

void mainmenu::_on_overlay_clicked() {
  // The first visible panel in this order closes, one for each press.
  if (_settings_panel && _settings_panel->is_visible()) {
    _close_settings();
  } else if (_account_panel && _account_panel->is_visible()) {
    _close_account();
  } else if (_exit_menu && _exit_menu->is_visible()) {
    _hide_exit_menu();
  }
}

void mainmenu::_on_music_slider_changed(double value) {
  // Runs while the slider moves and also when code sets it. The volume is applied in decibels,
  // whereas analytics gets the slider's value as a whole number: 49.6 is reported as 50.
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->set_music_volume(Global::slider_to_db(value));
  if (auto* analytics = singleton<Analytics>(this, ANALYTICS_NAME)) {
    analytics->setting_changed("music_volume", std::llround(value), "main_menu");
  }
  if (auto* global = singleton<Global>(this, GLOBAL)) {
    global->save_audio_settings();
    global->update_sound_icon(_music_toggle, _music_slider);
  }
}

void mainmenu::_on_sfx_slider_changed(double value) {
  // The same steps as for the music, in the same order; a change to one handler belongs in the
  // other.
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->set_sfx_volume(Global::slider_to_db(value));
  if (auto* analytics = singleton<Analytics>(this, ANALYTICS_NAME)) {
    analytics->setting_changed("sfx_volume", std::llround(value), "main_menu");
  }
  if (auto* global = singleton<Global>(this, GLOBAL)) {
    global->save_audio_settings();
    global->update_sound_icon(_sfx_toggle, _sfx_slider);
  }
}

// ---- back key and mascot taps ----

void mainmenu::_handle_back_in_menu() {
  // The tutorial is asked first, then the newest dialog, then an open panel; with none of them the
  // press opens the exit menu. What takes the press ends the search, so one press does one thing.
  if (auto* tutorial = singleton<WobbinOnboarding>(this, WOBBIN_ONBOARDING_NAME); tutorial && tutorial->consume_back()) {
    return;
  }
  if (tree()) {
    // The newest dialog takes the press, whatever its kind; one without the interface
    // still keeps it from the panels beneath.
    if (engine::Node* dialog = tree()->last_in_group(ModalBack::GROUP)) {
      if (auto* modal = dynamic_cast<ModalBack*>(dialog)) modal->handle_back();
      return;
    }
  }
  if (_settings_panel && _settings_panel->is_visible()) {
    _close_settings();
  } else if (_account_panel && _account_panel->is_visible()) {
    _close_account();
  } else if (_exit_menu && _exit_menu->is_visible()) {
    // Stays open until Return, Exit or the overlay.
  } else {
    _show_exit_menu();
  }
}

void mainmenu::input(engine::InputEvent& event) {
  if (_is_navigating || !event.is_pointer_press()) return;
  Wobbin* wobbin = this->wobbin();
  if (!wobbin || !wobbin->is_visible_in_tree() || _is_any_menu_panel_open()) return;
  // A press on a button belongs to the button, even where it overlaps Wobbin. Other controls there
  // do not hold the tap back.
  if (auto* router = engine::GuiRouter::find(*tree())) {
    if (dynamic_cast<engine::BaseButton*>(router->control_at(event.position))) return;
  }
  // to_local() undoes the anchor's place and scale, so WOBBIN_HIT_RECT is in his own units, not in
  // screen pixels.
  if (WOBBIN_HIT_RECT.has_point(wobbin->to_local(event.position))) _on_wobbin_clicked();
}

// ---- the account ----

void mainmenu::setup_account() {
  _deeplink = find_child_as<DeepLinkReceiver>(DeepLinkReceiver::NODE_NAME);
  if (_deeplink) {
    // Connected before initialize(), which hands on a held address right away; with the order
    // turned round that login would be lost.
    _deeplink->deeplink_received.connect(this, [this](const DeepLinkUrl& address) { start(_on_deeplink_received(address)); });
    _deeplink->initialize();
  }
  if (auto* manage = find_child_as<engine::BaseButton>("ManageAccountButton")) {
    manage->pressed.connect(this, [this] { _on_manage_account_pressed(); });
  }
}

void mainmenu::_update_account_profile() {
  auto* gm = singleton<GameManager>(this, GAME_MANAGER);
  if (!gm) return;
  if (auto* name = find_child_as<engine::Label>("NameValue")) {
    // The guest name also stands in for an account whose name is still empty.
    name->set_text(!gm->is_guest && !gm->username.empty() ? gm->username : std::string(kGuestName));
  }
  // A guest sees its own name as the id; an account the guest name the device had before.
  if (auto* id = find_child_as<engine::Label>("UserIdValue")) id->set_text(gm->is_guest ? gm->username : gm->guest_username);
  // The manage button's caption is in its picture: ACCOUNT_BUTTON_TEXT_* have nowhere to go.
}

void mainmenu::_on_avatar_updated(const std::shared_ptr<engine::Texture>& texture) {
  if (texture) {
    engine::log::infof("[Avatar] menu: picture of %dx%d", texture->pixel_size().x, texture->pixel_size().y);
  } else {
    engine::log::info("[Avatar] menu: no picture");
  }
  engine::Node* frame = find_child("AvatarFrame");
  auto* avatar = frame ? frame->find_child_as<engine::Panel>("avatar") : nullptr;
  if (!avatar) {
    engine::log::warn("[Avatar] avatar_frame node NOT FOUND");
    return;
  }
  engine::AvatarStyle* style = avatar->avatar_style();
  if (!style) {
    engine::log::warn("[Avatar] avatar_frame has no avatar style");
    return;
  }
  style->texture = texture;
  // A null texture clears the frame: with draw_center off the ring's own silhouette shows again.
  style->draw_center = texture != nullptr;
  engine::log::info(texture ? "[Avatar] menu: shown in the frame" : "[Avatar] menu: frame cleared");
}

engine::Task<void> mainmenu::_sync_profile_from_server() {
  auto* gm = singleton<GameManager>(this, GAME_MANAGER);
  auto* api = singleton<Api>(this, API_NAME);
  if (!api || (gm && gm->is_syncing_account)) co_return;
  // Asked after each of the two server waits. The menu may have left by then, or an account switch
  // may have begun, and the answer could then belong to the player before it.
  auto stopped = [this, gm] { return !is_inside_tree() || (gm && gm->is_syncing_account); };

  const nlohmann::json data = co_await finished_under(api, api->get_player_data());
  if (stopped()) co_return;
  ApiResult avatar = co_await finished_under(api, api->get_player_avatar());
  if (stopped()) co_return;
  // The download belongs to the avatar cache and goes on if the menu leaves.
  if (auto* global = singleton<Global>(this, GLOBAL)) global->start(global->apply_avatar_response(avatar.dict));

  const std::string name = data.is_object() ? engine::json_text(data, "username") : std::string();
  // The texts "null" and "<null>" count as no name; passed on, they would be shown as the
  // player's.
  if (gm && !name.empty() && name != "null" && name != "<null>") {
    gm->sync_username_from_server(name);
    _update_account_profile();
  }
  // Done without a usable name too, since the score and coins do not depend on it.
  _update_best_score_display();
  _update_coin_display();
}

void mainmenu::_on_manage_account_pressed() {
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_button_press_sound();
  auto* gm = singleton<GameManager>(this, GAME_MANAGER);
  // The flag covers the save before the page opens, when a second press would start a second flow.
  // An account switch already under way blocks the button as well.
  if (_account_flow_busy || (gm && gm->is_syncing_account)) return;
  _account_flow_busy = true;
  start(_manage_account_flow());
}

engine::Task<void> mainmenu::_manage_account_flow() {
  auto* api = singleton<Api>(this, API_NAME);
  // The save gets at most ACCOUNT_PUSH_TIMEOUT. When it takes longer the flow goes on to the page,
  // while the push itself continues under the Api.
  const BusyResult saved = co_await BusyOverlay::run(
      this, [api] { return push_before_account_page(api); }, kSavingBeforeAccount, ACCOUNT_PUSH_TIMEOUT, 0.5);
  if (saved.timed_out) engine::log::warn(kPushLate);
  _account_flow_busy = false;
  if (!is_inside_tree()) co_return;
  auto* gm = singleton<GameManager>(this, GAME_MANAGER);
  co_await _open_web_panel(!gm || gm->is_guest ? ACCOUNT_BUTTON_TEXT_GUEST : ACCOUNT_BUTTON_TEXT_USER);
}

engine::Task<void> mainmenu::_open_web_panel(std::string title) {
  // The callable may be empty, and that counts as no web view. The login then happens in the
  // browser, after the player has agreed to leave the app.
  if (!(web_view_available && web_view_available())) {
    const bool go = co_await LeaveAppConfirm::ask(this, kBrowserTitle, kBrowserMessage, kBrowserConfirm);
    if (go && is_inside_tree()) _openLink();
    co_return;
  }
  // The handle leads to the login panel while one lives, so no second one opens on top of it.
  if (_login_panel.get()) co_return;
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_button_press_sound();
  if (_account_panel && _account_panel->is_visible()) _close_account();

  _web_callback_received = false;
  // Owns the panel until add_child() takes it, so an early return below frees it. A template that
  // does not load leaves this null and ends in the same error as one of the wrong type.
  std::unique_ptr<engine::Node> made;
  if (auto scene = engine::SceneTemplates::shared().load(LoginPanel::TEMPLATE_PATH)) made = scene->instantiate();
  auto* panel = dynamic_cast<LoginPanel*>(made.get());
  if (!panel) {
    engine::log::error(std::string("[MainMenu] the template '") + LoginPanel::TEMPLATE_PATH + "' is not a login panel");
    co_return;
  }
  // Asks for a new auth state as well, so it comes after the template has given a real panel.
  std::string address = _build_login_url();
  if (address.empty()) co_return;
  // The title, the address and the connections are in place before add_child(), so they hold from
  // the panel's first moment in the tree.
  panel->title_text = std::move(title);
  panel->start_url = std::move(address);
  panel->callback_received.connect(this, [this](const std::string& url) { _on_web_callback(url); });
  panel->open_in_browser_requested.connect(this, [this] { _on_open_in_browser_requested(); });
  panel->closed.connect(this, [this] { _on_web_panel_closed(); });
  _login_panel = panel->handle();
  add_child(std::move(made));
  if (auto* analytics = singleton<Analytics>(this, ANALYTICS_NAME)) analytics->open_panel("login");
}

void mainmenu::_on_web_callback(const std::string& url) {
  // Tells _on_web_panel_closed() that the page has answered: the task started here brings the
  // profile up to date, so the sync on closing is left out.
  _web_callback_received = true;
  start(_on_deeplink_received(_to_deeplink_url(url)));
}

void mainmenu::_on_open_in_browser_requested() {
  // No callback has come yet, but the login goes on in the browser, so closing the panel is not to
  // start a sync.
  _web_callback_received = true;
  _openLink();
}

void mainmenu::_on_web_panel_closed() {
  // With the handle empty a new panel can open. A panel closed without an answer may still have
  // changed the profile on its page, so the profile is fetched again.
  _login_panel = {};
  if (!_web_callback_received && is_inside_tree()) start(_sync_profile_from_server());
}

std::string mainmenu::_build_login_url() {
  auto* gm = singleton<GameManager>(this, GAME_MANAGER);
  const std::string base = gm ? gm->web_base() : std::string();
  // An empty return means that no page is to open; _open_web_panel() and _openLink() both test for
  // it.
  if (base.empty() || !GameManager::allowed_api_base(base)) {
    // Not the address: like the server's, it may carry a user name and password.
    engine::log::warn("[MainMenu] no web host for the login page (WOBBIN_WEB_BASE, else the server's base), or one "
                      "neither https nor plain http to this machine: the page does not open");
    return {};
  }
  auto* auth = singleton<AuthManager>(this, AuthManager::NAME);
  // A new state is asked for with each address. _on_deeplink_received() compares the one a
  // callback brings with the one AuthManager holds as pending.
  const std::string state = auth ? auth->new_auth_state() : std::string();
  auto* global = singleton<Global>(this, GLOBAL);
  return login_page_url(base, game_name, GameManager::os_device_id(), state, global ? global->player_username : "");
}

void mainmenu::_openLink() {
  const std::string address = _build_login_url();
  if (address.empty()) return;
  auto* opener = singleton<engine::UrlOpener>(this, engine::UrlOpener::URL_OPENER_NAME);
  if (!opener) {
    engine::log::warn("[MainMenu] no way to open the browser here: the login page does not open");
    return;
  }
  opener->open(address);
}

// The address is taken by value, because the caller's copy may be gone when the task goes on after
// a wait.
engine::Task<void> mainmenu::_on_deeplink_received(DeepLinkUrl address) {
  const DeepLinkParams link = read_deeplink_params(address);
  const uint64_t ms = tree() ? tree()->ticks_msec() : 0;
  engine::log::info("=== DEEP LINK RECEIVED === | ms=" + std::to_string(ms));
  // Never the token itself, nor the address that carries it.
  engine::log::info("[MainMenu] deep link react=\"" + link.react + "\" username=\"" + link.username +
                    "\" token_length=" + std::to_string(link.token.size()));

  auto* auth = singleton<AuthManager>(this, AuthManager::NAME);
  auto* gm = singleton<GameManager>(this, GAME_MANAGER);
  auto* api = singleton<Api>(this, API_NAME);
  auto* global = singleton<Global>(this, GLOBAL);
  const std::string pending = auth ? auth->pending_auth_state : std::string();
  // Two empty states do not count as a match, so a callback that comes when no login is pending is
  // refused. Without an AuthManager `pending` is empty, so a true state_ok also means that `auth`
  // is not null; the lines that clear the pending state rely on this.
  const bool state_ok = !link.state.empty() && !pending.empty() && link.state == pending;

  if (link.react == "logout") {
    if (!state_ok) {
      engine::log::warn(kStateMismatch);
      co_return;
    }
    auth->pending_auth_state.clear();
    // Runs on under the Api even if the menu leaves; the screen's part, the fresh profile, is then
    // dropped.
    if (api) co_await finished_under(api, api->logout());
    if (!is_inside_tree()) co_return;
    co_await _sync_profile_from_server();
    if (!is_inside_tree()) co_return;
    _update_account_profile();
    co_return;
  }
  // A logout needs neither value, so this test comes after it. It returns before the pending state
  // is cleared, so a complete callback can still follow.
  if (link.token.empty() || link.username.empty()) co_return;
  if (!state_ok) {
    engine::log::warn(kStateMismatch);
    co_return;
  }
  // Before anything waits: the same callback delivered again now fails the check.
  auth->pending_auth_state.clear();

  if (link.react.empty()) {
    // An empty react is a registration, which is for a guest; an active account is kept. The
    // pending state is already used up here, so another try needs a new login address.
    if (gm && !gm->is_guest) {
      engine::log::warn("[MainMenu] register callback ignored while an account is active");
      co_return;
    }
    if (api) co_await finished_under(api, api->sync_account_session(link.token, link.username, false));
  } else if (link.react == "log" || link.react == "login") {
    // Unsaved coins and tool uses of the account still held reach the server first.
    if (api && global && gm && global->local_currency_tools_dirty && gm->is_logged_in()) {
      co_await finished_under(api, api->push_player_state_now());
    }
    if (api) co_await finished_under(api, api->sync_account_session(link.token, link.username, true));
  } else {
    // Any other react changes no account, though the pending state has been spent.
    engine::log::warn("[MainMenu] unsupported callback react ignored: " + link.react);
    co_return;
  }
  // The account call has ended under the Api by now; the display alone is left out when the menu
  // has gone.
  if (!is_inside_tree()) co_return;
  _update_account_profile();
  _update_coin_display();
  _update_best_score_display();
}

}  // namespace wobbin
