/*
 * Announces a pending season change with a panel that slides in and then reveals its parts one by
 * one. The intro is a coroutine, so hiding or pressing next can happen between its waits; a shown
 * flag and a run counter tell it when to give up. Hiding puts back the resting position and full
 * opacity, and pressing next hands over to the season navigation after a short delay.
 */
#include "src/levels/season_intro_panel.h"

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/core/task.h"
#include "engine/ui/base_button.h"
#include "src/audio/sounds.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/levels/level_select_season_nav.h"
#include "src/levels/pending_next_season.h"

namespace wobbin {

using engine::Ease;
using engine::MouseFilter;
using engine::Side;
using engine::Trans;

void SeasonIntroPanel::ready() {
  hide();
  set_mouse_filter(MouseFilter::Ignore);
  if (!next_button_path.empty()) next_ = get_node_as<engine::BaseButton>(next_button_path);
  overlay_ = get_node_as<engine::Control>(overlay_path);
  story_ = get_node_as<engine::CanvasItem>(story_label_path);
  dragon_ = get_node_as<engine::CanvasItem>(dragon_path);
  if (next_) {
    next_->set_mouse_filter(MouseFilter::Ignore);
    next_->pressed.connect(this, [this] { _on_next_pressed(); });
  }
  // Taken before any slide moves the panel; every later placement is measured from these two.
  rest_top_ = offset(Side::Top);
  rest_bottom_ = offset(Side::Bottom);
}

void SeasonIntroPanel::_place(double drop) {
  // Both edges move by the same amount, so the panel shifts without changing height.
  set_offset(Side::Top, rest_top_ + drop);
  set_offset(Side::Bottom, rest_bottom_ + drop);
}

void SeasonIntroPanel::_kill_tweens() {
  for (auto& t : tweens_) {
    if (t) t->kill();
    t.reset();
  }
}

bool SeasonIntroPanel::show_if_pending() {
  auto* pending = singleton<PendingNextSeason>(this, PENDING_NEXT_SEASON_NAME);
  if (!pending || !pending->is_pending()) return false;
  set_mouse_filter(MouseFilter::Stop);
  if (next_) next_->set_mouse_filter(MouseFilter::Stop);
  shown_ = true;
  // The new number makes an intro left over from an earlier showing stop at its next check.
  start(_intro(++run_));
  return true;
}

engine::Task<void> SeasonIntroPanel::_intro(unsigned run) {
  set_opacity(0.0);
  _place(SLIDE);
  show();
  for (engine::CanvasItem* part : {story_, dragon_, static_cast<engine::CanvasItem*>(next_)}) {
    if (part) part->set_opacity(0.0);
  }
  // No close action: a tap on the overlay does nothing.
  if (auto* global = singleton<Global>(this, GLOBAL)) global->show_overlay(overlay_);

  _kill_tweens();
  tweens_[0] = create_tween();
  tweens_[0]->set_parallel(true);
  tweens_[0]->tween_property(engine::prop::opacity(*this), 1.0, FADE_SECONDS).set_ease(Ease::Out);
  tweens_[0]->tween_method<double>([this](double d) { _place(d); }, SLIDE, 0.0, SLIDE_SECONDS)
      .set_trans(Trans::Back)
      .set_ease(Ease::Out);
  // Waits for the longer of the two parallel tweens, 0.35 s against 0.3 s. With all three parts
  // present, the last one is fully visible after 0.35 + 3 * 0.2 = 0.95 s.
  co_await engine::wait_seconds(SLIDE_SECONDS);

  for (engine::CanvasItem* part : {story_, dragon_, static_cast<engine::CanvasItem*>(next_)}) {
    // The flag alone isn't enough: after a hide and a quick new showing it is true again, and only
    // the run number tells the old intro from the new one.
    if (!shown_ || run != run_) co_return;
    if (!part) continue;
    tweens_[1] = create_tween();
    tweens_[1]->tween_property(engine::prop::opacity(*part), 1.0, PART_FADE_SECONDS).set_ease(Ease::Out);
    co_await engine::wait_seconds(PART_FADE_SECONDS);
  }
  if (!shown_ || run != run_) co_return;
  // The panel can be shown several times, but the button gets its animation only once.
  if (next_ && !button_animated_) {
    button_animated_ = true;
    if (auto* global = singleton<Global>(this, GLOBAL)) global->add_button_animation(next_);
  }
}

void SeasonIntroPanel::hide_panel() {
  shown_ = false;
  ++run_;
  // Killed before the values are reset below, or a running tween could overwrite them.
  _kill_tweens();
  hide();
  set_mouse_filter(MouseFilter::Ignore);
  if (next_) next_->set_mouse_filter(MouseFilter::Ignore);
  if (auto* global = singleton<Global>(this, GLOBAL)) global->hide_overlay(overlay_);
  _place(0.0);
  for (engine::CanvasItem* part : {static_cast<engine::CanvasItem*>(this), story_, dragon_,
                                   static_cast<engine::CanvasItem*>(next_)}) {
    if (part) part->set_opacity(1.0);
  }
}

void SeasonIntroPanel::_on_next_pressed() {
  if (!shown_) return;
  // Clearing the flag makes a second press do nothing, so go_forward is scheduled once per
  // showing. It also ends an intro that is still revealing parts.
  shown_ = false;
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_win_sound();
  start(_go_forward_soon());
}

engine::Task<void> SeasonIntroPanel::_go_forward_soon() {
  co_await engine::wait_seconds(NEXT_DELAY);
  if (auto* nav = singleton<LevelSelectSeasonNav>(this, LEVEL_SELECT_SEASON_NAV_NAME)) nav->go_forward();
}

}  // namespace wobbin
