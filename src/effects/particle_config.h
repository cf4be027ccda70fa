#pragma once

#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// How a burst's particles are drawn: MIX is ordinary alpha blending, ADD adds their light
// to what lies below (sparks and stars glow where they overlap).
enum class BlendMode { MIX, ADD };

// The settings of a burst. Every field has its default, so a preset sets only what it
// changes. Lengths in screen px, times in s, angles in degrees (0 right, 90 down).
struct ParticleConfig {
  engine::Vec2 pos{0.0, 0.0};
  int count = 20;
  double duration = 1.0;
  // Particle i takes colour i modulo the list's length; at least one.
  std::vector<engine::Color> colors{engine::Color{}};
  double size_min = 3.0, size_max = 8.0;
  double rect_chance = 0.0;
  bool non_square = false;
  bool rain_drop = false;
  double height_min = 10.0, height_max = 25.0;
  bool star_shape = false;
  double spread_x = 0.0;
  double speed_min = 100.0, speed_max = 300.0;
  double angle_min = 0.0, angle_max = 360.0;
  // px/s² added to the downward speed; negative lifts.
  double gravity = 200.0;
  double spin_min = 0.0, spin_max = 0.0;
  // Share of the particle's life after which it fades out.
  double fade_start = 0.5;
  bool stagger = false;
  bool flutter = false;
  bool float_wave = false;
  bool shrink = false;
  bool grow = false;
  bool pulse = false;
  BlendMode blend = BlendMode::MIX;

  bool operator==(const ParticleConfig&) const = default;
};

// The settings of a ring burst: squares flying out from a small circle to a larger one.
struct RingConfig {
  engine::Vec2 pos{0.0, 0.0};
  int count = 20;
  double duration = 0.8;
  engine::Color color{};
  double radius = 5.0;
  double target_radius = 80.0;
  double size_min = 3.0, size_max = 6.0;
  BlendMode blend = BlendMode::MIX;

  bool operator==(const RingConfig&) const = default;
};

// Red, green and blue move towards white by `amount` (0..1); alpha stays.
inline engine::Color lightened(const engine::Color& c, double amount) {
  return {c.r + (1.0 - c.r) * amount, c.g + (1.0 - c.g) * amount, c.b + (1.0 - c.b) * amount, c.a};
}
// Red, green and blue move towards black by `amount` (0..1); alpha stays.
inline engine::Color darkened(const engine::Color& c, double amount) {
  return {c.r * (1.0 - amount), c.g * (1.0 - amount), c.b * (1.0 - amount), c.a};
}

}  // namespace wobbin
