/*
 * Turns controls and pairs of rectangles into upright boxes in screen space, for code that
 * compares or covers areas of the screen.
 */
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/ui/control.h"

namespace wobbin::screen_rects {

// The axis-aligned screen box of a control.
inline engine::Rect2 box_of(const engine::Control& c) {
  const engine::Transform2D m = c.screen_transform();
  const engine::Vec2 a = m.xform({0, 0}), b = m.xform(c.size());
  // Taking the minimum and the absolute difference keeps the size non-negative when the transform
  // mirrors the control: corners (50, 0) and (10, 20) give position (10, 0) and size (40, 20).
  return {engine::Vec2{std::min(a.x, b.x), std::min(a.y, b.y)}, engine::Vec2{std::abs(b.x - a.x), std::abs(b.y - a.y)}};
}

// The smallest rectangle holding both.
inline engine::Rect2 merged(const engine::Rect2& a, const engine::Rect2& b) {
  const engine::Vec2 lo{std::min(a.position.x, b.position.x), std::min(a.position.y, b.position.y)};
  const engine::Vec2 hi{std::max(a.end().x, b.end().x), std::max(a.end().y, b.end().y)};
  return {lo, hi - lo};
}

}  // namespace wobbin::screen_rects
