/*
 * Runs the effects on a tree whose time is moved by hand, and checks what an element looks like at
 * the call, on the way and at the end, and when the effect returns. An effect hands back an
 * `FxDone`; `await_end` starts a task that waits on it and writes down the tree time at which it
 * resumes. Tests then advance in small frames and compare. A resume is noticed only on a frame, so
 * the time tolerances are about one frame wide.
 */
#include "src/effects/fx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "src/core/singletons.h"

namespace wobbin {
namespace {

using engine::Control;
using engine::Vec2;

constexpr double kNear = 1e-9;

// The parameters are held in the coroutine's frame, so `done` stays alive while the task is
// suspended. `at` and `tree` are plain pointers and must outlive the wait.
engine::Task<void> note_end(FxDone done, std::optional<double>* at, engine::SceneTree* tree) {
  co_await done;
  *at = tree->time();
}

class FxTest : public ::testing::Test {
 protected:
  // The tree owns the `Fx`; the fixture keeps only a pointer to it.
  void SetUp() override { fx = tree.add_singleton(std::make_unique<Fx>(), FX_NAME); }

  Control* control(const std::string& name, Vec2 position = {100, 200}, Vec2 size = {80, 40},
                   engine::Node* parent = nullptr) {
    // Without a parent the control goes under the root. The tree owns it, so a test frees it with
    // `queue_free` and never deletes it.
    auto* c = (parent ? parent : tree.root())->make_child<Control>(name);
    c->set_position(position);
    c->set_size(size);
    return c;
  }
  // The tree time at which a task awaiting `done` resumes, once it has.
  std::optional<double>* await_end(FxDone done) {
    // Each result has its own allocation, because a task keeps its address: growing the vector
    // moves the pointers but not the optionals. The slot stays valid until the fixture ends.
    ends.push_back(std::make_unique<std::optional<double>>());
    auto* slot = ends.back().get();
    tree.root()->start(note_end(std::move(done), slot, &tree));
    return slot;
  }

