#pragma once

namespace wobbin {

// The season map's vertical scrolling in time rather than frames: a drag moves the camera
// with the finger, a release flings with the finger's last speed, and the fling slows the
// same way at any frame rate. Velocities are in units per 60th of a second, so a steady
// 60 Hz loop moves exactly one velocity per frame.
class MapScroll {
 public:
  static constexpr double SCROLL_FRICTION = 0.88;
  static constexpr double MIN_SPEED = 2.0;
  static constexpr double DRAG_FACTOR = -1.5;
  static constexpr double WHEEL_STEP = 80.0;
  // A finger resting longer than this before it lifts does not fling.
  static constexpr double REST_TIME = 0.1;
  // After the loop slept, the first frame must not jump.
  static constexpr double MAX_STEP = 1.0 / 20.0;

  void press(double y, double now);
  // The camera's move for this motion (0 when not dragging).
  double motion(double y, double now);
  void release(double now);
  // Wheel notches: up (positive) scrolls toward the top.
  void wheel(double notches);
  // The camera's move for a frame of `dt` seconds; none while dragging.
  double step(double dt);

  bool dragging() const { return dragging_; }
  double velocity() const { return velocity_; }
  bool moving() const { return !dragging_ && velocity_ != 0.0; }
  void stop();

 private:
  bool dragging_ = false;
  double last_y_ = 0;
  double last_time_ = 0;
  double velocity_ = 0;
  double drag_velocity_ = 0;
};

}  // namespace wobbin
