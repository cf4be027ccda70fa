/*
 * Turns drags, flings and wheel notches into camera moves, with all times in seconds supplied by
 * the caller.
 */
#include "src/levels/map_scroll.h"

#include <algorithm>
#include <cmath>

namespace wobbin {

void MapScroll::press(double y, double now) {
  dragging_ = true;
  last_y_ = y;
  last_time_ = now;
  velocity_ = 0;
  drag_velocity_ = 0;
}

double MapScroll::motion(double y, double now) {
  if (!dragging_) return 0.0;
  const double move = DRAG_FACTOR * (y - last_y_);
  // The finger's speed per 60th of a second; events in one frame count as a 60th apart.
  const double gap = std::max(now - last_time_, 1.0 / 240.0);
  // A finger going from 100 to 90 in a 60th of a second moves the camera 15 and leaves a velocity
  // of 15.
  drag_velocity_ = move / (gap * 60.0);
  last_y_ = y;
  last_time_ = now;
  return move;
}

void MapScroll::release(double now) {
  if (!dragging_) return;
  dragging_ = false;
  velocity_ = now - last_time_ > REST_TIME ? 0.0 : drag_velocity_;
}

void MapScroll::wheel(double notches) {
  if (notches > 0) velocity_ -= WHEEL_STEP;
  if (notches < 0) velocity_ += WHEEL_STEP;
}

double MapScroll::step(double dt) {
  if (dragging_ || velocity_ == 0.0) return 0.0;
  const double frames = std::clamp(dt, 0.0, MAX_STEP) * 60.0;
  // Raising the friction to the elapsed frames makes two steps of one frame slow the velocity
  // exactly as much as one step of two.
  velocity_ *= std::pow(SCROLL_FRICTION, frames);
  if (std::abs(velocity_) < MIN_SPEED) {
    velocity_ = 0;
    return 0.0;
  }
  return velocity_ * frames;
}

void MapScroll::stop() {
  dragging_ = false;
  velocity_ = 0;
  drag_velocity_ = 0;
}

}  // namespace wobbin
