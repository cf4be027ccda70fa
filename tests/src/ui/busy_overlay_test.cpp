/*
 * Runs the busy overlay as a coroutine in a scene tree and checks how long it holds its caller and
 * what it hands back when the job is quick, slow, too late or left without its parent. The
 * fixture's run() starts a wrapper that stores the outcome in the fixture's members, and the tests
 * then advance the tree and read them. The spinner's angle is checked apart, by setting its time
 * directly.
 */
#include "src/ui/busy_overlay.h"

#include <gtest/gtest.h>

#include "engine/ui/control.h"
#include "src/app/register_singletons.h"
#include "src/app/scenes.h"
#include "src/core/singletons.h"
#include "support/game_harness.h"

namespace wobbin {
namespace {

class BusyOverlayTest : public ::testing::Test {
 protected:
  BusyOverlayTest() {
    register_scenes();
    register_singletons(tree);
    screen = tree.root()->make_child<engine::Control>("Screen");
    tree.step(0.0);
  }

  // Runs the overlay over a job that answers `value` after `seconds`.
  void run(double seconds, int value, double timeout = 8.0) {
    engine::SceneTree* t = &tree;
    // Captures nothing and takes all it needs as parameters, which are copied into the coroutine's
    // frame. The lambda object is gone once this statement ends, so captures would dangle at the
    // first resume.
    screen->start([](BusyOverlayTest* self, engine::SceneTree* t, double s, int v, double to) -> engine::Task<void> {
      const double start = t->time();
      BusyResult r = co_await BusyOverlay::run(
          self->screen,
          [s, v]() -> engine::Task<std::any> {
            co_await engine::wait_seconds(s);
            co_return std::any(v);
          },
          "در حال ذخیره‌ی اطلاعاتت...", to);
      self->result = r;
      self->returned_after = t->time() - start;
      self->done = true;
    }(this, t, seconds, value, timeout));
    tree.step(0.0);
  }
  engine::Node* overlay() { return screen->find_child("BusyOverlay"); }

  test::DataFolder data;
  engine::SceneTree tree;
  engine::Control* screen = nullptr;
  BusyResult result;
  // Stays at -1 until the overlay has returned.
  double returned_after = -1;
  bool done = false;
};

TEST_F(BusyOverlayTest, AQuickTaskStillShowsTheOverlayForAMoment) {
  run(0.0, 7);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_TRUE(overlay()->is_in_group("modal_back"));
  tree.advance(0.4);
  EXPECT_FALSE(done);
  tree.advance(0.4);
  ASSERT_TRUE(done);
  EXPECT_TRUE(result.ok);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(std::any_cast<int>(result.result), 7);
  EXPECT_NEAR(returned_after, 0.65, 0.05) << "0.5 s on screen, then the 0.15 s fade";
  // One more step lets the removal of the overlay take effect before it is looked for.
  tree.step(0.0);
  EXPECT_EQ(overlay(), nullptr);
}

TEST_F(BusyOverlayTest, ASlowTaskEndsAfterItsFadeWithoutExtraWait) {
  // At 0.7 s the job is already past the 0.5 s minimum, so only the 0.15 s fade is added.
  run(0.7, 1);
  tree.advance(1.2);
  ASSERT_TRUE(done);
  EXPECT_TRUE(result.ok);
  EXPECT_NEAR(returned_after, 0.85, 0.05);
}

TEST_F(BusyOverlayTest, TimeOutComesFirstAndTheLateValueIsDropped) {
  // Outlasts the default limit of 8 s, so the return comes at 8.15 s, fade included, with no value
  // in the result.
  run(10.0, 5);
  tree.advance(7.9);
  EXPECT_FALSE(done);
  tree.advance(0.5);
  ASSERT_TRUE(done);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.timed_out);
  EXPECT_FALSE(result.result.has_value());
  EXPECT_NEAR(returned_after, 8.15, 0.05);
  // Brings the total to 11.4 s, past the job's end at 10 s.
  tree.advance(3.0);  // the task answers now and touches nothing
  EXPECT_TRUE(result.timed_out);
}

TEST_F(BusyOverlayTest, AFreedParentLeavesTheLateTaskHarmless) {
  // The coroutine runs on a node other than the overlay's parent, so it outlives that parent and
  // can still report that it finished.
  auto* holder = tree.root()->make_child<engine::Node>("Holder");
  auto* parent = tree.root()->make_child<engine::Control>("Parent");
  bool finished = false;
  holder->start([](engine::Control* p, bool* f) -> engine::Task<void> {
    co_await BusyOverlay::run(p, []() -> engine::Task<std::any> {
      co_await engine::wait_seconds(2.0);
      co_return std::any(1);
    });
    *f = true;
  }(parent, &finished));
  tree.advance(0.5);
  // Freed at 0.5 s, while the job still has 1.5 s to wait.
  parent->queue_free();
  tree.advance(3.0);
  EXPECT_TRUE(finished);
}

TEST(BusySpinner, ArcTurnsNineTenthsOfATurnASecond) {
  BusySpinner spinner;
  spinner.t = 0.0;
  EXPECT_DOUBLE_EQ(spinner.arc_start(), 0.0);
  spinner.t = 0.5;
  EXPECT_NEAR(spinner.arc_start(), 2 * M_PI * 0.45, 1e-9);
  // At 0.9 turns a second, a full turn takes 1/0.9 s, about 1.11 s.
  spinner.t = 1.0 / 0.9;
  // The small offset pushes an angle that rounding left just under a full turn over it, so that
  // fmod gives nearly 0 and not nearly a whole turn.
  EXPECT_NEAR(std::fmod(spinner.arc_start() + 1e-9, 2 * M_PI), 0.0, 1e-6);
}

}  // namespace
}  // namespace wobbin
