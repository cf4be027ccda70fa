#pragma once

#include <string>

#include "engine/core/signal.h"
#include "engine/ui/control.h"

namespace engine {

// A value between a minimum and a maximum, snapped to its step (0 for none) from the
// minimum and clamped into range. set_value sends value_changed when the value changes;
// set_value_no_signal never does. Changing the bounds or the step takes the value along.
class Range : public Control {
 public:
  explicit Range(std::string name = {}) : Control(std::move(name)) {}

  double min_value() const { return min_; }
  void set_min(double min);
  double max_value() const { return max_; }
  void set_max(double max);
  double step() const { return step_; }
  void set_step(double step);

  double value() const { return value_; }
  void set_value(double value);
  void set_value_no_signal(double value);
  // Where the value lies between the bounds, 0..1.
  double ratio() const;
  void set_as_ratio(double ratio);

  Signal<double> value_changed;

 private:
  double snapped(double value) const;

  double min_ = 0.0;
  double max_ = 100.0;
  double step_ = 1.0;
  double value_ = 0.0;
};

}  // namespace engine
