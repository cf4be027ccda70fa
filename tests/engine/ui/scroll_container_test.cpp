/*
 * Checks how far a scroll container lets its content move and which input moves it. The tests
 * share one scene: a 300 by 400 container at (100, 100) over a screen-sized control, holding
 * content 1000 high. Wheel and pointer events go through the tree, so hit testing and routing are
 * exercised along with the scrolling. The probes' shared journal tells which control was hit.
 */
#include <gtest/gtest.h>

#include "engine/ui/scroll_container.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

class ScrollContainerTest : public UiTest {
 protected:
  void SetUp() override {
    behind = probe_control(tree.root(), "Behind", {0, 0, 720, 1280});
    scroll = add<ScrollContainer>(tree.root(), "List");
    scroll->set_position({100, 100});
    scroll->set_size({300, 400});
    // Pass lets the wheel and drags reach the container although the content lies over it.
    content = probe_control(scroll, "Content", {0, 0, 10, 10}, MouseFilter::Pass);
    // Zero width leaves the width to the container; the height gives 1000 - 400 = 600 units of
    // scroll.
    content->set_custom_minimum_size({0, 1000});
  }
  ProbeControl* behind = nullptr;
  ScrollContainer* scroll = nullptr;
  ProbeControl* content = nullptr;
};

TEST_F(ScrollContainerTest, TheContentFillsTheWidthAndScrollIsClamped) {
  EXPECT_EQ(content->size(), Vec2(300, 1000));
  EXPECT_DOUBLE_EQ(scroll->max_scroll(), 600);
  // The last case leaves the scroll at its end, 600, where the shrinking steps below start.
  struct Case {
    double asked, got;
  } cases[] = {{-5, 0}, {250, 250}, {900, 600}, {600, 600}};
  for (const Case& c : cases) {
    scroll->set_scroll_vertical(c.asked);
    EXPECT_DOUBLE_EQ(scroll->scroll_vertical(), c.got) << c.asked;
    EXPECT_DOUBLE_EQ(content->position().y, -c.got);
  }
  // Content that shrinks takes the scroll back with it.
  content->set_custom_minimum_size({0, 500});
  EXPECT_DOUBLE_EQ(scroll->scroll_vertical(), 100);
  content->set_custom_minimum_size({0, 200});
  EXPECT_DOUBLE_EQ(scroll->scroll_vertical(), 0);
  EXPECT_DOUBLE_EQ(scroll->max_scroll(), 0);
  // So does a container that grows.
  content->set_custom_minimum_size({0, 1000});
  scroll->set_scroll_vertical(600);
  scroll->set_size({300, 800});
  EXPECT_DOUBLE_EQ(scroll->scroll_vertical(), 200);
}

TEST_F(ScrollContainerTest, TheWheelAndADragScroll) {
  // Two notches give 160, so one is 80; five notches back ask for 160 - 400 and stop at 0.
  send(InputEvent::pointer_wheel({200, 200}, {0, -2}));
  EXPECT_DOUBLE_EQ(scroll->scroll_vertical(), 160);
  send(InputEvent::pointer_wheel({200, 200}, {0, 5}));
  EXPECT_DOUBLE_EQ(scroll->scroll_vertical(), 0);

  press({200, 400});
  move({200, 396}, true);  // inside the dead zone
  EXPECT_DOUBLE_EQ(scroll->scroll_vertical(), 0);
  move({200, 200}, true);
  // The pointer is 200 above the press, and the 8 units of dead zone are not scrolled: 200 - 8 =
  // 192.
  EXPECT_DOUBLE_EQ(scroll->scroll_vertical(), 192);
  EXPECT_TRUE(scroll->is_drag_scrolling());
  release({200, 200});
  EXPECT_FALSE(scroll->is_drag_scrolling());
}

TEST_F(ScrollContainerTest, WithDragScrollingOffOnlyTheWheelScrolls) {
  scroll->set_drag_scroll_enabled(false);
  press({200, 400});
  move({200, 200}, true);
  EXPECT_DOUBLE_EQ(scroll->scroll_vertical(), 0);
  EXPECT_FALSE(scroll->is_drag_scrolling());
  release({200, 200});
  send(InputEvent::pointer_wheel({200, 200}, {0, -2}));
  EXPECT_DOUBLE_EQ(scroll->scroll_vertical(), 160);

  // Turned off in the middle of a drag, the drag ends there.
  scroll->set_drag_scroll_enabled(true);
  press({200, 400});
  move({200, 300}, true);
  const double at = scroll->scroll_vertical();
  scroll->set_drag_scroll_enabled(false);
  move({200, 100}, true);
  EXPECT_DOUBLE_EQ(scroll->scroll_vertical(), at);
}

TEST_F(ScrollContainerTest, ContentOutsideTheClipIsNotHit) {
  auto* row = probe_control(content, "Row", {0, 450, 300, 100});
  journal.clear();
  press({200, 560});  // the row's place, below the container's bottom edge
  EXPECT_EQ(joined(journal), "enter:Behind press:Behind");
  release({200, 560});
  // Scrolled by 100, the row spans 450 to 550 on screen, so a press at 460 is above the clip's
  // edge at 500 and 10 below the row's top.
  scroll->set_scroll_vertical(100);
  journal.clear();
  press({200, 460});
  EXPECT_EQ(joined(journal), "exit:Behind enter:Row press:Row");
  EXPECT_EQ(row->last_local, Vec2(100, 10));
}

}  // namespace
}  // namespace engine::test
