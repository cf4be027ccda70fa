/*
 * Spawns bursts of small items on one effect layer and animates them with tweens. _spawn_system
 * takes a container from new_container, whose timer frees it, then creates each particle, adds it
 * and gives it motion, turn, scale and fade as separate tweens running side by side. _spawn_ring
 * needs one tween per square. Random numbers all pass through rand(), so a replayed source gives
 * the same burst just as long as the order of draws stays the same.
 */
#include "src/effects/particles.h"

#include <cmath>
#include <string>

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/material.h"
#include "engine/render/rect_item.h"
#include "engine/render/viewport.h"
#include "engine/ui/gui_router.h"
#include "engine/ui/label.h"
#include "src/effects/star_particle.h"

namespace wobbin {

using engine::Color;
using engine::Ease;
using engine::Trans;
using engine::Vec2;

namespace {

// Fixed seconds, not a share of the life. The path begins after it, so a particle reaches its last
// point 0.08 s after its nominal end, well inside the 0.5 s of kBurstLinger.
constexpr double kFadeIn = 0.08;
constexpr double kBurstLinger = 0.5;
constexpr double kRingLinger = 0.2;
constexpr int kPathSteps = Particles::PATH_POINTS - 1;

// A burst's particles; it keeps the frame loop awake for as long as it lives.
class ParticleBurst : public engine::CanvasItem {
 public:
  explicit ParticleBurst(engine::KeepAwake awake) : CanvasItem("ParticleBurst"), awake_(std::move(awake)) {}

