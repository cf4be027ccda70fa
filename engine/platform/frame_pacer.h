#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Clock;
class Renderer;
class SceneTree;

// The frame loop's decision after each frame: present or skip, then how long to wait. A
// frame whose quads match the picture on screen is not submitted or presented (on software
// GL that is all the cost of a still screen). While nothing moves (no KeepAwake held, no
// tween running) and the last frame was skipped, the loop sleeps until the tree's next
// deadline or an event; while something moves it runs at the display rate, paced by the
// present on vsync and by waiting out the frame interval otherwise. While only ambient holds
// keep it awake (a looping idle, a slow float) it runs at the lower ambient rate, back to
// the display rate as soon as anything else wants frames. The frame's logic
// (input, process, timers, tweens, tasks) runs on every turn whether or not it is shown.
//
// The pacer owns the tree's draw callback while it lives. It knows nothing of SDL: the
// host's `wait` blocks, and tests drive it on a manual clock with a headless renderer.
class FramePacer {
 public:
  // Blocks up to `seconds`. An `idle` wait ends early on an event or wake_main_loop(); a
  // pacing wait need not (mouse motion must not raise the frame rate).
  using Wait = std::function<void(double seconds, bool idle)>;

  FramePacer(SceneTree& tree, Renderer& renderer, const Clock& clock, Wait wait);
  ~FramePacer();
  FramePacer(const FramePacer&) = delete;
  FramePacer& operator=(const FramePacer&) = delete;

  // Off: every frame is presented (the loop as it was; the benchmark's "before").
  void set_skip_unchanged(bool skip) { skip_unchanged_ = skip; }
  // Whether present() waits for the display; `interval` is the display's frame time.
  void set_paced_by_vsync(bool vsync) { vsync_ = vsync; }
  void set_frame_interval(double seconds) { interval_ = seconds; }
  // The frame time while only ambient motion runs; at or below the display's, no change.
  void set_ambient_interval(double seconds) { ambient_interval_ = seconds; }
  // The longest idle wait: a net for anything that changes the tree's state without a wake.
  void set_max_idle_wait(double seconds) { max_idle_wait_ = seconds; }
  // The next frame is presented even if unchanged (the window was exposed, resized, restored).
  void request_redraw() { redraw_ = true; }

  // One turn: the tree's frame (presented if its picture changed), then the wait.
  void run_once();

  uint64_t frames() const { return frames_; }
  uint64_t presents() const { return presents_; }
  bool last_presented() const { return last_presented_; }
  // Whether the last wait was an idle one (the loop was asleep).
  bool last_wait_idle() const { return last_wait_idle_; }
  // Whether the last turn was paced at the ambient rate.
  bool last_turn_ambient() const { return last_turn_ambient_; }

 private:
  void draw();

  SceneTree& tree_;
  Renderer& renderer_;
  const Clock& clock_;
  Wait wait_;
  bool skip_unchanged_ = true;
  bool vsync_ = false;
  double interval_ = 1.0 / 60.0;
  double ambient_interval_ = 1.0 / 30.0;
  double max_idle_wait_ = 0.25;
  bool redraw_ = true;
  bool has_shown_ = false;
  uint64_t shown_ = 0;
  bool slept_ = false;
  bool last_presented_ = false;
  bool last_wait_idle_ = false;
  bool last_turn_ambient_ = false;
  uint64_t frames_ = 0;
  uint64_t presents_ = 0;
};

}  // namespace engine
