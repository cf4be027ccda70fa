/*
 * Checks which control the router picks for a pointer and in what order an input event travels.
 * Probe controls write each enter, exit, press, move and release into the fixture's journal, and
 * the tests compare that journal or ask control_at directly. The first tests cover mouse filters,
 * drawing order, clipping, transforms and the viewport; then come the held press and hover, and
 * last the path from the window signal through nodes and controls to unhandled input, including a
 * control that is destroyed while it handles an event.
 */
#include <gtest/gtest.h>

#include "engine/core/core_probe.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/rect_item.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

using MF = MouseFilter;

class GuiRoutingTest : public UiTest {};

TEST_F(GuiRoutingTest, FiltersDecideWhoGetsAPressOverOverlappingAndNestedControls) {
  // G holds P, which holds A and, drawn over it, B; the press lands where A and B overlap.
  struct Case {
    const char* name;
    MF g, p, a, b;
    // A control that passes can still keep an event by accepting it, and then its parent does not
    // see it.
    bool b_accepts;
    const char* receivers;
    bool handled;
  } cases[] = {
      {"top_stops", MF::Stop, MF::Stop, MF::Stop, MF::Stop, false, "press:B", true},
      {"pass_reaches_parent", MF::Stop, MF::Stop, MF::Stop, MF::Pass, false, "press:B press:P", true},
      {"pass_all_the_way_up", MF::Pass, MF::Pass, MF::Stop, MF::Pass, false, "press:B press:P press:G", false},
      {"ignore_shows_the_sibling_below", MF::Stop, MF::Stop, MF::Stop, MF::Ignore, false, "press:A", true},
      {"ignored_parent_is_skipped", MF::Stop, MF::Ignore, MF::Stop, MF::Pass, false, "press:B press:G", true},
      {"only_the_outer_one_takes_it", MF::Stop, MF::Ignore, MF::Ignore, MF::Ignore, false, "press:G", true},
      {"all_ignore", MF::Ignore, MF::Ignore, MF::Ignore, MF::Ignore, false, "", false},
      {"accepting_pass_keeps_it", MF::Stop, MF::Stop, MF::Stop, MF::Pass, true, "press:B", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* g = probe_control(tree.root(), "G", {0, 0, 400, 400}, c.g);
    auto* p = probe_control(g, "P", {0, 0, 200, 200}, c.p);
    // A covers 0 to 100 and B covers 50 to 150 on both axes, so 75, 75 lies in both.
    probe_control(p, "A", {0, 0, 100, 100}, c.a);
    auto* b = probe_control(p, "B", {50, 50, 100, 100}, c.b);
    b->accept = c.b_accepts;
    int unhandled = 0;
    Connection seen = tree.unhandled_input.connect([&](InputEvent&) { ++unhandled; });

    journal.clear();
    InputEvent e = press({75, 75});
    release({75, 75});
    // Only presses: the hover notes are another test's business.
    Journal presses;
    for (const std::string& s : journal) {
      if (s.rfind("press:", 0) == 0) presses.push_back(s);
    }
    EXPECT_EQ(joined(presses), c.receivers);
    EXPECT_EQ(e.handled, c.handled);
    // Only zero or not zero is compared, because the release goes through the same signal as the
    // press.
    EXPECT_EQ(unhandled > 0, !c.handled);
    // The handler holds a reference to this pass's counter, so it must be gone before the next
    // pass.
    seen.disconnect();
    tree.root()->remove_child(g);
  }
}

TEST_F(GuiRoutingTest, TopmostIsWhatIsDrawnLast) {
  // The layer decides first, then z, then tree order. In layer_beats_z the first control wins on
  // layer 2 although the other has z 100; a layer of -1 lies below the world, whose controls have
  // no layer of their own.
  struct Case {
    const char* name;
    int first_layer, second_layer;  // 0: the world, else a CanvasLayer of that index
    int first_z, second_z;
    const char* winner;
  } cases[] = {
      {"tree_order", 0, 0, 0, 0, "Second"},
      {"z_beats_tree_order", 0, 0, 1, 0, "First"},
      {"negative_z_sinks", 0, 0, 0, -1, "First"},
      {"layer_beats_z", 2, 0, 0, 100, "First"},
      {"layer_below_the_world", 0, -1, 0, 0, "First"},
      {"higher_layer", 3, 2, 0, 0, "First"},
      {"equal_layers_in_tree_order", 2, 2, 0, 0, "Second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The branch is built outside the tree and added whole, so the router first meets it complete.
    auto holder = std::make_unique<Node>("Holder");
    auto place = [&](const char* name, int layer, int z) {
      Node* parent = holder.get();
      if (layer != 0) parent = parent->make_child<CanvasLayer>("Layer", layer);
      auto* ctl = parent->make_child<ProbeControl>(name, &journal);
      ctl->set_size({100, 100});
      ctl->set_z_index(z);
    };
    place("First", c.first_layer, c.first_z);
    place("Second", c.second_layer, c.second_z);
    Node* added = tree.root()->add_child(std::move(holder));
    Control* hit = router().control_at({50, 50});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), c.winner);
    tree.root()->remove_child(added);
  }
}

