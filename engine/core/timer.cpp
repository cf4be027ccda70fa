/*
 * Counts a wait time down by the delta given to tick and emits timeout when it runs out. start
 * fills left_ and records the current frame, and tick ignores that frame, so a step already under
 * way is not charged.
 */
#include "engine/core/timer.h"

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace engine {

Timer::Timer(std::string name, double wait_time, bool one_shot)
    : Node(std::move(name)), wait_time_(wait_time), one_shot_(one_shot) {
  set_process(false);
}

void Timer::ready() {
  if (autostart_) start();
}

void Timer::start(double seconds) {
  if (seconds > 0) wait_time_ = seconds;
  if (wait_time_ <= 0) {
    log::warn("[Timer] start with a wait time of zero or less: set a positive wait time");
    return;
  }
  left_ = wait_time_;
  running_ = true;
  armed_frame_ = tree() ? tree()->frame_count() : ARM_ON_ENTER;
}

void Timer::stop() { running_ = false; }

void Timer::tick(double delta) {
  if (!running_ || !can_process() || armed_frame_ == tree()->frame_count()) return;
  left_ -= delta;
  Ref<Timer> self(this);
  // The tolerance absorbs rounding from repeated subtraction. With a period of 1 and 0.25 left, a
  // delta of 2.5 emits three times and leaves 0.75.
  while (running_ && left_ <= 1e-9) {
    if (one_shot_) {
      running_ = false;
    } else {
      left_ += wait_time_;
    }
    timeout.emit();
    // The handler may have freed, removed, stopped or restarted the timer.
    if (!self || !is_inside_tree()) return;
    if (running_ && wait_time_ <= 0) {
      log::warn("[Timer] '" + name() + "' repeats with a wait time of zero or less: stopped");
      running_ = false;
    }
  }
}

}  // namespace engine
