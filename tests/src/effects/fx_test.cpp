#include "src/effects/fx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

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

engine::Task<void> note_end(FxDone done, std::optional<double>* at, engine::SceneTree* tree) {
  co_await done;
  *at = tree->time();
}

class FxTest : public ::testing::Test {
 protected:
  void SetUp() override { fx = tree.add_singleton(std::make_unique<Fx>(), FX_NAME); }

  Control* control(const std::string& name, Vec2 position = {100, 200}, Vec2 size = {80, 40},
                   engine::Node* parent = nullptr) {
    auto* c = (parent ? parent : tree.root())->make_child<Control>(name);
    c->set_position(position);
    c->set_size(size);
    return c;
  }
  // The tree time at which a task awaiting `done` resumes, once it has.
  std::optional<double>* await_end(FxDone done) {
    ends.push_back(std::make_unique<std::optional<double>>());
    auto* slot = ends.back().get();
    tree.root()->start(note_end(std::move(done), slot, &tree));
    return slot;
  }

  engine::SceneTree tree;
  Fx* fx = nullptr;
  std::vector<std::unique_ptr<std::optional<double>>> ends;
};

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

  tree.advance(0.70 - tree.time(), 0.005);
  EXPECT_FALSE(end->has_value()) << "the last animation ended at 0.64 s, the wait goes on to 0.72 s";
  tree.advance(0.03, 0.005);
  ASSERT_TRUE(end->has_value());
  EXPECT_NEAR(**end, 0.72, 0.0051);
  for (auto* n : nodes) EXPECT_NEAR(n->scale().x, 1.0, kNear);
}

TEST_F(FxTest, ShakeMakesOneJoltPerWholePeriodThenStepsHome) {
  struct Case {
    double duration;
    int jolts;
  } cases[] = {{0.4, 13}, {0.3, 10}, {0.09, 3}, {0.03, 1}, {0.029, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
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
        const double reach = 8.0 * (1.0 - static_cast<double>(frame) / c.jolts);
        EXPECT_LE(std::abs(offset.x), reach);
        EXPECT_LE(std::abs(offset.y), reach);
        if (offset != Vec2{}) ++jolts;
      } else {
        EXPECT_EQ(node->position(), home);
      }
    }
    EXPECT_EQ(jolts, c.jolts);
    tree.step(0.0);
    ASSERT_TRUE(end->has_value());
    EXPECT_NEAR(**end - t0, 0.03 * (c.jolts + 1), 1e-6);
    node->queue_free();
    tree.step(0.0);
  }
}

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

TEST_F(FxTest, DropInStartsAboveItsParentAndLandsHome) {
  Control* node = control("dropped", {30, 500}, {60, 60});
  fx->drop_in(node);
  EXPECT_EQ(node->position(), Vec2(30, -110));
  tree.advance(0.51, 0.01);
  EXPECT_EQ(node->position(), Vec2(30, 500));
}

TEST_F(FxTest, HoverScalesAreAbsoluteAndBlinkEndsOpaque) {
  Control* node = control("hovered");
  node->set_scale({0.7, 0.7});
  fx->hover_grow(node);
  tree.advance(0.16, 0.01);
  EXPECT_NEAR(node->scale().x, 1.08, kNear);
  fx->hover_shrink(node);
  tree.advance(0.16, 0.01);
  EXPECT_EQ(node->scale(), Vec2(1, 1));

  node->set_modulate(node->modulate().with_alpha(0.5));
  fx->blink(node);
  tree.advance(1.81, 0.01);
  EXPECT_NEAR(node->modulate().a, 1.0, kNear);
}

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

TEST_F(FxTest, EffectsRunWhilePausedAndKeepTheLoopAwake) {
  tree.set_paused(true);
  Control* node = control("paused");
  auto* end = await_end(fx->jelly(node));
  EXPECT_TRUE(tree.wants_frames());
  tree.advance(0.3, 0.01);
  ASSERT_TRUE(end->has_value());
  EXPECT_NEAR(**end, 0.28, 0.0101) << "jelly takes 0.7 d";
  EXPECT_FALSE(tree.wants_frames());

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
  node->queue_free();
  tree.step(0.01);
  tree.step(0.01);
  ASSERT_TRUE(end->has_value());
  EXPECT_LT(**end, 0.15);
  EXPECT_FALSE(loop->is_valid());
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
  nodes[0]->queue_free();
  tree.advance(0.48, 0.01);
  EXPECT_FALSE(group_end->has_value());
  tree.advance(0.03, 0.01);
  ASSERT_TRUE(group_end->has_value());
  EXPECT_NEAR(**group_end - start, 0.5, 0.0101);
}

TEST_F(FxTest, ChildrenAndLeavesChooseTheirControls) {
  Control* box = control("Box");
  Control* panel = control("Panel", {}, {200, 100}, box);
  Control* ok = control("Ok", {}, {50, 20}, panel);
  Control* no = control("No", {}, {50, 20}, panel);
  box->make_child<engine::Node>("Plain");

  auto* none = await_end(fx->animate_children(box, "spin_in"));
  tree.step(0.0);
  EXPECT_TRUE(none->has_value()) << "an unknown style returns at once";
  EXPECT_EQ(panel->scale(), Vec2(1, 1));

  fx->animate_all(box);
  EXPECT_EQ(ok->scale(), Vec2(0, 0));
  EXPECT_EQ(no->scale(), Vec2(0, 0));
  EXPECT_EQ(panel->scale(), Vec2(1, 1)) << "a control with children is searched, not taken";

  EXPECT_EQ(Fx::child_controls(box).size(), 1u);
  auto* empty = await_end(fx->animate_children_zigzag(ok, 0.1, 0.4));
  tree.advance(0.39, 0.01);
  EXPECT_FALSE(empty->has_value()) << "without children the zigzag still waits its duration";
  tree.advance(0.02, 0.01);
  EXPECT_TRUE(empty->has_value());
}

}  // namespace
}  // namespace wobbin
