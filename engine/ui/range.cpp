/*
 * Holds a value inside its bounds by sending each change of value, bound or step through
 * snapped(). Input that is not finite leaves the value and the bounds as they were.
 */
#include "engine/ui/range.h"

#include <algorithm>
#include <cmath>

namespace engine {

double Range::snapped(double value) const {
  if (!std::isfinite(value)) return value_;
  if (step_ > 0.0) value = std::round((value - min_) / step_) * step_ + min_;
  // Clamping comes last, so the maximum can be reached off the step grid: from 0 to 10 by 4, the
  // value 10 rounds to 12 and is clamped to 10.
  return std::clamp(value, min_, max_);
}

void Range::set_min(double min) {
  if (!std::isfinite(min)) return;
  min_ = min;
  // A minimum above the maximum takes it along, since std::clamp needs min_ <= max_.
  max_ = std::max(max_, min_);
  set_value(value_);
}

void Range::set_max(double max) {
  if (!std::isfinite(max)) return;
  max_ = max;
  min_ = std::min(min_, max_);
  set_value(value_);
}

void Range::set_step(double step) {
  step_ = std::isfinite(step) ? std::max(0.0, step) : 0.0;
  set_value(value_);
}

void Range::set_value(double value) {
  double v = snapped(value);
  if (v == value_) return;
  value_ = v;
  value_changed.emit(value_);
}

void Range::set_value_no_signal(double value) { value_ = snapped(value); }

double Range::ratio() const {
  if (max_ <= min_) return 0.0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0);
}

void Range::set_as_ratio(double ratio) {
  if (!std::isfinite(ratio)) return;
  set_value(min_ + std::clamp(ratio, 0.0, 1.0) * (max_ - min_));
}

}  // namespace engine
