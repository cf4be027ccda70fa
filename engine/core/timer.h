#pragma once

#include <cstdint>

#include "engine/core/node.h"

namespace engine {

// A timer element, one-shot or repeating, counted by the tree's timer phase. It counts
// only while it can process (a pausable timer stops while the tree is paused), from the
// moment it starts: one started inside a frame counts from the next. A step longer than
// the period sends one timeout for each period it covered, and the phase is kept.
class Timer : public Node {
 public:
  explicit Timer(std::string name = "Timer", double wait_time = 1.0, bool one_shot = true);

  void set_wait_time(double seconds) { wait_time_ = seconds; }
  double wait_time() const { return wait_time_; }
  void set_one_shot(bool one_shot) { one_shot_ = one_shot; }
  bool one_shot() const { return one_shot_; }
  void set_autostart(bool autostart) { autostart_ = autostart; }

  // Starts (or restarts) the countdown; a positive argument replaces the wait time.
  void start(double seconds = -1.0);
  void stop();
  bool is_stopped() const { return !running_; }
  double time_left() const { return running_ ? left_ : 0.0; }

  Signal<> timeout;

 protected:
  void ready() override;

 private:
  friend class SceneTree;
  void tick(double delta);

  // Started outside the tree: it starts counting in the frame after it enters.
  static constexpr uint64_t ARM_ON_ENTER = UINT64_MAX;

  double wait_time_;
  double left_ = 0.0;
  bool one_shot_;
  bool autostart_ = false;
  bool running_ = false;
  uint64_t armed_frame_ = 0;  // the frame it started in, which it does not count
};

}  // namespace engine
