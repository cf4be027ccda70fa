/*
 * Drives tweens by stepping a scene tree by hand, so that the values, signals and callbacks due at
 * a given time can be checked exactly. A test creates a tween from the tree or from a node, adds
 * tweeners that form steps, then advances the tree and looks at plain local variables that the
 * tweeners write. The tests cover timing, start values, loops, pausing, lifetimes and changes made
 * in the middle of a step. Most use a fixture that also collects logged warnings and errors, so
 * the expected ones can be counted.
 */
#include "engine/anim/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"

namespace engine {
namespace {

// A tweened number that counts how often it was written.
struct Value {
  double v = 0.0;
  int sets = 0;
  // The accessors capture this, so a Value must stay where it is and outlive any tween that still
  // reads or writes it. The target is optional; when one is given, its lifetime decides whether
  // the tweener goes on.
  PropertyRef<double> ref(Node* target = nullptr) {
    return {[this] { return v; }, [this](const double& n) {
              v = n;
              ++sets;
            },
            target};
  }
};

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink captures the fixture and the log is shared by the whole program, so TearDown must
    // put the previous sink back before the fixture is destroyed.
    previous_sink_ = log::set_sink([this](log::Level level, const std::string& line) {
      if (level != log::Level::Info) problems.push_back(line);
    });
  }
  void TearDown() override { log::set_sink(previous_sink_); }

  // Matches part of a line, so tests needn't repeat the full message, and returns a count so that
  // a repeated warning is noticed.
  int problems_with(const std::string& text) const {
    return static_cast<int>(std::count_if(problems.begin(), problems.end(),
                                          [&](const std::string& line) { return line.find(text) != std::string::npos; }));
  }
  // Steps the tree in frames of `dt` until `seconds` of tree time have passed.
  void run_until(double seconds, double dt = 0.125) {
    while (tree.time() + 1e-9 < seconds) tree.step(dt);
  }

  std::vector<std::string> problems;
  SceneTree tree;
  // The initializer uses tree, so this member must stay declared after it. The root owns the node;
  // this is a plain pointer.
  Node* box = tree.root()->make_child<Node>("Box");

 private:
  log::Sink previous_sink_;
};

