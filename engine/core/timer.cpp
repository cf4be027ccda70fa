#include "engine/core/timer.h"

#include "engine/core/log.h"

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
}

void Timer::stop() { running_ = false; }

void Timer::tick(double delta) {
  if (!running_ || !can_process()) return;
  left_ -= delta;
  if (left_ > 1e-9) return;
  if (one_shot_) {
    running_ = false;
  } else {
    // Keep the phase: a late frame does not push later ticks back. One tick a frame at most.
    left_ += wait_time_;
    if (left_ <= 0) left_ = wait_time_;
  }
  timeout.emit();
}

}  // namespace engine