TEST_F(GuiRoutingTest, ZIsInheritedAndHiddenOrClippedControlsAreNotHit) {
  auto* raised = probe_control(tree.root(), "Raised", {0, 0, 300, 300});
  raised->set_z_index(5);
  auto* inner = probe_control(raised, "Inner", {0, 0, 100, 100});
  auto* later = probe_control(tree.root(), "Later", {0, 0, 100, 100});
  later->set_z_index(2);
  // Inner has no z of its own but inherits 5 from its parent, which puts it above Later with 2,
  // although Later comes after it in the tree.
  EXPECT_EQ(router().control_at({50, 50}), inner);

  inner->hide();
  EXPECT_EQ(router().control_at({50, 50}), raised);
  raised->hide();
  EXPECT_EQ(router().control_at({50, 50}), later);

  // A child sticking out of a clipping parent is only hit inside the clip.
  auto* clip = probe_control(tree.root(), "Clip", {200, 0, 100, 100});
  clip->set_z_index(10);
  clip->set_clip_children(true);
  auto* sticking = probe_control(clip, "Sticking", {0, 0, 300, 300});
  EXPECT_EQ(router().control_at({250, 50}), sticking);
  // The point lies inside Sticking, which reaches from 200 to 500 across and down to 300, but
  // below the clip, which ends at 100. Raised would cover it too and is hidden by now.
  EXPECT_EQ(router().control_at({250, 250}), nullptr);
}

TEST_F(GuiRoutingTest, AnAbsoluteZIsHitAsItIsDrawn) {
  auto* sunk = probe_control(tree.root(), "Sunk", {0, 0, 300, 300});
  sunk->set_z_index(-10);
  auto* modal = probe_control(sunk, "Modal", {0, 0, 300, 300});
  modal->set_z_index(1);
  probe_control(tree.root(), "Screen", {0, 0, 300, 300});
  // The relative z adds up to -10 + 1 = -9, below the screen's 0. Made absolute it is 1, and the
  // modal comes out on top although its parent stays sunk.
  EXPECT_EQ(router().control_at({50, 50})->name(), "Screen");
  modal->set_z_as_relative(false);
  EXPECT_EQ(router().control_at({50, 50}), modal);
}