 private:
  engine::KeepAwake awake_;
};

std::shared_ptr<engine::Tween> effect_tween(engine::Node& node) {
  auto tween = node.create_tween();
  tween->set_pause_mode(engine::TweenPauseMode::Process);
  return tween;
}

// Shares one additive material among all ADD particles.
const std::shared_ptr<engine::Material>& additive_material() {
  static const std::shared_ptr<engine::Material> material = [] {
    auto m = engine::Material::make();
    m->set_blend_mode(engine::BlendMode::Add);
    return m;
  }();
  return material;
}

}  // namespace

Particles::Particles() : Node("Particles") {
  set_process_mode(engine::ProcessMode::Always);
  layer_ = make_child<engine::CanvasLayer>("EffectLayer", LAYER);
  stars_ = std::make_shared<StarTextures>();
}

Particles::~Particles() = default;

engine::CanvasLayer* Particles::layer() const { return layer_; }

void Particles::set_random_source(RandomSource source) { random_ = std::move(source); }

double Particles::rand(double from, double to) const {
  if (random_) return random_(from, to);
  return engine::rng().randf_range(from, to);
}

// Outside a tree, or without a router, the design size at the origin stands in, so positions can
// still be worked out.
engine::Rect2 Particles::_vp_rect() const {
  const engine::GuiRouter* router = tree() ? engine::GuiRouter::find(*tree()) : nullptr;
  return router ? router->visible_rect() : engine::Rect2(Vec2{}, engine::Viewport::kDesignSize);
}

int Particles::live_particles() const {
  int n = 0;
  for (const auto& burst : layer_->children()) {
    // A burst queued for deletion can still be a child of the layer. Dot rings and score labels
    // fail the cast below and add 0.
    if (burst->is_queued_for_deletion()) continue;
    n += dynamic_cast<ParticleBurst*>(burst.get()) ? burst->child_count() : 0;
  }
  return n;
}

// points[0] is the start; each step changes the velocity first and then moves with the new one.
// With a life of 1, gravity 200 and v = (0, -100), dt is 0.05: the first step moves 4.5 px up, and
// the 20 steps end 5 px below the start. The sways follow the step number, not the time, so a
// short life has as many waves as a long one.
std::array<Vec2, Particles::PATH_POINTS> Particles::_particle_path(Vec2 p, Vec2 v, double life, double gravity,
                                                                 bool flutter, bool float_wave) {
  std::array<Vec2, PATH_POINTS> points;
  const double dt = life / kPathSteps;
  for (int k = 0; k < PATH_POINTS; ++k) {
    points[k] = p;
    if (flutter) v.x += std::sin(0.8 * k) * 30.0 * dt;
    if (float_wave) v.x += std::sin(0.5 * k) * 20.0 * dt;
    v.y += gravity * dt;
    p = p + v * dt;
  }
  return points;
}

engine::CanvasItem* Particles::new_container(double lifetime) {
  engine::SceneTree* t = tree();
  if (!t) return nullptr;
  auto* burst = layer_->make_child<ParticleBurst>(t->keep_awake());
  // Freed on schedule, paused or not; the connection dies with the burst if it goes first.
  t->create_timer(lifetime, true)->timeout.connect(burst, [burst] { burst->queue_free(); });
  return burst;
}

std::unique_ptr<engine::CanvasItem> Particles::_create_particle(const ParticleConfig& config, int index) const {
  const Color colour =
      config.colors.empty() ? Color{} : config.colors[static_cast<size_t>(index) % config.colors.size()];
  const double s = rand(config.size_min, config.size_max);
  Vec2 size{s, s};
  // The shapes are tried in order, and a non-square that misses its 70% falls through to the rect
  // chance. For shatter (5 to 15 px, chance 0.8) about 70% are slabs 5 to 22.5 px wide and 1.5 to
  // 9 px high, 24% are stretched rects and 6% stay square.
  if (config.non_square && rand(0.0, 1.0) < 0.7) {
    const double w = rand(config.size_min, 1.5 * config.size_max);
    size = {w, rand(0.3 * config.size_min, 0.6 * config.size_max)};
  } else if (config.rain_drop) {
    size = {s, rand(config.height_min, config.height_max)};
  } else if (rand(0.0, 1.0) < config.rect_chance) {
    const double w = s * rand(0.5, 1.5);
    size = {w, s * rand(0.3, 0.8)};
  }
  std::unique_ptr<engine::CanvasItem> particle;
  if (config.star_shape) {
    particle = std::make_unique<StarParticle>(size, colour, stars_);
  } else {
    particle = std::make_unique<engine::RectItem>("Particle", size, colour);
  }
  particle->set_position({config.pos.x + rand(-config.spread_x, config.spread_x), config.pos.y});
  particle->set_pivot(size * 0.5);
  particle->set_rotation(engine::deg_to_rad(rand(0.0, 360.0)));
  // Unseen until the first opacity tween, so a staggered particle does not sit in view while it
  // waits.
  particle->set_modulate(Color{}.with_alpha(0.0));
  if (config.blend == BlendMode::ADD) particle->set_material(additive_material());
  return particle;
}

void Particles::_animate_particle(engine::CanvasItem& particle, const ParticleConfig& config, double duration,
                                  double delay) const {
  const double speed = rand(config.speed_min, config.speed_max);
  const double theta = engine::deg_to_rad(rand(config.angle_min, config.angle_max));
  const double spin = rand(config.spin_min, config.spin_max);
  const Vec2 velocity = Vec2{std::cos(theta), std::sin(theta)} * speed;
  const double life = duration - delay;
  // Stops before a zero or negative step time; such a particle stays transparent until its
  // container goes.
  if (life <= 0.0) return;
  const double dt = life / kPathSteps;
  const auto path = _particle_path(particle.position(), velocity, life, config.gravity, config.flutter,
                                   config.float_wave);
  const double opacity = rand(0.7, 1.0);

  auto move = effect_tween(particle);
  // Steps of one tween run in turn, so the delay on the first holds back the whole path. The loop
  // starts at 1 because the particle already stands on point 0.
  move->tween_property(engine::prop::opacity(particle), opacity, kFadeIn).set_delay(delay);
  for (int k = 1; k < PATH_POINTS; ++k) move->tween_property(engine::prop::position(particle), path[k], dt);

  if (spin != 0.0) {
    effect_tween(particle)
        ->tween_property(engine::prop::rotation(particle), engine::deg_to_rad(spin * life), life)
        .as_relative()
        .set_delay(delay);
  }
  // Scale tweens made in this order: while two run, the later one writes last and wins.
  if (config.shrink) {
    effect_tween(particle)
        ->tween_property(engine::prop::scale(particle), Vec2{0.0, 0.0}, 0.6 * life)
        .set_trans(Trans::Quad)
        .set_ease(Ease::In)
        .set_delay(delay + 0.4 * life);
  }
  if (config.grow) {
    particle.set_scale({0.3, 0.3});
    effect_tween(particle)
        ->tween_property(engine::prop::scale(particle), Vec2{2.0, 2.0}, 0.7 * life)
        .set_trans(Trans::Quad)
        .set_ease(Ease::Out)
        .set_delay(delay);
  }
  if (config.pulse) {
    // Each loop repeats the delay too. Without one, three loops of 0.3 life end at 0.9 life; in
    // collect, which also shrinks, the pulse sets the scale until then and the shrink finishes
    // alone.
    auto pulse = effect_tween(particle);
    pulse->set_loops(3);
    pulse->tween_interval(delay);
    pulse->tween_property(engine::prop::scale(particle), Vec2{1.4, 1.4}, 0.15 * life)
        .set_trans(Trans::Sine)
        .set_ease(Ease::Out);
    pulse->tween_property(engine::prop::scale(particle), Vec2{0.8, 0.8}, 0.15 * life)
        .set_trans(Trans::Sine)
        .set_ease(Ease::In);
  }
  // Ends at delay + life: with no delay, fade_start 0.4 and a life of 1 s, it runs from 0.4 to
  // 1.0. This is a second opacity tween, so it stays clear of the fade-in while fade_start * life
  // is above kFadeIn.
  effect_tween(particle)
      ->tween_property(engine::prop::opacity(particle), 0.0, (1.0 - config.fade_start) * life)
      .set_trans(Trans::Sine)
      .set_ease(Ease::In)
      .set_delay(delay + config.fade_start * life);
}

engine::CanvasItem* Particles::_spawn_system(const ParticleConfig& config) {
  engine::CanvasItem* burst = new_container(config.duration + kBurstLinger);
  if (!burst) return nullptr;
  for (int i = 0; i < config.count; ++i) {
    engine::CanvasItem* particle = burst->add_child(_create_particle(config, i));
    // At most half the duration, so a late particle still has at least half of it to live: with 5
    // s, a delay of 2 leaves 3.
    const double delay = config.stagger ? rand(0.0, config.duration * 0.5) : 0.0;
    _animate_particle(*particle, config, config.duration, delay);
  }
  return burst;
}

engine::CanvasItem* Particles::_spawn_ring(const RingConfig& config) {
  engine::CanvasItem* burst = new_container(config.duration + kRingLinger);
  if (!burst) return nullptr;
  const double d = config.duration;
  for (int i = 0; i < config.count; ++i) {
    const double a = 2.0 * engine::PI * i / config.count;
    const Vec2 dir{std::cos(a), std::sin(a)};
    const double side = rand(config.size_min, config.size_max);
    const Vec2 half{side * 0.5, side * 0.5};
    auto* square =
        burst->make_child<engine::RectItem>("Particle", Vec2{side, side}, lightened(config.color, rand(0.0, 0.3)));
    square->set_pivot(half);
    square->set_position(config.pos + dir * config.radius - half);
    square->set_modulate(Color{}.with_alpha(0.0));
    if (config.blend == BlendMode::ADD) square->set_material(additive_material());
    auto tween = effect_tween(*square);
    tween->set_parallel(true);
    tween->tween_property(engine::prop::opacity(*square), 1.0, 0.15 * d);
    tween->tween_property(engine::prop::position(*square), config.pos + dir * config.target_radius - half, 0.7 * d)
        .set_trans(Trans::Expo)
        .set_ease(Ease::Out);
    // In parallel mode chain() opens the next step, and the scale after it joins that step. With
    // 0.8 s the squares fly for 0.56 and then fade and shrink together for 0.24, so they are gone
    // when the duration ends.
    tween->chain().tween_property(engine::prop::opacity(*square), 0.0, 0.3 * d).set_trans(Trans::Sine).set_ease(
        Ease::In);
    tween->tween_property(engine::prop::scale(*square), Vec2{0.0, 0.0}, 0.3 * d)
        .set_trans(Trans::Quad)
        .set_ease(Ease::In);
  }
  return burst;
}

std::unique_ptr<engine::CanvasItem> Particles::_create_ring(Vec2 point, const Color& color) const {
  constexpr int kDots = 24;
  constexpr double kRadius = 15.0;
  constexpr double kDot = 4.0;
  auto ring = std::make_unique<engine::CanvasItem>("DotRing");
  ring->set_position(point);
  for (int i = 0; i < kDots; ++i) {
    const double a = 2.0 * engine::PI * i / kDots;
    auto* dot = ring->make_child<engine::RectItem>("Dot", Vec2{kDot, kDot}, color);
    // Takes 2 px off each way so the dot's middle lies on the circle: dot 0 has its corner at (13,
    // -2).
    dot->set_position(Vec2{std::cos(a), std::sin(a)} * kRadius - Vec2{kDot * 0.5, kDot * 0.5});
  }
  return ring;
}

}  // namespace wobbin
