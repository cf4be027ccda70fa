#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/core/timer.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/base_button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "src/board/board_hud.h"
#include "src/core/level_record.h"

namespace wobbin {

class TileMap;

// The level HUD, the layer `HUDL` of the game screen: the top bar with the moves or time
// left, the progress bar with its stars and thresholds, the score against the goal, the
// tool bar, the dimming overlay and the intro that opens every level. It is the board's
// HUD in a level run: the board's labels and count-ups go through an EndlessHud bound to
// this layer's like-named elements, and the level-only displays are its own.
//
// It only displays; the board feeds it. At a level start it forgets the resource value it
// last showed (a new run's first refresh gives no heartbeat) and at every new game the bar
// goes back to 0.
class HUDLevel : public engine::CanvasLayer, public BoardHud {
 public:
  static constexpr const char* NAME = "HUDL";
  static constexpr double INTRO_HOLD_TIME = 4.5;
  static constexpr double INTRO_MIN_SHOW = 0.6;
  static constexpr double INTRO_STAGGER_STEP = 0.18;
  static constexpr double PROGRESS_COALESCE = 0.05;

  HUDLevel();
  ~HUDLevel() override;

  // --- BoardHud: the board's labels, through the binding of the like-named elements ---
  void bind() override;
  void reset() override;
  void wire_controls() override {}
  void show_mode() override;
  void show_run_heading(const std::string& level_number, const std::string& target) override;
  void reset_shown_score() override;
  void show_zero_score() override;
  void update_best_score_label() override;
  void update_coin_label() override;
  void animate_score_to(int new_score, double duration) override;
  void animate_coin_to(int64_t new_coins, double duration) override;
  void animate_over_panel_labels(int final_score, int record_before_game, double duration) override;
  void update_timer_label() override;
  void update_objective_label() override;
  void update_resource_label() override;
  LevelHudHooks* level_hooks() const override { return const_cast<HUDLevel*>(this); }

  // --- The level displays and panels the board asks for ---
  bool show_win(int score, int level_number, int stars) override;
  bool show_game_over(int score, int level_number, int best_score) override;
  bool close_game_over_for_revive(double duration) override;
  bool open_buy_tool_popup(Tool tool, int64_t coins) override;
  bool update_resource_label(double time_remaining, int move_count, int max_moves,
                             WinCondition win_condition) override;
  bool update_progress(int score, int target_score) override;
  bool update_score_display(int current, int max_score) override;
  bool progress_target(engine::Vec2& out) const override;
  bool pulse_progress() override;

  // --- Intro ---
  void _on_game_ready() {}
  // Plays the intro, then lets the board run; ends when the intro has closed.
  engine::Task<void> show_intro(LevelRecord level_data);
  // The intro closed; never sent when the screen is left during it.
  engine::Signal<> intro_finished;
  // The game screen's start of the intro, which it does not wait for.
  bool start_intro(const LevelRecord& level_data) override {
    engine::start_task(this, show_intro(level_data));
    return true;
  }
  engine::Signal<>* intro_end() override { return &intro_finished; }
  bool is_menu_open() const override;
  void _request_intro_skip();
  void _on_intro_panel_gui_input(engine::InputEvent& event);
  std::vector<engine::CanvasItem*> _get_intro_stagger_nodes() const;
  void _setup_intro_level_badge(const LevelRecord& level_data);
  bool intro_playing() const { return intro_playing_; }

  // --- Progress, stars, resource ---
  void pulse_progress_slider();
  engine::Vec2 get_progress_target_global_pos() const;
  void _update_star_thresholds(int target_score);
  void _start_continuous_pulse();
  void _stop_continuous_pulse();
  bool continuous_pulse_running() const { return _continuous_pulse_tween != nullptr; }
  double _previous_resource_value = -1.0;
  double _pending_target_percent = 0.0;

  // --- The panels' ways (the buttons of the menu and the end panels) ---
  void _on_menu_pressed();
  void _on_resume_pressed();
  void _on_retry_pressed();
  void _on_next_pressed();
  void _on_back_to_map_pressed();

  // The board it plays over, or null; its root element `Control`.
  TileMap* tile_map() const;
  engine::Control* root() const { return root_.get(); }
  // The controls every panel disables while it is open (present ones, in order).
  const std::vector<engine::Control*>& background_nodes() const { return _background_nodes; }

 protected:
  void ready() override;

 private:
  struct Elements;

  void _find_elements();
  engine::Task<void> _set_up();
  void _connect(engine::BaseButton* button, std::function<void()> callback);
  void _connect_board_events(TileMap& board);
  void _setup_sound_controls();
  void _apply_progress_update();
  // A progress update still waiting for its timer is shown now.
  void _flush_progress_update();
  void _update_stars(double target_percent);
  // The grow of a newly lit star; it rests at 1.3 after.
  std::shared_ptr<engine::Tween> _pulse_star(engine::Control* star);
  void _pulse_time_threshold();
  void _pulse_move_threshold(int level);

  engine::Ref<engine::Control> root_;
  engine::Ref<engine::Node> tile_map_;
  std::unique_ptr<Elements> e_;
  // The board's labels and count-ups, bound to this layer's elements.
  std::unique_ptr<EndlessHud> board_labels_;
  std::vector<engine::Control*> _background_nodes;
  std::vector<engine::BaseButton*> connected_;

  // Intro.
  bool _intro_skip_requested = false;
  bool _intro_skip_allowed = false;
  bool intro_playing_ = false;
  bool _intro_input_connected = false;
  engine::Ref<engine::Label> _intro_level_badge;

  // Progress.
  engine::Timer* _update_timer = nullptr;
  std::shared_ptr<engine::Tween> _progress_tween;
  std::shared_ptr<engine::Tween> _panel_pulse_tween;
  std::shared_ptr<engine::Tween> _continuous_pulse_tween;
  std::array<std::shared_ptr<engine::Tween>, 3> star_tweens_;
  std::array<bool, 3> star_lit_{};
};

}  // namespace wobbin
