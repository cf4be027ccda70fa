/*
 * Steps a SceneTree by hand and checks when Timer nodes and the countdowns from create_timer send
 * their timeout. Slots count the timeouts or note the tree time, which shows both lost and extra
 * ones. The cases cover steps longer than a period, timers started inside a frame, handlers that
 * stop, restart or free their own timer, pausing and reparenting. Probe nodes supply the code that
 * has to run within a frame. A Timer counts only after start or autostart, while a create_timer
 * countdown runs from its creation.
 */
#include "engine/core/timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/core_probe.h"
#include "engine/core/scene_tree.h"

namespace engine {
namespace {

using test::Journal;
using test::Probe;

TEST(CoreTimer, FiresOncePerPeriodOnTheManualClock) {
  struct Case {
    const char* name;
    double wait;
    bool one_shot;
    std::vector<double> steps;
    // Needs one entry for each entry in steps, because the loop reads both with the same index.
    std::vector<int> fires;  // timeouts sent by each step
    double left_after;
  };
  // Time beyond a timeout carries over when repeating. With a period of 1.0, a step of 2.5 fires
  // twice and leaves 0.5, so the next 0.5 fires again. With 0.3, a step of 1.0 fires at 0.3, 0.6
  // and 0.9 and leaves 0.2.
  const Case cases[] = {
      {"one-shot", 1.0, true, {0.5, 0.5, 0.5}, {0, 1, 0}, 0.0},
      {"one-shot, long step", 1.0, true, {3.0, 1.0}, {1, 0}, 0.0},
      {"repeating", 1.0, false, {0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25}, {0, 0, 0, 1, 0, 0, 0, 1}, 1.0},
      {"repeating, tenths", 0.1, false, {0.1, 0.1, 0.1}, {1, 1, 1}, 0.1},
      {"step longer than the period", 1.0, false, {2.5, 0.5, 1.0}, {2, 1, 1}, 1.0},
      {"many periods in one step", 0.3, false, {1.0}, {3}, 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneTree tree;
    Timer* t = tree.root()->make_child<Timer>("T", c.wait, c.one_shot);
    int fired = 0;
    t->timeout.connect([&] { ++fired; });
    t->start();
    EXPECT_FALSE(t->is_stopped());
    for (size_t i = 0; i < c.steps.size(); ++i) {
      fired = 0;
      tree.step(c.steps[i]);
      EXPECT_EQ(fired, c.fires[i]) << "step " << i;
    }
    EXPECT_NEAR(t->time_left(), c.left_after, 1e-9);
    EXPECT_EQ(t->is_stopped(), c.one_shot);
  }
}

TEST(CoreTimer, CountsFromTheMomentItStarts) {
  Journal j;
  SceneTree tree;
  Timer* timer = tree.root()->make_child<Timer>("T", 1.0);
  std::vector<double> fired_at;
  timer->timeout.connect([&] { fired_at.push_back(tree.time()); });
  Probe* starter = tree.root()->make_child<Probe>("S", &j);
  bool started = false;
  starter->on_process = [&](Probe&, double) {
    // exchange returns the old flag, so only the first call gets through and the timer is not
    // restarted in each frame.
    if (std::exchange(started, true)) return;
    timer->start();  // at tree time 0.5, inside the frame
  };
  for (int i = 0; i < 4; ++i) tree.step(0.5);
  ASSERT_EQ(fired_at.size(), 1u);
  // The step in which it was started does not count: 0.5 + 1.0 gives 1.5. Charging that step to
  // the timer would fire it at 1.0.
  EXPECT_DOUBLE_EQ(fired_at[0], 1.5);

  // Autostart counts from the frame it entered, as does a timer started before adding it.
  std::vector<double> auto_at;
  auto a = std::make_unique<Timer>("Auto", 0.5);
  a->set_autostart(true);
  a->timeout.connect([&] { auto_at.push_back(tree.time()); });
  auto b = std::make_unique<Timer>("Early", 0.5);
  b->start();
  // The minus sign tells this timer's entry from the other's, since both fire at 3.0.
  b->timeout.connect([&] { auto_at.push_back(-tree.time()); });
  bool added = false;
  starter->on_process = [&](Probe& self, double) {
    // A second pass would add two pointers that have already been moved from.
    if (std::exchange(added, true)) return;
    self.add_child(std::move(a));
    self.add_child(std::move(b));
  };
  tree.step(0.5);  // both added at 2.5
  tree.step(0.5);
  tree.step(0.5);
  EXPECT_EQ(auto_at, (std::vector<double>{3.0, -3.0}));
}

TEST(CoreTimer, HandlerThatActsOnItsTimer) {
  struct Case {
    const char* name;
    int fires_in_long_step;
  };
  // A step of 1.0 holds three periods of 0.3, so an untouched timer fires 3 times. The other
  // handlers must each end the catch-up after the first timeout.
  const Case cases[] = {{"stop", 1}, {"free", 1}, {"restart", 1}, {"zero wait", 1}, {"nothing", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::LogCapture logs;
    SceneTree tree;
    Timer* t = tree.root()->make_child<Timer>("T", 0.3, false);
    // After "free" the raw pointer dangles, so the later checks go through this handle.
    Ref<Timer> rt(t);
    int fired = 0;
    std::string what = c.name;
    t->timeout.connect([&] {
      ++fired;
      if (what == "stop") t->stop();
      if (what == "free") tree.root()->remove_child(t).reset();
      if (what == "restart") t->start();
      // With a period of zero the rest of the step could never be used up, so the catch-up has to
      // stop here.
      if (what == "zero wait") t->set_wait_time(0.0);
    });
    t->start();
    tree.step(1.0);
    EXPECT_EQ(fired, c.fires_in_long_step);
    if (what == "restart") {
      // A restart drops the 0.7 left of the long step and begins a full period.
      EXPECT_NEAR(rt->time_left(), 0.3, 1e-9);
      tree.step(0.3);
      EXPECT_EQ(fired, 2);
    }
    if (what == "free") {
      EXPECT_FALSE(rt);
    }
  }
}

TEST(CoreTimer, PausedTreeStopsPausableTimers) {
  struct Case {
    ProcessMode mode;
    bool fires;
  };
  for (Case c : {Case{ProcessMode::Inherit, false}, Case{ProcessMode::Always, true}}) {
    SceneTree tree;
    Timer* t = tree.root()->make_child<Timer>("T", 0.5);
    t->set_process_mode(c.mode);
    int fired = 0;
    t->timeout.connect([&] { ++fired; });
    t->start();
    tree.set_paused(true);
    tree.step(1.0);
    EXPECT_EQ(fired, c.fires ? 1 : 0);
    tree.set_paused(false);
    tree.step(0.5);
    // Both modes end at one timeout. The Always timer is a one-shot that was spent during the
    // pause, while the other one starts counting only now.
    EXPECT_EQ(fired, 1);
  }
}

TEST(CoreTimer, ReparentedTimerTicksOncePerFrame) {
  Journal j;
  SceneTree tree;
  Node* a = tree.root()->make_child<Node>("A");
  Node* b = tree.root()->make_child<Node>("B");
  Timer* t = a->make_child<Timer>("T", 1.0, false);
  int fired = 0;
  t->timeout.connect([&] { ++fired; });
  t->start();
  Probe* mover = tree.root()->make_child<Probe>("M", &j);
  bool moved = false;
  mover->on_process = [&](Probe&, double) {
    // Ownership passes from a to b while the frame is being processed, at which point the timer
    // could be visited twice or not at all.
    if (!std::exchange(moved, true)) b->add_child_node(a->remove_child(t));
  };
  tree.step(0.5);
  EXPECT_EQ(fired, 0);
  // One tick leaves 0.5. Two ticks would leave nothing and fire early, and none would leave 1.0.
  EXPECT_NEAR(t->time_left(), 0.5, 1e-9);
  tree.step(0.5);
  EXPECT_EQ(fired, 1);
}

TEST(CoreTimer, StartWithoutAPositiveWaitIsRefused) {
  test::LogCapture logs;
  SceneTree tree;
  Timer* t = tree.root()->make_child<Timer>("T", 0.0);
  t->start();
  EXPECT_TRUE(t->is_stopped());
  EXPECT_TRUE(logs.contains("[Timer]"));
  t->start(0.25);  // a positive argument replaces the wait time
  EXPECT_DOUBLE_EQ(t->wait_time(), 0.25);
  EXPECT_DOUBLE_EQ(t->time_left(), 0.25);
}

TEST(CoreTreeTimer, OneShotCountdownsOnTheManualClock) {
  Journal j;
  SceneTree tree;
  std::vector<std::string> fired;
  auto t1 = tree.create_timer(1.0);
  // The expected text also goes through to_string, so both sides are rounded alike.
  t1->timeout.connect([&] { fired.push_back("t1@" + std::to_string(tree.time())); });
  tree.step(0.5);
  EXPECT_TRUE(fired.empty());
  EXPECT_NEAR(t1->time_left, 0.5, 1e-9);
  tree.step(0.5);
  EXPECT_EQ(fired, (std::vector<std::string>{"t1@" + std::to_string(1.0)}));

  // Made inside a frame (at 1.5), it counts from then; chained timers work.
  Probe* p = tree.root()->make_child<Probe>("P", &j);
  fired.clear();
  bool made = false;
  p->on_process = [&](Probe&, double) {
    if (std::exchange(made, true)) return;
    // The returned pointer is not kept, so the tree itself has to hold the countdown until it
    // fires.
    tree.create_timer(1.0)->timeout.connect([&] {
      fired.push_back("t2@" + std::to_string(tree.time()));
      tree.create_timer(0.5)->timeout.connect([&] { fired.push_back("t3@" + std::to_string(tree.time())); });
    });
  };
  // The steps run from 1.5 to 3.5. t2 is made at 1.5 and fires at 2.5, and t3, made in that
  // handler, fires 0.5 later at 3.0.
  for (int i = 0; i < 5; ++i) tree.step(0.5);
  EXPECT_EQ(fired, (std::vector<std::string>{"t2@" + std::to_string(2.5), "t3@" + std::to_string(3.0)}));
}

TEST(CoreTreeTimer, PauseStopsOnlyTimersThatAskForIt) {
  SceneTree tree;
  int always = 0, pausable = 0;
  tree.create_timer(0.5)->timeout.connect([&] { ++always; });
  // Passing false makes the countdown stop with the tree. Without the argument it runs on through
  // a pause.
  tree.create_timer(0.5, false)->timeout.connect([&] { ++pausable; });
  tree.set_paused(true);
  tree.step(1.0);
  EXPECT_EQ(always, 1);
  EXPECT_EQ(pausable, 0);
  tree.set_paused(false);
  tree.step(0.5);
  EXPECT_EQ(pausable, 1);
}

}  // namespace
}  // namespace engine
