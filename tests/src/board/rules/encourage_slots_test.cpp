// Where encouragement texts go, and how their boxes are sized and coloured, without a screen.
#include "src/board/rules/encourage_slots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wobbin {
namespace {

using engine::Color;
using engine::Rect2;
using engine::Vec2;

const Rect2 BAND(14, 400, 692, 420);  // x 14..706, y 400..820
const Vec2 BOX(200, 60);
constexpr double STEP = 60 + ENCOURAGE_GAP_Y;

TEST(EncourageSlotsTest, FreePlaceIsTheWishLimitedToTheBand) {
  struct Case {
    const char* name;
    Vec2 desired;
    Vec2 box;
    Vec2 expected;
  };
  const Case cases[] = {
      {"inside", {300, 500}, BOX, {300, 500}},
      {"left of the band", {0, 500}, BOX, {114, 500}},
      {"right and below", {900, 2000}, BOX, {606, 790}},
      {"above", {300, 0}, BOX, {300, 430}},
      {"wider than the band", {100, 500}, {800, 60}, {360, 500}},
      {"taller than the band", {300, 500}, {200, 500}, {300, 610}},
  };
  for (const Case& c : cases) {
    EncourageSlots slots;
    EXPECT_EQ(slots.place(c.desired, c.box, BAND, 0.0), c.expected) << c.name;
  }
}

TEST(EncourageSlotsTest, OverlapNeedsAPositiveArea) {
  EncourageSlots slots;
  slots.reserve(Rect2(100, 100, 100, 50), 1.0, 0.0);
  slots.reserve(Rect2(400, 100, 0, 50), 1.0, 0.0);  // no area
  struct Case {
    Vec2 center;
    bool overlaps;
  };
  const Case cases[] = {
      {{150, 125}, true},   // on it
      {{299, 125}, true},   // one unit in from the right
      {{300, 125}, false},  // touching its right edge
      {{150, 205}, false},  // touching its bottom edge
      {{150, 204}, true},
      {{400, 125}, false},  // over the empty one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(slots.overlaps(c.center, {200, 110}), c.overlaps) << c.center.x << "," << c.center.y;
  }
}

TEST(EncourageSlotsTest, ExpiredSlotsAreDroppedWhenPlacingOrReserving) {
  EncourageSlots slots;
  slots.reserve(Rect2(200, 470, 200, 60), 2.0, 10.0);
  EXPECT_EQ(slots.slots()[0].until, 12.0);
  // Still held at 11.9: the text moves off it.
  EXPECT_NE(slots.place({300, 500}, BOX, BAND, 11.9), Vec2(300, 500));
  // Gone at 12: the wish holds, and the list is empty.
  EXPECT_EQ(slots.place({300, 500}, BOX, BAND, 12.0), Vec2(300, 500));
  EXPECT_TRUE(slots.slots().empty());
  slots.reserve(Rect2(0, 0, 10, 10), 1.0, 20.0);
  slots.reserve(Rect2(0, 0, 10, 10), 1.0, 21.5);
  ASSERT_EQ(slots.slots().size(), 1u);
  EXPECT_EQ(slots.slots()[0].until, 22.5);
  slots.clear();
  EXPECT_TRUE(slots.slots().empty());
}

TEST(EncourageSlotsTest, SecondTextAtOneSpotMovesByWholeSteps) {
  EncourageSlots slots;
  const Vec2 first = slots.place({300, 600}, BOX, BAND, 0.0);
  slots.reserve(Rect2(first - BOX * 0.5, BOX), 3.0, 0.0);
  // Nearly the same spot: one step up.
  const Vec2 second = slots.place({304, 596}, BOX, BAND, 0.1);
  EXPECT_EQ(second, Vec2(304, 596 - STEP));
  slots.reserve(Rect2(second - BOX * 0.5, BOX), 3.0, 0.1);
  // A third: one step up is taken, so one step down.
  const Vec2 third = slots.place({300, 600}, BOX, BAND, 0.2);
  EXPECT_EQ(third, Vec2(300, 600 + STEP));
}

TEST(EncourageSlotsTest, StepsOutsideTheBandAreSkipped) {
  EncourageSlots slots;
  // At the band's top, the steps up lie outside it: the first free step is below.
  slots.reserve(Rect2(200, 400, 200, 60), 3.0, 0.0);
  EXPECT_EQ(slots.place({300, 430}, BOX, BAND, 0.0), Vec2(300, 430 + STEP));
}

TEST(EncourageSlotsTest, AllTwelvePlacesBlockedGoesOneStepAboveTheHighest) {
  // A tall band, so all six steps each way lie inside it.
  const Rect2 tall(14, 0, 692, 2000);
  EncourageSlots slots;
  slots.reserve(Rect2(0, 400, 720, 1200), 5.0, 0.0);  // covers every step from 1000
  slots.reserve(Rect2(0, 700, 720, 10), 5.0, 0.0);
  EXPECT_EQ(slots.place({300, 1000}, BOX, tall, 0.0), Vec2(300, 400 - STEP));

  // In the board's band the answer is limited to it.
  EncourageSlots band_full;
  band_full.reserve(BAND, 5.0, 0.0);
  EXPECT_EQ(band_full.place({300, 600}, BOX, BAND, 0.0), Vec2(300, 430));
}

TEST(EncourageSlotsTest, GapFollowsTheScale) {
  EncourageSlots slots(20.0);
  slots.reserve(Rect2(200, 570, 200, 60), 3.0, 0.0);
  EXPECT_EQ(slots.place({300, 600}, BOX, BAND, 0.0), Vec2(300, 600 - 80));
}

TEST(EncourageGeometryTest, SafeZoneAndBounds) {
  // Corners given either way round give the same zone.
  const Rect2 zone = encourage::safe_zone({32, 324}, {608, 900}, 46);
  EXPECT_EQ(zone, Rect2(78, 370, 484, 484));
  EXPECT_EQ(encourage::safe_zone({608, 900}, {32, 324}, 46), zone);
  EXPECT_EQ(encourage::bounds(Rect2(0, 0, 720, 1280), zone, 14), Rect2(14, 370, 692, 484));
  // A visible area wider than the design starts left of 0.
  EXPECT_EQ(encourage::bounds(Rect2(-40, 0, 800, 1280), zone, 14), Rect2(-26, 370, 772, 484));
  // Degenerate sizes stay at least 1.
  EXPECT_EQ(encourage::bounds(Rect2(0, 0, 20, 1280), Rect2(0, 500, 10, -8), 14), Rect2(14, 500, 1, 1));
}

TEST(EncourageGeometryTest, VividColor) {
  struct Case {
    const char* name;
    Color in;
    Color out;
  };
  const Case cases[] = {
      {"pure red stays", {1, 0, 0, 1}, {1, 0, 0, 1}},
      {"grey gains saturation", {0.5, 0.5, 0.5, 1}, {0.575, 0.48875, 0.48875, 1}},
      {"black is lifted to value 0.35", {0, 0, 0, 0.4}, {0.35, 0.2975, 0.2975, 0.4}},
      {"gold", {1.0, 0.84, 0.0, 1}, {1.0, 0.84, 0.0, 1}},
      {"pale cyan deepens", {0.5, 1.0, 1.0, 1}, {0.25, 1.0, 1.0, 1}},
  };
  for (const Case& c : cases) {
    const Color v = encourage::vivid_color(c.in);
    EXPECT_NEAR(v.r, c.out.r, 1e-9) << c.name;
    EXPECT_NEAR(v.g, c.out.g, 1e-9) << c.name;
    EXPECT_NEAR(v.b, c.out.b, 1e-9) << c.name;
    EXPECT_EQ(v.a, c.out.a) << c.name;
  }
}

// Each character is half the font size wide; lines are 1.25 sizes high.
struct FakeMeasure {
  std::vector<double>* sizes_tried;
  double operator()(const std::string& text, double px) const {
    if (sizes_tried) sizes_tried->push_back(px);
    return static_cast<double>(text.size()) * px * 0.5;
  }
};
double line_height(double px) { return px * 1.25; }

TEST(EncourageFitTest, ShortTextKeepsTheLargestSize) {
  const auto fitted = encourage::fit_box(FakeMeasure{nullptr}, line_height, "abcd", -1, 720, 1.0);
  EXPECT_EQ(fitted.font_size, ENCOURAGE_FONT_SIZE);
  EXPECT_EQ(fitted.size, Vec2(4 * 11 + ENCOURAGE_PAD_X, 22 * 1.25 + ENCOURAGE_PAD_Y));
}

TEST(EncourageFitTest, LongTextShrinksOneSizeAtATimeDownToTheLeast) {
  std::vector<double> tried;
  // 70 chars at size 20 are 700 wide; the widest text is 720 - 28 - 22 = 670.
  const auto fitted = encourage::fit_box(FakeMeasure{&tried}, line_height, std::string(70, 'x'), -1, 720, 1.0);
  EXPECT_EQ(fitted.font_size, 19);
  const std::vector<double> expected{22, 21, 20, 19, 19};  // the last one measures the box
  EXPECT_EQ(tried, expected);

  // Far too long: the least size, and the box no wider than the screen less the margins.
  const auto huge = encourage::fit_box(FakeMeasure{nullptr}, line_height, std::string(300, 'x'), -1, 720, 1.0);
  EXPECT_EQ(huge.font_size, ENCOURAGE_FONT_MIN);
  EXPECT_EQ(huge.size.x, 720 - 2 * ENCOURAGE_SCREEN_MARGIN);
}

TEST(EncourageFitTest, TinyTextTakesTheLeastBoxAndScaleAppliesToAll) {
  const auto one = encourage::fit_box(FakeMeasure{nullptr}, line_height, "a", -1, 720, 1.0);
  EXPECT_EQ(one.size, Vec2(ENCOURAGE_MIN_W, 22 * 1.25 + ENCOURAGE_PAD_Y));
  const auto scaled = encourage::fit_box(FakeMeasure{nullptr}, line_height, "a", -1, 720, 2.0);
  EXPECT_EQ(scaled.font_size, ENCOURAGE_FONT_SIZE);
  EXPECT_EQ(scaled.size, Vec2(2 * ENCOURAGE_MIN_W, 44 * 1.25 + 2 * ENCOURAGE_PAD_Y));
  // A given width replaces the screen's.
  const auto narrow = encourage::fit_box(FakeMeasure{nullptr}, line_height, std::string(30, 'x'), 150, 720, 1.0);
  EXPECT_EQ(narrow.font_size, 12);
  EXPECT_EQ(narrow.size.x, 150);
}

}  // namespace
}  // namespace wobbin