  engine::SceneTree tree;
  Fx* fx = nullptr;
  std::vector<std::unique_ptr<std::optional<double>>> ends;
};

// Four elements start 0.08 s apart, at 0, 0.08, 0.16 and 0.24 s, and each takes 0.4 s. The last
// therefore ends at 0.64 s, while the call waits 4 × 0.08 + 0.4 = 0.72 s.
TEST_F(FxTest, GroupPopInOnFourReturnsOneStaggerAfterTheLastEnds) {
  std::vector<engine::CanvasItem*> nodes;
  for (int i = 0; i < 4; ++i) nodes.push_back(control("n" + std::to_string(i)));
  auto* end = await_end(fx->group_pop_in(nodes));
  for (auto* n : nodes) EXPECT_EQ(n->scale(), Vec2(0, 0));  // start state at the call

  tree.advance(0.235, 0.005);
  EXPECT_EQ(nodes[3]->scale(), Vec2(0, 0)) << "the last element waits for its delay of 0.24 s";
  EXPECT_GT(nodes[2]->scale().x, 0.0);
  tree.advance(0.01, 0.005);
  EXPECT_GT(nodes[3]->scale().x, 0.0);

  // The step is worked out from the tree's clock, so the earlier advances do not have to be added
  // up by hand.
  tree.advance(0.70 - tree.time(), 0.005);
  EXPECT_FALSE(end->has_value()) << "the last animation ended at 0.64 s, the wait goes on to 0.72 s";
  tree.advance(0.03, 0.005);
  ASSERT_TRUE(end->has_value());
  EXPECT_NEAR(**end, 0.72, 0.0051);
  for (auto* n : nodes) EXPECT_NEAR(n->scale().x, 1.0, kNear);
}

TEST_F(FxTest, ShakeMakesOneJoltPerWholePeriodThenStepsHome) {
  // The count is the duration divided by 0.03, rounded down: 0.4 gives 13 and 0.029 gives none. A
  // case of 0 still makes the one step home.
  struct Case {
    double duration;
    int jolts;
  } cases[] = {{0.4, 13}, {0.3, 10}, {0.09, 3}, {0.03, 1}, {0.029, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    // A fixed seed makes the random offsets the same on each run, so the count of non-zero offsets
    // cannot vary.
    engine::rng().seed(7);
    Control* node = control("shaken", {100, 200});
    const Vec2 home = node->position();
    const double t0 = tree.time();
    auto* end = await_end(fx->shake(node, 8.0, c.duration));
    int jolts = 0;
    for (int frame = 0; frame < c.jolts + 1; ++frame) {
      tree.step(0.03);
      Vec2 offset = node->position() - home;
      if (frame < c.jolts) {
        // The reach shrinks evenly: with 13 jolts it is 8.0 for the first and 8 × 1/13, about
        // 0.62, for the last. With 0 jolts this branch is never entered, so nothing is divided by
        // 0.
        const double reach = 8.0 * (1.0 - static_cast<double>(frame) / c.jolts);
        EXPECT_LE(std::abs(offset.x), reach);
        EXPECT_LE(std::abs(offset.y), reach);
        if (offset != Vec2{}) ++jolts;
      } else {
        EXPECT_EQ(node->position(), home);
      }
    }
    EXPECT_EQ(jolts, c.jolts);
    // A frame of no length gives the waiting task a chance to resume without shifting the time it
    // records.
    tree.step(0.0);
    ASSERT_TRUE(end->has_value());
    EXPECT_NEAR(**end - t0, 0.03 * (c.jolts + 1), 1e-6);
    // The free takes effect in the step that follows, before the next case adds a node of the same
    // name.
    node->queue_free();
    tree.step(0.0);
  }
}

// The durations run from 0.05 to 3.0 s, yet the return is expected at 0.34 s each time: not yet at
// 0.33 s, and done by 0.35 s.
TEST_F(FxTest, WiggleLastsAFixedTimeWhateverTheDuration) {
  for (double duration : {0.05, 0.4, 3.0}) {
    SCOPED_TRACE(duration);
    Control* node = control("wiggled", {100, 200});
    const double t0 = tree.time();
    auto* end = await_end(fx->wiggle(node, 10.0, duration));
    tree.step(0.06);
    EXPECT_NEAR(node->position().x, 110.0, kNear);
    EXPECT_NEAR(node->position().y, 200.0, kNear) << "only the horizontal position moves";
    tree.advance(0.27, 0.01);
    EXPECT_FALSE(end->has_value());
    tree.advance(0.02, 0.01);
    ASSERT_TRUE(end->has_value());
    EXPECT_NEAR(**end - t0, 0.34, 0.0101);
    EXPECT_EQ(node->position(), Vec2(100, 200));
    node->queue_free();
    tree.step(0.0);
  }
}

// The 60 characters take 120 bytes. At 30 characters a second the line needs 2 s; counting bytes
// would make it 4 s. The duration of −1 leaves the time to the speed.
TEST_F(FxTest, TypewriterCountsCharactersNotBytes) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += (i % 7 == 6) ? "\u0628" : "\u0633";  // two bytes each
  auto* label = tree.root()->make_child<engine::Label>("Line", text);
  ASSERT_EQ(label->character_count(), 60);
  auto* end = await_end(fx->typewriter(label, -1.0, 0.0, 30.0));
  EXPECT_EQ(label->visible_ratio(), 0.0) << "nothing shows from the call on";
  tree.advance(1.0, 0.01);
  EXPECT_NEAR(label->visible_ratio(), 0.5, 0.01);
  tree.advance(0.99, 0.01);
  EXPECT_FALSE(end->has_value());
  tree.advance(0.02, 0.01);
  ASSERT_TRUE(end->has_value());
  EXPECT_NEAR(**end, 2.0, 0.0101);
  EXPECT_EQ(label->visible_ratio(), 1.0);
}

// The element starts at half scale so that a return to a fixed scale of 1 would be caught. Start
// state and pivot are set at the call, before the delay of 0.5 s; with the 0.4 s animation the
// return comes at 0.9 s.
TEST_F(FxTest, EntrancesSetTheirStartStateAtTheCallAndReturnToTheScaleOfThatMoment) {
  Control* node = control("popped");
  node->set_scale({0.5, 0.5});
  auto* end = await_end(fx->pop_in(node, 0.4, 0.5));
  EXPECT_EQ(node->scale(), Vec2(0, 0));
  EXPECT_EQ(node->modulate().a, 0.0);
  EXPECT_EQ(node->pivot(), Vec2(40, 20));
  tree.advance(0.49, 0.01);
  EXPECT_EQ(node->scale(), Vec2(0, 0)) << "the delay holds back the animation only";
  tree.advance(0.42, 0.01);
  ASSERT_TRUE(end->has_value());
  EXPECT_NEAR(**end, 0.9, 0.0101);
  EXPECT_NEAR(node->scale().x, 0.5, kNear);
  EXPECT_NEAR(node->modulate().a, 1.0, kNear);
}

TEST_F(FxTest, SlidesUseTheDefaultDistanceOffTheScreenEdge) {
  // On the left and top, the distance is position plus size plus 50: 100 + 80 + 50 = 230 puts the
  // start at x = −130. On the right and bottom it is measured to the 720 × 1280 edge: 720 − 100 +
  // 50 = 670 gives x = 770. A direction of 7 matches no side and leaves the position alone.
  struct Case {
    const char* name;
    int dir;
    Vec2 start;
  } cases[] = {
      {"left", Fx::FROM_LEFT, {100 - (100 + 80 + 50), 200}},
      {"right", Fx::FROM_RIGHT, {100 + (720 - 100 + 50), 200}},
      {"top", Fx::FROM_TOP, {100, 200 - (200 + 40 + 50)}},
      {"bottom", Fx::FROM_BOTTOM, {100, 200 + (1280 - 200 + 50)}},
      {"none", 7, {100, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Control* node = control(c.name, {100, 200});
    fx->slide_in(node, c.dir);
    EXPECT_NEAR(node->position().x, c.start.x, kNear);
    EXPECT_NEAR(node->position().y, c.start.y, kNear);
    EXPECT_EQ(node->modulate().a, 0.0);
    tree.advance(0.41, 0.01);
    EXPECT_EQ(node->position(), Vec2(100, 200));
    EXPECT_NEAR(node->modulate().a, 1.0, kNear) << "it fades in even when it does not move";
  }
}

// The start of −110 is the element's height of 60 plus 50 more above the parent's top edge.
TEST_F(FxTest, DropInStartsAboveItsParentAndLandsHome) {
  Control* node = control("dropped", {30, 500}, {60, 60});
  fx->drop_in(node);
  EXPECT_EQ(node->position(), Vec2(30, -110));
  tree.advance(0.51, 0.01);
  EXPECT_EQ(node->position(), Vec2(30, 500));
}

// Starting at 0.7 shows that the targets are absolute: growing gives 1.08, not 0.7 × 1.08 = 0.756,
// and shrinking gives 1 instead of the 0.7 it began with.
TEST_F(FxTest, HoverScalesAreAbsoluteAndBlinkEndsOpaque) {
  Control* node = control("hovered");
  node->set_scale({0.7, 0.7});
  fx->hover_grow(node);
  tree.advance(0.16, 0.01);
  EXPECT_NEAR(node->scale().x, 1.08, kNear);
  fx->hover_shrink(node);
  tree.advance(0.16, 0.01);
  EXPECT_EQ(node->scale(), Vec2(1, 1));

  // Half transparent at the start, so ending at 1 shows that the blink does not return to the
  // alpha it found.
  node->set_modulate(node->modulate().with_alpha(0.5));
  fx->blink(node);
  tree.advance(1.81, 0.01);
  EXPECT_NEAR(node->modulate().a, 1.0, kNear);
}

// Both effects write the scale at once. The heartbeat is over at 0.6 s, and the pulse, started at
// 0.09 s, ends at 1.09 s and so writes last. It returns to the scale found at its own start, which
// is `mid` and not 1.
TEST_F(FxTest, PulseDuringAnotherScaleEffectTakesTheScaleOfThatMoment) {
  Control* node = control("counter");
  fx->heartbeat(node, 0.6, 1);
  tree.advance(0.09, 0.01);
  const double mid = node->scale().x;
  ASSERT_GT(mid, 1.1);
  fx->pulse(node, 1.2, 1.0, 1);
  tree.advance(1.1, 0.01);
  // The heartbeat ends first; the pulse, later, returns to its own s.
  EXPECT_NEAR(node->scale().x, mid, kNear);
}

// A paused tree must still run effects, and must ask for frames only as long as one is running.
// Jelly's 0.28 s is 0.7 × 0.4.
TEST_F(FxTest, EffectsRunWhilePausedAndKeepTheLoopAwake) {
  tree.set_paused(true);
  Control* node = control("paused");
  auto* end = await_end(fx->jelly(node));
  EXPECT_TRUE(tree.wants_frames());
  tree.advance(0.3, 0.01);
  ASSERT_TRUE(end->has_value());
  EXPECT_NEAR(**end, 0.28, 0.0101) << "jelly takes 0.7 d";
  EXPECT_FALSE(tree.wants_frames());

  // An endless loop does not finish by itself, so it keeps the tree asking for frames until `kill`
  // is called on its handle.
  auto loop = fx->pulse_forever(node);
  tree.advance(5.0, 0.05);
  EXPECT_TRUE(tree.wants_frames());
  loop->kill();
  tree.step(0.01);
  EXPECT_FALSE(tree.wants_frames());
}

TEST_F(FxTest, AFreedElementStopsItsEffectAndTheWaiterResumes) {
  Control* node = control("doomed");
  auto* end = await_end(fx->shake(node, 8.0, 0.4));
  auto loop = fx->spin_forever(node);
  tree.advance(0.1, 0.01);
  // The free comes at 0.1 s and two short steps follow, so the waiter must resume by about 0.12 s.
  // Left alone, the shake would run for 14 × 0.03 = 0.42 s.
  node->queue_free();
  tree.step(0.01);
  tree.step(0.01);
  ASSERT_TRUE(end->has_value());
  EXPECT_LT(**end, 0.15);
  EXPECT_FALSE(loop->is_valid());
  // No tween may be left behind by either effect, the endless spin included, or it would go on
  // working on a deleted element.
  EXPECT_EQ(tree.tweens().count(), 0u);

  // Freed while its delay still holds the animation back.
  Control* late = control("late");
  auto* late_end = await_end(fx->pop_in(late, 0.4, 1.0));
  tree.advance(0.2, 0.01);
  late->queue_free();
  tree.step(0.01);
  tree.step(0.01);
  EXPECT_TRUE(late_end->has_value());

  // A group whose members go keeps its promised wait.
  std::vector<engine::CanvasItem*> nodes{control("a"), control("b")};
  const double start = tree.time();
  auto* group_end = await_end(fx->group_fade_in(nodes));
  // `nodes[0]` dangles once the next advance has deleted the element, so nothing below may read
  // it. The group still waits its full 0.5 s.
  nodes[0]->queue_free();
  tree.advance(0.48, 0.01);
  EXPECT_FALSE(group_end->has_value());
  tree.advance(0.03, 0.01);
  ASSERT_TRUE(group_end->has_value());
  EXPECT_NEAR(**group_end - start, 0.5, 0.0101);
}

// The members the game's screens do not call yet, each with its defaults on one element
// that sits at (100, 200), 80 × 40, at half scale and tinted: what it looks like at the
// call and at the turning points of its steps, when it returns, and how it is left. An
// endless loop's "end" is one whole period, after which it still runs.
TEST_F(FxTest, EveryOtherMemberEndsWhereAndWhenItShould) {
  // A field left empty is not compared, so a row names only what matters at that moment. The `=
  // {}` defaults let designated initializers leave fields out.
  struct State {
    std::optional<Vec2> scale = {}, position = {}, pivot = {};
    std::optional<double> rotation_degrees = {};
    std::optional<engine::Color> tint = {};
  };
  // `at` is in seconds from the call. A probe at 0 is checked before a frame has run, which pins
  // the state set by the call itself.
  struct Probe {
    double at;
    State state;
  };
  struct Row {
    const char* name;
    std::function<FxDone(Fx&, Control*)> run;
    double seconds;  // until it returns, or one period of an endless loop
    bool endless;
    std::vector<Probe> probes;
    State end;
  };
  // The start values are deliberately not neutral: a scale of 0.5 tells relative targets from
  // absolute ones, and an alpha of 0.8 tells a return to the old tint from ending opaque. For
  // example, `press` goes to 0.9 × 0.5 = 0.45, and the entrances end in `shown`, not in `tint`.
  const Vec2 s{0.5, 0.5}, home{100, 200}, centre{40, 20};
  const engine::Color tint(1.0, 0.5, 0.25, 0.8), shown = tint.with_alpha(1.0), gone = tint.with_alpha(0.0);
  const Row rows[] = {
      {"swing", [](Fx& f, Control* n) { return f.swing(n); }, 1.0, false,
       {{0.0, {.pivot = Vec2{40, 0}}},
        {0.125, {.rotation_degrees = 15}},
        {0.375, {.rotation_degrees = -15}},
        {0.5, {.rotation_degrees = 0}},
        {0.625, {.rotation_degrees = 15}}},
       {.scale = s, .position = home, .rotation_degrees = 0, .tint = tint}},
      {"bounce", [](Fx& f, Control* n) { return f.bounce(n); }, 0.8, false,
       {{0.16, {.position = Vec2{100, 180}}}, {0.4, {.position = home}}, {0.56, {.position = Vec2{100, 180}}}},
       {.scale = s, .position = home, .tint = tint}},
      {"color_flash", [](Fx& f, Control* n) { return f.color_flash(n); }, 0.3, false,
       {{0.09, {.tint = engine::Color(1, 1, 1, 1)}}},
       {.scale = s, .position = home, .tint = tint}},
      {"spin_in", [](Fx& f, Control* n) { return f.spin_in(n); }, 0.5, false,
       {{0.0, {.scale = Vec2{0, 0}, .pivot = centre, .rotation_degrees = -180, .tint = gone}},
        {0.1, {.tint = shown}}},
       {.scale = s, .position = home, .rotation_degrees = 0, .tint = shown}},
      {"flip_in", [](Fx& f, Control* n) { return f.flip_in(n); }, 0.4, false,
       {{0.0, {.scale = Vec2{0, 0.5}, .pivot = centre, .tint = gone}}, {0.08, {.tint = shown}}},
       {.scale = s, .position = home, .tint = shown}},
      {"flip_in, vertical", [](Fx& f, Control* n) { return f.flip_in(n, false); }, 0.4, false,
       {{0.0, {.scale = Vec2{0.5, 0}, .pivot = centre, .tint = gone}}},
       {.scale = s, .position = home, .tint = shown}},
      // 0.3 d up to 1.1 s, 0.15 d back, then five shake angles of 0.04 s.
      {"shake_in", [](Fx& f, Control* n) { return f.shake_in(n); }, 0.425, false,
       {{0.0, {.scale = Vec2{0, 0}, .pivot = centre, .tint = gone}},
        {0.075, {.tint = shown}},
        {0.15, {.scale = s * 1.1, .rotation_degrees = 0}},
        {0.225, {.scale = s, .rotation_degrees = 0}},
        {0.265, {.rotation_degrees = 5}},
        {0.305, {.rotation_degrees = -5}},
        {0.345, {.rotation_degrees = 3}},
        {0.385, {.rotation_degrees = -3}}},
       {.scale = s, .position = home, .rotation_degrees = 0, .tint = shown}},
      // Towards the left by x + w + 50; the fade waits 0.3 d and ends with the move.
      {"slide_out", [](Fx& f, Control* n) { return f.slide_out(n); }, 0.3, false,
       {{0.09, {.tint = tint}}},
       {.scale = s, .position = Vec2{100 - 230, 200}, .tint = gone}},
      {"pop_out", [](Fx& f, Control* n) { return f.pop_out(n); }, 0.3, false,
       {{0.0, {.scale = s, .pivot = centre, .tint = tint}}, {0.24, {.tint = gone}}},
       {.scale = Vec2{0, 0}, .position = home, .tint = gone}},
      {"press", [](Fx& f, Control* n) { return f.press(n); }, 0.15, false,
       {{0.0, {.pivot = centre}}, {0.06, {.scale = s * 0.9}}},
       {.scale = s, .position = home, .tint = tint}},
      {"float_forever", [](Fx& f, Control* n) { return FxDone(f.float_forever(n)); }, 2.0, true,
       {{1.0, {.position = Vec2{100, 192}}}, {3.0, {.position = Vec2{100, 192}}}},
       {.scale = s, .position = Vec2{100, 208}, .tint = tint}},
      {"glow_forever", [](Fx& f, Control* n) { return FxDone(f.glow_forever(n)); }, 1.5, true,
       {{0.75, {.tint = tint.with_alpha(0.5)}}, {2.25, {.tint = tint.with_alpha(0.5)}}},
       {.scale = s, .position = home, .tint = shown}},
  };
  // The probe times are multiples of this frame, such as 0.425 = 85 × 0.005, so a sample lands on
  // the turning point itself. That is what makes the tight `kClose` possible; a new row needs
  // times on the same grid.
  constexpr double kFrame = 0.005, kClose = 1e-6;
  auto expect = [&](Control* n, const State& want) {
    if (want.scale) {
      EXPECT_NEAR(n->scale().x, want.scale->x, kClose) << "scale";
      EXPECT_NEAR(n->scale().y, want.scale->y, kClose) << "scale";
    }
    if (want.position) {
      EXPECT_NEAR(n->position().x, want.position->x, kClose) << "position";
      EXPECT_NEAR(n->position().y, want.position->y, kClose) << "position";
    }
    if (want.pivot) {
      EXPECT_EQ(n->pivot(), *want.pivot);
    }
    if (want.rotation_degrees) {
      // The nodes hold radians while the table uses degrees: 15 becomes about 0.2618.
      EXPECT_NEAR(n->rotation(), *want.rotation_degrees * std::numbers::pi / 180, kClose);
    }
    if (want.tint) {
      const engine::Color c = n->modulate();
      EXPECT_NEAR(c.r, want.tint->r, kClose) << "tint";
      EXPECT_NEAR(c.g, want.tint->g, kClose) << "tint";
      EXPECT_NEAR(c.b, want.tint->b, kClose) << "tint";
      EXPECT_NEAR(c.a, want.tint->a, kClose) << "opacity";
    }
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Control* node = control(row.name, home, {80, 40});
    node->set_scale(s);
    node->set_modulate(tint);
    const double t0 = tree.time();
    // Advances by what is left until `at`, measured from the row's start, so rounding from earlier
    // frames does not add up.
    auto run_to = [&](double at) { tree.advance(t0 + at - tree.time(), kFrame); };
    auto* end = await_end(row.run(*fx, node));
    for (const Probe& probe : row.probes) {
      // Probes past one period belong to the endless loops and are checked further down, after the
      // end state.
      if (probe.at > row.seconds) continue;
      SCOPED_TRACE(probe.at);
      if (probe.at > 0) run_to(probe.at);
      expect(node, probe.state);
    }
    // One frame before the end the waiter must still be suspended.
    run_to(row.seconds - kFrame);
    EXPECT_FALSE(end->has_value()) << "returned early";
    // The final state is due exactly on time, but the waiter gets one more frame to resume, so the
    // return is checked only after that.
    run_to(row.seconds);
    {
      SCOPED_TRACE("end");
      expect(node, row.end);
    }
    if (row.endless) {
      for (const Probe& probe : row.probes) {
        if (probe.at <= row.seconds) continue;
        SCOPED_TRACE(probe.at);
        run_to(probe.at);
        expect(node, probe.state);
      }
      // Ten whole periods without a return are taken as proof that the loop does not end.
      run_to(10 * row.seconds);
      EXPECT_FALSE(end->has_value()) << "an endless loop ended";
    } else {
      run_to(row.seconds + kFrame);
      ASSERT_TRUE(end->has_value()) << "did not return";
      EXPECT_NEAR(**end - t0, row.seconds, kFrame + 1e-9);
      expect(node, row.end);
    }
    // Freeing the element also stops an endless loop still running on it, before the next row
    // starts.
    node->queue_free();
    tree.step(0.0);
  }
}

// The tree is Box over Panel over Ok and No, with a plain node beside Panel. It separates direct
// children from leaves, and controls from other nodes.
TEST_F(FxTest, ChildrenAndLeavesChooseTheirControls) {
  Control* box = control("Box");
  Control* panel = control("Panel", {}, {200, 100}, box);
  Control* ok = control("Ok", {}, {50, 20}, panel);
  Control* no = control("No", {}, {50, 20}, panel);
  box->make_child<engine::Node>("Plain");

  auto* none = await_end(fx->animate_children(box, "spin_in"));
  // A frame of no length is enough for the waiter to record a result that is already complete.
  tree.step(0.0);
  EXPECT_TRUE(none->has_value()) << "an unknown style returns at once";
  EXPECT_EQ(panel->scale(), Vec2(1, 1));

  // The search goes down to controls that have no child controls: Ok and No start at scale 0,
  // while Panel is only passed through.
  fx->animate_all(box);
  EXPECT_EQ(ok->scale(), Vec2(0, 0));
  EXPECT_EQ(no->scale(), Vec2(0, 0));
  EXPECT_EQ(panel->scale(), Vec2(1, 1)) << "a control with children is searched, not taken";

  // Only Panel counts: the plain node is no control, and Ok and No are one level too deep.
  EXPECT_EQ(Fx::child_controls(box).size(), 1u);
  // Ok has no children, so nothing is animated, yet the wait is the full 0.4 s: still pending at
  // 0.39 s and over by 0.41 s.
  auto* empty = await_end(fx->animate_children_zigzag(ok, 0.1, 0.4));
  tree.advance(0.39, 0.01);
  EXPECT_FALSE(empty->has_value()) << "without children the zigzag still waits its duration";
  tree.advance(0.02, 0.01);
  EXPECT_TRUE(empty->has_value());
}

}  // namespace
}  // namespace wobbin
