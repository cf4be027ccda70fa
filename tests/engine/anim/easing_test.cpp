/*
 * Checks the easing curves as pure functions of progress from 0 to 1. One test sweeps every listed
 * pairing of curve and mode for rules that hold across them, a second compares single points with
 * values worked out by hand, and the last covers the form that takes a start, a change and a
 * duration.
 */
#include "engine/anim/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/math.h"

namespace engine {
namespace {

// The sweep covers just what is listed here, so a new curve or mode must be added by hand to be
// tested.
constexpr Trans ALL_TRANS[] = {Trans::Linear, Trans::Sine,    Trans::Quint, Trans::Quart,  Trans::Quad, Trans::Expo,
                               Trans::Elastic, Trans::Cubic, Trans::Circ,  Trans::Bounce, Trans::Back, Trans::Spring};
constexpr Ease ALL_EASES[] = {Ease::In, Ease::Out, Ease::InOut, Ease::OutIn};

// Elastic, back and spring overshoot; bounce turns back. The others only ever move forward.
bool moves_only_forward(Trans trans) {
  return trans != Trans::Elastic && trans != Trans::Bounce && trans != Trans::Back && trans != Trans::Spring;
}

TEST(Ease, EveryCurveLandsExactlyOnItsEndsAndStaysContinuous) {
  for (Trans trans : ALL_TRANS) {
    for (Ease mode : ALL_EASES) {
      SCOPED_TRACE("trans " + std::to_string(static_cast<int>(trans)) + " ease " +
                   std::to_string(static_cast<int>(mode)));
      EXPECT_EQ(ease(trans, mode, 0.0), 0.0);
      EXPECT_EQ(ease(trans, mode, 1.0), 1.0);
      // Progress outside 0..1 is clamped to the nearer end, and a NaN counts as the start.
      EXPECT_EQ(ease(trans, mode, -0.5), 0.0);
      EXPECT_EQ(ease(trans, mode, 1.5), 1.0);
      EXPECT_EQ(ease(trans, mode, std::nan("")), 0.0);

      double previous = 0.0;
      for (int i = 1; i <= 1000; ++i) {
        double t = i / 1000.0;
        double v = ease(trans, mode, t);
        ASSERT_TRUE(std::isfinite(v)) << "t=" << t;
        EXPECT_GE(v, -0.5) << "t=" << t;
        EXPECT_LE(v, 1.5) << "t=" << t;
        // A jump would show a wrong join between the pieces of a curve or the halves of in-out.
        EXPECT_LT(std::abs(v - previous), 0.06) << "t=" << t;
        if (moves_only_forward(trans)) {
          EXPECT_GE(v, previous - 1e-12) << "t=" << t;
        }
        previous = v;
      }
      if (mode == Ease::InOut || mode == Ease::OutIn) {
        EXPECT_NEAR(ease(trans, mode, 0.5), 0.5, 1e-12);
      }
    }
    for (double t : {0.1, 0.35, 0.8}) {
      // Ease-out is ease-in turned by half a turn. For Quad at 0.1 that is 1 - 0.9 * 0.9 = 0.19.
      EXPECT_NEAR(ease(trans, Ease::Out, t), 1.0 - ease(trans, Ease::In, 1.0 - t), 1e-12);
    }
  }
}

TEST(Ease, KnownValuesOfTheCurves) {
  struct Case {
    Trans trans;
    Ease mode;
    double t;
    double expected;
  };
  // The two-part modes run each half at double speed and half height. Quad out-in at 0.25 is
  // ease-out at 0.5, or 0.75, halved to 0.375; Cubic in-out at 0.25 is 0.5 cubed, halved to
  // 0.0625.
  const Case cases[] = {
      {Trans::Linear, Ease::In, 0.3, 0.3},
      {Trans::Linear, Ease::OutIn, 0.3, 0.3},
      {Trans::Quad, Ease::In, 0.5, 0.25},
      {Trans::Quad, Ease::Out, 0.5, 0.75},
      {Trans::Quad, Ease::OutIn, 0.25, 0.375},
      {Trans::Cubic, Ease::InOut, 0.25, 0.0625},
      {Trans::Quart, Ease::In, 0.5, 0.0625},
      {Trans::Quint, Ease::Out, 0.5, 1.0 - 1.0 / 32.0},
      {Trans::Sine, Ease::In, 0.5, 1.0 - std::cos(PI / 4.0)},
      {Trans::Circ, Ease::In, 0.6, 0.2},
      {Trans::Expo, Ease::Out, 0.5, 1.0 - 1.0 / 32.0},
      {Trans::Bounce, Ease::Out, 1.0 / 2.75, 1.0},
      {Trans::Back, Ease::In, 0.5, 0.25 * (2.70158 * 0.5 - 1.70158)},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ease(c.trans, c.mode, c.t), c.expected, 1e-12)
        << "trans " << static_cast<int>(c.trans) << " ease " << static_cast<int>(c.mode) << " t " << c.t;
  }
  // The overshooting curves really leave the 0..1 range.
  EXPECT_LT(ease(Trans::Back, Ease::In, 0.3), 0.0);
  EXPECT_GT(ease(Trans::Elastic, Ease::Out, 0.15), 1.2);
  EXPECT_GT(ease(Trans::Spring, Ease::Out, 0.22), 1.1);
}

TEST(Ease, InterpolateScalesTheCurveOverItsDuration) {
  // The arguments are elapsed time, start, change and duration, so 20 is an amount to add and not
  // a final value: 10 + 20 * 0.25 = 15. Time past the end, or a duration of zero, gives the full
  // 10 + 20 = 30.
  EXPECT_DOUBLE_EQ(interpolate(Trans::Quad, Ease::In, 1.0, 10.0, 20.0, 2.0), 15.0);
  EXPECT_DOUBLE_EQ(interpolate(Trans::Linear, Ease::In, 3.0, 10.0, 20.0, 2.0), 30.0);
  EXPECT_DOUBLE_EQ(interpolate(Trans::Linear, Ease::In, 0.0, 10.0, 20.0, 0.0), 30.0);
}

}  // namespace
}  // namespace engine