TEST_F(TweenTest, SequenceParallelAndDelaysShareOutTheTime) {
  struct Sample {
    double time, a, b;
    // How many times the finished signal has been emitted by this time, not whether the tween is
    // done.
    int finished;
  };
  struct Case {
    const char* name;
    std::function<void(Tween&, Value&, Value&)> build;
    std::vector<Sample> samples;
  };
  // In the delayed case a waits 0.25 s and then runs for 0.5 s, so at 0.5 s it is halfway. b ends
  // at 0.25 s, but the step lasts until 0.75 s, when the tween finishes.
  const Case cases[] = {
      {"sequence",
       [](Tween& t, Value& a, Value& b) {
         t.tween_property(a.ref(), 1.0, 0.5);
         t.tween_property(b.ref(), 1.0, 0.5);
       },
       {{0.25, 0.5, 0.0, 0}, {0.75, 1.0, 0.5, 0}, {0.875, 1.0, 0.75, 0}, {1.0, 1.0, 1.0, 1}}},
      {"set_parallel",
       [](Tween& t, Value& a, Value& b) {
         t.set_parallel();
         t.tween_property(a.ref(), 1.0, 0.5);
         t.tween_property(b.ref(), 1.0, 0.5);
       },
       {{0.25, 0.5, 0.5, 0}, {0.375, 0.75, 0.75, 0}, {0.5, 1.0, 1.0, 1}}},
      {"parallel() joins only the next tweener",
       [](Tween& t, Value& a, Value& b) {
         t.tween_property(a.ref(), 1.0, 0.5);
         t.parallel().tween_property(b.ref(), 0.5, 0.5);
         t.tween_property(a.ref(), 0.0, 0.5);
       },
       {{0.25, 0.5, 0.25, 0}, {0.5, 1.0, 0.5, 0}, {0.75, 0.5, 0.5, 0}, {1.0, 0.0, 0.5, 1}}},
      {"chain() after set_parallel starts a new step",
       [](Tween& t, Value& a, Value& b) {
         t.set_parallel();
         t.tween_property(a.ref(), 1.0, 0.5);
         t.tween_property(b.ref(), 1.0, 0.5);
         t.chain().tween_property(a.ref(), 0.0, 0.25);
       },
       {{0.25, 0.5, 0.5, 0}, {0.5, 1.0, 1.0, 0}, {0.625, 0.5, 1.0, 0}, {0.75, 0.0, 1.0, 1}}},
      {"a delayed tweener waits, and its step lasts delay plus duration",
       [](Tween& t, Value& a, Value& b) {
         t.tween_property(a.ref(), 1.0, 0.5).set_delay(0.25);
         t.parallel().tween_property(b.ref(), 1.0, 0.25);
       },
       {{0.125, 0.0, 0.5, 0}, {0.5, 0.5, 1.0, 0}, {0.75, 1.0, 1.0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh tree for each case starts the clock at 0, so the sample times can be read as time
    // since the tween began.
    SceneTree local;
    Value a, b;
    auto tween = local.tweens().create();
    int finished = 0;
    tween->finished.connect([&] { ++finished; });
    c.build(*tween, a, b);
    for (const Sample& s : c.samples) {
      while (local.time() + 1e-9 < s.time) local.step(0.125);
      EXPECT_NEAR(a.v, s.a, 1e-12) << "at " << s.time;
      EXPECT_NEAR(b.v, s.b, 1e-12) << "at " << s.time;
      EXPECT_EQ(finished, s.finished) << "at " << s.time;
    }
    if (std::string(c.name).starts_with("a delayed")) {
      // The write at 0.25 s counts too, although the tweener has made no progress yet and writes
      // its start value.
      EXPECT_EQ(a.sets, 5);  // nothing written during the delay, then at 0.25, 0.375, ... 0.75
    }
  }
}

// An ambient tween keeps the loop awake at its lower rate; a plain one beside it raises it.
TEST_F(TweenTest, AnAmbientTweenWantsFramesButNotTheFullRate) {
  Value a, b;
  auto slow = tree.tweens().create();
  slow->set_ambient(true).tween_property(a.ref(), 1.0, 1.0);
  tree.step(0.1);
  EXPECT_TRUE(tree.wants_frames());
  EXPECT_FALSE(tree.wants_full_rate());
  auto quick = tree.tweens().create();
  quick->tween_property(b.ref(), 1.0, 0.2);
  // The new tween counts as soon as it has a tweener, before any step has run it.
  EXPECT_TRUE(tree.wants_full_rate());
  // 0.3 s outlasts the quick tween's 0.2 s, so the ambient one is alone again and the full rate is
  // no longer wanted.
  tree.step(0.3);
  EXPECT_FALSE(tree.wants_full_rate());
  // A paused tween asks for no frames at all, which lets the loop rest until play() is called.
  slow->pause();
  EXPECT_FALSE(tree.wants_frames());
  slow->play();
  tree.step(1.0);
  EXPECT_EQ(a.v, 1.0);
  EXPECT_FALSE(tree.wants_frames());
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenerBeginsUnlessGiven) {
  struct Case {
    const char* name;
    std::function<void(Tween&, Value&)> build;
    // Values after 0.5 s and 1 s. With as_relative the 30 is added to the start of 20, so the end
    // is 50 and the middle 35. With from(2.0) as well, 4 is added to 2, which gives 6 and 4.
    double half, end;
  };
  // The value is 10 when the tween is built and 20 when it begins.
  const Case cases[] = {
      {"read at begin", [](Tween& t, Value& x) { t.tween_property(x.ref(), 30.0, 1.0); }, 25.0, 30.0},
      {"from", [](Tween& t, Value& x) { t.tween_property(x.ref(), 30.0, 1.0).from(0.0); }, 15.0, 30.0},
      {"from_current reads at the call",
       [](Tween& t, Value& x) { t.tween_property(x.ref(), 30.0, 1.0).from_current(); }, 20.0, 30.0},
      {"as_relative", [](Tween& t, Value& x) { t.tween_property(x.ref(), 30.0, 1.0).as_relative(); }, 35.0, 50.0},
      {"from and as_relative",
       [](Tween& t, Value& x) { t.tween_property(x.ref(), 4.0, 1.0).from(2.0).as_relative(); }, 4.0, 6.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneTree local;
    Value x{10.0};
    auto tween = local.tweens().create();
    c.build(*tween, x);
    // Changing the value between building and the first step tells the two readings apart:
    // from_current has already taken 10, while a plain tweener will start from 20.
    x.v = 20.0;
    local.step(0.5);
    EXPECT_DOUBLE_EQ(x.v, c.half);
    local.step(0.5);
    EXPECT_DOUBLE_EQ(x.v, c.end);
  }

  // A later step reads its start when that step begins, not when the tween did.
  Value y{0.0};
  auto tween = tree.tweens().create();
  tween->tween_interval(0.5);
  tween->tween_property(y.ref(), 30.0, 0.5);
  tree.step(0.25);
  y.v = 20.0;
  // This step goes from 0.25 s to 0.75 s. The interval ends at 0.5 s, the tweener then reads 20 as
  // its start, and the 0.25 s left over takes it halfway to 30, which is 25.
  tree.step(0.5);
  EXPECT_DOUBLE_EQ(y.v, 25.0);
}

TEST_F(TweenTest, EveryValueKindAndCurveIsApplied) {
  double d = 0.0;
  float f = 0.0f;
  int n = 0;
  Vec2 p;
  Color c(0, 0, 0, 0);
  double eased = 0.0;
  Vec2 called;
  auto tween = tree.tweens().create();
  // All the tweeners share one second, so a single step shows each kind of value at the same
  // progress.
  tween->set_parallel();
  // An int final value for a double property: the getter decides, so no rounding.
  tween->tween_property(nullptr, [&] { return d; }, [&](const double& v) { d = v; }, 1, 1.0);
  tween->tween_property(nullptr, [&] { return f; }, [&](const float& v) { f = v; }, 1.0f, 1.0);
  tween->tween_property(nullptr, [&] { return n; }, [&](const int& v) { n = v; }, 3, 1.0);
  tween->tween_property(PropertyRef<Vec2>{[&] { return p; }, [&](const Vec2& v) { p = v; }}, {10.0, 20.0}, 1.0);
  tween->tween_property(nullptr, [&] { return c; }, [&](const Color& v) { c = v; }, Color(1, 1, 1, 1), 1.0);
  // The curve set on this tweener is its own; the tweeners before it stay linear.
  tween->tween_method<double>([&](double v) { eased = v; }, 0.0, 8.0, 1.0).set_trans(Trans::Quad).set_ease(Ease::In);
  // Tween defaults apply to tweeners made after they are set.
  tween->set_trans(Trans::Quad).set_ease(Ease::Out);
  tween->tween_method<Vec2>([&](Vec2 v) { called = v; }, {0, 0}, {4, 8}, 1.0);

  tree.step(0.25);
  EXPECT_EQ(n, 1);  // 0.75 rounds up
  tree.step(0.25);
  EXPECT_DOUBLE_EQ(d, 0.5);
  EXPECT_FLOAT_EQ(f, 0.5f);
  EXPECT_EQ(n, 2);  // 1.5 rounds up
  EXPECT_EQ(p, Vec2(5, 10));
  EXPECT_EQ(c, Color(0.5, 0.5, 0.5, 0.5));
  // Quad ease-in at halfway is 0.25, and a quarter of 8 is 2.
  EXPECT_DOUBLE_EQ(eased, 2.0);
  // Quad ease-out at halfway is 0.75, taken from the tween's defaults, which gives (3, 6).
  EXPECT_EQ(called, Vec2(3, 6));
  tree.step(0.5);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(p, Vec2(10, 20));
  EXPECT_EQ(c, Color(1, 1, 1, 1));
  EXPECT_EQ(eased, 8.0);
  EXPECT_EQ(called, Vec2(4, 8));
}

TEST_F(TweenTest, LoopsRepeatAndSignalEachLoopButTheLast) {
  // With 0.125 s a loop takes two frames; with 1 s all three loops must run inside a single step.
  // The signals and the final value must be the same either way.
  for (double dt : {0.125, 1.0}) {
    SCOPED_TRACE(dt);
    SceneTree local;
    Value x;
    int callbacks = 0, finished = 0;
    std::vector<int> loops;
    auto tween = local.tweens().create();
    tween->set_loops(3);
    tween->tween_property(x.ref(), 1.0, 0.25).as_relative();
    tween->tween_callback([&] { ++callbacks; });
    // The argument is the number of loops completed so far. The third loop emits finished instead,
    // so the list ends at 2.
    tween->loop_finished.connect([&](int loop) { loops.push_back(loop); });
    tween->finished.connect([&] {
      ++finished;
      EXPECT_EQ(callbacks, 3);  // the last callback ran before finished
    });
    EXPECT_EQ(tween->get_loops_left(), 3);
    if (dt < 0.5) {
      local.step(dt);
      local.step(dt);
      EXPECT_EQ(tween->get_loops_left(), 2);
      EXPECT_DOUBLE_EQ(x.v, 1.0);
    }
    while (local.time() + 1e-9 < 1.0) local.step(dt);
    EXPECT_DOUBLE_EQ(x.v, 3.0);  // relative: each loop reads the value the last one left
    EXPECT_EQ(loops, (std::vector<int>{1, 2}));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(tween->get_loops_left(), 0);
    // Three loops of 0.25 s. Time left over in the last frame isn't counted, so this isn't 1.0.
    EXPECT_DOUBLE_EQ(tween->get_total_elapsed_time(), 0.75);
    EXPECT_EQ(local.tweens().count(), 0u);
  }
}

TEST_F(TweenTest, EndlessLoopThatTakesNoTimeIsStoppedNotSpun) {
  int calls = 0;
  auto instant = tree.tweens().create();
  // Zero means endless, as does calling set_loops() with no argument.
  instant->set_loops(0);
  instant->tween_interval(0.0);
  instant->tween_callback([&] { ++calls; });
  tree.step(0.25);
  // One pass that uses up no time is enough to stop the tween. Without this rule the step could
  // never spend its time and would not return.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(instant->is_valid());
  EXPECT_EQ(problems_with("[Tween] an endless loop"), 1);

  // An endless loop that takes time runs on, several loops in one long frame.
  Value x;
  int loops = 0;
  auto endless = tree.tweens().create();
  endless->set_loops();
  // The fixed start makes each loop run from 0 to 1 again. Without it, the second loop would read
  // the 1 left by the first and stand still.
  endless->tween_property(x.ref(), 1.0, 0.25).from(0.0);
  endless->loop_finished.connect([&](int) { ++loops; });
  tree.step(1.0);
  // Four loops of 0.25 s fit exactly into the 1 s step, and the signal comes once for each.
  EXPECT_EQ(loops, 4);
  tree.step(0.125);
  EXPECT_DOUBLE_EQ(x.v, 0.5);
  EXPECT_TRUE(endless->is_valid());
  // An endless tween reports -1, which keeps it apart from a finished one, which reports 0.
  EXPECT_EQ(endless->get_loops_left(), -1);
  // The endless tween is the one left; the stopped one has been dropped from the tree.
  EXPECT_EQ(tree.tweens().count(), 1u);
  EXPECT_EQ(problems_with("[Tween] an endless loop"), 1);
}

TEST_F(TweenTest, CallbacksAndIntervalsRunInOrderAtTheirTime) {
  struct Case {
    double dt;
    std::vector<uint64_t> frames;  // of a, b, c, d
  };
  // At 0.0625 s a frame, a runs in the first frame, b after the 0.25 s interval in frame 4, and c
  // 0.125 s later in frame 6. d needs no time of its own and follows c in that frame. One long
  // frame runs all four, still in order.
  for (const Case& c : {Case{0.0625, {1, 4, 6, 6}}, Case{1.0, {1, 1, 1, 1}}}) {
    SCOPED_TRACE(c.dt);
    SceneTree local;
    std::vector<std::string> order;
    std::vector<uint64_t> frames;
    auto note = [&](const char* what) {
      // what is a parameter of the outer lambda, so it is captured by value; a reference to it
      // would dangle once note returns.
      return [&, what] {
        order.push_back(what);
        frames.push_back(local.frame_count());
      };
    };
    auto tween = local.tweens().create();
    tween->tween_callback(note("a"));
    tween->tween_interval(0.25);
    tween->tween_callback(note("b"));
    // c shares a step with b, and its delay keeps that step open, so d has to wait for c although
    // b is long done.
    tween->parallel().tween_callback(note("c")).set_delay(0.125);
    tween->tween_callback(note("d"));
    while (local.time() + 1e-9 < 1.0) local.step(c.dt);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(frames, c.frames);
  }
}

TEST_F(TweenTest, LeftoverTimeOfAStepCarriesIntoTheNext) {
  struct Case {
    std::vector<double> dts;
    double b_after_first;
  };
  // In the first case 0.15 s finishes a after 0.1 s and the remaining 0.05 s takes b halfway. In
  // the second, one step finishes both.
  for (const Case& c : {Case{{0.15, 1.0}, 0.5}, Case{{1.0}, 1.0}}) {
    SCOPED_TRACE(c.dts.size());
    SceneTree local;
    Value a, b;
    int finished = 0;
    std::vector<int> steps;
    auto tween = local.tweens().create();
    tween->tween_property(a.ref(), 1.0, 0.1);
    tween->tween_property(b.ref(), 1.0, 0.1);
    tween->step_finished.connect([&](int index) { steps.push_back(index); });
    tween->finished.connect([&] { ++finished; });
    local.step(c.dts[0]);
    EXPECT_EQ(a.v, 1.0);
    EXPECT_NEAR(b.v, c.b_after_first, 1e-9);
    for (size_t i = 1; i < c.dts.size(); ++i) local.step(c.dts[i]);
    EXPECT_EQ(b.v, 1.0);
    // Each tweener takes 0.1 s, so the total is 0.2 s however far the last frame went past the
    // end.
    EXPECT_NEAR(tween->get_total_elapsed_time(), 0.2, 1e-12);
    EXPECT_EQ(steps, (std::vector<int>{0, 1}));
    EXPECT_EQ(finished, 1);
  }
}

// The tween is taken by value, so the coroutine holds its own share of it while it waits. The raw
// pointers aren't kept alive that way and must refer to things that outlast the task.
Task<void> await_tween(std::shared_ptr<Tween> tween, const Value* x, double* seen, uint64_t* frame, SceneTree* tree) {
  co_await wait_for(tween->finished);
  *seen = x->v;
  *frame = tree->frame_count();
}

TEST_F(TweenTest, FinishedIsEmittedOnceAfterTheFinalValueAndWakesATask) {
  Value x;
  int finished = 0;
  double seen = -1.0, value_at_signal = -1.0;
  uint64_t frame = 0;
  auto tween = box->create_tween();
  tween->tween_property(x.ref(), 1.0, 1.0);
  tween->finished.connect([&] {
    ++finished;
    // Recorded inside the handler, because checking x afterwards couldn't show whether the final
    // value was written before the signal.
    value_at_signal = x.v;
  });
  // The task has to be waiting before the tween ends, since the signal is emitted just once.
  box->start(await_tween(tween, &x, &seen, &frame, &tree));
  tree.advance(1.0, 0.25);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(value_at_signal, 1.0);
  EXPECT_EQ(seen, 1.0);
  EXPECT_EQ(frame, 4u);  // the task wakes in the same frame
  // More frames after the end must neither emit the signal again nor bring the tween back.
  tree.advance(1.0, 0.25);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(tree.tweens().count(), 0u);
  EXPECT_FALSE(tween->is_valid());
  EXPECT_FALSE(tween->is_running());
  // Stepping a finished tween by hand does nothing and reports false, so a caller can use the
  // result to end its own loop.
  EXPECT_FALSE(tween->custom_step(1.0));
  EXPECT_EQ(finished, 1);
}

TEST(TweenPause, PauseModesFollowTheTreeAndTheBoundNode) {
  struct Case {
    const char* name;
    bool bound;
    ProcessMode node_mode;
    std::function<void(Tween&)> configure;
    bool runs_while_paused;
  };
  // Left alone, a tween follows its node's process mode, and without a node it stops with the
  // tree. An explicit pause mode wins over the node in both directions: Stop holds a tween on an
  // Always node, and Process runs one on a pausable node.
  const Case cases[] = {
      {"bound to a pausable node", true, ProcessMode::Inherit, [](Tween&) {}, false},
      {"bound to a node that always runs", true, ProcessMode::Always, [](Tween&) {}, true},
      {"bound to a node that runs when paused", true, ProcessMode::WhenPaused, [](Tween&) {}, true},
      {"stop overrides the node", true, ProcessMode::Always,
       [](Tween& t) { t.set_pause_mode(TweenPauseMode::Stop); }, false},
      {"process overrides the node", true, ProcessMode::Inherit,
       [](Tween& t) { t.set_pause_mode(TweenPauseMode::Process); }, true},
      {"set_process_always", true, ProcessMode::Inherit, [](Tween& t) { t.set_process_always(true); }, true},
      {"unbound in bound mode stops", false, ProcessMode::Inherit, [](Tween&) {}, false},
      {"unbound in process mode", false, ProcessMode::Inherit,
       [](Tween& t) { t.set_pause_mode(TweenPauseMode::Process); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneTree tree;
    Node* node = tree.root()->make_child<Node>("Box");
    node->set_process_mode(c.node_mode);
    Value x;
    auto tween = c.bound ? node->create_tween() : tree.tweens().create();
    c.configure(*tween);
    tween->tween_property(x.ref(), 1.0, 1.0);
    // The tree is paused before the first step, so a tween that is held back must still be at 0
    // afterwards.
    tree.set_paused(true);
    tree.step(0.5);
    EXPECT_DOUBLE_EQ(x.v, c.runs_while_paused ? 0.5 : 0.0);
    EXPECT_TRUE(tween->is_running());  // held back, not paused by itself
    if (!c.runs_while_paused) {
      tree.set_paused(false);
      tree.step(0.5);
      // Time spent paused isn't made up later: the value is 0.5 from this step alone, not 1.0 from
      // both.
      EXPECT_DOUBLE_EQ(x.v, 0.5);
    }
  }
}

TEST_F(TweenTest, BoundNodeFreedOrOutsideTheTree) {
  Value x;
  int finished = 0;
  auto tween = box->create_tween();
  tween->tween_property(x.ref(), 1.0, 1.0);
  tween->finished.connect([&] { ++finished; });

  // Outside the tree it holds still, and goes on where it was once back.
  tree.step(0.25);
  // remove_child hands over ownership, so the node lives on in detached. Dropping that result
  // would free the node instead of just taking it out of the tree.
  auto detached = tree.root()->remove_child(box);
  tree.step(0.25);
  EXPECT_DOUBLE_EQ(x.v, 0.25);
  EXPECT_TRUE(tween->is_valid());
  tree.root()->add_child(std::move(detached));
  tree.step(0.25);
  // Two steps inside the tree make 0.5; the one spent outside added nothing.
  EXPECT_DOUBLE_EQ(x.v, 0.5);

  box->queue_free();
  tree.step(0.25);  // the tween steps before the frame's frees
  // The last frame still wrote a value before the node was freed, so the count is taken here and
  // must not grow from now on.
  int sets = x.sets;
  EXPECT_FALSE(tween->is_valid());
  tree.advance(1.0, 0.25);
  EXPECT_EQ(x.sets, sets);
  // A tween that dies with its node has not finished, so code waiting on this signal gets nothing.
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(tree.tweens().count(), 0u);

  // A freed target stops its own tweener only; the tween runs on to the end.
  Node* target = tree.root()->make_child<Node>("Target");
  Value y;
  bool after = false;
  auto unbound = tree.tweens().create();
  // The tween has no node, but this one tweener is tied to target through the accessor.
  unbound->tween_property(y.ref(target), 1.0, 1.0);
  unbound->tween_callback([&] { after = true; });
  unbound->finished.connect([&] { ++finished; });
  tree.step(0.25);
  // remove_child returns the owner of the node, and reset() frees it at once, without waiting for
  // the end of a frame.
  tree.root()->remove_child(target).reset();
  tree.advance(1.0, 0.25);
  // y keeps the value from the single step before its target was freed, while the callback and the
  // finished signal still come.
  EXPECT_DOUBLE_EQ(y.v, 0.25);
  EXPECT_TRUE(after);
  EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, ACallbackMayChangeItsTweenOrTheTreeMidStep) {
  struct Case {
    const char* name;
    // The node pointer is passed by reference so that the action which frees the node can also
    // clear it; the cleanup below relies on that.
    std::function<void(Tween&, Node*&, Value&)> action;
    double x_after_frame;  // the tweener after the callback moves x to 1 in 0.25 s
    size_t tweens_left;
  };
  const Case cases[] = {
      {"kill", [](Tween& t, Node*&, Value&) { t.kill(); }, 0.0, 0},
      {"free the bound node",
       [](Tween&, Node*& owner, Value&) {
         // Frees the node, and with it the tween's binding, while that tween's own callback is
         // still running.
         owner->parent()->remove_child(owner).reset();
         owner = nullptr;
       },
       0.0, 0},
      {"stop", [](Tween& t, Node*&, Value&) { t.stop(); }, 0.0, 1},
      {"pause", [](Tween& t, Node*&, Value&) { t.pause(); }, 0.0, 1},
      {"create another tween",
       [](Tween&, Node*& owner, Value& other) {
         owner->tree()->tweens().create()->tween_property(other.ref(), 1.0, 0.25);
       },
       1.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* owner = tree.root()->make_child<Node>("Owner");
    Value x, other;
    int callbacks = 0, finished = 0;
    auto tween = owner->create_tween();
    Tween* self = tween.get();  // a shared_ptr captured in its own callback would never be freed
    tween->tween_callback([&, self] {
      // The action runs on the first call alone, so a callback that wrongly ran again would raise
      // the count without repeating the action.
      if (++callbacks == 1) c.action(*self, owner, other);
    });
    tween->tween_property(x.ref(), 1.0, 0.25);
    tween->finished.connect([&] { ++finished; });
    // With the test's own handle gone, nothing out here keeps the tween alive while its callback
    // kills it or frees its node.
    tween.reset();

    // One second is far more than the 0.25 s the next tweener needs, so an x of 0 shows that the
    // action ended the step then and there.
    tree.step(1.0);
    EXPECT_EQ(callbacks, 1);
    EXPECT_DOUBLE_EQ(x.v, c.x_after_frame);
    EXPECT_DOUBLE_EQ(other.v, 0.0);  // a tween made during the step starts on the next one
    // A killed tween leaves the list, while a stopped or paused one stays in it because it can be
    // played again. In the last case the first tween has finished and the new one remains.
    EXPECT_EQ(tree.tweens().count(), c.tweens_left);
    tree.step(1.0);
    if (std::string(c.name) == "create another tween") {
      EXPECT_DOUBLE_EQ(other.v, 1.0);
      EXPECT_EQ(finished, 1);
    } else {
      EXPECT_EQ(x.v, 0.0);
      EXPECT_EQ(finished, 0);
    }
    EXPECT_EQ(callbacks, 1);
    // The fixture's tree is shared by all the cases, so a stopped or paused tween left here would
    // spoil the next count.
    tree.tweens().clear();
    if (owner) tree.root()->remove_child(owner).reset();
  }
}

TEST_F(TweenTest, PausePlayStopCustomStepAndSpeedScale) {
  Value x;
  auto tween = tree.tweens().create();
  tween->tween_property(x.ref(), 1.0, 1.0);
  tree.step(0.5);
  tween->pause();
  // The time of this step passes the paused tween by and isn't added to its elapsed time.
  tree.step(0.25);
  EXPECT_DOUBLE_EQ(x.v, 0.5);
  EXPECT_FALSE(tween->is_running());

  // custom_step moves a paused tween and leaves it paused.
  EXPECT_TRUE(tween->custom_step(0.25));
  EXPECT_DOUBLE_EQ(x.v, 0.75);
  EXPECT_FALSE(tween->is_running());
  tween->play();
  tree.step(0.125);
  EXPECT_DOUBLE_EQ(x.v, 0.875);
  // The time given through custom_step counts as well: 0.5 + 0.25 + 0.125.
  EXPECT_DOUBLE_EQ(tween->get_total_elapsed_time(), 0.875);

  // stop resets: play starts again from the first step, reading the value it finds.
  tween->stop();
  tree.step(0.25);
  // stop() rewinds the tween but leaves the property as it was, and the tween stays in the tree's
  // list, ready to play.
  EXPECT_DOUBLE_EQ(x.v, 0.875);
  EXPECT_TRUE(tween->is_valid());
  EXPECT_EQ(tree.tweens().count(), 1u);
  x.v = 0.0;
  tween->play();
  tween->set_speed_scale(2.0);
  tree.step(0.25);
  EXPECT_DOUBLE_EQ(x.v, 0.5);
  // Elapsed time is the tween's own scaled time, so at double speed 0.25 s of tree time counts as
  // 0.5 s.
  EXPECT_DOUBLE_EQ(tween->get_total_elapsed_time(), 0.5);
  tree.step(0.25);
  EXPECT_DOUBLE_EQ(x.v, 1.0);
  EXPECT_FALSE(tween->is_valid());
  EXPECT_TRUE(problems.empty());
}

TEST_F(TweenTest, TweenWithoutTweenersIsDroppedWithOneWarning) {
  auto empty = tree.tweens().create();
  EXPECT_FALSE(empty->is_valid());
  tree.step(0.1);
  // The second step shows that the warning isn't repeated, as the empty tween was dropped after
  // the first.
  tree.step(0.1);
  EXPECT_EQ(problems_with("[Tween] a tween with no tweeners"), 1);
  EXPECT_EQ(tree.tweens().count(), 0u);

  // A node outside the tree gets a dead tween, safe to configure, and an error naming the fix.
  Node loose("Loose");
  Value x;
  auto dead = loose.create_tween();
  ASSERT_NE(dead, nullptr);
  // Even a dead tween hands back a tweener that can be chained, so callers needn't check for this
  // case before setting it up.
  dead->tween_property(x.ref(), 1.0, 0.1).set_delay(0.0);
  EXPECT_FALSE(dead->is_valid());
  EXPECT_FALSE(dead->custom_step(1.0));
  EXPECT_EQ(x.sets, 0);
  EXPECT_EQ(problems_with("[Tween] create_tween on 'Loose' outside the tree"), 1);
  // Each message must open with the same tag, so that the lines can be told apart from other
  // logging.
  for (const std::string& line : problems) EXPECT_TRUE(line.starts_with("[Tween] ")) << line;
}

}  // namespace
}  // namespace engine
