/*
 * Checks the number model behind sliders and bars, then the two controls that show it. The Range
 * tests cover snapping, clamping and when value_changed is sent. The slider tests press and drag
 * at screen positions and compare the value, the grabber and a journal of the slider's three
 * signals. The last test measures how wide a progress bar's fill gets.
 */
#include <gtest/gtest.h>

#include "engine/ui/h_slider.h"
#include "engine/ui/progress_bar.h"
#include "engine/text/digits.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

TEST(RangeTest, ValuesAreSnappedToTheStepAndClamped) {
  struct Case {
    double min, max, step, in, out;
  } cases[] = {
      {0, 10, 1, 3.4, 3},     {0, 10, 1, 3.6, 4},     {0, 10, 1, -5, 0},     {0, 10, 1, 15, 10},
      {0, 10, 0.5, 2.3, 2.5}, {0, 10, 0, 2.3, 2.3},   {0, 10, 3, 10, 9},     {0, 10, 3, 9.9, 9},
      {5, 15, 2, 8, 9},       {-1, 1, 0.25, 0.3, 0.25},
  };
  for (const Case& c : cases) {
    Range r;
    r.set_max(c.max);
    r.set_min(c.min);
    r.set_step(c.step);
    r.set_value(c.in);
    EXPECT_DOUBLE_EQ(r.value(), c.out) << c.min << ".." << c.max << " step " << c.step << " in " << c.in;
  }
}

TEST(RangeTest, ValueChangedIsSentOnlyForARealChangeThroughSetValue) {
  Range r;
  std::vector<double> seen;
  r.value_changed.connect([&](double v) { seen.push_back(v); });
  r.set_value(40);
  r.set_value(40.2);  // snaps back to 40
  // Stored without a signal, so the set_value(70) after it finds nothing to change and stays
  // silent too.
  r.set_value_no_signal(70);
  EXPECT_DOUBLE_EQ(r.value(), 70);
  r.set_value(70);
  r.set_max(50);      // takes the value down with it
  // A NaN is dropped: the value stays at 50, which is why the ratio below is 50 / 50.
  r.set_value(std::nan(""));
  EXPECT_EQ(seen, (std::vector<double>{40, 50}));
  EXPECT_DOUBLE_EQ(r.ratio(), 1.0);
  r.set_as_ratio(0.5);
  EXPECT_DOUBLE_EQ(r.value(), 25);
}

class HSliderTest : public UiTest {
 protected:
  void SetUp() override {
    // 200 wide with a 40 unit grabber: the grabber's centre runs from 20 to 180.
    slider = add<HSlider>(tree.root(), "Music");
    // The slider starts at x = 100, so on screen the centre runs from 120 to 280. That is 160
    // units for 100 values, or 1.6 units each.
    slider->set_position({100, 100});
    slider->set_size({200, 40});
    slider->value_changed.connect([this](double v) { journal.push_back("value:" + std::to_string(int(v))); });
    slider->drag_started.connect([this] { journal.push_back("started"); });
    slider->drag_ended.connect([this](bool changed) { journal.push_back(changed ? "ended:changed" : "ended:same"); });
  }
  HSlider* slider = nullptr;
};

TEST_F(HSliderTest, DraggingTheGrabberFollowsThePointer) {
  press({120, 120});  // on the grabber at 0: it does not jump
  move({200, 120}, true);
  move({400, 120}, true);  // past the end
  release({400, 120});
  // At 200 the value is (200 - 120) / 160 = 50%. The move to 400 is clamped to 100.
  EXPECT_EQ(joined(journal), "started value:50 value:100 ended:changed");
  EXPECT_FALSE(slider->is_dragging());
}

TEST_F(HSliderTest, APressOnTheTrackJumpsThere) {
  press({240, 120});
  EXPECT_DOUBLE_EQ(slider->value(), 75);
  release({240, 120});
  // (240 - 120) / 160 gives 75. The jump comes before drag_started, yet drag_ended still counts it
  // as a change.
  EXPECT_EQ(joined(journal), "value:75 started ended:changed");
}

TEST_F(HSliderTest, DragEndedTellsWhetherTheValueMoved) {
  // At 50 the grabber's centre is at 200 on screen.
  struct Case {
    // What counts is the value at the release against the one at the press, not what happened
    // between: going out to 260 and back to 200 is "same". An end at 216 is 16 / 1.6 = 10 values
    // further on.
    const char* name;
    double via, end;
    const char* ended;
  } cases[] = {
      {"still", 200, 200, "ended:same"},
      {"there_and_back", 260, 200, "ended:same"},
      {"moved", 260, 216, "ended:changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    // Puts the value back without a note in the journal that was just cleared.
    slider->set_value_no_signal(50);
    press({200, 120});
    move({c.via, 120}, true);
    move({c.end, 120}, true);
    release({c.end, 120});
    EXPECT_EQ(journal.back(), c.ended);
  }
}

TEST_F(HSliderTest, NotEditableIgnoresThePointer) {
  slider->set_editable(false);
  InputEvent e = press({240, 120});
  move({280, 120}, true);
  release({280, 120});
  // The slider still takes the press, so it does not fall through to what lies behind it.
  EXPECT_TRUE(e.handled);
  EXPECT_TRUE(journal.empty());
  EXPECT_DOUBLE_EQ(slider->value(), 0);
}

TEST_F(HSliderTest, SetValueMovesTheGrabber) {
  slider->set_value(25);
  // In the slider's own units: 20 + 0.25 * 160 = 60. The silent setter moves the grabber just the
  // same.
  EXPECT_DOUBLE_EQ(slider->grabber_center(), 60);
  slider->set_value_no_signal(100);
  EXPECT_DOUBLE_EQ(slider->grabber_center(), 180);
  EXPECT_EQ(joined(journal), "value:25");
}

TEST(ProgressBarTest, FillsItsShareAndKeepsItsEnds) {
  ProgressBar bar;
  bar.set_size({300, 28});
  EXPECT_FALSE(bar.fill_rect().has_area());
  bar.set_value(0.5);
  EXPECT_GE(bar.fill_rect().size.x, 28);  // a pill, not a sliver
  bar.set_value(50);
  // The fill starts at the bar's height, 28, and only the other 272 units follow the ratio: 28 +
  // 136 = 164 at one half. An empty bar is the exception and has no fill at all.
  EXPECT_DOUBLE_EQ(bar.fill_rect().size.x, 28 + 0.5 * (300 - 28));
  bar.set_value(100);
  EXPECT_DOUBLE_EQ(bar.fill_rect().size.x, 300);
  EXPECT_FALSE(bar.show_percentage());
  bar.set_value(37.4);
  // The text leaves out the fraction and can be read even while the percentage is not shown.
  EXPECT_EQ(bar.percent_text(), percent_label("37"));
}

}  // namespace
}  // namespace engine::test