TEST_F(GuiRoutingTest, TheViewportIsKeptAndEachChangeAnnouncedOnce) {
  int changes = 0;
  Connection c = router().viewport_changed.connect([&] { ++changes; });
  EXPECT_EQ(router().viewport().scale, 1.0);
  const Viewport wide = Viewport::fit({1920, 1080}, {1920, 1080});
  router().set_viewport(wide);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(router().viewport(), wide);
  EXPECT_EQ(router().visible_rect(), wide.visible);
  // Setting an equal viewport again is no change and announces nothing.
  router().set_viewport(wide);
  EXPECT_EQ(changes, 1);
  // Top-level controls are laid out for the new window before the announcement.
  auto* full = probe_control(tree.root(), "Full", {0, 0, 10, 10});
  full->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
  Vec2 size_heard;
  // The handler reads the size at the moment of the announcement, so a layout done afterwards
  // would leave the old size here.
  Connection d = router().viewport_changed.connect([&] { size_heard = full->size(); });
  const Viewport tall = Viewport::fit({1080, 1920}, {1080, 1920});
  router().set_viewport(tall);
  EXPECT_EQ(size_heard, tall.visible.size);
  // Both handlers refer to locals of this test, so they are cut off before those go away.
  c.disconnect();
  d.disconnect();
}

TEST_F(GuiRoutingTest, ControlsUnderATransformedParentAreHitInTheirOwnUnits) {
  auto* item = tree.root()->make_child<RectItem>("Board");
  item->set_position({100, 100});
  item->set_scale({2, 2});
  // On screen C runs from 100 + 2 * 10 = 120 to 100 + 2 * 30 = 160, hence a miss at 115, a hit at
  // 135 and a miss at 165.
  auto* c = probe_control(item, "C", {10, 10, 20, 20});
  EXPECT_EQ(router().control_at({115, 115}), nullptr);
  EXPECT_EQ(router().control_at({135, 135}), c);
  EXPECT_EQ(router().control_at({165, 165}), nullptr);
  press({150, 150});
  // The way back undoes the parent first and then the control's own position: (150 - 100) / 2 =
  // 25, and 25 - 10 = 15.
  EXPECT_EQ(c->last_local, Vec2(15, 15));
}

TEST_F(GuiRoutingTest, APressedControlHoldsThePointerUntilTheRelease) {
  probe_control(tree.root(), "A", {0, 0, 100, 100});
  probe_control(tree.root(), "B", {100, 0, 100, 100});
  press({50, 50});
  move({150, 50}, true);
  move({160, 50}, true);
  release({150, 50});
  move({170, 50});
  // A is told that the pointer left it, yet it keeps getting the moves and the release. B is not
  // entered until the press is over, though the pointer has been above it since the first move.
  EXPECT_EQ(joined(journal),
            "enter:A press:A exit:A move:A move:A release:A enter:B move:B");
  EXPECT_EQ(router().pressed_control(), nullptr);
}

TEST_F(GuiRoutingTest, HoverFollowsThePointer) {
  probe_control(tree.root(), "A", {0, 0, 100, 100});
  auto* b = probe_control(tree.root(), "B", {100, 0, 100, 100});
  int entered = 0, exited = 0;
  b->mouse_entered.connect([&] { ++entered; });
  b->mouse_exited.connect([&] { ++exited; });
  move({50, 50});
  move({60, 50});
  move({150, 50});
  move({500, 500});
  // An enter comes before the move that caused it, and a move within the same control does not
  // enter it again.
  EXPECT_EQ(joined(journal), "enter:A move:A move:A exit:A enter:B move:B exit:B");
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(exited, 1);
  EXPECT_EQ(router().hovered_control(), nullptr);
}

TEST_F(GuiRoutingTest, AHiddenPressedControlLosesThePress) {
  auto* a = probe_control(tree.root(), "A", {0, 0, 100, 100});
  probe_control(tree.root(), "Below", {0, 0, 300, 300})->set_z_index(-1);
  press({50, 50});
  a->hide();
  // Cleared after hiding, so the exit below is noted at the release. The release then goes to the
  // control now under the pointer instead of to the hidden one.
  journal.clear();
  release({50, 50});
  EXPECT_EQ(joined(journal), "exit:A enter:Below release:Below");
}

