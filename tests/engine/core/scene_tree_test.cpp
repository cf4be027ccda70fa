/*
 * Runs whole frames of a SceneTree by hand and checks what happens in each phase and in which
 * order: input, process, timers, tasks, deferred calls, freeing and drawing. Nodes, signals and
 * callbacks all write into one journal, so their order relative to each other can be compared as
 * one string. Further cases cover scene changes, singletons, application notices, input dispatch
 * and teardown, some of them on a local tree whose settings or end must not touch the fixture's.
 */
#include "engine/core/scene_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/core_probe.h"
#include "engine/core/task.h"
#include "engine/core/timer.h"

namespace engine {
namespace {

using test::joined;
using test::Journal;
using test::probe;
using test::Probe;

class CoreTree : public ::testing::Test {
 protected:
  // The probe enters the tree before its flag is set, so enter and ready are already in the
  // journal when this returns; callers clear it before the part they check.
  Probe* quiet(Node* parent, const std::string& name) {
    Probe* p = parent->make_child<Probe>(name, &j);
    p->log_process = false;
    return p;
  }
  std::unique_ptr<Probe> quiet_scene(const std::string& name) {
    auto p = probe(name, &j);
    p->log_process = false;
    return p;
  }

  Journal j;  // outlives the tree: probes write into it when freed
  SceneTree tree;
};

// The text is taken by value so that the coroutine's frame owns it. The caller's string may be
// gone by the time the wait ends.
Task<void> note_after(Journal* j, double seconds, std::string what) {
  co_await wait_seconds(seconds);
  j->push_back(what);
}

TEST_F(CoreTree, FramePhasesRunInOrder) {
  Probe* p = tree.root()->make_child<Probe>("P", &j);
  Probe* doomed = quiet(tree.root(), "Q");
  doomed->log_input = false;
  // This timer, the tree's timer and the task all wait 0.1 s, so a single step of 0.1 brings all
  // three due and only the phase order separates them.
  Timer* timer = tree.root()->make_child<Timer>("T", 0.1);
  timer->timeout.connect([&] { j.push_back("timer"); });
  timer->start();
  tree.create_timer(0.1)->timeout.connect([&] { j.push_back("tree-timer"); });
  p->start(note_after(&j, 0.1, "task"));
  p->on_process = [&](Probe&, double) {
    tree.call_deferred([&] { j.push_back("deferred"); });
    doomed->queue_free();
  };
  tree.set_draw_callback([&] { j.push_back("draw"); });
  j.clear();
  tree.push_input(InputEvent::key_event(Key::Enter, true));
  EXPECT_TRUE(j.empty());  // input waits for the frame
  tree.step(0.1);
  // Q is queued for freeing during process, yet it leaves only after the deferred call, and
  // drawing comes after it is gone.
  EXPECT_EQ(joined(j), "input:P process:P timer tree-timer task deferred exit:Q free:Q draw");
  EXPECT_EQ(tree.frame_count(), 1u);
  EXPECT_DOUBLE_EQ(tree.time(), 0.1);
  EXPECT_EQ(tree.ticks_msec(), 100u);

  struct Case {
    double seconds, frame_dt;
    uint64_t frames;
  };
  // 1.0 by 0.3 takes three full frames and a last one of 0.1, so the total stays exact. A frame
  // length of zero or less runs the whole span as one frame.
  for (Case c : {Case{1.0, 0.25, 4}, Case{1.0, 0.3, 4}, Case{0.5, 0.0, 1}, Case{0.5, -1.0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.seconds << " by " << c.frame_dt);
    SceneTree t;
    t.advance(c.seconds, c.frame_dt);
    EXPECT_EQ(t.frame_count(), c.frames);
    EXPECT_NEAR(t.time(), c.seconds, 1e-12);
    EXPECT_NEAR(t.manual_clock()->now(), c.seconds, 1e-12);
  }
}

TEST_F(CoreTree, DeferredCallsRunAtTheIdleMomentUnlessTheirOwnerIsGone) {
  Node* keep = tree.root()->make_child<Node>("Keep");
  Node* gone = tree.root()->make_child<Node>("Gone");
  tree.call_deferred([&] { j.push_back("owned"); }, keep);
  tree.call_deferred([&] { j.push_back("orphan"); }, gone);
  tree.call_deferred([&] { j.push_back("free"); });
  // The owner is freed between queueing and the flush, so its call is dropped while the calls
  // around it still run in order.
  tree.root()->remove_child(gone).reset();
  EXPECT_TRUE(j.empty());
  tree.step(0.1);
  EXPECT_EQ(joined(j), "owned free");

  // A call queued by a deferred call runs in the same flush.
  j.clear();
  tree.call_deferred([&] {
    j.push_back("outer");
    tree.call_deferred([&] { j.push_back("inner"); });
  });
  tree.step(0.1);
  EXPECT_EQ(joined(j), "outer inner");

  // A call that always queues itself again is cut off and resumed next frame.
  test::LogCapture logs;
  int runs = 0;
  // The lambda queues itself through this variable by reference, so the variable has to live
  // through both steps.
  std::function<void()> again = [&] {
    ++runs;
    if (runs < 100) tree.call_deferred(again);
  };
  tree.call_deferred(again);
  tree.step(0.1);
  EXPECT_LT(runs, 100);
  EXPECT_TRUE(logs.contains("[Tree]"));
  tree.step(0.1);
  // The first frame stopped short of 100 and the second finished the rest, so with the same limit
  // in both a flush allows between 50 and 99 such runs.
  EXPECT_EQ(runs, 100);
}

TEST_F(CoreTree, SceneChangeFreesTheOldScreenBeforeAddingTheNew) {
  tree.scene_changed.connect([&] { j.push_back("changed"); });
  tree.change_scene_to_node(quiet_scene("Old"));
  EXPECT_EQ(tree.current_scene(), nullptr);  // added at the end of the frame
  tree.step(0.1);
  Node* old = tree.current_scene();
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->name(), "Old");
  EXPECT_EQ(old->parent(), tree.root());
  Ref<Node> old_ref = old->handle();

  j.clear();
  tree.change_scene_to_node(quiet_scene("New"));
  EXPECT_EQ(joined(j), "exit:Old");  // the old screen leaves at once
  EXPECT_EQ(tree.current_scene(), nullptr);
  // The old screen has left the tree but is not yet freed, so its handle stays valid until the
  // step.
  EXPECT_TRUE(old_ref);
  tree.step(0.1);
  EXPECT_EQ(joined(j), "exit:Old free:Old enter:New ready:New changed");
  EXPECT_FALSE(old_ref);
  ASSERT_NE(tree.current_scene(), nullptr);
  EXPECT_EQ(tree.current_scene()->name(), "New");

  // Two changes in one frame: only the last screen is ever added.
  j.clear();
  tree.change_scene_to_node(quiet_scene("A"));
  tree.change_scene_to_node(quiet_scene("B"));
  tree.step(0.1);
  // A was replaced while still waiting to be added, so it is freed without ever writing an enter
  // or exit line.
  EXPECT_EQ(joined(j), "exit:New free:A free:New enter:B ready:B changed");
  EXPECT_EQ(tree.root()->child_count(), 1);
}

TEST_F(CoreTree, SingletonsByNameAndByTypeInTheOrderMade) {
  struct Service : Node {
    using Node::Node;
  };
  struct Audio : Service {
    using Service::Service;
  };
  Service* zed = tree.add_singleton(std::make_unique<Service>(), "Zed");
  Audio* audio = tree.add_singleton(std::make_unique<Audio>(), "Audio");
  EXPECT_EQ(zed->name(), "Zed");
  EXPECT_EQ(zed->parent(), tree.root());
  EXPECT_EQ(tree.singleton("Zed"), zed);
  EXPECT_EQ(tree.singleton("Audio"), audio);
  EXPECT_EQ(tree.singleton("Missing"), nullptr);
  EXPECT_EQ(tree.singleton<Audio>(), audio);
  // Audio derives from Service, so both match this type and the order of adding decides.
  EXPECT_EQ(tree.singleton<Service>(), zed);  // the first made of that type
  EXPECT_EQ(tree.singleton<Timer>(), nullptr);
  audio->queue_free();
  tree.step(0.1);
  EXPECT_EQ(tree.singleton("Audio"), nullptr);
  EXPECT_EQ(tree.singleton<Audio>(), nullptr);
}

TEST_F(CoreTree, AppNoticesReachEveryNodeAndCloseQuitsUnlessTakenOver) {
  struct Case {
    AppNotice notice;
    bool auto_accept;
    const char* journal;
    bool quits;
  };
  // Nodes hear a notice parent first, in tree order, and the signal follows them. Only a close
  // request with auto_accept on asks to quit; Paused and Resumed do not, even with it on.
  const Case cases[] = {
      {AppNotice::CloseRequest, true, "close:A close:A1 close:B signal", true},
      {AppNotice::CloseRequest, false, "close:A close:A1 close:B signal", false},
      {AppNotice::Paused, true, "paused:A paused:A1 paused:B signal", false},
      {AppNotice::Resumed, true, "resumed:A resumed:A1 resumed:B signal", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.journal);
    Journal nj;
    SceneTree t;
    t.root()->make_child<Probe>("A", &nj)->make_child<Probe>("A1", &nj);
    t.root()->make_child<Probe>("B", &nj);
    t.app_notice.connect([&](AppNotice n) {
      EXPECT_EQ(n, c.notice);
      nj.push_back("signal");
    });
    t.set_auto_accept_quit(c.auto_accept);
    nj.clear();
    t.notify_app(c.notice);
    EXPECT_EQ(joined(nj), c.journal);
    EXPECT_EQ(t.quit_requested(), c.quits);
  }
  tree.quit(3);
  EXPECT_TRUE(tree.quit_requested());
  EXPECT_EQ(tree.exit_code(), 3);
}

TEST_F(CoreTree, InputGoesInReverseTreeOrderUntilHandled) {
  Probe* a = quiet(tree.root(), "A");
  Probe* a1 = quiet(a, "A1");
  Probe* b = quiet(tree.root(), "B");
  Probe* always = quiet(tree.root(), "Always");
  always->set_process_mode(ProcessMode::Always);
  j.clear();

  InputEvent e = InputEvent::pointer_button({10, 10}, true);
  tree.dispatch_input(e);
  // This is the tree order A, A1, B, Always read backwards, so later siblings come before earlier
  // ones and a child before its parent.
  EXPECT_EQ(joined(j), "input:Always input:B input:A1 input:A");

  j.clear();
  a1->on_input = [](Probe&, InputEvent& ev) { ev.handled = true; };
  b->set_process_input(false);
  InputEvent e2 = InputEvent::key_event(Key::Escape, true);
  tree.dispatch_input(e2);
  EXPECT_TRUE(e2.handled);
  // B is passed over because its input is switched off. A1 marks the event as handled, so its
  // parent A does not receive it.
  EXPECT_EQ(joined(j), "input:Always input:A1");

  j.clear();
  tree.set_paused(true);
  InputEvent e3 = InputEvent::key_event(Key::Escape, true);
  tree.dispatch_input(e3);
  // The other probes inherit a mode that stops in a pause, so they get no input either.
  EXPECT_EQ(joined(j), "input:Always");
}

TEST_F(CoreTree, TeardownLetsSingletonsOutliveTheScreen) {
  size_t base = ObjectDB::live_count();
  // Declared outside the block because the probes still write into it while the tree is being
  // destroyed.
  Journal tj;
  {
    SceneTree t;
    t.add_singleton(probe("Global", &tj), "Global");
    auto scene = probe("Screen", &tj);
    scene->make_child<Probe>("Button", &tj);
    t.change_scene_to_node(std::move(scene));
    t.step(0.1);
    tj.clear();
  }
  // Global was added first but goes last: the screen exits and is freed with its button before the
  // singleton exits, so a screen's exit hook still finds the singleton in the tree.
  EXPECT_EQ(joined(tj), "exit:Button exit:Screen free:Screen free:Button exit:Global free:Global");
  EXPECT_EQ(ObjectDB::live_count(), base);
}

}  // namespace
}  // namespace engine
