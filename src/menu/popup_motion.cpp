/*
 * Moves a popup's backdrop and panel by tweens; dismiss passes the popup's end callback down just
 * one of two paths, so it is never handed over twice.
 */
#include "src/menu/popup_motion.h"

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/core/task.h"
#include "engine/ui/control.h"
#include "src/core/global.h"
#include "src/core/singletons.h"

namespace wobbin::popup_motion {

void fade_backdrop(engine::Control* backdrop, double to) {
  if (!backdrop) return;
  backdrop->create_tween()->tween_property(engine::prop::opacity(*backdrop), to, 0.25);
}

void pop_in(engine::Control* panel, const bool* closing) {
  if (!panel) return;
  panel->set_scale({0, 0});
  // The lambda takes its values as parameters because a coroutine copies those into its frame;
  // captures would die with the temporary lambda at the first wait.
  panel->start([](engine::Control* panel, const bool* closing) -> engine::Task<void> {
    co_await engine::next_frame();
    // A popup dismissed during that frame must not start growing against its own shrink.
    if (*closing) co_return;
    panel->set_pivot_offset(panel->size() * 0.5);
    panel->create_tween()
        ->tween_property(engine::prop::scale(*panel), engine::Vec2{1, 1}, 0.3)
        .set_trans(engine::Trans::Back)
        .set_ease(engine::Ease::Out);
  }(panel, closing));
}

void dismiss(engine::Node* popup, engine::Control* backdrop, engine::Control* panel, std::function<void()> finished) {
  fade_backdrop(backdrop, 0.0);
  auto* global = singleton<Global>(popup, GLOBAL);
  if (global && panel) {
    global->dismiss_panel(panel, std::move(finished), 0.25);
    return;
  }
  // Without Global or a panel, finished still runs, after the backdrop's 0.25 s fade.
  auto tween = popup->create_tween();
  tween->tween_interval(0.25);
  tween->tween_callback(std::move(finished));
}

}  // namespace wobbin::popup_motion
