#pragma once

namespace engine {

// The transition curves of the tweens and the ways they are applied over a tween's time.
enum class Trans { Linear, Sine, Quint, Quart, Quad, Expo, Elastic, Cubic, Circ, Bounce, Back, Spring };
enum class Ease { In, Out, InOut, OutIn };

// Eased progress for t in 0..1 (outside, t is clamped). The ends are exact, 0 gives 0 and 1
// gives 1, so a finished tween lands on its final value; in between, elastic, back and spring
// overshoot and bounce turns back.
double ease(Trans trans, Ease mode, double t);

// The value `elapsed` seconds into a `duration` going from `from` by `delta`; a duration of
// zero or less gives the end value.
double interpolate(Trans trans, Ease mode, double elapsed, double from, double delta, double duration);

}  // namespace engine