TEST_F(GuiRoutingTest, WindowInputComesFirstThenNodesThenGuiThenUnhandled) {
  // The tree outlives the test body, so the node notes into the fixture's journal.
  Journal& order = journal;
  auto* node = tree.root()->add_child(std::make_unique<Probe>("Node", &order));
  node->log_process = false;
  auto* c = tree.root()->make_child<Control>("Panel");
  c->set_size({100, 100});
  // Pass lets the press run on to the unhandled signal after the panel has had it; the default
  // filter need not be relied on.
  c->set_mouse_filter(MouseFilter::Pass);
  c->gui_input.connect([&](InputEvent&) { order.push_back("gui"); });
  tree.window_input.connect([&](InputEvent&) { order.push_back("window"); });
  tree.unhandled_input.connect([&](InputEvent&) { order.push_back("unhandled"); });
  // Drops whatever the node noted on entering the tree.
  order.clear();

  press({50, 50});
  EXPECT_EQ(joined(order), "window input:Node gui unhandled");
  order.clear();
  send(InputEvent::key_event(Key::Escape, true));
  // The key goes the same way but leaves out the panel, which the pointer was over.
  EXPECT_EQ(joined(order), "window input:Node unhandled");
}

TEST_F(GuiRoutingTest, TheBackKeyCanBeTakenAtTheWindowBeforeAnyNode) {
  // The tree outlives the test body, so the node notes into the fixture's journal.
  Journal& order = journal;
  auto* node = tree.root()->add_child(std::make_unique<Probe>("Node", &order));
  node->log_process = false;
  order.clear();
  int backs = 0;
  tree.window_input.connect([&](InputEvent& e) {
    if (e.is_back_press()) {
      ++backs;
      e.handled = true;
    }
  });
  for (Key k : {Key::Escape, Key::Back}) {
    InputEvent e = send(InputEvent::key_event(k, true));
    EXPECT_TRUE(e.handled);
  }
  EXPECT_EQ(backs, 2);
  // Marking the event as handled at the window ends its journey, so the node gets no input call at
  // all.
  EXPECT_TRUE(order.empty());
  // Queued input goes the same way at the start of the frame.
  tree.push_input(InputEvent::key_event(Key::Escape, true));
  // A pushed event waits in the queue, and its handler runs during this step.
  tree.step(0.016);
  EXPECT_EQ(backs, 3);
}

TEST_F(GuiRoutingTest, AnEventTakenByANodeNeverReachesTheGui) {
  auto* node = tree.root()->add_child(std::make_unique<Probe>("Node", nullptr));
  node->on_input = [](Probe&, InputEvent& e) { e.handled = true; };
  probe_control(tree.root(), "A", {0, 0, 100, 100});
  press({50, 50});
  // Not even an enter is noted: the event is stopped before the router does anything with the
  // hover.
  EXPECT_TRUE(journal.empty());
}

TEST_F(GuiRoutingTest, AControlFreedByItsOwnHandlerEndsTheDelivery) {
  auto* outer = probe_control(tree.root(), "Outer", {0, 0, 200, 200}, MF::Stop);
  auto* a = probe_control(outer, "A", {0, 0, 100, 100}, MF::Pass);
  // remove_child hands back ownership and reset destroys the control while its own signal is still
  // being sent. The router may not touch it after this call.
  a->gui_input.connect([&](InputEvent&) { outer->remove_child(a).reset(); });
  InputEvent e = press({50, 50});
  EXPECT_TRUE(e.handled);
  // The passing control would normally hand the press to Outer. Once it is gone the delivery stops
  // there, and the event still counts as handled.
  EXPECT_EQ(joined(journal), "enter:A");
  release({50, 50});
  // With A gone the release finds Outer under the pointer. No exit is noted for A, since there is
  // no control left to note it.
  EXPECT_EQ(joined(journal), "enter:A enter:Outer release:Outer");
}

}  // namespace
}  // namespace engine::test
