// The level HUD during play: the intro that opens a level, the progress bar with its
// stars and thresholds, the score against the goal and the moves or time left.
#include <algorithm>
#include <cmath>

#include "engine/anim/canvas_props.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/viewport.h"
#include "engine/ui/gui_router.h"
#include "src/board/tile_map.h"
#include "src/core/global.h"
#include "src/core/level_selection.h"
#include "src/core/singletons.h"
#include "src/effects/fx.h"
#include "src/levels/hud_level.h"
#include "src/levels/hud_level_elements.h"
#include "src/levels/hud_level_texts.h"

namespace wobbin {

using engine::CanvasItem;
using engine::Control;
using engine::Ease;
using engine::Trans;
using engine::Vec2;

namespace {

// Scaling then grows from the middle: a 40 by 20 control gets the pivot (20, 10). It is set again
// before each pulse, since the size may have changed.
void centre_pivot(Control* c) {
  if (c) c->set_pivot(c->size() * 0.5);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Intro

void HUDLevel::_request_intro_skip() {
  // Taps before the staggered fade begins or after the hold has ended are dropped, not kept for
  // later.
  if (_intro_skip_allowed) _intro_skip_requested = true;
}

void HUDLevel::_on_intro_panel_gui_input(engine::InputEvent& event) {
  const bool press = event.is_pointer_press();  // a touch arrives as the left button
  if (press && e_->intro_panel && e_->intro_panel->is_visible()) _request_intro_skip();
}

void HUDLevel::_setup_intro_level_badge(const LevelRecord& level_data) {
  auto* levels = singleton<LevelSelection>(this, LEVELMANAGER_NAME);
  // Only a numbered level in level mode gets a badge. On the early returns _intro_level_badge is
  // not touched, and the stagger list depends on it.
  if (!levels || levels->game_mode != GameMode::level || level_data.level_number <= 0) return;
  engine::Label* label = e_->level_badge_label.get();
  if (!label) return;
  label->set_text("مرحله " + std::to_string(level_data.level_number));
  if (auto* badge = e_->level_badge.get()) badge->show();
  label->show();
  _intro_level_badge = engine::Ref<engine::Label>(label);
}

// The order of this list is the order in which the elements fade in: the badge, the row's visible
// children, then the story.
std::vector<CanvasItem*> HUDLevel::_get_intro_stagger_nodes() const {
  std::vector<CanvasItem*> nodes;
  if (engine::Label* badge = _intro_level_badge.get(); badge && badge->is_visible()) {
    // The whole badge is preferred, so its frame and number fade together; the label alone stands
    // in when there is no badge element.
    nodes.push_back(e_->level_badge ? static_cast<CanvasItem*>(e_->level_badge.get()) : badge);
  }
  if (Control* row = e_->intro_row.get()) {
    for (const auto& child : row->children()) {
      if (auto* item = dynamic_cast<CanvasItem*>(child.get()); item && item->is_visible()) nodes.push_back(item);
    }
  }
  if (auto* story = e_->story_label.get()) nodes.push_back(story);
  return nodes;
}

// The record is taken by value because start_intro does not wait: the task needs its own copy once
// the caller's reference is gone.
engine::Task<void> HUDLevel::show_intro(LevelRecord level_data) {
  _find_elements();
  Elements& e = *e_;
  Control* panel = e.intro_panel.get();
  Control* root = root_.get();
  if (!panel || !root) {
    engine::log::warn("[HUDLevel] IntroPanel not found");
    // Without a panel nothing will play, so the intro's hold is lifted and the end is announced at
    // once; whoever waits for intro_finished still goes on.
    if (TileMap* b = tile_map()) b->run().game_running.resume(RunPause::intro);
    intro_finished.emit();
    co_return;
  }
  intro_playing_ = true;
  // Frame time counts while the intro plays: the loop must not sleep through its hold.
  engine::KeepAwake awake = tree()->keep_awake();

  // 1, 2. The goal, the resource and the sentence.
  const int goal = hud_level_texts::goal_of(level_data);
  const hud_level_texts::IntroTexts texts = hud_level_texts::intro_texts(level_data, level_data.time_limit_seconds);
  if (auto* l = e.target_label.get()) l->set_text(texts.target);
  _update_star_thresholds(goal);
  if (auto* icon = e.intro_time_icon.get()) icon->set_visible(texts.time_icon);
  if (auto* icon = e.intro_move_icon.get()) icon->set_visible(texts.move_icon);
  if (auto* l = e.intro_resource_label.get()) l->set_text(texts.resource);
  if (auto* l = e.story_label.get()) l->set_text(texts.story);
  // 3. The board stops until the intro closes; only the intro's own hold is lifted then.
  if (TileMap* b = tile_map()) b->run().game_running.pause(RunPause::intro);
  // 4. The badge.
  _setup_intro_level_badge(level_data);
  // 5. A tap anywhere reaches the overlay.
  auto* global = singleton<Global>(this, GLOBAL);
  if (global) {
    global->show_overlay(e.overlay.get(), [this] { _request_intro_skip(); });
    // Undone by restore_input_recursive on the same root once the panel has slid out.
    global->cut_input_below(e.overlay.get(), root);
  }
  // The HUD can play more than one intro, but the panel's input must be connected only once.
  if (!_intro_input_connected) {
    _intro_input_connected = true;
    panel->gui_input.connect(this, [this](engine::InputEvent& event) { _on_intro_panel_gui_input(event); });
  }
  // 6. The panel, clear; the staggered elements clear.
  panel->show();
  panel->set_opacity(0.0);
  panel->set_scale({1, 1});
  // Collected only now, after the icons' visibility and the badge are set, because the list takes
  // just the visible badge and row children.
  const std::vector<CanvasItem*> stagger = _get_intro_stagger_nodes();
  for (CanvasItem* item : stagger) item->set_opacity(0.0);
  // The panel is shown but fully clear for this frame; its position and size are read only
  // afterwards, once it has been through a frame as a visible control.
  co_await engine::next_frame();

  // 7. Just above the screen, opaque.
  const engine::GuiRouter* router = engine::GuiRouter::find(*tree());
  const engine::Rect2 visible = router ? router->visible_rect() : engine::Rect2({}, engine::Viewport::kDesignSize);
  // The bottom edge of the visible area, not just its height: a rectangle from y = -40 with a
  // height of 1360 ends at 1320.
  const double height = visible.position.y + visible.size.y;
  const Vec2 rest = panel->position();
  // A panel 400 high starts at y = -400, with its lower edge on the design origin. rest keeps the
  // place it drops to.
  panel->set_position({rest.x, -panel->size().y});
  panel->set_opacity(1.0);
  // Both flags are cleared, so a skip left over from an earlier intro cannot shorten this one.
  _intro_skip_requested = false;
  _intro_skip_allowed = false;

  // 8. Drop-in.
  {
    auto tween = panel->create_tween();
    tween->tween_property(engine::prop::position(*panel), rest, 0.5).set_trans(Trans::Back).set_ease(Ease::Out);
    co_await engine::wait_for(tween->finished);
  }
  // 9. Staggered fade; from now on a skip is taken.
  for (size_t i = 0; i < stagger.size(); ++i) {
    // Each element starts 0.18 seconds after the one before: the third waits 0.36 and is opaque at
    // 0.61. The fades are not awaited, so the hold below runs alongside them.
    auto tween = stagger[i]->create_tween();
    tween->tween_property(engine::prop::opacity(*stagger[i]), 1.0, 0.25)
        .set_trans(Trans::Quad)
        .set_ease(Ease::Out)
        .set_delay(static_cast<double>(i) * INTRO_STAGGER_STEP);
  }
  _intro_skip_allowed = true;
  // 10. Hold. Leaving the screen destroys this task here: no intro_finished, board held.
  double elapsed = 0.0;
  double last = tree()->time();
  // A skip asked for at 0.2 seconds takes effect on the first frame at or past 0.6; without one
  // the hold lasts 4.5 seconds.
  while (elapsed < INTRO_HOLD_TIME && !(_intro_skip_requested && elapsed >= INTRO_MIN_SHOW)) {
    co_await engine::next_frame();
    const double now = tree()->time();
    elapsed += now - last;
    last = now;
  }
  // 11. Slide-out.
  _intro_skip_allowed = false;
  if (global) global->hide_overlay(e.overlay.get());
  {
    auto tween = panel->create_tween();
    // The panel's top edge ends 100 units below the visible bottom, so nothing of it is left in
    // view.
    tween->tween_property(engine::prop::position(*panel), Vec2(rest.x, height + 100), 0.35)
        .set_trans(Trans::Quad)
        .set_ease(Ease::In);
    co_await engine::wait_for(tween->finished);
  }
  // 12. Play.
  if (TileMap* b = tile_map()) b->run().game_running.resume(RunPause::intro);
  panel->hide();
  // Back in its place while hidden: the next intro reads its rest position from here and would
  // otherwise drop to below the screen.
  panel->set_position(rest);
  // An early skip can leave fades unfinished, so every staggered element is made opaque again.
  for (CanvasItem* item : stagger) item->set_opacity(1.0);
  if (auto* overlay = e.overlay.get()) overlay->hide();
  if (global) global->restore_input_recursive(root);
  intro_playing_ = false;
  // Sent last, when the board has been resumed, input is restored and intro_playing() already
  // answers false.
  intro_finished.emit();
}

// ---------------------------------------------------------------------------------------
// Progress and stars

bool HUDLevel::update_progress(int score, int target_score) {
  // A goal of zero or less would make the division meaningless, so the bar keeps what it shows.
  if (target_score <= 0) return true;
  const double p = static_cast<double>(score) / static_cast<double>(target_score) * 100.0;
  // 150 of 200 gives 75; 250 of 200 would give 125 and is held at 100.
  _pending_target_percent = std::clamp(p, 0.0, 100.0);
  if (_update_timer) {
    // Each call restarts the wait and overwrites the pending percentage, so a burst of scores
    // leads to one update with the last value.
    _update_timer->stop();
    _update_timer->start();
  } else {
    _apply_progress_update();
  }
  return true;
}

// A panel opens over the bar: the stars behind it are those of the score it shows, not
// those of a moment ago.
void HUDLevel::_flush_progress_update() {
  // A stopped timer means nothing is waiting, so the bar and stars are already up to date.
  if (!_update_timer || _update_timer->is_stopped()) return;
  _update_timer->stop();
  _apply_progress_update();
}

void HUDLevel::_apply_progress_update() {
  const double p = _pending_target_percent;
  // The old tween is dropped first, or two would set the bar at once. The new one starts from the
  // value the bar has reached, so there is no jump.
  if (_progress_tween) _progress_tween->kill();
  _progress_tween.reset();
  if (engine::Range* bar = e_->slider.get()) {
    _progress_tween = bar->create_tween();
    _progress_tween
        ->tween_method<double>([bar](double v) { bar->set_value_no_signal(v); }, bar->value(), p, 0.35)
        .set_trans(Trans::Sine)
        .set_ease(Ease::Out);
  }
  // The stars follow the target percentage at once, without waiting for the bar to arrive there.
  _update_stars(p);
}

void HUDLevel::_update_stars(double p) {
  // Percentages of the goal: at 75 the first two stars are lit, and the third needs the full 100.
  const double at[3] = {50.0, 75.0, 100.0};
  for (int i = 0; i < 3; ++i) {
    Control* star = e_->stars[i].get();
    const bool lit = p >= at[i];
    if (auto* b = dynamic_cast<engine::BaseButton*>(star)) b->set_disabled(!lit);
    // A star that goes out loses its pulse, which would otherwise keep growing it.
    if (star_tweens_[i] && !lit) {
      star_tweens_[i]->kill();
      star_tweens_[i].reset();
    }
    if (star) {
      centre_pivot(star);
      // Only the change from unlit to lit pulses. A pulse still running is left alone; in the
      // remaining cases the scale is set directly, 1.3 for lit and 1.0 for unlit.
      if (lit && !star_lit_[i]) {
        star_tweens_[i] = _pulse_star(star);
      } else if (!(lit && star_tweens_[i] && star_tweens_[i]->is_running())) {
        star->set_scale(lit ? Vec2(1.3, 1.3) : Vec2(1.0, 1.0));
      }
    }
    star_lit_[i] = lit;
  }
}

std::shared_ptr<engine::Tween> HUDLevel::_pulse_star(Control* star) {
  auto tween = star->create_tween();
  tween->tween_property(engine::prop::scale(*star), Vec2(1.3, 1.3), 0.15).set_trans(Trans::Back).set_ease(Ease::Out);
  // The pause keeps the tween running for 0.3 seconds in all, and nothing shrinks the star
  // afterwards.
  tween->tween_interval(0.15);
  return tween;
}

void HUDLevel::pulse_progress_slider() {
  Control* target = e_->landing.get();
  if (!target) return;
  // Numbers landing in quick succession replace the running pulse; the new one grows from the
  // current scale and ends at 1.0.
  if (_panel_pulse_tween) _panel_pulse_tween->kill();
  centre_pivot(target);
  _panel_pulse_tween = target->create_tween();
  _panel_pulse_tween->tween_property(engine::prop::scale(*target), Vec2(1.15, 1.15), 0.1)
      .set_trans(Trans::Back)
      .set_ease(Ease::Out);
  _panel_pulse_tween->tween_property(engine::prop::scale(*target), Vec2(1.0, 1.0), 0.15)
      .set_trans(Trans::Back)
      .set_ease(Ease::Out);
}

Vec2 HUDLevel::get_progress_target_global_pos() const {
  Control* c = e_->landing.get();
  if (!c) c = e_->slider.get();
  if (!c) return {};
  // Half the size is the centre in the control's own space; the transform carries it, with any
  // scale, to the screen.
  return c->screen_transform().xform(c->size() * 0.5);
}

void HUDLevel::_update_star_thresholds(int target_score) {
  // An invalid goal leaves the labels as they are.
  if (target_score <= 0) return;
  const hud_level_texts::Thresholds t = hud_level_texts::thresholds(target_score);
  if (auto* l = e_->min_label.get()) l->set_text(std::to_string(t.min));
  if (auto* l = e_->mid_label.get()) l->set_text(std::to_string(t.mid));
  if (auto* l = e_->max_label.get()) l->set_text(std::to_string(t.max));
}

bool HUDLevel::update_score_display(int current, int max_score) {
  if (auto* l = e_->score_label.get()) l->set_text(engine::log::format("%d/%d", current, max_score));
  return true;
}

// ---------------------------------------------------------------------------------------
// Moves or time left

bool HUDLevel::update_resource_label(double time_remaining, int move_count, int max_moves,
                                     WinCondition win_condition) {
  engine::Label* label = e_->resource.get();
  if (!label) return true;
  // r is the value shown last and v the new one. The checks below compare the two, so an effect
  // fires on crossing a mark and not on every refresh.
  const double r = _previous_resource_value;
  double v = 0.0;
  if (win_condition == WinCondition::timed_score) {
    label->show();
    v = time_remaining;
    label->set_text(hud_level_texts::countdown(time_remaining));
  } else if (win_condition == WinCondition::target_score && max_moves > 0) {
    label->show();
    // Never below zero: 27 moves of 25 show 0.
    v = std::max(0, max_moves - move_count);
    label->set_text(std::to_string(static_cast<int>(v)));
  } else {
    label->hide();
    // No limit to show, so the pulse ends and the stored value is forgotten; if the label returns,
    // it counts as a first refresh.
    _stop_continuous_pulse();
    _previous_resource_value = -1.0;
    return true;
  }
  if (win_condition == WinCondition::timed_score) {
    for (double mark : {120.0, 60.0, 30.0}) {
      // From 61 to 59.5 crosses the 60 mark. A drop from 130 to 25 crosses all three, but the
      // break leaves a single heartbeat.
      if (r > mark && v <= mark) {
        _pulse_time_threshold();
        break;
      }
    }
    // The second condition covers a first refresh that is already low, which has no earlier value
    // to cross from.
    if (v <= 20.0 && (r > 20.0 || r < 0.0)) _start_continuous_pulse();
    // Time can go up again, and above 20 the steady pulse has to end.
    if (v > 20.0) _stop_continuous_pulse();
  } else {
    if (r > 20 && v <= 20) _pulse_move_threshold(20);
    // There is no break between the two marks: going from 21 to 9 in one step sets off both
    // effects.
    if (r > 10 && v <= 10) _pulse_move_threshold(10);
    if (v <= 10 && (r > 10 || r < 0)) _start_continuous_pulse();
    if (v > 10) _stop_continuous_pulse();
  }
  _previous_resource_value = v;
  return true;
}

void HUDLevel::_pulse_time_threshold() {
  if (auto* fx = singleton<Fx>(this, FX_NAME)) fx->heartbeat(e_->resource.get(), 0.6, 2);
}

void HUDLevel::_pulse_move_threshold(int level) {
  auto* fx = singleton<Fx>(this, FX_NAME);
  if (!fx) return;
  // The mark of 10 gets the stronger heartbeat, the mark of 20 the milder one; the wiggle follows
  // both.
  if (level <= 10) {
    fx->heartbeat(e_->resource.get(), 0.6, 2);
  } else {
    fx->heartbeat(e_->resource.get(), 0.5, 1);
  }
  fx->wiggle(e_->resource.get(), 5.0);
}

void HUDLevel::_start_continuous_pulse() {
  engine::Label* label = e_->resource.get();
  // A pulse already running is kept, so calling this again neither restarts it nor adds a second
  // one.
  if (_continuous_pulse_tween || !label) return;
  centre_pivot(label);
  _continuous_pulse_tween = label->create_tween();
  _continuous_pulse_tween->set_loops(0);
  // One cycle takes 1.2 seconds, up to 1.2 and back to 1.0, and repeats until
  // _stop_continuous_pulse kills it.
  _continuous_pulse_tween->tween_property(engine::prop::scale(*label), Vec2(1.2, 1.2), 0.6)
      .set_trans(Trans::Sine)
      .set_ease(Ease::InOut);
  _continuous_pulse_tween->tween_property(engine::prop::scale(*label), Vec2(1.0, 1.0), 0.6)
      .set_trans(Trans::Sine)
      .set_ease(Ease::InOut);
}

void HUDLevel::_stop_continuous_pulse() {
  if (_continuous_pulse_tween) _continuous_pulse_tween->kill();
  // The empty pointer is what lets _start_continuous_pulse begin anew and what
  // continuous_pulse_running() reports.
  _continuous_pulse_tween.reset();
  // Killing the tween can leave the label in mid-swing, so its scale is put back by hand.
  if (auto* label = e_->resource.get()) label->set_scale({1, 1});
}

}  // namespace wobbin
