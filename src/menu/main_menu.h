#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/ui/control.h"
#include "src/core/game_types.h"

namespace engine {
class BaseButton;
class HSlider;
class Label;
class TextureButton;
class Tween;
}  // namespace engine

namespace wobbin {

class Wobbin;

// The main menu (the root of "scenes/MainMenu"): the best score and coins, the two play
// buttons, the trophy and leaderboard buttons, the settings panel with its volume
// sliders, the account panel, the exit menu and the back key. A fresh instance is made
// on every entry, so each field starts from its default.
//
// Elements are found by name and a missing one is skipped. While a panel is open the
// background buttons take no touches; a tap on the dim overlay closes what it lies under.
class mainmenu : public engine::Control {
 public:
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

  std::shared_ptr<engine::Tween> overlay_tween_;
  // Panels whose shrink-away runs, so a second close in that time changes nothing.
  std::vector<engine::Control*> closing_;
};

}  // namespace wobbin
