// The named effects of Particles: each fills a burst's settings from its row below and the
// caller's arguments. Three (shockwave, score_pop, energy_ring) use the dot ring, the
// floating text and the ring burst instead.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/core/task.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/label.h"
#include "src/effects/particles.h"

namespace wobbin {

using engine::Color;
using engine::Ease;
using engine::Trans;
using engine::Vec2;

namespace {

// One entry of a colour list: a fixed colour, or the caller's colour lightened or darkened.
struct Shade {
  // When set, `fixed` is ignored and settings() tints the caller's colour instead. It tests
  // `lighten` before `darken`, so an entry uses one of the two; with both at 0 the colour passes
  // through unchanged.
  bool from_caller = false;
  Color fixed;
  double lighten = 0.0;
  double darken = 0.0;
};
Shade fixed(Color c) { return {false, c, 0.0, 0.0}; }
Shade own() { return {true, {}, 0.0, 0.0}; }
Shade own_lighter(double a) { return {true, {}, a, 0.0}; }
Shade own_darker(double a) { return {true, {}, 0.0, a}; }

// Row bits joined with |, so each value must stay a distinct power of two. settings() turns them
// into the config's bools and, for FULL_WIDTH, into a spread.
enum Flag : unsigned {
  FLUTTER = 1u << 0,
  STAGGER = 1u << 1,
  PULSE = 1u << 2,
  STAR = 1u << 3,
  SHRINK = 1u << 4,
  NON_SQUARE = 1u << 5,
  FLOAT_WAVE = 1u << 6,
  GROW = 1u << 7,
  RAIN_DROP = 1u << 8,
  // The emitter's spread is half the screen width (the rains).
  FULL_WIDTH = 1u << 9,
};

// The table fills this by position, so moving a field here changes what the numbers in the rows
// mean. Each min and max pair bounds a draw per particle. With y pointing down, angles from -160
// to -20 fan upwards around -90, and award_burst's 190 to 350 is such a fan in positive degrees.
struct Row {
  std::string_view name;
  double size_min, size_max;
  double rect_chance;
  double speed_min, speed_max;
  double angle_min, angle_max;
  double gravity;
  double spin;  // turning speed drawn from -spin to +spin
  double fade_start;
  double spread_x;
  unsigned flags;
  BlendMode blend;
  std::vector<Shade> colours;
};

// The order counts: confetti_rain copies the first six entries, so it leaves out the orange and
// the cyan. A colour put in earlier would change both effects, and the list must keep at least
// six.
const std::vector<Shade> kConfetti = {fixed({1, 0.2, 0.3}), fixed({0, 0.8, 0.4}),  fixed({0.2, 0.5, 1}),
                                      fixed({1, 0.85, 0}),  fixed({1, 0.4, 0.8}),  fixed({0.6, 0.3, 1}),
                                      fixed({1, 0.6, 0}),   fixed({0, 0.9, 0.9})};

const std::vector<Row>& rows() {
  constexpr BlendMode MIX = BlendMode::MIX;
  constexpr BlendMode ADD = BlendMode::ADD;
  static const std::vector<Row> table = {
      {"confetti", 4, 10, 0.6, 150, 450, -160, -20, 300, 720, 0.7, 200, FLUTTER, MIX, kConfetti},
      {"confetti_rain", 4, 9, 0.7, 80, 200, 60, 120, 150, 360, 0.75, 0, FLUTTER | STAGGER | FULL_WIDTH, MIX,
       std::vector<Shade>(kConfetti.begin(), kConfetti.begin() + 6)},
      {"stars", 5, 14, 0, 60, 200, 0, 360, -20, 180, 0.5, 0, PULSE | STAR, ADD,
       {fixed({1, 0.95, 0.4}), fixed({1, 1, 0.8}), fixed({1, 0.85, 0.2})}},
      {"award_burst", 12, 28, 0, 340, 660, 190, 350, 680, 260, 0.55, 0, STAR | PULSE, ADD,
       {fixed({1, 0.85, 0.2}), fixed({1, 1, 0.75}), fixed({1, 0.6, 0.15}), fixed({0.55, 0.85, 1}),
        fixed({1, 0.4, 0.6}), fixed({0.7, 1, 0.6})}},
      {"glints", 5, 12, 0, 20, 90, 0, 360, -10, 120, 0.35, 0, STAR | PULSE, ADD,
       {fixed({1, 1, 0.85}), fixed({1, 0.92, 0.5})}},
      {"explosion", 4, 12, 0.3, 200, 600, 0, 360, 200, 500, 0.4, 0, SHRINK, ADD,
       {fixed({1, 0.9, 0.2}), fixed({1, 0.6, 0}), fixed({1, 0.3, 0}), fixed({1, 0.1, 0}), fixed({0.8, 0.1, 0})}},
      {"hit", 2, 6, 0.5, 150, 400, 0, 360, 300, 400, 0.3, 0, SHRINK, MIX,
       {own(), own_lighter(0.3), own_darker(0.2)}},
      {"shatter", 5, 15, 0.8, 100, 350, 0, 360, 400, 600, 0.6, 0, NON_SQUARE, MIX,
       {own(), own_lighter(0.2), own_darker(0.1), own_lighter(0.4)}},
      {"collect", 3, 7, 0, 80, 250, 0, 360, -50, 0, 0.4, 0, SHRINK | PULSE, ADD,
       {own(), own_lighter(0.3), own_lighter(0.5)}},
      {"hearts", 6, 12, 0, 40, 120, -150, -30, -30, 60, 0.5, 30, PULSE | FLOAT_WAVE, MIX,
       {fixed({1, 0.2, 0.3}), fixed({1, 0.4, 0.5}), fixed({1, 0.1, 0.2})}},
      {"smoke", 15, 35, 0, 20, 60, -120, -60, -40, 30, 0.3, 20, GROW | STAGGER, MIX,
       {own(), own_lighter(0.1), own_darker(0.1)}},
      {"fire_sparks", 2, 5, 0, 100, 300, -140, -40, -100, 0, 0.3, 15, SHRINK, ADD,
       {fixed({1, 0.95, 0.3}), fixed({1, 0.7, 0}), fixed({1, 0.4, 0})}},
      {"dust", 3, 8, 0, 30, 80, 0, 360, -10, 20, 0.4, 30, GROW, MIX,
       {fixed({0.76, 0.7, 0.5, 0.5}), fixed({0.8, 0.75, 0.6, 0.4})}},
      {"bubbles", 6, 18, 0, 30, 70, -120, -60, -60, 0, 0.6, 40, FLOAT_WAVE | STAGGER, MIX,
       {fixed({0.7, 0.9, 1, 0.4}), fixed({0.8, 0.95, 1, 0.3}), fixed({0.6, 0.85, 1, 0.35})}},
      {"snow", 3, 8, 0, 40, 100, 70, 110, 30, 60, 0.8, 0, FLOAT_WAVE | STAGGER | FULL_WIDTH, MIX,
       {fixed({1, 1, 1, 0.8}), fixed({0.9, 0.95, 1, 0.7}), fixed({0.85, 0.9, 1, 0.6})}},
      {"rain", 1.5, 2.5, 1.0, 400, 700, 85, 95, 200, 0, 0.9, 0, STAGGER | RAIN_DROP | FULL_WIDTH, MIX,
       {fixed({0.6, 0.8, 1, 0.5}), fixed({0.7, 0.85, 1, 0.4})}},
      {"magic_sparkle", 2, 7, 0, 30, 150, 0, 360, -20, 200, 0.3, 10, PULSE | STAR, ADD,
       {own(), own_lighter(0.4), own_lighter(0.7), fixed({1, 1, 1})}},
      {"heal", 3, 8, 0, 30, 80, -150, -30, -60, 0, 0.4, 25, PULSE | FLOAT_WAVE, ADD,
       {fixed({0.2, 1, 0.4}), fixed({0.4, 1, 0.6}), fixed({0.6, 1, 0.8}), fixed({0.8, 1, 0.9})}},
  };
  return table;
}

// A linear search, run once per burst and not per particle. An unknown name gives the first row,
// so a misspelt preset shows as confetti instead of failing.
const Row& row(std::string_view name) {
  for (const Row& r : rows()) {
    if (r.name == name) return r;
  }
  return rows().front();  // every caller names a row of the table
}

}  // namespace

namespace {

// Starts from the defaults and overwrites what the row and the caller decide. Shades are resolved
// here, so the spawning code sees plain colours.
ParticleConfig settings(const Row& r, Vec2 pos, int count, double duration, const Color& c, double half_width) {
  ParticleConfig s;
  s.pos = pos;
  s.count = count;
  s.duration = duration;
  // The default list already holds one colour; left in place it would become entry 0 and push the
  // preset's own colours back by one.
  s.colors.clear();
  for (const Shade& shade : r.colours) {
    if (!shade.from_caller) {
      s.colors.push_back(shade.fixed);
    } else if (shade.lighten > 0) {
      s.colors.push_back(lightened(c, shade.lighten));
    } else if (shade.darken > 0) {
      s.colors.push_back(darkened(c, shade.darken));
    } else {
      s.colors.push_back(c);
    }
  }
  s.size_min = r.size_min;
  s.size_max = r.size_max;
  s.rect_chance = r.rect_chance;
  s.non_square = r.flags & NON_SQUARE;
  s.rain_drop = r.flags & RAIN_DROP;
  // _create_particle tests the drop shape before the rect chance, so rain is 1.5 to 2.5 px wide
  // and 10 to 25 px high whatever its rect_chance says.
  if (s.rain_drop) {
    s.height_min = 10;
    s.height_max = 25;
  }
  s.star_shape = r.flags & STAR;
  // _create_particle offsets x by a draw from -spread_x to +spread_x, so half the width around a
  // centred position covers the whole screen: 500 either side for a width of 1000.
  s.spread_x = r.flags & FULL_WIDTH ? half_width : r.spread_x;
  s.speed_min = r.speed_min;
  s.speed_max = r.speed_max;
  s.angle_min = r.angle_min;
  s.angle_max = r.angle_max;
  s.gravity = r.gravity;
  // One magnitude gives turns both ways: confetti's 720 becomes -720 to 720 degrees per second.
  // With 0 the particle gets no turning tween.
  s.spin_min = -r.spin;
  s.spin_max = r.spin;
  s.fade_start = r.fade_start;
  s.stagger = r.flags & STAGGER;
  s.flutter = r.flags & FLUTTER;
  s.float_wave = r.flags & FLOAT_WAVE;
  s.shrink = r.flags & SHRINK;
  s.grow = r.flags & GROW;
  s.pulse = r.flags & PULSE;
  s.blend = r.blend;
  return s;
}

bool unset(Vec2 pos) { return pos.x == -1.0 && pos.y == -1.0; }

}  // namespace

// The screen width is read at spawn, so a later resize does not change a rain in progress. Presets
// that take no colour leave `color` at its default, which has no effect because their rows hold
// fixed shades alone.
engine::CanvasItem* Particles::_spawn_preset(std::string_view name, Vec2 pos, int count, double duration,
                                            const Color& color) {
  return _spawn_system(settings(row(name), pos, count, duration, color, _vp_size().x * 0.5));
}

// (-1, -1) is the screen centre for these three.
void Particles::confetti(Vec2 pos, int count, double duration) {
  _spawn_preset("confetti", unset(pos) ? _vp_center() : pos, count, duration);
}
void Particles::stars(Vec2 pos, int count, double duration) {
  _spawn_preset("stars", unset(pos) ? _vp_center() : pos, count, duration);
}
void Particles::award_burst(Vec2 pos, int count, double duration) {
  _spawn_preset("award_burst", unset(pos) ? _vp_center() : pos, count, duration);
}
void Particles::glints(Vec2 pos, int count, double duration) { _spawn_preset("glints", pos, count, duration); }
void Particles::explosion(Vec2 pos, int count, double duration) { _spawn_preset("explosion", pos, count, duration); }
void Particles::hit(Vec2 pos, Color color, int count, double duration) {
  _spawn_preset("hit", pos, count, duration, color);
}
void Particles::shatter(Vec2 pos, Color color, int count, double duration) {
  _spawn_preset("shatter", pos, count, duration, color);
}
void Particles::collect(Vec2 pos, Color color, int count, double duration) {
  _spawn_preset("collect", pos, count, duration, color);
}
void Particles::hearts(Vec2 pos, int count, double duration) { _spawn_preset("hearts", pos, count, duration); }
void Particles::smoke(Vec2 pos, Color color, int count, double duration) {
  _spawn_preset("smoke", pos, count, duration, color);
}
void Particles::fire_sparks(Vec2 pos, int count, double duration) {
  _spawn_preset("fire_sparks", pos, count, duration);
}
void Particles::dust(Vec2 pos, int count, double duration) { _spawn_preset("dust", pos, count, duration); }
void Particles::bubbles(Vec2 pos, int count, double duration) { _spawn_preset("bubbles", pos, count, duration); }
void Particles::magic_sparkle(Vec2 pos, Color color, int count, double duration) {
  _spawn_preset("magic_sparkle", pos, count, duration, color);
}
void Particles::heal(Vec2 pos, int count, double duration) { _spawn_preset("heal", pos, count, duration); }

// The rains start just above the top edge, anywhere across the width.
void Particles::confetti_rain(double duration, int count) {
  _spawn_preset("confetti_rain", {_vp_center().x, _vp_rect().position.y - 20}, count, duration);
}
void Particles::snow(double duration, int count) {
  // A flake's position is its top-left corner and it is at most 8 px high, so starting 10 px above
  // the edge keeps it out of view at first.
  _spawn_preset("snow", {_vp_center().x, _vp_rect().position.y - 10}, count, duration);
}
void Particles::rain(double duration, int count) {
  _spawn_preset("rain", {_vp_center().x, _vp_rect().position.y - 10}, count, duration);
}

void Particles::energy_ring(Vec2 pos, Color color, int count, double duration) {
  RingConfig ring;
  ring.pos = pos;
  ring.color = color;
  ring.radius = 5;
  ring.target_radius = 80;
  ring.size_min = 3;
  ring.size_max = 6;
  ring.count = count;
  ring.duration = duration;
  ring.blend = BlendMode::ADD;
  _spawn_ring(ring);
}

// One tween animates the dot ring as a whole. The ring is added straight to the layer, outside any
// burst container, so it has to free itself at the end.
void Particles::shockwave(Vec2 pos, Color color, double duration) {
  if (!layer_ || !tree()) return;
  engine::CanvasItem* ring = layer_->add_child(_create_ring(pos, color));
  auto tween = ring->create_tween();
  tween->set_pause_mode(engine::TweenPauseMode::Process);
  tween->set_parallel(true);
  // The dots lie around the ring's own origin, so a scale of 8 takes the circle from 15 to 120 px
  // and each dot from 4 to 32 px. Halfway through, the Expo curve is almost at full size while the
  // Quad fade has lost about a quarter of the opacity.
  tween->tween_property(engine::prop::scale(*ring), Vec2{8, 8}, duration).set_trans(Trans::Expo).set_ease(Ease::Out);
  tween->tween_property(engine::prop::opacity(*ring), 0.0, duration).set_trans(Trans::Quad).set_ease(Ease::In);
  // chain() waits for both parallel steps. The callback holds a handle and not the pointer, so it
  // does nothing if the ring is already gone.
  tween->chain().tween_callback([ref = ring->handle()] {
    if (auto* r = ref.get()) r->queue_free();
  });
}

namespace {

// Once the label has its size: about its centre, up and away.
engine::Task<void> float_score(engine::Label* label, Vec2 pos) {
  co_await engine::next_frame();
  const Vec2 size = label->size();
  label->set_pivot_offset(size * 0.5);
  // `pos` is where the middle of the text goes: a 60 by 30 label for (200, 100) is placed at (170,
  // 85). The pivot is the same middle, so the pop grows evenly to all sides.
  label->set_position(pos - size * 0.5);
  auto tween = label->create_tween();
  tween->set_pause_mode(engine::TweenPauseMode::Process);
  tween->tween_property(engine::prop::position(*label), Vec2{0, -60}, 0.8)
      .as_relative()
      .set_trans(Trans::Quad)
      .set_ease(Ease::Out);
  // parallel() joins this one step to the rise before it; the steps that follow wait until the
  // longer of the two, the rise, has ended. Back overshoots 1.3 a little before it settles.
  tween->parallel()
      .tween_property(engine::prop::scale(*label), Vec2{1.3, 1.3}, 0.15)
      .set_trans(Trans::Back)
      .set_ease(Ease::Out);
  tween->tween_property(engine::prop::scale(*label), Vec2{1, 1}, 0.1).set_trans(Trans::Sine).set_ease(Ease::InOut);
  tween->tween_interval(0.3);
  tween->tween_property(engine::prop::opacity(*label), 0.0, 0.4).set_trans(Trans::Sine).set_ease(Ease::In);
  tween->tween_callback([ref = label->handle()] {
    if (auto* l = ref.get()) l->queue_free();
  });
}

}  // namespace

// The label carries its own lifetime through float_score and is no ParticleBurst, so
// live_particles() does not count it.
void Particles::score_pop(Vec2 pos, std::string_view text, Color color, int size) {
  if (!layer_ || !tree()) return;
  engine::TextStyle style;
  style.size = size;
  style.color = color;
  // Left to right, so a sign stays before its number ("+100", not "100+"); Persian words
  // inside still run right to left.
  style.direction = engine::TextDirection::LeftToRight;
  style.outline = {3.0, Color{0, 0, 0, 0.8}};
  auto* label = layer_->make_child<engine::Label>("ScorePop", text);
  label->set_style(style);
  label->set_mouse_filter(engine::MouseFilter::Ignore);
  label->set_z_index(1);
  label->set_position(pos);
  label->start(float_score(label, pos));
}

}  // namespace wobbin
