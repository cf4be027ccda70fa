/*
 * Particle bursts are spawned into a bare scene tree, time is moved on by hand, and positions,
 * alphas, scales and lifetimes are compared with values worked out on paper. Chance is taken out
 * by giving the particle system a random source that replays a script or returns a fixed end of
 * the range. A burst or ring is a container item under the effect layer with one child item per
 * particle, so the tests reach particles through the container's children. The presets are tested
 * apart from the spawning: a subclass records the settings each one passes on, and these are
 * compared with a table of expected rows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/scene_tree.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/canvas_walker.h"
#include "engine/render/material.h"
#include "engine/render/rect_item.h"
#include "engine/ui/label.h"
#include "src/effects/particles.h"
#include "src/effects/star_particle.h"

namespace wobbin {
namespace {

using engine::Color;
using engine::Vec2;

// Replays draws as shares of their range, in the order the bursts ask for them; once the
// script runs out every draw takes the middle of its range.
class ScriptedRandom {
 public:
  explicit ScriptedRandom(std::vector<double> shares) : shares_(shares.begin(), shares.end()) {}
  // The returned function holds a pointer to this object, so the object must stay alive and in
  // place for as long as the particle system may still draw from it.
  Particles::RandomSource source() {
    return [this](double from, double to) {
      double f = 0.5;
      if (!shares_.empty()) {
        f = shares_.front();
        shares_.pop_front();
      }
      ++draws;
      // A share of 0 gives the lower bound and 1 the upper one; 0.25 on the range 4..8 gives 5.
      return from + (to - from) * f;
    };
  }
  // Counts draws made after the script ran out as well, so a test can pin the exact number a burst
  // asks for.
  int draws = 0;

 private:
  std::deque<double> shares_;
};

class ParticlesTest : public ::testing::Test {
 protected:
  // The tree owns the singleton and the fixture keeps a plain pointer to it. Each test gets a
  // fresh tree, so its clock starts at zero and no earlier burst is left in the layer.
  void SetUp() override { particles = tree.add_singleton(std::make_unique<Particles>(), "Particles"); }

  // Keeps the order of the children, which is the order of spawning that the colour and ring tests
  // index by. A child that is not a canvas item would show up as a null entry rather than be
  // skipped.
  std::vector<engine::CanvasItem*> items_of(engine::CanvasItem* burst) const {
    std::vector<engine::CanvasItem*> items;
    for (const auto& child : burst->children()) items.push_back(dynamic_cast<engine::CanvasItem*>(child.get()));
    return items;
  }

  engine::SceneTree tree;
  Particles* particles = nullptr;
};

// Settings left out by a caller take these values, and several tests below rely on them without
// saying so, such as size_max 8, speed 100..300 and angle 0..360.
TEST(ParticleConfigTest, EveryKeyHasItsDefault) {
  const ParticleConfig c;
  EXPECT_EQ(c.pos, Vec2(0, 0));
  EXPECT_EQ(c.count, 20);
  EXPECT_DOUBLE_EQ(c.duration, 1.0);
  ASSERT_EQ(c.colors.size(), 1u);
  EXPECT_EQ(c.colors[0], Color(1, 1, 1, 1));
  EXPECT_EQ(std::make_pair(c.size_min, c.size_max), std::make_pair(3.0, 8.0));
  EXPECT_EQ(c.rect_chance, 0.0);
  EXPECT_EQ(std::make_pair(c.height_min, c.height_max), std::make_pair(10.0, 25.0));
  EXPECT_EQ(c.spread_x, 0.0);
  EXPECT_EQ(std::make_pair(c.speed_min, c.speed_max), std::make_pair(100.0, 300.0));
  EXPECT_EQ(std::make_pair(c.angle_min, c.angle_max), std::make_pair(0.0, 360.0));
  EXPECT_EQ(c.gravity, 200.0);
  EXPECT_EQ(std::make_pair(c.spin_min, c.spin_max), std::make_pair(0.0, 0.0));
  EXPECT_EQ(c.fade_start, 0.5);
  for (bool flag : {c.non_square, c.rain_drop, c.star_shape, c.stagger, c.flutter, c.float_wave, c.shrink, c.grow,
                    c.pulse}) {
    EXPECT_FALSE(flag);
  }
  EXPECT_EQ(c.blend, BlendMode::MIX);

  const RingConfig r;
  EXPECT_EQ(r.count, 20);
  EXPECT_DOUBLE_EQ(r.duration, 0.8);
  EXPECT_EQ(r.color, Color(1, 1, 1, 1));
  EXPECT_EQ(std::make_pair(r.radius, r.target_radius), std::make_pair(5.0, 80.0));
  EXPECT_EQ(std::make_pair(r.size_min, r.size_max), std::make_pair(3.0, 6.0));
}

TEST(ParticleConfigTest, LightenAndDarkenLeaveAlpha) {
  const Color c{0.2, 0.6, 1.0, 0.5};
  // Lightening moves each channel that share of the way to 1: 0.2 becomes 0.2 + 0.8 · 0.5 = 0.6,
  // and blue at 1.0 stays. Darkening multiplies by what is left: 0.2 · (1 - 0.25) = 0.15.
  const Color l = lightened(c, 0.5);
  EXPECT_DOUBLE_EQ(l.r, 0.6);
  EXPECT_DOUBLE_EQ(l.g, 0.8);
  EXPECT_DOUBLE_EQ(l.b, 1.0);
  EXPECT_DOUBLE_EQ(l.a, 0.5);
  const Color d = darkened(c, 0.25);
  EXPECT_DOUBLE_EQ(d.r, 0.15);
  EXPECT_DOUBLE_EQ(d.g, 0.45);
  EXPECT_DOUBLE_EQ(d.b, 0.75);
  EXPECT_DOUBLE_EQ(d.a, 0.5);
}

// Start (120, 200), velocity (0, 200), life 2 s (dt 0.1), gravity 100, both sways. By hand:
// the downward speed after step k is 200 + 10(k + 1), so y_k = 200 + 20k + k(k + 1)/2; the
// sideways speed gathers 3·sin(0.8i) + 2·sin(0.5i) at each step i.
double hand_x(int k) {
  double x = 120.0;
  for (int j = 0; j < k; ++j) {
    double vx = 0.0;
    // The sum runs up to and including step j, because the speed is updated before the position
    // moves. At i = 0 both sines are zero, so point 1 still has x = 120.
    for (int i = 0; i <= j; ++i) vx += 3.0 * std::sin(0.8 * i) + 2.0 * std::sin(0.5 * i);
    x += vx * 0.1;
  }
  return x;
}
// For k = 1 the speed has already become 210, and 210 · 0.1 = 21 puts the point at 221, as 200 +
// 20 + 1 does.
double hand_y(int k) { return 200.0 + 20.0 * k + k * (k + 1) / 2.0; }

TEST(ParticlePathTest, TwentyOnePointsByEulerSteps) {
  const auto path = Particles::_particle_path({120, 200}, {0, 200}, 2.0, 100.0, true, true);
  // Twenty steps of 0.1 s make 21 points, since the start itself is point 0.
  ASSERT_EQ(path.size(), 21u);
  for (int k = 0; k < 21; ++k) {
    EXPECT_NEAR(path[k].x, hand_x(k), 1e-9) << k;
    EXPECT_NEAR(path[k].y, hand_y(k), 1e-9) << k;
  }
  // Fixed numbers as well as the helper, so that a slip shared by hand_x and the path code would
  // still be noticed.
  EXPECT_NEAR(path[10].x, 127.75816657902973, 1e-9);
  EXPECT_NEAR(path[20].x, 135.5150889371946, 1e-9);
  EXPECT_DOUBLE_EQ(path[20].y, 810.0);

  // Without sways the sideways speed stays; gravity alone bends the path.
  const auto plain = Particles::_particle_path({0, 0}, {100, 0}, 2.0, 100.0, false, false);
  // Sideways 100 · 0.1 · 20 = 200. Downwards the speeds 10, 20 up to 200 add up to 2100, and times
  // 0.1 that is 210.
  EXPECT_NEAR(plain[20].x, 200.0, 1e-9);
  EXPECT_NEAR(plain[20].y, 210.0, 1e-9);
}

// One staggered particle with every draw scripted: its path on screen, while the game is
// paused, is the hand-computed one, each point reached at d + 0.08 + k·dt.
TEST_F(ParticlesTest, ALiveParticleWalksItsPathWhilePaused) {
  // The order of this list is the order in which the spawn draws. A draw added, dropped or moved
  // there shifts every later share onto the wrong quantity.
  ScriptedRandom random({
      0.5,   // size 4..8 → 6
      0.5,   // not a rectangle (rect_chance 0)
      0.75,  // spread ±40 → +20
      0.25,  // rotation 90°
      0.4,   // delay 0..1.25 → 0.5, so L = 2 and dt = 0.1
      0.5,   // speed 100..300 → 200
      0.25,  // angle 0..360 → 90°, straight down
      0.5,   // spin 0..0
      0.5,   // opacity 0.7..1 → 0.85
  });
  particles->set_random_source(random.source());
  ParticleConfig config;
  config.pos = {100, 200};
  config.count = 1;
  config.duration = 2.5;
  config.size_min = 4;
  config.spread_x = 40;
  config.gravity = 100;
  config.stagger = config.flutter = config.float_wave = true;
  // Set before the spawn, so that the whole life of the particle passes under pause.
  tree.set_paused(true);
  engine::CanvasItem* burst = particles->_spawn_system(config);
  ASSERT_NE(burst, nullptr);
  // Equal to the length of the script, which proves that no value above fell back to the middle of
  // its range.
  EXPECT_EQ(random.draws, 9);
  auto* p = dynamic_cast<engine::RectItem*>(items_of(burst).at(0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->size(), Vec2(6, 6));
  EXPECT_EQ(p->pivot(), Vec2(3, 3));
  EXPECT_NEAR(p->rotation(), engine::PI / 2, 1e-12);
  // The spread draw moves x from 100 to 120. Spawn position and path points apply to the corner,
  // so the size of 6 does not enter into it.
  EXPECT_EQ(p->position(), Vec2(120, 200));  // the top-left corner, not the centre
  EXPECT_EQ(p->modulate().a, 0.0);

  tree.step(0.5);
  EXPECT_EQ(p->position(), Vec2(120, 200));
  EXPECT_NEAR(p->modulate().a, 0.0, 1e-9);  // the delay holds everything back
  // The fade-in takes 0.08 s after the delay, and the walk along the path starts only when it is
  // over; point 0 is therefore due at 0.58 s.
  tree.step(0.08);
  EXPECT_NEAR(p->modulate().a, 0.85, 1e-9);
  // Each pass checks point k first and then steps one dt to the next. Point 9 falls at 1.48 s and
  // point 10 at 1.58 s, one on either side of the start of the fade.
  for (int k = 0; k <= 20; ++k) {
    EXPECT_NEAR(p->position().x, hand_x(k), 1e-6) << k;
    EXPECT_NEAR(p->position().y, hand_y(k), 1e-6) << k;
    // The fade starts at d + 0.5·L = 1.5 s, between points 9 and 10.
    if (k == 9) {
      EXPECT_NEAR(p->modulate().a, 0.85, 1e-9);
    }
    if (k == 10) {
      EXPECT_LT(p->modulate().a, 0.85);
    }
    // No step after the last point, so the clock stands at 0.5 + 0.08 + 20 · 0.1 = 2.58 s for the
    // checks below.
    if (k < 20) tree.step(0.1);
  }
  // The fade-out ends at the burst's end even though the particle started late.
  EXPECT_NEAR(tree.time(), 2.58, 1e-9);
  EXPECT_EQ(p->modulate().a, 0.0);
}

TEST_F(ParticlesTest, ColoursAreGivenInOrder) {
  particles->confetti({360, 640}, 60, 2.5);
  // A new burst is appended to the layer, so the last child is the one just made.
  engine::CanvasItem* burst = dynamic_cast<engine::CanvasItem*>(particles->layer()->children().back().get());
  ASSERT_NE(burst, nullptr);
  const std::vector<Color> palette = {{1, 0.2, 0.3},  {0, 0.8, 0.4}, {0.2, 0.5, 1}, {1, 0.85, 0},
                                      {1, 0.4, 0.8},  {0.6, 0.3, 1}, {1, 0.6, 0},   {0, 0.9, 0.9}};
  std::vector<int> counts(palette.size(), 0);
  int i = 0;
  for (engine::CanvasItem* item : items_of(burst)) {
    auto* rect = dynamic_cast<engine::RectItem*>(item);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->color(), palette[i % palette.size()]) << i;
    for (size_t c = 0; c < palette.size(); ++c) counts[c] += rect->color() == palette[c] ? 1 : 0;
    ++i;
  }
  // 60 = 7 · 8 + 4: seven full rounds of the palette, and the first four colours get one more.
  EXPECT_EQ(counts, (std::vector<int>{8, 8, 8, 8, 7, 7, 7, 7}));
}

TEST_F(ParticlesTest, ContainersGoOnScheduleWhilePaused) {
  tree.set_paused(true);
  // With nothing alive the tree asks for no frames. Each case must bring it back to this state, or
  // the next one starts from a false footing.
  EXPECT_FALSE(tree.wants_frames());
  struct Case {
    const char* what;
    std::function<engine::CanvasItem*()> spawn;
    // Seconds from spawn to removal: the duration plus 0.5 for a burst and plus 0.2 for a ring.
    // The empty burst keeps the same rule, 0.3 + 0.5 = 0.8, though it has no particle whose end
    // could trigger it.
    double lifetime;
  };
  const Case cases[] = {
      {"burst", [&] { return particles->_spawn_system([] {
                        ParticleConfig c;
                        c.duration = 1.2;
                        c.stagger = true;
                        return c;
                      }()); },
       1.7},
      {"ring", [&] { return particles->_spawn_ring([] {
                       RingConfig r;
                       r.duration = 0.8;
                       return r;
                     }()); },
       1.0},
      {"empty burst", [&] { return particles->_spawn_system([] {
                              ParticleConfig c;
                              c.count = 0;
                              c.duration = 0.3;
                              return c;
                            }()); },
       0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::CanvasItem* burst = c.spawn();
    ASSERT_NE(burst, nullptr);
    // The reference turns null once the node is freed, whereas the plain pointer must not be
    // touched after that.
    engine::Ref<engine::Node> ref(burst);
    EXPECT_TRUE(tree.wants_frames());
    // Stops 0.01 s short of the removal; the 0.02 s step below then crosses it, so both too early
    // and too late are caught.
    tree.advance(c.lifetime - 0.01);
    EXPECT_TRUE(ref.get());
    tree.step(0.02);
    EXPECT_FALSE(ref.get());
    EXPECT_EQ(particles->live_particles(), 0);
    EXPECT_FALSE(tree.wants_frames());
  }
}

TEST_F(ParticlesTest, ScaleAnimationsEndWhereTheyShould) {
  struct Case {
    const char* what;
    bool pulse, grow, shrink;
    // Pulse wins when grow is set too: the particle still starts at grow's 0.3 but ends at 0.8
    // instead of 2.
    double end_scale;
  };
  const Case cases[] = {
      {"pulse", true, false, false, 0.8},
      {"grow alone", false, true, false, 2.0},
      {"pulse over grow", true, true, false, 0.8},
      {"shrink", false, false, true, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParticleConfig config;
    config.count = 1;
    config.duration = 1.0;
    config.pulse = c.pulse;
    config.grow = c.grow;
    config.shrink = c.shrink;
    engine::CanvasItem* p = items_of(particles->_spawn_system(config)).at(0);
    if (c.grow) {
      EXPECT_EQ(p->scale(), Vec2(0.3, 0.3));
    }
    // Past the duration of 1.0 s, so the scale has settled, yet before the container goes at 1.5
    // s, so p is still valid.
    tree.advance(1.2);
    EXPECT_NEAR(p->scale().x, c.end_scale, 1e-9);
    EXPECT_NEAR(p->scale().y, c.end_scale, 1e-9);
    // Brings the clock to 1.7 s after the spawn, by which time this burst is gone and the next
    // case starts with an empty layer.
    tree.advance(0.5);
  }
}

TEST_F(ParticlesTest, SizeRulesFallThroughInOrder) {
  struct Case {
    const char* what;
    bool non_square, rain_drop;
    double rect_chance;
    // Shares in drawing order. In the first case 0.5 gives s = 6, the second 0.5 passes the shard
    // roll, and the last two pick sides of 8 and 3. A second share of 0.9 fails that roll and the
    // next rule gets its turn.
    std::vector<double> draws;
    // A rain drop keeps s as its width and draws its height from 10..25: shares 0.25 and 1.0 give
    // 5 by 25. Its case has rect_chance at 1.0, so a rectangle would appear if that rule were
    // asked first.
    Vec2 size;
  };
  const Case cases[] = {
      // s from 4..8, then the rule's own draws.
      {"shard", true, false, 0, {0.5, 0.5, 0.5, 0.5}, {(4 + 12) * 0.5, (1.2 + 4.8) * 0.5}},
      {"missed shard, square", true, false, 0, {0.5, 0.9, 0.5}, {6, 6}},
      {"missed shard, rain drop", true, true, 0, {0.5, 0.9, 0.0}, {6, 10}},
      {"rain drop before rect_chance", false, true, 1.0, {0.25, 1.0}, {5, 25}},
      {"rectangle", false, false, 0.5, {0.5, 0.2, 1.0, 0.0}, {9, 1.8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case so that no unused share carries over; the draws after the size find
    // the script empty and take the middle.
    ScriptedRandom random(c.draws);
    particles->set_random_source(random.source());
    ParticleConfig config;
    config.count = 1;
    config.size_min = 4;
    config.size_max = 8;
    config.non_square = c.non_square;
    config.rain_drop = c.rain_drop;
    config.rect_chance = c.rect_chance;
    auto* p = dynamic_cast<engine::RectItem*>(items_of(particles->_spawn_system(config)).at(0));
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->size().x, c.size.x, 1e-9);
    EXPECT_NEAR(p->size().y, c.size.y, 1e-9);
  }
}

TEST_F(ParticlesTest, RingPlacesItsSquaresEvenlyAndFliesThemOut) {
  // With each draw at its lower bound the squares have sides of 3 and the colour is lightened by
  // nothing, which makes both exact.
  particles->set_random_source([](double from, double) { return from; });
  RingConfig ring;
  ring.pos = {300, 400};
  ring.count = 30;
  ring.duration = 1.0;
  ring.color = {0.2, 0.4, 0.6};
  auto items = items_of(particles->_spawn_ring(ring));
  ASSERT_EQ(items.size(), 30u);
  for (int i = 0; i < 30; ++i) {
    // 30 squares share the circle, 360 / 30 = 12 degrees apart, the first at angle 0.
    const double a = engine::deg_to_rad(12.0 * i);
    const Vec2 centre = items[i]->position() + Vec2{1.5, 1.5};  // sides of 3
    EXPECT_NEAR(centre.x, 300 + 5 * std::cos(a), 1e-9) << i;
    EXPECT_NEAR(centre.y, 400 + 5 * std::sin(a), 1e-9) << i;
    EXPECT_EQ(dynamic_cast<engine::RectItem*>(items[i])->color(), ring.color);  // lightened by 0
  }
  // The flight outwards is over by 0.7 of the duration, while alpha is still full. Square 5 sits
  // at 60 degrees, so its centre is at x = 300 + 80 · 0.5 = 340.
  tree.advance(0.7);
  const Vec2 centre = items[5]->position() + Vec2{1.5, 1.5};
  EXPECT_NEAR(centre.x, 300 + 80 * std::cos(engine::deg_to_rad(60)), 1e-6);
  EXPECT_NEAR(centre.y, 400 + 80 * std::sin(engine::deg_to_rad(60)), 1e-6);
  EXPECT_NEAR(items[5]->modulate().a, 1.0, 1e-9);
  // At the full duration the square has faded and shrunk to nothing, but its container stays for
  // another 0.2 s, so reading it here is valid.
  tree.advance(0.3);
  EXPECT_NEAR(items[5]->modulate().a, 0.0, 1e-9);
  EXPECT_NEAR(items[5]->scale().x, 0.0, 1e-9);
}

TEST_F(ParticlesTest, ShockwaveGrowsToEightTimesAndGoes) {
  particles->shockwave({200, 300}, {0, 1, 0}, 0.6);
  engine::Node* ring = particles->layer()->find_child("DotRing");
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->child_count(), 24);
  // 24 dots are 15 degrees apart, and 6 · 15 = 90. The centre lies 15 below the ring's origin, so
  // the corner of a dot with side 4 is at (-2, 15 - 2).
  auto* dot = dynamic_cast<engine::RectItem*>(ring->child(6));  // 90°: straight down
  EXPECT_EQ(dot->size(), Vec2(4, 4));
  EXPECT_NEAR(dot->position().x, -2, 1e-9);
  EXPECT_NEAR(dot->position().y, 13, 1e-9);
  engine::Ref<engine::Node> ref(ring);
  tree.advance(0.6);
  auto* item = dynamic_cast<engine::CanvasItem*>(ref.get());
  // At exactly 0.6 s the ring may have been removed already, so its final scale is checked only if
  // it still exists; the next frame must find it gone.
  if (item) {
    EXPECT_NEAR(item->scale().x, 8.0, 1e-9);
  }
  tree.step(1.0 / 60);
  EXPECT_FALSE(ref.get());
}

TEST_F(ParticlesTest, ScorePopRisesAndIsGoneAfterItsTime) {
  tree.set_paused(true);
  particles->score_pop({360, 500});
  auto* label = particles->layer()->find_child_as<engine::Label>("ScorePop");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "+100");
  EXPECT_EQ(label->style().size, 24);
  EXPECT_EQ(label->style().color, Color(1, 0.85, 0));
  EXPECT_EQ(label->style().outline.width, 3.0);
  EXPECT_EQ(label->mouse_filter(), engine::MouseFilter::Ignore);
  engine::Ref<engine::Node> ref(label);
  // Centring needs the measured text size, which is why the position is compared only after this
  // step.
  tree.step(1.0 / 60);  // the frame the label takes to know its size
  const Vec2 size = label->size();
  EXPECT_GT(size.x, 0);
  EXPECT_NEAR(label->position().x + size.x * 0.5, 360, 1e-9);
  EXPECT_NEAR(label->position().y + size.y * 0.5, 500, 1e-9);
  // The centre rises by 60, from 500 to 440, while x is left as it was.
  tree.advance(0.8);
  EXPECT_NEAR(label->position().y + size.y * 0.5, 440, 1e-6);
  // About 1.607 s have passed since the spawn here and the label still lives; 0.02 s later it must
  // be gone.
  tree.advance(0.79);
  EXPECT_TRUE(ref.get());
  tree.advance(0.02);
  EXPECT_FALSE(ref.get());
}

TEST_F(ParticlesTest, AFreedParticleOrBurstIsLeftAlone) {
  particles->confetti({360, 640}, 20, 1.0);
  auto* burst = dynamic_cast<engine::CanvasItem*>(particles->layer()->children().back().get());
  tree.advance(0.3);
  // Takes one particle away while its animations are still running, which must neither stop nor
  // disturb the other 19.
  burst->child(0)->queue_free();
  tree.advance(0.3);
  EXPECT_EQ(particles->live_particles(), 19);
  burst->queue_free();
  // The burst was due to go 1.5 s after its spawn and the clock now reaches 2.1 s, so the
  // scheduled removal meets a node that no longer exists.
  tree.advance(1.5);  // its removal comes due after it went
  EXPECT_EQ(particles->live_particles(), 0);
  EXPECT_EQ(particles->layer()->child_count(), 0);
  // Animations of the freed nodes have to leave the tween list too, or the tree would go on
  // working for nothing.
  EXPECT_EQ(tree.tweens().count(), 0u);
}

// A popup layer at 100 made after the effect layer (in tree order, as a screen's would be)
// still draws below the bursts.
TEST_F(ParticlesTest, BurstsDrawAboveAPopupLayerAtTheSameLevel) {
  auto* popup = tree.root()->make_child<engine::CanvasLayer>("AchievementPopup", 100);
  popup->make_child<engine::RectItem>("Panel", Vec2{720, 1280}, Color(0, 0, 1));
  ParticleConfig config;
  config.count = 1;
  config.colors = {Color(1, 0, 0)};
  config.pos = {360, 640};
  particles->_spawn_system(config);
  // A particle starts with alpha 0, so it needs a moment to fade in before the draw list is
  // collected.
  tree.step(0.2);
  engine::DrawList list;
  engine::CanvasWalker walker(list, nullptr);
  walker.collect(*tree.root(), {}, {}, 1.0);
  list.sort();
  ASSERT_EQ(list.commands().size(), 2u);
  // After sorting, the last command is painted on top. The panel is pure blue and the particle
  // pure red, so one vertex colour tells which of them it is.
  const engine::Vertex& last = list.vertices()[list.commands().back().first_vertex];
  EXPECT_EQ(last.r, 255);
  EXPECT_EQ(last.b, 0);
  // This mode is what lets the bursts run on while the tree is paused, as the tests above depend
  // on.
  EXPECT_EQ(particles->process_mode(), engine::ProcessMode::Always);
}

TEST_F(ParticlesTest, AddPresetsDrawAdditively) {
  particles->stars({100, 100}, 3, 1.0);
  particles->confetti({100, 100}, 3, 1.0);
  // Bursts lie in the layer in the order of the calls, stars first and confetti second.
  auto stars = items_of(dynamic_cast<engine::CanvasItem*>(particles->layer()->child(0)));
  auto confetti = items_of(dynamic_cast<engine::CanvasItem*>(particles->layer()->child(1)));
  for (auto* s : stars) {
    ASSERT_NE(dynamic_cast<StarParticle*>(s), nullptr);
    ASSERT_NE(s->material(), nullptr);
    EXPECT_EQ(s->material()->blend_mode(), engine::BlendMode::Add);
  }
  // Normal blending is expressed by having no material at all, so only additive particles carry
  // one.
  for (auto* c : confetti) EXPECT_EQ(c->material(), nullptr);
}

// What each preset hands to the spawn, against the settings table of the presets.
class RecordingParticles : public Particles {
 public:
  // Keeps a copy of the settings and creates no nodes. The null result means that a preset tested
  // this way has to get by without a burst to work on.
  engine::CanvasItem* _spawn_system(const ParticleConfig& config) override {
    bursts.push_back(config);
    return nullptr;
  }
  engine::CanvasItem* _spawn_ring(const RingConfig& config) override {
    rings.push_back(config);
    return nullptr;
  }
  std::vector<ParticleConfig> bursts;
  std::vector<RingConfig> rings;
};

// All off by default, so a table row names only the flags it turns on. Designated initialisers
// must follow the order of declaration here, so moving a field can break the rows below.
struct Flags {
  bool flutter = false, stagger = false, pulse = false, star = false, shrink = false, non_square = false,
       float_wave = false, grow = false, rain_drop = false;
};

// Many neighbouring parameters are doubles, so swapped arguments compile without complaint; spin
// comes before fade_start, and spread_x comes last of the numbers. The height range is not a
// parameter and keeps its default.
ParticleConfig row(Vec2 pos, int count, double duration, std::vector<Color> colors, double size_min, double size_max,
                   double rect_chance, double speed_min, double speed_max, double angle_min, double angle_max,
                   double gravity, double spin, double fade_start, double spread_x, Flags f,
                   BlendMode blend = BlendMode::MIX) {
  ParticleConfig c;
  c.pos = pos;
  c.count = count;
  c.duration = duration;
  c.colors = std::move(colors);
  c.size_min = size_min;
  c.size_max = size_max;
  c.rect_chance = rect_chance;
  c.speed_min = speed_min;
  c.speed_max = speed_max;
  c.angle_min = angle_min;
  c.angle_max = angle_max;
  c.gravity = gravity;
  // A single figure stands for a range around zero: 720 means -720..720, turning either way.
  c.spin_min = -spin;
  c.spin_max = spin;
  c.fade_start = fade_start;
  c.spread_x = spread_x;
  c.flutter = f.flutter;
  c.stagger = f.stagger;
  c.pulse = f.pulse;
  c.star_shape = f.star;
  c.shrink = f.shrink;
  c.non_square = f.non_square;
  c.float_wave = f.float_wave;
  c.grow = f.grow;
  c.rain_drop = f.rain_drop;
  c.blend = blend;
  return c;
}

TEST(ParticlePresetsTest, EachPresetSpawnsItsRow) {
  engine::SceneTree tree;
  auto* p = tree.add_singleton(std::make_unique<RecordingParticles>(), "Particles");
  // Differs from the centre on both axes, so a preset that ignored its position would not match
  // its row.
  const Vec2 at{250, 300};
  const Vec2 centre{360, 640};
  const Color gold{1, 0.85, 0};
  const Color c{0.4, 0.2, 0.6};
  auto L = [&](double a) { return lightened(c, a); };
  auto D = [&](double a) { return darkened(c, a); };
  const std::vector<Color> confetti = {{1, 0.2, 0.3},  {0, 0.8, 0.4}, {0.2, 0.5, 1}, {1, 0.85, 0},
                                       {1, 0.4, 0.8},  {0.6, 0.3, 1}, {1, 0.6, 0},   {0, 0.9, 0.9}};
  constexpr BlendMode ADD = BlendMode::ADD;
  struct Case {
    const char* name;
    std::function<void()> call;
    ParticleConfig want;
  };
  // Angles follow a y axis that points down, so 90 is downwards and -160..-20 or 190..350 throws
  // upwards. A confetti position of (-1, -1) stands for the centre, hence the same place as in the
  // call without arguments. A spread of 360 around x = 360 covers 0..720.
  const Case cases[] = {
      {"confetti", [&] { p->confetti(); },
       row(centre, 60, 2.5, confetti, 4, 10, 0.6, 150, 450, -160, -20, 300, 720, 0.7, 200, {.flutter = true})},
      {"confetti (-1, -1)", [&] { p->confetti({-1, -1}, 44, 2.2); },
       row(centre, 44, 2.2, confetti, 4, 10, 0.6, 150, 450, -160, -20, 300, 720, 0.7, 200, {.flutter = true})},
      {"confetti_rain", [&] { p->confetti_rain(5, 300); },
       row({360, -20}, 300, 5, std::vector<Color>(confetti.begin(), confetti.begin() + 6), 4, 9, 0.7, 80, 200, 60,
           120, 150, 360, 0.75, 360, {.flutter = true, .stagger = true})},
      {"stars", [&] { p->stars(); },
       row(centre, 20, 1.5, {{1, 0.95, 0.4}, {1, 1, 0.8}, {1, 0.85, 0.2}}, 5, 14, 0, 60, 200, 0, 360, -20, 180,
           0.5, 0, {.pulse = true, .star = true}, ADD)},
      {"award_burst", [&] { p->award_burst(at, 50, 2.2); },
       row(at, 50, 2.2,
           {{1, 0.85, 0.2}, {1, 1, 0.75}, {1, 0.6, 0.15}, {0.55, 0.85, 1}, {1, 0.4, 0.6}, {0.7, 1, 0.6}}, 12, 28, 0,
           340, 660, 190, 350, 680, 260, 0.55, 0, {.pulse = true, .star = true}, ADD)},
      {"glints", [&] { p->glints(at); },
       row(at, 10, 1.3, {{1, 1, 0.85}, {1, 0.92, 0.5}}, 5, 12, 0, 20, 90, 0, 360, -10, 120, 0.35, 0,
           {.pulse = true, .star = true}, ADD)},
      {"explosion", [&] { p->explosion(at); },
       row(at, 35, 1.0, {{1, 0.9, 0.2}, {1, 0.6, 0}, {1, 0.3, 0}, {1, 0.1, 0}, {0.8, 0.1, 0}}, 4, 12, 0.3, 200,
           600, 0, 360, 200, 500, 0.4, 0, {.shrink = true}, ADD)},
      {"hit", [&] { p->hit(at, c); },
       row(at, 12, 0.5, {c, L(0.3), D(0.2)}, 2, 6, 0.5, 150, 400, 0, 360, 300, 400, 0.3, 0, {.shrink = true})},
      {"shatter", [&] { p->shatter(at, c); },
       row(at, 25, 1.2, {c, L(0.2), D(0.1), L(0.4)}, 5, 15, 0.8, 100, 350, 0, 360, 400, 600, 0.6, 0,
           {.non_square = true})},
      {"collect", [&] { p->collect(at); },
       row(at, 15, 0.8, {gold, lightened(gold, 0.3), lightened(gold, 0.5)}, 3, 7, 0, 80, 250, 0, 360, -50, 0, 0.4,
           0, {.pulse = true, .shrink = true}, ADD)},
      {"hearts", [&] { p->hearts(at); },
       row(at, 8, 1.5, {{1, 0.2, 0.3}, {1, 0.4, 0.5}, {1, 0.1, 0.2}}, 6, 12, 0, 40, 120, -150, -30, -30, 60, 0.5,
           30, {.pulse = true, .float_wave = true})},
      {"smoke", [&] { p->smoke(at); },
       row(at, 15, 2.0,
           {{0.7, 0.7, 0.7, 0.6}, lightened({0.7, 0.7, 0.7, 0.6}, 0.1), darkened({0.7, 0.7, 0.7, 0.6}, 0.1)}, 15,
           35, 0, 20, 60, -120, -60, -40, 30, 0.3, 20, {.stagger = true, .grow = true})},
      {"fire_sparks", [&] { p->fire_sparks(at); },
       row(at, 25, 1.2, {{1, 0.95, 0.3}, {1, 0.7, 0}, {1, 0.4, 0}}, 2, 5, 0, 100, 300, -140, -40, -100, 0, 0.3, 15,
           {.shrink = true}, ADD)},
      {"dust", [&] { p->dust(at); },
       row(at, 12, 1.5, {{0.76, 0.7, 0.5, 0.5}, {0.8, 0.75, 0.6, 0.4}}, 3, 8, 0, 30, 80, 0, 360, -10, 20, 0.4, 30,
           {.grow = true})},
      {"bubbles", [&] { p->bubbles(at); },
       row(at, 15, 3.0, {{0.7, 0.9, 1, 0.4}, {0.8, 0.95, 1, 0.3}, {0.6, 0.85, 1, 0.35}}, 6, 18, 0, 30, 70, -120,
           -60, -60, 0, 0.6, 40, {.stagger = true, .float_wave = true})},
      {"snow", [&] { p->snow(); },
       row({360, -10}, 50, 5.0, {{1, 1, 1, 0.8}, {0.9, 0.95, 1, 0.7}, {0.85, 0.9, 1, 0.6}}, 3, 8, 0, 40, 100, 70,
           110, 30, 60, 0.8, 360, {.stagger = true, .float_wave = true})},
      {"rain", [&] { p->rain(); },
       row({360, -10}, 80, 5.0, {{0.6, 0.8, 1, 0.5}, {0.7, 0.85, 1, 0.4}}, 1.5, 2.5, 1.0, 400, 700, 85, 95, 200, 0,
           0.9, 360, {.stagger = true, .rain_drop = true})},
      {"magic_sparkle", [&] { p->magic_sparkle(at, {1, 0.85, 0.3}, 3, 0.45); },
       row(at, 3, 0.45, {{1, 0.85, 0.3}, lightened({1, 0.85, 0.3}, 0.4), lightened({1, 0.85, 0.3}, 0.7), {1, 1, 1}},
           2, 7, 0, 30, 150, 0, 360, -20, 200, 0.3, 10, {.pulse = true, .star = true}, ADD)},
      {"heal", [&] { p->heal(at); },
       row(at, 15, 1.5, {{0.2, 1, 0.4}, {0.4, 1, 0.6}, {0.6, 1, 0.8}, {0.8, 1, 0.9}}, 3, 8, 0, 30, 80, -150, -30,
           -60, 0, 0.4, 25, {.pulse = true, .float_wave = true}, ADD)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Emptied before each call, so a count of one proves that the preset made a single burst.
    p->bursts.clear();
    k.call();
    ASSERT_EQ(p->bursts.size(), 1u);
    const ParticleConfig& got = p->bursts[0];
    EXPECT_EQ(got.pos, k.want.pos);
    EXPECT_EQ(got.count, k.want.count);
    EXPECT_DOUBLE_EQ(got.duration, k.want.duration);
    ASSERT_EQ(got.colors.size(), k.want.colors.size());
    // Lightened and darkened colours come out of arithmetic, so they are compared with a small
    // tolerance.
    for (size_t i = 0; i < got.colors.size(); ++i) {
      EXPECT_NEAR(got.colors[i].r, k.want.colors[i].r, 1e-12) << i;
      EXPECT_NEAR(got.colors[i].g, k.want.colors[i].g, 1e-12) << i;
      EXPECT_NEAR(got.colors[i].b, k.want.colors[i].b, 1e-12) << i;
      EXPECT_NEAR(got.colors[i].a, k.want.colors[i].a, 1e-12) << i;
    }
    // The colours have been compared already, so the expected ones are put in their place and the
    // exact comparison then decides on the other settings, including those that row leaves at
    // their defaults.
    ParticleConfig rest = got;
    rest.colors = k.want.colors;
    EXPECT_TRUE(rest == k.want);
  }

  p->energy_ring(at);
  // The ring list is not cleared in the loop, so a count of one also shows that none of the
  // presets above made a ring.
  ASSERT_EQ(p->rings.size(), 1u);
  // Radii and square sizes are left at their defaults, so the comparison also fails if the preset
  // changes one of them.
  RingConfig ring;
  ring.pos = at;
  ring.count = 30;
  ring.duration = 0.8;
  ring.color = {0.3, 0.6, 1};
  ring.blend = BlendMode::ADD;
  EXPECT_TRUE(p->rings[0] == ring);
}

}  // namespace
}  // namespace wobbin
