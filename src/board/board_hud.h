#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/anim/tween.h"
#include "engine/core/node.h"
#include "engine/ui/base_button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "src/board/level_hud_hooks.h"

namespace wobbin {

class TileMap;

// What the board shows on the HUD it plays under: the binding of the HUD's elements at
// set-up, the labels it keeps up to date with their count-ups, and the asks of the level
// HUD in a level run (LevelHudHooks). The board and its other owners talk to the HUD only
// through this. In a level run the level HUD is this interface itself (see BoardHudSlot).
//
// bind() hands the tool buttons to the tool bar and the game-over panel to its flow; the
// elements that several owners drive (the overlay, the coin label, the start button) are
// kept here.
class BoardHud : public LevelHudHooks {
 public:
  ~BoardHud() override = default;
  using LevelHudHooks::update_resource_label;

  // Finds the active HUD's elements; the board's set-up, once.
  virtual void bind() = 0;
  // Hides the start, game-over and intro elements for a new run.
  virtual void reset() = 0;
  // The endless HUD's controls to their handlers (endless set-up only).
  virtual void wire_controls() = 0;
  // The level panels shown for the run's mode and win condition.
  virtual void show_mode() = 0;
  virtual void show_run_heading(const std::string& level_number, const std::string& target) = 0;
  // A new run counts its score from 0; the label reads "0" once its deal is on the tray.
  virtual void reset_shown_score() = 0;
  virtual void show_zero_score() = 0;

  virtual void update_best_score_label() = 0;
  virtual void update_coin_label() = 0;
  virtual void animate_score_to(int new_score, double duration = 0.5) = 0;
  virtual void animate_coin_to(int64_t new_coins, double duration = 0.6) = 0;
  virtual void animate_over_panel_labels(int final_score, int record_before_game, double duration = 0.8) = 0;
  virtual void update_timer_label() = 0;
  virtual void update_objective_label() = 0;
  virtual void update_resource_label() = 0;

  // The level HUD's own displays and panels, when a level HUD is there.
  virtual LevelHudHooks* level_hooks() const = 0;
  // Refreshes the resource label from the run (the level HUD's display in a level run).
  // The four-value form above is the level HUD's own.

  engine::Ref<engine::BaseButton> start_button;
  engine::Ref<engine::Label> coin_label;
  engine::Ref<engine::Control> _overlay;
};

// The board's binding of the endless HUD `HUD`. On a screen whose level layer is not a
// level HUD it binds that layer's like-named elements; the level HUD binds its own
// through one of these and hands the level-only displays to itself.
class EndlessHud final : public BoardHud {
 public:
  explicit EndlessHud(TileMap& board) : board_(board) {}
  EndlessHud(const EndlessHud&) = delete;
  EndlessHud& operator=(const EndlessHud&) = delete;

  void bind() override;
  void reset() override;
  void wire_controls() override;
  void show_mode() override;
  void show_run_heading(const std::string& level_number, const std::string& target) override;
  void reset_shown_score() override { score_display = 0; }
  void show_zero_score() override;

  void update_best_score_label() override;
  void update_coin_label() override;
  void animate_score_to(int new_score, double duration) override;
  void animate_coin_to(int64_t new_coins, double duration) override;
  void animate_over_panel_labels(int final_score, int record_before_game, double duration) override;
  void update_timer_label() override;
  void update_objective_label() override;
  void update_resource_label() override;
  using BoardHud::update_resource_label;

  LevelHudHooks* level_hooks() const override;

  // The values the labels show while they count.
  int score_display = 0;
  int64_t coin_display = 0;
  int best_display = 0;

  // The HUD's own elements, each optional.
  engine::Ref<engine::Label> score_label, best_score_label, resource_label;
  engine::Ref<engine::Control> level_num_panel;
  engine::Ref<engine::Label> level_number_label;
  engine::Ref<engine::Control> target_panel;
  engine::Ref<engine::Label> target_score_label;
  engine::Ref<engine::Control> timer_panel;
  engine::Ref<engine::Label> timer_label;
  engine::Ref<engine::Control> objective_panel;
  engine::Ref<engine::Label> objective_label;
  engine::Ref<engine::Control> points_label_template;
  engine::Ref<engine::BaseButton> over_start_button, over_main_button;
  engine::Ref<engine::Label> over_score_label, over_best_score_label;
  engine::Ref<engine::Control> endless_intro_panel;

 private:
  TileMap& board_;
  std::shared_ptr<engine::Tween> score_tween_;
  std::shared_ptr<engine::Tween> coin_tween_;
  engine::Color timer_label_color_{1, 1, 1, 1};
};

// The HUD the board plays under: its own EndlessHud, or in a level run the level HUD, a
// node of the game screen that lives as long as the board's screen (the slot drops it when
// the node goes).
class BoardHudSlot {
 public:
  explicit BoardHudSlot(std::unique_ptr<BoardHud> own) : own_(std::move(own)) {}
  BoardHudSlot(const BoardHudSlot&) = delete;
  BoardHudSlot& operator=(const BoardHudSlot&) = delete;

  // Plays under `node` when it is a BoardHud; anything else leaves the board's own.
  void use(engine::Node* node) {
    auto* hud = dynamic_cast<BoardHud*>(node);
    node_ = hud ? engine::Ref<engine::Node>(node) : engine::Ref<engine::Node>();
    other_ = hud;
  }
  bool uses_other() const { return other_ && node_.get(); }
  BoardHud* get() const { return uses_other() ? other_ : own_.get(); }
  BoardHud* operator->() const { return get(); }
  BoardHud& operator*() const { return *get(); }

 private:
  std::unique_ptr<BoardHud> own_;
  engine::Ref<engine::Node> node_;
  BoardHud* other_ = nullptr;
};

}  // namespace wobbin
