#include "engine/platform/frame_pacer.h"

#include <algorithm>
#include <limits>

#include "engine/core/clock.h"
#include "engine/core/scene_tree.h"
#include "engine/render/renderer.h"

namespace engine {

FramePacer::FramePacer(SceneTree& tree, Renderer& renderer, const Clock& clock, Wait wait)
    : tree_(tree), renderer_(renderer), clock_(clock), wait_(std::move(wait)) {
  tree_.set_draw_callback([this] { draw(); });
}

FramePacer::~FramePacer() { tree_.set_draw_callback(nullptr); }

void FramePacer::draw() {
  uint64_t fp = renderer_.prepare_tree(tree_);
  last_presented_ = !skip_unchanged_ || redraw_ || !has_shown_ || fp != shown_;
  if (!last_presented_) return;
  // A forced redraw is one the window may have lost: drawn whole.
  if (redraw_) renderer_.invalidate_frame();
  renderer_.submit_prepared();
  renderer_.present();
  shown_ = fp;
  has_shown_ = true;
  redraw_ = false;
  ++presents_;
}

void FramePacer::run_once() {
  const double start = clock_.now();
  // After a sleep the whole gap is real game time: timers and waits must not fall behind.
  // A tween starting now (none moved while asleep) starts with one frame, not the gap.
  if (slept_) {
    tree_.frame(std::numeric_limits<double>::infinity(), interval_);
  } else {
    tree_.frame();
  }
  ++frames_;
  const double spent = clock_.now() - start;
  slept_ = false;

  const bool awake = last_presented_ || redraw_ || tree_.wants_frames() || !skip_unchanged_;
  last_wait_idle_ = !awake;
  const bool ambient = awake && skip_unchanged_ && !redraw_ && ambient_interval_ > interval_ &&
                       tree_.wants_frames() && !tree_.wants_full_rate();
  last_turn_ambient_ = ambient;
  if (ambient) {
    // A pacing wait: input waits for the next ambient frame at most, and raises the rate
    // from there if it starts anything. A deadline due sooner cuts the wait short.
    const double until = tree_.next_deadline() - tree_.time() - spent;
    const double wait = std::min(ambient_interval_ - spent, until);
    if (wait > 0.0) wait_(wait, false);
    return;
  }
  if (awake) {
    // A vsync present already waited for the display; a skipped one did not.
    if (vsync_ && last_presented_) return;
    if (spent < interval_) wait_(interval_ - spent, false);
    return;
  }
  double until = tree_.next_deadline() - tree_.time() - spent;
  if (until <= 0.0) return;
  slept_ = true;
  wait_(std::min(until, max_idle_wait_), true);
}

}  // namespace engine
