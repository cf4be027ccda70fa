/*
 * Runs coroutine tasks on a hand-stepped SceneTree and checks in which frame a wait resumes, which
 * value or exception comes back, and what happens to a coroutine frame when its owner, its signal
 * or the tree goes away. Starting a task on a node ties it to that node's life, and step or
 * advance then moves the clock. The small coroutines report through pointers to the test's locals,
 * so those locals have to outlive the task. Where root_count() is checked, it must be back at zero
 * once tasks have finished or been destroyed.
 */
#include "engine/core/task.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/core_probe.h"
#include "engine/core/scene_tree.h"

namespace engine {
namespace {

using test::FrameGuard;
using test::LogCapture;

// The tree must be declared before owner, whose initializer uses it. The node belongs to the tree,
// so the raw pointer is good only while the node stays in it. Each test gets a fresh pair.
class CoreTask : public ::testing::Test {
 protected:
  SceneTree tree;
  Node* owner = tree.root()->make_child<Node>("Owner");
};

// The optional stays empty until the wait is over, so a caller can tell "not yet" from a wake at
// time 0.
Task<void> record_wake(double seconds, const SceneTree* tree, std::optional<double>* woke) {
  co_await wait_seconds(seconds);
  *woke = tree->time();
}

TEST_F(CoreTask, WaitSecondsResumesInTheFirstFrameAtItsDeadline) {
  struct Case {
    double wait, dt;
    int frames;
  };
  // A wait ends in the first frame at or past its deadline: 0.3 with a step of 1.0 takes one
  // frame. Sixty steps of 1/60 need not add up to exactly 1.0, yet rounding must not cost a 61st
  // frame. Zero and negative waits still take one frame.
  const Case cases[] = {{1.0, 0.5, 2}, {1.0, 0.25, 4}, {1.0, 1.0 / 60.0, 60}, {0.5, 0.1, 5},
                        {0.3, 1.0, 1},  {0.0, 0.1, 1},  {-1.0, 0.1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wait " << c.wait << " dt " << c.dt);
    SceneTree t;
    Node* n = t.root()->make_child<Node>("N");
    std::optional<double> woke;
    n->start(record_wake(c.wait, &t, &woke));
    int frames = 0;
    // The cap turns a wait that never ends into a failed check instead of a hang.
    while (!woke && frames < 1000) {
      t.step(c.dt);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(t.tasks().root_count(), 0u);
  }
}

Task<void> two_waits(const SceneTree* tree, std::vector<double>* at) {
  co_await wait_seconds(0.5);
  at->push_back(tree->time());
  co_await wait_seconds(0.5);
  at->push_back(tree->time());
  co_await next_frame();
  // Frame numbers go into the same vector as the times, hence the cast. Entries 0 and 1 are
  // seconds, entries 2 and 3 are frame counts.
  at->push_back(static_cast<double>(tree->frame_count()));
  co_await next_frame();
  at->push_back(static_cast<double>(tree->frame_count()));
}

TEST_F(CoreTask, SequentialWaitsAndNextFrame) {
  std::vector<double> at;
  owner->start(two_waits(&tree, &at));
  // Four frames bring the clock to 1.0, where the second wait ends and next_frame is first asked
  // for. That request and the one after it therefore resume in frames 5 and 6.
  tree.advance(1.0, 0.25);
  EXPECT_EQ(at, (std::vector<double>{0.5, 1.0}));
  tree.step(0.25);
  tree.step(0.25);
  EXPECT_EQ(at, (std::vector<double>{0.5, 1.0, 5.0, 6.0}));
}

Task<void> count_frames(const SceneTree* tree, std::vector<uint64_t>* frames) {
  co_await next_frame();
  frames->push_back(tree->frame_count());
}

TEST_F(CoreTask, NextFrameNeverResumesInTheFrameThatAsked) {
  std::vector<uint64_t> frames;
  owner->start(count_frames(&tree, &frames));  // between frames: the next one
  auto* p = tree.root()->make_child<test::Probe>("P", nullptr);
  bool started = false;
  p->on_process = [&](test::Probe& self, double) {
    // Only the first process call starts a task, during frame 1. It must resume in frame 2; waking
    // in the frame that asked would give {1, 1}.
    if (!std::exchange(started, true)) self.start(count_frames(&tree, &frames));
  };
  tree.step(0.1);
  tree.step(0.1);
  tree.step(0.1);
  EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2}));
}

// Hands an awaited result to a test, along with the time it arrived. The inner task is taken by
// value so that it lives in this coroutine's own frame. When T is itself an optional, an empty
// outer optional means "not finished" and an empty inner one means "timed out".
template <class T>
Task<void> store(Task<T> inner, std::optional<T>* out, const SceneTree* tree, double* at) {
  out->emplace(co_await std::move(inner));
  *at = tree->time();
}

template <class... A>
Task<std::tuple<A...>> wait_plain(Signal<A...>* s) {
  co_return std::tuple<A...>(co_await wait_for(*s));
}

// The result's shape depends on the signal and the time limit: one argument gives the bare value,
// a limit wraps it in an optional, and a signal without arguments gives a bool that is true if it
// fired in time.
Task<int> wait_one(Signal<int>* s) { co_return co_await wait_for(*s); }
Task<std::optional<int>> wait_one_timed(Signal<int>* s, double t) { co_return co_await wait_for(*s, t); }
Task<bool> wait_none_timed(Signal<>* s, double t) { co_return co_await wait_for(*s, t); }

TEST_F(CoreTask, WaitForSignalWithAndWithoutTimeout) {
  Signal<int> number;
  Signal<int, std::string> pair;
  Signal<> ping;
  double at = -1;

  std::optional<int> plain;
  owner->start(store(wait_one(&number), &plain, &tree, &at));
  tree.step(0.25);
  EXPECT_FALSE(plain);
  // The value is fixed at the moment of the emission, though the task resumes later. The second
  // emission must neither replace 5 nor queue up.
  number.emit(5);
  number.emit(6);  // only the first emission counts
  EXPECT_FALSE(plain);  // resumes in the tasks phase
  tree.step(0.25);
  EXPECT_EQ(plain, 5);
  EXPECT_DOUBLE_EQ(at, 0.5);

  std::optional<std::tuple<int, std::string>> both;
  owner->start(store(wait_plain(&pair), &both, &tree, &at));
  pair.emit(2, "two");
  tree.step(0.25);
  EXPECT_EQ(both, std::make_tuple(2, std::string("two")));

  struct Case {
    const char* name;
    double emit_after;  // seconds from the start; < 0: never
    double timeout;
    std::optional<int> result;
    double resumed_after;
  };
  // In the first case the emission comes between frames at 0.5, so the task resumes one step
  // later, at 0.75. In the last one the wait has already ended at 1.0, so the emission at 1.5
  // changes nothing.
  const Case cases[] = {
      {"in time", 0.5, 1.0, 9, 0.75},
      {"timed out", -1.0, 1.0, std::nullopt, 1.0},
      {"emitted after the time-out", 1.5, 1.0, std::nullopt, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double start = tree.time();
    std::optional<std::optional<int>> got;
    std::optional<bool> pinged;
    owner->start(store(wait_one_timed(&number, c.timeout), &got, &tree, &at));
    double at_none = -1;
    // Runs beside the first task under the same conditions, so the value and the bool form must
    // agree on both outcome and time.
    owner->start(store(wait_none_timed(&ping, c.timeout), &pinged, &tree, &at_none));
    for (int i = 0; i < 8; ++i) {
      tree.step(0.25);
      // Comparing doubles for equality works here because multiples of 0.25 are exact in binary.
      if (c.emit_after >= 0 && tree.time() - start == c.emit_after) {
        number.emit(9);
        ping.emit();
      }
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, c.result);
    EXPECT_DOUBLE_EQ(at - start, c.resumed_after);
    ASSERT_TRUE(pinged);
    EXPECT_EQ(*pinged, c.result.has_value());
    EXPECT_DOUBLE_EQ(at_none - start, c.resumed_after);
    // A wait that timed out has to remove its slot as well, not only one that was answered.
    EXPECT_FALSE(number.has_connections());
  }
}

// A negative time finishes without waiting at all.
Task<int> value_after(double seconds, int v, bool* finished = nullptr) {
  if (seconds >= 0) co_await wait_seconds(seconds);
  if (finished) *finished = true;
  co_return v;
}

Task<int> throws_after(double seconds) {
  co_await wait_seconds(seconds);
  throw std::runtime_error("child failed");
  co_return 0;
}

Task<void> sum_children(std::vector<int>* out, const SceneTree* tree) {
  int a = co_await value_after(0.5, 2);
  int b = co_await value_after(0.5, 3);
  // Putting a in the tens place shows both values and their order: 2 and 3 give 23.
  out->push_back(a * 10 + b);
  out->push_back(static_cast<int>(tree->time() * 1000));
  try {
    co_await throws_after(0.25);
  } catch (const std::runtime_error& e) {
    out->push_back(std::string(e.what()) == "child failed" ? -1 : -2);
  }
}

TEST_F(CoreTask, AwaitingATaskGivesItsValueOrItsException) {
  std::vector<int> out;
  owner->start(sum_children(&out, &tree));
  // Five frames cover exactly 0.5 + 0.5 + 0.25, so a frame lost on passing from one child to the
  // next would leave the last entry missing.
  tree.advance(1.25, 0.25);
  EXPECT_EQ(out, (std::vector<int>{23, 1000, -1}));
}

Task<void> void_after(double seconds, bool* finished) {
  if (seconds >= 0) co_await wait_seconds(seconds);
  *finished = true;
}

TEST_F(CoreTask, WithTimeoutGivesUpWhileTheInnerTaskGoesOn) {
  struct Case {
    const char* name;
    double inner, limit;
    bool in_time;
    double resumed_at;
  };
  // A zero wait still needs a frame and resumes at 0.25. An inner task that never waits is
  // finished inside start, before any step, and so reports time 0.0.
  const Case cases[] = {
      {"in time", 0.5, 1.0, true, 0.5},
      {"timed out", 2.0, 1.0, false, 1.0},
      {"zero wait", 0.0, 1.0, true, 0.25},
      {"finished at once", -1.0, 1.0, true, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneTree t;
    Node* n = t.root()->make_child<Node>("N");
    bool inner_done = false, void_done = false;
    std::optional<std::optional<int>> got;
    std::optional<bool> void_got;
    double at = -1, void_at = -1;
    n->start(store(with_timeout(value_after(c.inner, 4, &inner_done), c.limit), &got, &t, &at));
    n->start(store(with_timeout(void_after(c.inner, &void_done), c.limit), &void_got, &t, &void_at));
    t.advance(1.0, 0.25);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->has_value(), c.in_time);
    if (c.in_time) {
      EXPECT_EQ(**got, 4);
    }
    EXPECT_DOUBLE_EQ(at, c.resumed_at);
    EXPECT_EQ(void_got, c.in_time);
    EXPECT_DOUBLE_EQ(void_at, c.resumed_at);
    // At 1.0 the inner task that waits 2.0 must still be pending, which shows that the time-out
    // released the waiter without ending the inner task.
    EXPECT_EQ(inner_done, c.in_time);
    // Brings the clock to 2.0, just enough for the longest inner wait to finish.
    t.advance(1.0, 0.25);
    EXPECT_TRUE(inner_done);  // the detached inner task ran to its end
    EXPECT_TRUE(void_done);
    EXPECT_EQ(t.tasks().root_count(), 0u);
  }
}

enum class Wait { Seconds, NextFrame, Signal, TimedSignal, Child, WithTimeout };

// Waits forever in one way; notes if it ever wakes after its owner is gone.
Task<void> guarded(Wait kind, Signal<>* signal, Ref<Node> owner, bool* destroyed, bool* woke_orphaned) {
  // The loop below never ends, so this local can be destroyed only when the coroutine frame itself
  // is. That makes `destroyed` proof of the frame's destruction and not of a normal return.
  FrameGuard guard(destroyed);
  for (;;) {
    switch (kind) {
      case Wait::Seconds: co_await wait_seconds(0.3); break;
      case Wait::NextFrame: co_await next_frame(); break;
      case Wait::Signal: co_await wait_for(*signal); break;
      case Wait::TimedSignal: co_await wait_for(*signal, 0.3); break;
      case Wait::Child: co_await value_after(0.3, 1); break;
      // The limit is far longer than the test runs, so it is the inner task that ends each wait
      // here.
      case Wait::WithTimeout: co_await with_timeout(value_after(0.3, 1), 5.0); break;
    }
    // A Ref is used because it can still be asked after the node is gone, where a raw pointer
    // would dangle.
    if (!owner) *woke_orphaned = true;
  }
}

TEST_F(CoreTask, FreeingTheOwnerDestroysTheFrameWithoutResumingIt) {
  const Wait kinds[] = {Wait::Seconds, Wait::NextFrame, Wait::Signal, Wait::TimedSignal, Wait::Child, Wait::WithTimeout};
  for (bool queued : {true, false}) {
    for (Wait kind : kinds) {
      SCOPED_TRACE(testing::Message() << "kind " << int(kind) << (queued ? " queue_free" : " freed at once"));
      // Taken before the local tree exists but after the fixture's, so the final count of base + 1
      // leaves room for the local root alone.
      size_t base = ObjectDB::live_count();
      SceneTree t;
      Node* n = t.root()->make_child<Node>("N");
      Signal<> signal;
      bool destroyed = false, orphaned = false;
      n->start(guarded(kind, &signal, n->handle(), &destroyed, &orphaned));
      // Long enough for the 0.3 second waits to end once and begin again, so the owner is freed in
      // the middle of a repeated wait and not only a first one.
      t.advance(0.4, 0.1);
      signal.emit();
      t.step(0.1);
      EXPECT_FALSE(destroyed);
      if (queued) {
        n->queue_free();  // freed at the end of this frame
      } else {
        // remove_child hands back ownership, and resetting the result destroys the node at once
        // instead of at the end of the frame.
        t.root()->remove_child(n).reset();
        signal.emit();  // makes the signal waits due this frame
      }
      t.step(0.1);
      EXPECT_TRUE(destroyed);
      // Runs past the deadlines that were pending and then emits again, so a leftover timer or
      // slot would show up as a wake without an owner.
      t.advance(1.0, 0.1);
      signal.emit();
      t.step(0.1);
      EXPECT_FALSE(orphaned);
      EXPECT_EQ(t.tasks().root_count(), 0u);
      EXPECT_EQ(ObjectDB::live_count(), base + 1);  // the root is all that is left
    }
  }
}

Task<void> frees_own_owner(Node* self, bool* destroyed, bool* resumed) {
  FrameGuard guard(destroyed);
  co_await next_frame();
  // self dangles after this line and must not be used again. The coroutine is still executing, so
  // its frame can be destroyed only once it suspends at the wait below.
  self->parent()->remove_child(self).reset();  // the owner dies while its task runs
  co_await wait_seconds(0.0);
  *resumed = true;
}

TEST_F(CoreTask, TaskThatFreesItsOwnerIsNotResumed) {
  bool destroyed = false, resumed = false;
  owner->start(frees_own_owner(owner, &destroyed, &resumed));
  tree.step(0.1);
  EXPECT_TRUE(destroyed);
  // The zero wait would be due in this frame, so a task wrongly kept alive would set `resumed`
  // here.
  tree.step(0.1);
  EXPECT_FALSE(resumed);
  EXPECT_EQ(tree.tasks().root_count(), 0u);
}

TEST(CoreTaskTeardown, TreeDestroyedWithTasksPending) {
  size_t base = ObjectDB::live_count();
  // Two flags per task: 2 * i for the frame's destruction and 2 * i + 1 for a wake without an
  // owner, so task 3 uses 6 and 7. The array sits outside the block because the frames write to it
  // while the tree is torn down.
  bool flags[12] = {};
  {
    SceneTree t;
    // Keeping the signal in a node makes it die with the tree, while tasks are still waiting on
    // it.
    struct Emitter : Node {
      using Node::Node;
      Signal<> fired;
    };
    auto* e = t.root()->make_child<Emitter>("E");
    Node* n = t.root()->make_child<Node>("N");
    const Wait kinds[] = {Wait::Seconds, Wait::NextFrame, Wait::Signal, Wait::TimedSignal, Wait::Child, Wait::WithTimeout};
    for (int i = 0; i < 6; ++i) n->start(guarded(kinds[i], &e->fired, n->handle(), &flags[2 * i], &flags[2 * i + 1]));
    t.step(0.1);
    e->fired.emit();  // signal waits are due, but the tree goes first
  }
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(flags[2 * i]) << i;
    EXPECT_FALSE(flags[2 * i + 1]) << i;
  }
  EXPECT_EQ(ObjectDB::live_count(), base);
}

Task<void> fails(double seconds, bool non_std) {
  if (seconds > 0) co_await wait_seconds(seconds);
  // An int does not derive from std::exception, so only a catch-all handler can stop it.
  if (non_std) throw 42;
  throw std::runtime_error("boom");
}

TEST_F(CoreTask, ExceptionIsLoggedAndTheLoopGoesOn) {
  LogCapture logs;
  std::optional<double> woke;
  owner->start(fails(0.0, false));  // throws before its first wait
  EXPECT_TRUE(logs.contains("[Task]"));
  EXPECT_TRUE(logs.contains("boom"));
  // Cleared so that the later count of one line covers the second failure alone.
  logs.lines.clear();
  owner->start(fails(0.5, true));
  owner->start(record_wake(1.0, &tree, &woke));
  tree.advance(1.0, 0.25);
  ASSERT_EQ(logs.lines.size(), 1u);
  // rfind with position 0 can match only at the start, so this checks the prefix.
  EXPECT_EQ(logs.lines[0].rfind("[Task]", 0), 0u);
  EXPECT_EQ(woke, 1.0);
  EXPECT_EQ(tree.tasks().root_count(), 0u);
}

// The token is copied into the coroutine frame, so its use count tells whether that frame is still
// alive, even if the body never ran.
Task<void> holds(std::shared_ptr<int> token, bool* ran) {
  (void)token;
  *ran = true;
  co_return;
}

TEST_F(CoreTask, TaskThatNeverStartsIsDestroyedUnrun) {
  LogCapture logs;
  auto token = std::make_shared<int>(0);
  bool ran = false;
  // This node belongs to no tree, so nothing could ever step its task. start has to log that and
  // destroy the task without running it.
  Node loose("Loose");
  loose.start(holds(token, &ran));
  EXPECT_TRUE(logs.contains("[Task]"));
  EXPECT_FALSE(ran);
  EXPECT_EQ(token.use_count(), 1);

  Task<void> a = holds(token, &ran);
  // The second count is the copy in the frame. The body has not run yet, since creating a task
  // does not start it.
  EXPECT_EQ(token.use_count(), 2);
  a = holds(nullptr, &ran);  // moving over a task destroys the frame it held
  EXPECT_EQ(token.use_count(), 1);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace engine
