/*
 * Turns a fraction of elapsed time into eased progress. One "in" curve per transition is the base;
 * ease() settles both ends itself, then mirrors, halves or shifts that curve to suit the mode, and
 * interpolate() scales the result onto a start value and a delta. No state is kept between calls.
 */
#include "engine/anim/easing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace engine {

namespace {

constexpr double BACK_OVERSHOOT = 1.70158;
constexpr double ELASTIC_PERIOD = 0.3;

// Four parabolas of equal steepness, each shifted to its own low point, which meet at height 1. At
// t = 2/2.75 the second gives 7.5625 * (0.5/2.75)^2 + 0.75 = 1, so changing one constant alone
// makes the curve jump.
double bounce_out(double t) {
  constexpr double k = 7.5625;
  constexpr double d = 2.75;
  if (t < 1.0 / d) return k * t * t;
  if (t < 2.0 / d) {
    t -= 1.5 / d;
    return k * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return k * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return k * t * t + 0.984375;
}

// Rings around the end a few times, dying away; cos(4.5 pi) is zero, so it rests at 1 at t = 1.
double spring_out(double t) { return 1.0 - std::cos(4.5 * PI * t) * std::exp(-6.0 * t); }

// The "in" form of each curve; out, in-out and out-in are all built from it.
double curve_in(Trans trans, double t) {
  switch (trans) {
    case Trans::Linear: return t;
    case Trans::Sine: return 1.0 - std::cos(t * PI / 2.0);
    case Trans::Quint: return t * t * t * t * t;
    case Trans::Quart: return t * t * t * t;
    case Trans::Quad: return t * t;
    case Trans::Expo: return t <= 0.0 ? 0.0 : std::exp2(10.0 * (t - 1.0));
    case Trans::Elastic: {
      if (t <= 0.0) return 0.0;
      constexpr double shift = ELASTIC_PERIOD / 4.0;
      return -std::exp2(10.0 * (t - 1.0)) * std::sin((t - 1.0 - shift) * 2.0 * PI / ELASTIC_PERIOD);
    }
    case Trans::Cubic: return t * t * t;
    case Trans::Circ: return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
    case Trans::Bounce: return 1.0 - bounce_out(1.0 - t);
    case Trans::Back: return t * t * ((BACK_OVERSHOOT + 1.0) * t - BACK_OVERSHOOT);
    case Trans::Spring: return 1.0 - spring_out(1.0 - t);
  }
  return t;
}

double curve_out(Trans trans, double t) { return 1.0 - curve_in(trans, 1.0 - t); }

}  // namespace

double ease(Trans trans, Ease mode, double t) {
  if (!(t > 0.0)) return 0.0;  // NaN lands here too
  if (t >= 1.0) return 1.0;
  switch (mode) {
    case Ease::In: return curve_in(trans, t);
    case Ease::Out: return curve_out(trans, t);
    case Ease::InOut:
      // Each half runs a whole curve at double speed and half height: Quad gives 0.5 * 0.5 / 2 =
      // 0.125 at t = 0.25 and 0.5 + 0.75 / 2 = 0.875 at t = 0.75.
      return t < 0.5 ? curve_in(trans, 2.0 * t) / 2.0 : 0.5 + curve_out(trans, 2.0 * t - 1.0) / 2.0;
    case Ease::OutIn:
      return t < 0.5 ? curve_out(trans, 2.0 * t) / 2.0 : 0.5 + curve_in(trans, 2.0 * t - 1.0) / 2.0;
  }
  return t;
}

double interpolate(Trans trans, Ease mode, double elapsed, double from, double delta, double duration) {
  if (duration <= 0.0) return from + delta;
  return from + delta * ease(trans, mode, elapsed / duration);
}

}  // namespace engine
