#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "src/effects/particle_config.h"

namespace engine {
class CanvasItem;
class CanvasLayer;
}  // namespace engine

namespace wobbin {

class StarTextures;

// PARTICLES: short celebratory bursts over every screen. There is no particle system:
// each particle is a small item whose path is worked out once at spawn (21 points) and
// then walked by the engine's tweens, so no game code runs per particle per frame.
// Everything sits on one layer of its own, ignores touches and keeps running while the
// game is paused. A burst's container is freed on its own schedule; its tweens die with
// their items, so nothing touches a freed particle.
//
// Positions are screen positions (viewport units, as screen_transform gives them).
class Particles : public engine::Node {
 public:
  // Above every screen's layers and the achievement popups (which sit at 100): the big
  // popup fires its bursts at its own panel and wants them on top.
  static constexpr int LAYER = 101;
  static constexpr int PATH_POINTS = 21;
  // Uniform in [from, to).
  using RandomSource = std::function<double(double from, double to)>;

  Particles();
  ~Particles() override;

  // The presets. (-1, -1) for confetti, stars and award_burst is the screen centre.
  virtual void confetti(engine::Vec2 pos = {-1, -1}, int count = 60, double duration = 2.5);
  virtual void confetti_rain(double duration = 3.0, int count = 80);
  virtual void stars(engine::Vec2 pos = {-1, -1}, int count = 20, double duration = 1.5);
  virtual void award_burst(engine::Vec2 pos = {-1, -1}, int count = 34, double duration = 1.9);
  virtual void glints(engine::Vec2 pos, int count = 10, double duration = 1.3);
  virtual void explosion(engine::Vec2 pos, int count = 35, double duration = 1.0);
  virtual void hit(engine::Vec2 pos, engine::Color color = {1, 1, 1}, int count = 12, double duration = 0.5);
  virtual void shatter(engine::Vec2 pos, engine::Color color = {1, 1, 1}, int count = 25, double duration = 1.2);
  virtual void shockwave(engine::Vec2 pos, engine::Color color = {1, 1, 1}, double duration = 0.6);
  virtual void collect(engine::Vec2 pos, engine::Color color = {1, 0.85, 0}, int count = 15, double duration = 0.8);
  virtual void score_pop(engine::Vec2 pos, std::string_view text = "+100", engine::Color color = {1, 0.85, 0},
                         int size = 24);
  virtual void hearts(engine::Vec2 pos, int count = 8, double duration = 1.5);
  virtual void smoke(engine::Vec2 pos, engine::Color color = {0.7, 0.7, 0.7, 0.6}, int count = 15,
                     double duration = 2.0);
  virtual void fire_sparks(engine::Vec2 pos, int count = 25, double duration = 1.2);
  virtual void dust(engine::Vec2 pos, int count = 12, double duration = 1.5);
  virtual void bubbles(engine::Vec2 pos, int count = 15, double duration = 3.0);
  virtual void snow(double duration = 5.0, int count = 50);
  virtual void rain(double duration = 5.0, int count = 80);
  virtual void magic_sparkle(engine::Vec2 pos, engine::Color color = {0.5, 0.3, 1}, int count = 20,
                             double duration = 1.0);
  virtual void energy_ring(engine::Vec2 pos, engine::Color color = {0.3, 0.6, 1}, int count = 30,
                           double duration = 0.8);
  virtual void heal(engine::Vec2 pos, int count = 15, double duration = 1.5);

  // The bursts the presets are built on. Each returns its container on the effect layer
  // (null outside a tree); it is freed duration + 0.5 s after the spawn (rings + 0.2 s),
  // whatever its particles are still doing.
  virtual engine::CanvasItem* _spawn_system(const ParticleConfig& config);
  virtual engine::CanvasItem* _spawn_ring(const RingConfig& config);
  // An expanding dot ring at `point`, not yet shown: 24 dots of 4 px on a 15 px circle.
  std::unique_ptr<engine::CanvasItem> _create_ring(engine::Vec2 point, const engine::Color& color) const;

  // The visible area of the window, its size and its centre.
  engine::Rect2 _vp_rect() const;
  engine::Vec2 _vp_size() const { return _vp_rect().size; }
  engine::Vec2 _vp_center() const { return _vp_rect().position + _vp_rect().size * 0.5; }

  // A particle's path: from its top-left `p` and velocity `v` over its life `life`, 20
  // Euler steps under `gravity`, with the sideways sways when asked.
  static std::array<engine::Vec2, PATH_POINTS> _particle_path(engine::Vec2 p, engine::Vec2 v, double life,
                                                              double gravity, bool flutter, bool float_wave);

  engine::CanvasLayer* layer() const;
  // Particles alive on the layer now (every burst's), for tests and benchmarks.
  int live_particles() const;
  // Tests replay draws from their own source; the game draws from engine::rng().
  void set_random_source(RandomSource source);

 private:
  // A burst of the named preset's settings with these arguments (`color` for the tinted ones).
  engine::CanvasItem* _spawn_preset(std::string_view name, engine::Vec2 pos, int count, double duration,
                                    const engine::Color& color = {});
  double rand(double from, double to) const;
  std::unique_ptr<engine::CanvasItem> _create_particle(const ParticleConfig& config, int index) const;
  void _animate_particle(engine::CanvasItem& particle, const ParticleConfig& config, double duration,
                         double delay) const;
  engine::CanvasItem* new_container(double lifetime);

  engine::CanvasLayer* layer_ = nullptr;
  RandomSource random_;
  std::shared_ptr<const StarTextures> stars_;
};

}  // namespace wobbin
