/*
 * Pins down how a Control's rect comes out of its anchors, its offsets and the size of the area it
 * lies in. The layout tests share a 400×300 parent, place a 100×50 child in it, resize one of the
 * two and compare the child's new rect, or count the signals sent on the way. Two tests leave that
 * parent aside: one puts controls directly under the root and under a scaled canvas layer, the
 * other reads and writes named values on a control that is in no tree.
 */
#include <gtest/gtest.h>

#include "engine/render/canvas_layer.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

Rect2 rect_of(const Control& c) { return {c.position(), c.size()}; }

class ControlLayoutTest : public UiTest {
 protected:
  void SetUp() override {
    parent = add<Control>(tree.root(), "Parent");
    parent->set_size({400, 300});
  }
  // Each call adds one more "Child" to the same parent, so a test that loops over cases removes
  // its child at the end of each pass.
  Control* child(Vec2 size = {100, 50}) {
    auto* c = add<Control>(parent, "Child");
    c->set_size(size);
    return c;
  }
  Control* parent = nullptr;
};

TEST_F(ControlLayoutTest, PresetsFollowTheParentWhenItResizes) {
  using P = LayoutPreset;
  // The rects follow from the margin and the free space. For bottom_right, x is 400 - 100 - 10 =
  // 290 and y is 300 - 50 - 10 = 240; the parent then grows by 200 both ways and the child moves
  // by the same, to 490, 440. A centred axis has no use for the margin: (400 - 100) / 2 = 150. A
  // wide axis loses it twice: 400 - 20 = 380.
  struct Case {
    const char* name;
    LayoutPreset preset;
    Rect2 before;  // parent 400×300, margin 10
    Rect2 after;   // parent 600×500
  } cases[] = {
      {"top_left", P::TopLeft, {10, 10, 100, 50}, {10, 10, 100, 50}},
      {"top_right", P::TopRight, {290, 10, 100, 50}, {490, 10, 100, 50}},
      {"bottom_right", P::BottomRight, {290, 240, 100, 50}, {490, 440, 100, 50}},
      {"center", P::Center, {150, 125, 100, 50}, {250, 225, 100, 50}},
      {"center_bottom", P::CenterBottom, {150, 240, 100, 50}, {250, 440, 100, 50}},
      {"top_wide", P::TopWide, {10, 10, 380, 50}, {10, 10, 580, 50}},
      {"bottom_wide", P::BottomWide, {10, 240, 380, 50}, {10, 440, 580, 50}},
      {"left_wide", P::LeftWide, {10, 10, 100, 280}, {10, 10, 100, 480}},
      {"h_center_wide", P::HCenterWide, {10, 125, 380, 50}, {10, 225, 580, 50}},
      {"v_center_wide", P::VCenterWide, {150, 10, 100, 280}, {250, 10, 100, 480}},
      {"full_rect", P::FullRect, {10, 10, 380, 280}, {10, 10, 580, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left the parent at 600×500, and `before` holds only for 400×300.
    parent->set_size({400, 300});
    Control* ch = child();
    ch->set_anchors_and_offsets_preset(c.preset, 10);
    EXPECT_EQ(rect_of(*ch), c.before);
    parent->set_size({600, 500});
    EXPECT_EQ(rect_of(*ch), c.after);
    parent->remove_child(ch);
  }
}

TEST_F(ControlLayoutTest, ChangingAnchorsKeepsTheRectUntilTheParentResizes) {
  Control* ch = child();
  ch->set_position({20, 30});
  // New anchors alone must not move the child, so its offsets are worked out again from the rect
  // it has. The left anchor now lies at the parent's right edge, 400, which makes the left offset
  // 20 - 400 = -380.
  ch->set_anchors_preset(LayoutPreset::BottomRight);
  EXPECT_EQ(rect_of(*ch), Rect2(20, 30, 100, 50));
  EXPECT_DOUBLE_EQ(ch->offset(Side::Left), 20 - 400);
  // Both anchors move by 200 with the corner and the offsets stay, so 20, 30 becomes 220, 230.
  parent->set_size({600, 500});
  EXPECT_EQ(rect_of(*ch), Rect2(220, 230, 100, 50));
}

TEST_F(ControlLayoutTest, AMinimumSizeGrowsTheWayThePresetFaces) {
  // The minimum of 200×80 is larger than the 100×50 child, and the preset decides which edge gives
  // way. At the top right the right edge stays at 400 and x goes from 300 to 200. In the centre
  // each side takes half: x from 150 to 100, y from 125 to 110. At the bottom the lower edge stays
  // and y goes from 250 to 220.
  struct Case {
    const char* name;
    LayoutPreset preset;
    Rect2 grown;
  } cases[] = {
      {"top_left_grows_right", LayoutPreset::TopLeft, {0, 0, 200, 80}},
      {"top_right_grows_left", LayoutPreset::TopRight, {200, 0, 200, 80}},
      {"center_grows_both_ways", LayoutPreset::Center, {100, 110, 200, 80}},
      {"bottom_wide_grows_up", LayoutPreset::BottomWide, {0, 220, 400, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Control* ch = child();
    ch->set_anchors_and_offsets_preset(c.preset);
    ch->set_custom_minimum_size({200, 80});
    EXPECT_EQ(rect_of(*ch), c.grown);
    // Asking for less than the minimum gives the minimum.
    ch->set_size({10, 10});
    EXPECT_EQ(ch->size(), Vec2(200, 80));
    parent->remove_child(ch);
  }
}

TEST_F(ControlLayoutTest, APositionSetOnTheCanvasItemIsKeptByLaterLayouts) {
  Control* ch = child();
  ch->set_anchors_and_offsets_preset(LayoutPreset::BottomRight, 10);
  // As a position tween writes it.
  static_cast<CanvasItem*>(ch)->set_position({280, 230});
  // The preset left this offset at 290 - 400 = -110. The write through the base type has to update
  // it to 280 - 400 = -120, or the next layout would put the child back where the preset had it.
  EXPECT_DOUBLE_EQ(ch->offset(Side::Left), -120);
  parent->set_size({600, 500});
  EXPECT_EQ(rect_of(*ch), Rect2(480, 430, 100, 50));
}

TEST_F(ControlLayoutTest, ResizedIsSentOnlyWhenTheSizeChanges) {
  Control* ch = child();
  // With the full rect the child's size follows the parent's, so one real resize of the parent
  // must give one signal on each. The repeated size and the plain move below add none.
  ch->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
  int parent_resized = 0, child_resized = 0;
  parent->resized.connect([&] { ++parent_resized; });
  ch->resized.connect([&] { ++child_resized; });
  parent->set_size({500, 300});
  parent->set_size({500, 300});
  parent->set_position({50, 50});
  EXPECT_EQ(parent_resized, 1);
  EXPECT_EQ(child_resized, 1);
  EXPECT_EQ(ch->size(), Vec2(500, 300));
}

TEST_F(ControlLayoutTest, TheRectChangeIsSentForAMoveOrAResizeAndNothingElse) {
  Control* ch = child();
  // This puts the child at x = (400 - 100) / 2 = 150. Widening the parent to 600 moves it to 250
  // without changing its size, which still counts as a rect change.
  ch->set_anchors_and_offsets_preset(LayoutPreset::CenterBottom);
  int changes = 0;
  ch->item_rect_changed.connect([&] { ++changes; });
  parent->set_size({400, 300});  // nothing moves
  EXPECT_EQ(changes, 0);
  parent->set_size({600, 300});  // the child keeps its size and moves
  EXPECT_EQ(changes, 1);
  ch->set_size({120, 50});
  EXPECT_EQ(changes, 2);
  // Writing back the values the control already has is no change.
  ch->set_size({120, 50});
  ch->set_position(ch->position());
  EXPECT_EQ(changes, 2);
  ch->set_position({0, 0});
  EXPECT_EQ(changes, 3);
}

TEST_F(ControlLayoutTest, AControlLaidOutBeforeItHasAParentFitsItOnEntering) {
  auto loose = std::make_unique<Control>("Loose");
  // There is no parent to measure yet, so what the preset leaves behind is applied on entering: 5
  // off each side of 400×300 gives 390×290.
  loose->set_anchors_and_offsets_preset(LayoutPreset::FullRect, 5);
  Control* c = parent->add_child(std::move(loose));
  EXPECT_EQ(rect_of(*c), Rect2(5, 5, 390, 290));
}

TEST_F(ControlLayoutTest, TopLevelControlsFollowTheVisibleRect) {
  auto* top = add<Control>(tree.root(), "Top");
  top->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
  EXPECT_EQ(rect_of(*top), Rect2(0, 0, 720, 1280));
  auto* layer = add<CanvasLayer>(tree.root(), "Hud", 1);
  layer->set_scale({2, 2});
  auto* hud = add<Control>(layer, "Bar");
  hud->set_size({100, 40});
  hud->set_anchors_and_offsets_preset(LayoutPreset::BottomWide);

  // A wider window shows more on both sides.
  router().set_visible_rect({-40, 0, 800, 1280});
  // The visible rect now starts at -40, and a full-rect control takes over that origin as well as
  // the size.
  EXPECT_EQ(rect_of(*top), Rect2(-40, 0, 800, 1280));
  // The layer draws at twice the size, so the bar is laid out in halved units: x = -40 / 2 = -20,
  // width 800 / 2 = 400, and y = 1280 / 2 - 40 = 600.
  EXPECT_EQ(rect_of(*hud), Rect2(-20, 600, 400, 40));
}

TEST_F(ControlLayoutTest, PivotOffsetIsTheItemsPivot) {
  Control* ch = child();
  ch->set_pivot_offset({50, 25});
  ch->set_scale({2, 2});
  EXPECT_EQ(ch->pivot(), Vec2(50, 25));
  // Scaling happens around the pivot, so the pivot is the one point that stays put. The child sits
  // at 0, 0, which makes its local and global coordinates equal there.
  EXPECT_EQ(ch->global_transform().xform({50, 25}), Vec2(50, 25));
}

TEST(ControlMetaTest, MarksAreKeptByName) {
  Control c("C");
  EXPECT_FALSE(c.has_meta("animated"));
  // A name that was not set reads as the fallback, just as a value of another type does further
  // down.
  EXPECT_EQ(c.get_meta_as<bool>("animated", false), false);
  c.set_meta("animated", true);
  c.set_meta("saved_filter", MouseFilter::Pass);
  EXPECT_TRUE(c.has_meta("animated"));
  EXPECT_TRUE(c.get_meta_as<bool>("animated"));
  EXPECT_EQ(c.get_meta_as<MouseFilter>("saved_filter", MouseFilter::Stop), MouseFilter::Pass);
  // The wrong type reads as the fallback rather than failing.
  EXPECT_EQ(c.get_meta_as<int>("animated", 7), 7);
  EXPECT_FALSE(c.get_meta("missing").has_value());
  c.remove_meta("animated");
  EXPECT_FALSE(c.has_meta("animated"));
}

}  // namespace
}  // namespace engine::test
