#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/render/texture.h"
#include "engine/ui/control.h"
#include "src/core/game_types.h"
#include "src/menu/deep_link_params.h"

namespace engine {
class BaseButton;
class HSlider;
class Label;
class TextureButton;
class Tween;
}  // namespace engine

namespace wobbin {

class DeepLinkReceiver;
class Wobbin;

// The main menu (the root of "scenes/MainMenu"): the best score and coins, the two play
// buttons, the trophy and leaderboard buttons, the settings panel with its volume
// sliders, the account panel, the exit menu and the back key. A fresh instance is made
// on every entry, so each field starts from its default.
//
// Elements are found by name and a missing one is skipped. While a panel is open the
// background buttons take no touches; a tap on the dim overlay closes what it lies under.
//
// The account panel shows who plays. Its manage button saves the state and opens the login
// page; the page comes back through a callback address that carries the state the page was
// opened with, so only the last page the menu opened can log in (or out).
class mainmenu : public engine::Control {
 public:
  static constexpr const char* game_name = "wobbin";
  static constexpr double ACCOUNT_PUSH_TIMEOUT = 8.0;
  // The manage button's caption (drawn in its picture) and the login panel's title: empty,
  // so the panel shows its own.
  static constexpr const char* ACCOUNT_BUTTON_TEXT_GUEST = "";
  static constexpr const char* ACCOUNT_BUTTON_TEXT_USER = "";

  static constexpr const char* WOBBIN_PATH = "WobbinAnchor/Wobbin";
  // The mascot's tap area in its own coordinates; its lower edge lies 10 below its feet.
  static constexpr engine::Rect2 WOBBIN_HIT_RECT{-330, -800, 660, 810};

  // The template's builder: the screen with its named elements, panels hidden.
  static std::unique_ptr<mainmenu> build();

  mainmenu();

  void _handle_back_in_menu();
  bool _is_any_menu_panel_open() const;

  void _on_levels_pressed();
  void _on_endless_pressed();
  void _on_achievements_pressed();
  void _on_leaderboard_pressed();

  void _on_settings_pressed();
  void _close_settings();
  void _on_account_pressed();
  void _close_account();

  void _show_exit_menu();
  void _hide_exit_menu();

  void _update_best_score_display();
  void _update_coin_display();

  // ---- the account ----
  void _update_account_profile();
  void _on_avatar_updated(const std::shared_ptr<engine::Texture>& texture);
  // Pulls the player state and the avatar; stops after each wait when the menu has left
  // or an account switch has begun.
  engine::Task<void> _sync_profile_from_server();
  void _on_manage_account_pressed();
  // The login panel over the menu, or (without an in-app web view) the browser after a
  // confirmation.
  engine::Task<void> _open_web_panel(std::string title);
  // A new login page address, its state now the only one a callback may bring; "" (with a
  // warning) when no usable web host is configured.
  std::string _build_login_url();
  // A new login page in the browser.
  void _openLink();
  static std::string extract_token(const DeepLinkUrl::Query& query) { return extract_param(query, "token"); }
  static std::string extract_username(const DeepLinkUrl::Query& query) { return extract_param(query, "username"); }
  static std::string extract_react(const DeepLinkUrl::Query& query) { return extract_param(query, "react"); }
  static std::string extract_state(const DeepLinkUrl::Query& query) { return extract_param(query, "state"); }
  static DeepLinkUrl _to_deeplink_url(const std::string& raw) { return to_deeplink_url(raw); }
  // A login, registration or logout callback, from the receiver or the login panel.
  engine::Task<void> _on_deeplink_received(DeepLinkUrl address);

  // ---- popups over the menu ----
  // The update popup, then the promotional one: once per run, on the first entry.
  // Both are in this group while they exist, so the tutorial waits until they have gone.
  static constexpr const char* ONBOARDING_BLOCKER_GROUP = "onboarding_blocker";
  void _init_version_panel();
  void _init_promo_popup();
  void _on_promo_scene_requested(const std::string& scene_name);
  // The account panel's invitation: the referral code, a confirm, then the share.
  engine::Task<void> _on_referral_pressed();
  // The tutorial asks to skip every lesson: confirmed here first.
  engine::Task<void> _on_onboarding_skip_requested(std::string via, nlohmann::json info);
  // The last referral answer (`share_link`, `referral_code`), or empty.
  nlohmann::json referrallresult = nlohmann::json::object();
  bool is_onboarding_skip_popup_open() const { return _onboarding_skip_popup_open; }

  // Whether the in-app web view is there; the platform's answer unless a test stands in.
  std::function<bool()> web_view_available;

  bool is_navigating() const { return _is_navigating; }

  static constexpr double WOBBIN_SLEEP_AFTER = 10.0;
  static constexpr double WOBBIN_LEAVE_SPEED = 1.6;
  static constexpr int WOBBIN_TEASE_TAPS = 5;
  static constexpr int64_t WOBBIN_TEASE_WINDOW_MS = 2500;

  // A tap landed on the mascot (after his reaction was chosen).
  engine::Signal<> wobbin_clicked;
  Wobbin* wobbin() const;
  // The local clock the greeting reads; tests set it.
  std::function<std::time_t()> local_clock;

 protected:
  void ready() override;
  void input(engine::InputEvent& event) override;
  void exit_tree() override;

 private:
  engine::Task<void> _leave_for(GameMode mode);
  engine::Task<void> _wobbin_jump_before_leave();
  void _init_wobbin();
  void _on_wobbin_clicked();
  engine::Task<void> _greet_wobbin();
  void _on_exit_pressed();
  void _on_overlay_clicked();
  void _on_music_slider_changed(double value);
  void _on_sfx_slider_changed(double value);
  engine::Task<void> _manage_account_flow();
  void _on_web_callback(const std::string& url);
  void _on_open_in_browser_requested();
  void _on_web_panel_closed();
  void setup_account();

  void setup_buttons();
  void setup_settings_panel();
  void setup_account_panel();
  void setup_overlay();
  void setup_exit_menu();

  // The open rules the settings and account panels share; false without the panel.
  bool open_menu_panel(engine::Control* panel, const char* analytics_name);
  void pop_in(engine::Control* panel);
  void shrink_away(engine::Control* panel, const char* analytics_name);
  void show_overlay_under(engine::Control* panel);
  void hide_overlay();
  void set_background_enabled(bool enabled);

  bool _is_navigating = false;
  std::vector<int64_t> _wobbin_tap_times;
  int _wobbin_last_reaction = -1;
  engine::Control* _settings_panel = nullptr;
  engine::Control* _account_panel = nullptr;
  engine::Control* _overlay = nullptr;
  engine::Control* _exit_menu = nullptr;
  engine::TextureButton* _music_toggle = nullptr;
  engine::TextureButton* _sfx_toggle = nullptr;
  engine::HSlider* _music_slider = nullptr;
  engine::HSlider* _sfx_slider = nullptr;
  engine::Label* _best_score_label = nullptr;
  engine::Label* _coin_label = nullptr;
  // Account, levels, endless, settings, trophies, leaderboard: each only if found.
  std::vector<engine::Control*> _background_nodes;

  // The open login panel; at most one.
  engine::Ref<engine::Node> _login_panel;
  bool _account_flow_busy = false;
  bool _web_callback_received = false;
  bool _referral_animated = false;
  bool _onboarding_skip_popup_open = false;
  DeepLinkReceiver* _deeplink = nullptr;

  std::shared_ptr<engine::Tween> overlay_tween_;
  // Panels whose shrink-away runs, so a second close in that time changes nothing.
  std::vector<engine::Control*> closing_;
};

}  // namespace wobbin
