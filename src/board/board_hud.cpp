/*
 * Connects the board to the labels, buttons and panels of the HUD it plays under, and counts
 * scores and coins up on them. bind() looks the elements up by name and fills the references held
 * here, in the tool bar and in the game-over flow; the other methods test each reference before
 * use, so a screen may lack an element. The counting methods start from the display fields, which
 * hold the number now on the label, while the true values stay in the run and the store. Binding
 * has to come before wiring, resetting or showing a mode, since these work on the references it
 * fills.
 */
#include "src/board/board_hud.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/canvas_props.h"
#include "engine/core/log.h"
#include "src/board/board_nodes.h"
#include "src/board/in_game_menu.h"
#include "src/board/level_hud_hooks.h"
#include "src/board/tile_map.h"
#include "src/core/global.h"
#include "src/core/level_selection.h"
#include "src/core/singletons.h"

namespace wobbin {

using engine::Control;
using engine::Vec2;

namespace {

using board_nodes::ref_of;
using board_nodes::child_named;
using board_nodes::below_named;
using board_nodes::hide_item;
using board_nodes::level_mode_of;

// A missing button is skipped, so callers can pass an optional element without testing it.
void connect_press(engine::BaseButton* button, TileMap* board, void (TileMap::*handler)()) {
  if (button) button->pressed.connect(board, [board, handler] { (board->*handler)(); });
}

// The tool bar is fetched from the board at the moment of the press, not stored in the connection.
void connect_press(engine::BaseButton* button, TileMap* board, void (ToolBar::*handler)()) {
  if (button) button->pressed.connect(board, [board, handler] { (board->tool_bar().*handler)(); });
}

// Pulses an item about its centre once (fx.pulse's curve).
void pulse(engine::CanvasItem* item, double factor, double duration) {
  if (!item) return;
  const engine::Rect2 rect = item->get_rect();
  // The pivot is the middle of the rect in the item's own space: a rect at (10, 20) of size 40 by
  // 20 gives (30, 30). Without it the item would grow away from a corner.
  item->set_pivot(rect.position + rect.size * 0.5);
  // From the resting size, so a pulse that starts during another does not compound.
  const Vec2 base{1, 1};
  auto tween = item->create_tween();
  // The swell takes 40% of the time and the return 60%. With factor 1.2 and duration 0.15 it grows
  // to 1.2 in 0.06 s and is back at 1 after another 0.09 s.
  tween->tween_property(engine::prop::scale(*item), base * factor, duration * 0.4)
      .set_trans(engine::Trans::Sine)
      .set_ease(engine::Ease::Out);
  tween->tween_property(engine::prop::scale(*item), base, duration * 0.6)
      .set_trans(engine::Trans::Sine)
      .set_ease(engine::Ease::InOut);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Binding

void EndlessHud::bind() {
  TileMap& b = board_;
  Control* root = b._get_active_hud_control();
  // With no HUD root every reference stays empty, and the later calls turn into no-ops on those
  // elements.
  if (!root) {
    engine::log::warn("TileMap: Control node پیدا نشد!");
    return;
  }
  // The mode is read from the level selection, not from the run as show_mode() does; without a
  // LevelSelection singleton it counts as endless.
  const bool level = level_mode_of(&b);
  engine::Node* top = child_named(root, "Panel");
  engine::Node* top2 = child_named(root, "Panel2");
  engine::Node* over = child_named(root, "OverPanel");
  engine::Node* tools = child_named(root, "BigPanel");

  b.menu().bind(root, level);
  start_button = ref_of<engine::BaseButton>(child_named(root, "StartButton"));
  // The lookups can be nested without tests because a null parent yields null. ref_of casts
  // dynamically, so an element of the wrong type also ends up as an empty reference.
  score_label = ref_of<engine::Label>(below_named(below_named(top, "BoxContainer5"), "ScoreLabel"));
  best_score_label = ref_of<engine::Label>(below_named(below_named(top, "BoxContainer1"), "BestScoreLabel"));
  // The coin label sits under Panel2 on a level screen and under Panel on the endless one.
  coin_label = ref_of<engine::Label>(below_named(level ? top2 : top, "Coin"));
  if (level) resource_label = ref_of<engine::Label>(below_named(below_named(top2, "BoxContainer2"), "Resource"));

  engine::Node* box1 = child_named(tools, "Panel");
  engine::Node* box2 = child_named(tools, "Panel2");
  engine::Node* box3 = child_named(tools, "Panel3");
  engine::Node* box4 = child_named(tools, "Panel4");
  b.tool_bar().left_rotate_button = ref_of<engine::BaseButton>(below_named(box1, "LeftB"));
  b.tool_bar().right_rotate_button = ref_of<engine::BaseButton>(below_named(box2, "RightB"));
  b.tool_bar().bomb_button = ref_of<engine::BaseButton>(below_named(box3, "GranadeB"));
  b.tool_bar().back_button = ref_of<engine::BaseButton>(below_named(box4, "BackB"));
  b.tool_bar()._rotate_left_label = ref_of<engine::Label>(below_named(box1, "count_label_LR"));
  b.tool_bar()._rotate_right_label = ref_of<engine::Label>(below_named(box2, "count_label_RR"));
  // The bomb and undo counts are looked up below their buttons, the two rotate counts below their
  // boxes, so a missing bomb or back button also leaves its count unbound.
  b.tool_bar()._bomb_label = ref_of<engine::Label>(below_named(b.tool_bar().bomb_button.get(), "count_label_B"));
  b.tool_bar()._undo_label = ref_of<engine::Label>(below_named(b.tool_bar().back_button.get(), "count_label_U"));

  level_num_panel = ref_of<Control>(child_named(root, "LevelNum"));
  level_number_label = ref_of<engine::Label>(below_named(level_num_panel.get(), "LevelNumberLabel"));
  target_panel = ref_of<Control>(child_named(root, "Target"));
  target_score_label = ref_of<engine::Label>(below_named(target_panel.get(), "TargetScoreLabel"));
  timer_panel = ref_of<Control>(child_named(root, "TimerPanel"));
  timer_label = ref_of<engine::Label>(below_named(timer_panel.get(), "TimerLabel"));
  // The template's own colour is kept before update_timer_label() first turns the text red, so
  // that it can be put back when more time is left.
  if (auto* l = timer_label.get()) timer_label_color_ = l->style().color;
  objective_panel = ref_of<Control>(child_named(root, "ObjectivePanel"));
  objective_label = ref_of<engine::Label>(below_named(objective_panel.get(), "ObjectiveLabel"));
  points_label_template = ref_of<Control>(child_named(root, "points_label"));

  // In level mode the flow gets an empty panel reference, though the label and continue elements
  // below the same node are still bound.
  b.game_over_flow().over_panel = level ? engine::Ref<Control>() : ref_of<Control>(over);
  b.game_over_flow().game_over_label = ref_of<engine::Label>(below_named(over, "GameOverLabel"));
  if (!level) {
    over_start_button = ref_of<engine::BaseButton>(below_named(over, "StartButton"));
    over_main_button = ref_of<engine::BaseButton>(below_named(over, "MainB"));
    over_score_label = ref_of<engine::Label>(below_named(over, "MenuScoreLabel"));
    over_best_score_label = ref_of<engine::Label>(below_named(over, "BestScoreLabel"));
    endless_intro_panel = ref_of<Control>(child_named(root, "IntroPanel"));
  }
  b.game_over_flow().over_continue_button = ref_of<engine::BaseButton>(below_named(over, "ContinueB"));
  b.game_over_flow().over_continue_label = ref_of<engine::Label>(below_named(over, "ContinueLabel"));
  // Connected here and not in wire_controls(), which serves the endless set-up only, because the
  // continue button is bound in both modes.
  if (auto* button = b.game_over_flow().over_continue_button.get()) {
    button->pressed.connect(&b, [board = &b] { board->game_over_flow()._on_continue_ad_pressed(); });
  }
  _overlay = ref_of<Control>(child_named(root, "OverLay"));
}

void EndlessHud::reset() {
  TileMap& b = board_;
  hide_item(start_button.get());
  hide_item(b.game_over_flow().game_over_label.get());
  hide_item(b.game_over_flow().over_panel.get());
  hide_item(points_label_template.get());
  hide_item(b.game_over_flow().over_continue_button.get());
  hide_item(b.game_over_flow().over_continue_label.get());
  hide_item(endless_intro_panel.get());
  // The encouragement labels are shown by the board's encouragement display.
  for (const char* name : {"EncourageToolLabel", "EncourageScoreLabel", "EncourageComboLabel"}) {
    // These labels have no reference of their own here, so they are looked up by name at each
    // reset; a missing one casts to null and hide_item() ignores it.
    hide_item(dynamic_cast<engine::CanvasItem*>(child_named(b._get_active_hud_control(), name)));
  }
  // A dim on its way out (Global.hide_overlay lets touches through it) finishes its fade:
  // a restart from the game-over panel fades the panel's dim over the new run.
  if (auto* overlay = _overlay.get();
      overlay && !(overlay->is_visible() && overlay->mouse_filter() == engine::MouseFilter::Ignore)) {
    // Reached when the overlay is already hidden, or is visible but still takes touches. Zero
    // opacity and the Stop filter put it back in its starting state, so a later fade-in begins
    // transparent and blocks touches again.
    overlay->hide();
    overlay->set_opacity(0.0);
    overlay->set_mouse_filter(engine::MouseFilter::Stop);
  }
}

void EndlessHud::wire_controls() {
  TileMap* b = &board_;
  b->endless_tool_shop()._find_buy_popup_nodes();
  b->endless_tool_shop()._setup_buy_popup();
  connect_press(b->tool_bar().bomb_button.get(), b, &ToolBar::_on_bomb_pressed);
  connect_press(b->tool_bar().left_rotate_button.get(), b, &ToolBar::_on_left_rotate_pressed);
  connect_press(b->tool_bar().right_rotate_button.get(), b, &ToolBar::_on_right_rotate_pressed);
  connect_press(b->tool_bar().back_button.get(), b, &ToolBar::_on_back_pressed);
  connect_press(over_main_button.get(), b, &TileMap::_go_to_main_menu);
  connect_press(over_start_button.get(), b, &TileMap::_on_restart_button_pressed);
  connect_press(start_button.get(), b, &TileMap::_on_start_button_pressed);
  auto* global = singleton<Global>(b, GLOBAL);
  // These three only gain the press animation here; the continue button got its handler in bind().
  // Without the Global singleton the buttons still work, just without the animation.
  for (auto* button : {over_main_button.get(), over_start_button.get(), b->game_over_flow().over_continue_button.get()}) {
    if (button && global) global->add_button_animation(button);
  }
  b->menu().wire_endless();
}

void EndlessHud::show_mode() {
  TileMap& b = board_;
  const bool level = b.run().game_mode == GameMode::level;
  if (auto* p = level_num_panel.get()) p->set_visible(level);
  if (auto* p = target_panel.get()) p->set_visible(level);
  // Requiring level mode as well keeps the timer hidden in an endless run, whatever win condition
  // the run state still holds.
  const bool timed = level && b.run().win_condition == WinCondition::timed_score;
  if (auto* p = timer_panel.get()) {
    p->set_visible(timed);
  } else if (auto* l = timer_label.get()) {
    l->set_visible(timed);
  }
  const bool colours = level && b.run().win_condition == WinCondition::color_rows;
  if (auto* p = objective_panel.get()) {
    p->set_visible(colours);
  } else if (auto* l = objective_label.get()) {
    l->set_visible(colours);
  }
  // The text is refreshed as the panel appears, so it does not show the time or goals of an
  // earlier run.
  if (timed) update_timer_label();
  if (colours) update_objective_label();
}

void EndlessHud::show_run_heading(const std::string& level_number, const std::string& target) {
  if (auto* l = level_number_label.get()) l->set_text(level_number);
  if (auto* l = target_score_label.get()) l->set_text(target);
}

void EndlessHud::show_zero_score() {
  if (auto* l = score_label.get()) l->set_text("0");
}

// The node is asked for and cast on each call, so the result follows the HUD in use; it is null
// when that node offers no level hooks, and callers must test it.
LevelHudHooks* EndlessHud::level_hooks() const { return dynamic_cast<LevelHudHooks*>(board_._get_hudl()); }

// ---------------------------------------------------------------------------------------
// Labels

void EndlessHud::update_best_score_label() {
  // best_display is also the mark that a running score count must pass before it moves the best
  // label, so it has to be set together with the text.
  best_display = board_.run().best_score;
  if (auto* l = best_score_label.get()) l->set_text(std::to_string(board_.run().best_score));
}

void EndlessHud::update_coin_label() {
  coin_display = board_.store().coins();
  if (auto* l = coin_label.get()) l->set_text(std::to_string(coin_display));
}

void EndlessHud::animate_score_to(int new_score, double duration) {
  TileMap& b = board_;
  // Listeners hear the final score at once, before the label has counted up to it.
  b.events.score_changed.emit({new_score, !level_mode_of(&b), b.run()._tools_used_this_game});
  // Two counts must not write the same label. The new one starts from the number now shown, so a
  // count to 100 stopped at 60 by a new score of 150 runs on from 60 to 150 without a jump.
  if (score_tween_) score_tween_->kill();
  score_tween_ = b.create_tween();
  score_tween_->tween_method<double>(
                  [this](double value) {
                    score_display = static_cast<int>(value);
                    if (auto* l = score_label.get()) l->set_text(std::to_string(score_display));
                    // The best label joins in only once the count passes it: with a best of 500
                    // and a count from 480 to 520, it stays at 500 and then follows from 501.
                    if (score_display > best_display) {
                      best_display = score_display;
                      if (auto* l = best_score_label.get()) l->set_text(std::to_string(best_display));
                    }
                  },
                  static_cast<double>(score_display), static_cast<double>(new_score), duration)
      .set_trans(engine::Trans::Quad)
      .set_ease(engine::Ease::Out);
  if (b.run().game_mode == GameMode::level) {
    // Runs after the count has ended, and reads the score from the run at that moment, not the
    // value this call was given.
    score_tween_->tween_callback([this] {
      if (auto* hud = level_hooks()) hud->update_score_display(board_.run().score, board_.run().level_target_score);
    });
  }
}

void EndlessHud::animate_coin_to(int64_t new_coins, double duration) {
  auto* label = coin_label.get();
  // With no label to count on, the shown value jumps straight to the total, so it still matches
  // the store.
  if (!label) {
    coin_display = new_coins;
    return;
  }
  if (coin_tween_) coin_tween_->kill();
  coin_tween_ = board_.create_tween();
  // The count runs in doubles, which hold whole numbers exactly up to 2^53; fractions are cut off
  // on the way back to an integer.
  coin_tween_->tween_method<double>(
                 [this](double value) {
                   coin_display = static_cast<int64_t>(value);
                   if (auto* l = coin_label.get()) l->set_text(std::to_string(coin_display));
                 },
                 static_cast<double>(coin_display), static_cast<double>(new_coins), duration)
      .set_trans(engine::Trans::Quad)
      .set_ease(engine::Ease::Out);
  pulse(label, 1.2, 0.15);
}

void EndlessHud::animate_over_panel_labels(int final_score, int record_before_game, double duration) {
  if (auto* l = over_score_label.get()) l->set_text("0");
  // The record from before the game is shown first, so the player can see it being beaten: with a
  // record of 300 and a final score of 450, the best label waits at 300 until the count passes it,
  // then both end on 450.
  if (auto* l = over_best_score_label.get()) l->set_text(std::to_string(record_before_game));
  auto tween = board_.create_tween();
  tween->tween_method<double>(
           [this, record_before_game](double value) {
             const int count = static_cast<int>(value);
             if (auto* l = over_score_label.get()) l->set_text(std::to_string(count));
             if (auto* l = over_best_score_label.get()) {
               l->set_text(std::to_string(std::max(record_before_game, count)));
             }
           },
           0.0, static_cast<double>(final_score), duration)
      .set_trans(engine::Trans::Quad)
      .set_ease(engine::Ease::Out);
}

void EndlessHud::update_timer_label() {
  auto* label = timer_label.get();
  if (!label) return;
  const double left = board_.run().time_remaining;
  // Rounding up keeps 0:00 for when no time is left: 0.2 s reads 0:01 and 75.3 s reads 1:16.
  const int s = static_cast<int>(std::ceil(left));
  label->set_text(engine::log::format("%d:%02d", s / 60, s % 60));
  engine::TextStyle style = label->style();
  // The test uses the unrounded time, so the text turns red at exactly 15.0 s; at 15.4 s it reads
  // 0:16 in the normal colour.
  const engine::Color want = left <= 15.0 ? engine::Color::hex(0xff4444) : timer_label_color_;
  // The style is set only when the colour changes, not on each update of the time.
  if (style.color != want) {
    style.color = want;
    label->set_style(style);
  }
}

void EndlessHud::update_objective_label() {
  auto* label = objective_label.get();
  if (!label || board_.run().win_condition != WinCondition::color_rows) return;
  std::string text;
  for (const auto& [color, needed] : board_.run().color_goals) {
    if (!text.empty()) text += "\n";
    auto it = board_.run().color_progress.find(color);
    // Colours are numbered from 0 in the run and from 1 on screen, and a colour with no progress
    // entry counts as 0. Colour 0 with a goal of 3 and nothing cleared shows number 1 and 0/3.
    text += engine::log::format("رنگ %d: %d/%d", color + 1, it == board_.run().color_progress.end() ? 0 : it->second,
                                needed);
  }
  label->set_text(text);
}

void EndlessHud::update_resource_label() {
  TileMap& b = board_;
  if (b.run().game_mode != GameMode::level) return;
  // A true result means the level HUD has shown the value itself. Otherwise the plain resource
  // label is hidden, since nothing here would keep its text up to date.
  if (auto* hud = level_hooks();
      hud && hud->update_resource_label(b.run().time_remaining, b.run().move_count, b.run().level_max_moves, b.run().win_condition)) {
    return;
  }
  if (auto* l = resource_label.get()) l->hide();
}

}  // namespace wobbin
