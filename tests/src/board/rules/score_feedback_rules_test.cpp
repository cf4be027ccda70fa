// The number show's arithmetic: shares of the cell points, the bonus list, the row of
// bonus slots, the curve, the colours and the delivery limit.
#include <gtest/gtest.h>

#include <vector>

#include "src/board/rules/score_feedback_rules.h"

namespace wobbin {
namespace {

using engine::Color;
using engine::Rect2;
using engine::Vec2;
using namespace score_feedback;

TEST(ScoreFeedbackRulesTest, CellPointsAreSharedWithTheRemainderOnTheLastCells) {
  struct Case {
    int total, parts;
    std::vector<int> want;
  };
  // Each part gets the whole quotient and the last parts get one more until the remainder is used
  // up: 11 over 3 is 3 with 2 left over, so the last two parts become 4. With fewer points than
  // parts the first ones get 0, and with no parts the list is empty instead of a division by zero.
  const Case cases[] = {
      {2, 1, {2}},
      {10, 4, {2, 2, 3, 3}},
      {8, 4, {2, 2, 2, 2}},
      {11, 3, {3, 4, 4}},
      {3, 5, {0, 0, 1, 1, 1}},
      {0, 2, {0, 0}},
      {5, 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(_distribute_value(c.total, c.parts), c.want) << c.total << " over " << c.parts;
  }
}

// Fills in the points only. The cleared lines and combo_count keep their defaults, so a test that
// checks counts or texts has to set them as well.
MoveResult move_with(int row, int multi_row, int col, int multi_col, int crossed, int same, int combo) {
  MoveResult r;
  r.row_points = row;
  r.multi_row_points = multi_row;
  r.col_points = col;
  r.multi_col_points = multi_col;
  r.crossed_points = crossed;
  r.same_color_points = same;
  r.combo_points = combo;
  return r;
}

TEST(ScoreFeedbackRulesTest, BonusListSumsRowsKeepsPositiveKindsAndPutsTheLargestFirst) {
  // Two rows and a column, crossed, one same-colour row, combo 3.
  MoveResult r = move_with(40, 30, 20, 0, 80, 60, 45);
  r.lines.rows = {5, 6};
  r.lines.cols = {2};
  r.same_color_lines = {{true, 5, 1}};
  r.combo_count = 3;
  const std::vector<BonusNumber> list = bonus_numbers(r);
  ASSERT_EQ(list.size(), 5u);
  const Color yellow(1, 1, 0), cyan(0, 1, 1), gold(1, 215 / 255.0, 0), green_yellow(173 / 255.0, 1, 47 / 255.0),
      magenta(1, 0, 1);
  // Plain and multi-line points of one direction are shown as one number, so rows read 40 + 30 =
  // 70. The count beside the crossing bonus is that of all cleared lines, two rows and one column,
  // and the combo shows combo_count.
  const std::vector<BonusNumber> want = {
      {BonusKind::combined, 80, 3, gold, "X3 +80"},
      {BonusKind::rows, 70, 2, yellow, "X2 +70"},
      {BonusKind::same_color, 60, 1, green_yellow, "+60"},
      {BonusKind::combo, 45, 3, magenta, "X3 +45"},
      {BonusKind::columns, 20, 1, cyan, "+20"},
  };
  EXPECT_EQ(list, want);

  // Equal values keep the table's order; kinds worth 0 are left out.
  MoveResult tie = move_with(20, 0, 20, 0, 0, 0, 0);
  tie.lines.rows = {4};
  tie.lines.cols = {4};
  const std::vector<BonusNumber> tied = bonus_numbers(tie);
  ASSERT_EQ(tied.size(), 2u);
  EXPECT_EQ(tied[0].kind, BonusKind::rows);
  EXPECT_EQ(tied[1].kind, BonusKind::columns);
  EXPECT_TRUE(bonus_numbers(MoveResult{}).empty());
}

TEST(ScoreFeedbackRulesTest, BonusTextShowsTheCountOnlyAboveOne) {
  EXPECT_EQ(bonus_text(1, 20), "+20");
  // A count of 0 is treated like 1 and leaves the prefix out.
  EXPECT_EQ(bonus_text(0, 45), "+45");
  EXPECT_EQ(bonus_text(2, 140), "X2 +140");
  EXPECT_EQ(bonus_text(12, 3000), "X12 +3000");
}

TEST(ScoreFeedbackRulesTest, RowSlotsStayInsideTheEdgesAndBelowTheTop) {
  const Rect2 screen(0, 0, 720, 1280);
  struct Case {
    const char* what;
    Vec2 center;
    int count;
    double scale;
    Rect2 viewport;
    double first_x, y;
  };
  // Three slots are 156 wide: the row's centre lies in 60 + 78 .. 720 - 60 - 78.
  const Case cases[] = {
      {"in the middle", {360, 600}, 3, 1.0, screen, 282, 570},
      {"at the left edge", {40, 600}, 3, 1.0, screen, 60, 570},
      {"at the right edge", {700, 600}, 3, 1.0, screen, 720 - 60 - 156, 570},
      {"one slot at the edge", {10, 600}, 1, 1.0, screen, 60, 570},
      {"near the top", {360, 50}, 1, 1.0, screen, 360, 60},
      {"near the bottom", {360, 1270}, 1, 1.0, screen, 360, 1200},
      {"scaled", {0, 600}, 2, 2.0, Rect2(0, 0, 1440, 2560), 120, 540},
      {"a shifted viewport", {100, 600}, 1, 1.0, Rect2(80, 40, 720, 1280), 140, 570},
      // 9 slots are 624 wide, more than 720 - 120: the row is centred on the screen.
      {"too wide to fit", {100, 600}, 9, 1.0, screen, 360 - 312, 570},
      {"too wide in a shifted viewport", {100, 600}, 9, 1.0, Rect2(80, 40, 720, 1280), 440 - 312, 570},
  };
  for (const Case& c : cases) {
    const std::vector<Vec2> slots = _compute_row_slots(c.center, c.count, ROW_SLOT_GAP, c.viewport, c.scale);
    ASSERT_EQ(slots.size(), static_cast<size_t>(c.count)) << c.what;
    EXPECT_NEAR(slots[0].x, c.first_x, 1e-9) << c.what;
    for (size_t i = 0; i < slots.size(); ++i) {
      EXPECT_NEAR(slots[i].y, c.y, 1e-9) << c.what;
      EXPECT_NEAR(slots[i].x - slots[0].x, i * ROW_SLOT_GAP * c.scale, 1e-9) << c.what;
    }
  }
  EXPECT_TRUE(_compute_row_slots({0, 0}, 0, ROW_SLOT_GAP, screen, 1.0).empty());
}

TEST(ScoreFeedbackRulesTest, WideNumbersPartFurtherAndShrinkOnlyWhenTheRowCannotFit) {
  struct Case {
    const char* what;
    double widest;
    int count;
    double scale;
    double gap, font_scale;
  };
  // The widest number arrives in screen pixels, while the gap comes back without the scale, so 200
  // at scale 2 counts as 100. The gap is that width plus 8, but no less than 78, which gives 108.
  const Case cases[] = {
      {"short numbers keep 78", 40, 3, 1.0, 78, 1.0},
      {"a single number", 300, 1, 1.0, 78, 1.0},
      {"wide numbers part", 100, 3, 1.0, 108, 1.0},
      {"scaled wide numbers", 200, 3, 2.0, 108, 1.0},
      // Five of 130 need 5 × 130 + 4 × 8 = 682 of the 692 between the sides.
      {"five that just fit", 130, 5, 1.0, 138, 1.0},
      // Five of 160 need 832: the font shrinks to (692 - 32) / 800.
      {"five that must shrink", 160, 5, 1.0, 160 * (660.0 / 800) + 8, 660.0 / 800},
      {"five that must shrink, scaled", 320, 5, 2.0, 160 * (660.0 / 800) + 8, 660.0 / 800},
  };
  for (const Case& c : cases) {
    const RowFit fit = fit_row(c.widest, c.count, 720 * c.scale, c.scale);
    EXPECT_NEAR(fit.gap, c.gap, 1e-9) << c.what;
    EXPECT_NEAR(fit.font_scale, c.font_scale, 1e-9) << c.what;
    // The row, outer boxes included, lies between the sides.
    const double row = (c.count - 1) * fit.gap + c.widest / c.scale * fit.font_scale;
    if (c.count > 1) {
      EXPECT_LE(row, 720 - 2 * ROW_SLOT_SIDE + 1e-9) << c.what;
    }
  }
}

TEST(ScoreFeedbackRulesTest, CurveRunsFromStartThroughTheRaisedMidpointToTarget) {
  const Vec2 from(100, 900), to(360, 80);
  const Vec2 control = flight_control_point(from, to, 70);
  // The control point is the midpoint of the ends, (230, 490), raised by 70; y grows downward, so
  // raising subtracts.
  EXPECT_EQ(control, Vec2(230, 420));
  EXPECT_EQ(_quad_bezier(from, control, to, 0.0), from);
  EXPECT_EQ(_quad_bezier(from, control, to, 1.0), to);
  // Halfway: a quarter of each end and half the control point.
  EXPECT_EQ(_quad_bezier(from, control, to, 0.5), from * 0.25 + control * 0.5 + to * 0.25);
}

TEST(ScoreFeedbackRulesTest, OutlineIsVioletForWhiteElseTheColourDarkened) {
  struct Case {
    Color in, want;
  };
  // Near-white counts as white, as 0.95, 0.95, 0.93 shows, while a grey of 0.9 is already darkened
  // to 0.45 of each channel. One full channel is not enough: pink keeps its hue in the darker
  // outline.
  const Case cases[] = {
      {Color(1, 1, 1), Color(0.29, 0.13, 0.62)},
      {Color(0.95, 0.95, 0.93), Color(0.29, 0.13, 0.62)},
      {Color(1, 1, 0), Color(0.45, 0.45, 0)},
      {Color(0.9, 0.9, 0.9), Color(0.405, 0.405, 0.405)},
      {Color(1, 0.8, 0.8), Color(0.45, 0.36, 0.36)},
  };
  for (const Case& c : cases) {
    const Color got = outline_color(c.in);
    EXPECT_NEAR(got.r, c.want.r, 1e-9);
    EXPECT_NEAR(got.g, c.want.g, 1e-9);
    EXPECT_NEAR(got.b, c.want.b, 1e-9);
  }
  // White sparkles take a golden tone, and other colours are used as they are.
  EXPECT_EQ(sparkle_color(Color(1, 1, 1)), Color(1.0, 0.85, 0.3));
  EXPECT_EQ(sparkle_color(Color(0, 1, 1)), Color(0, 1, 1));
  // A plain line's 20 points still get the small burst; 22 already get the large one.
  EXPECT_EQ(sparkle_count(20), 3);
  EXPECT_EQ(sparkle_count(22), 6);
}

TEST(ScoreFeedbackRulesTest, DeliveryNeverPassesTheTrueScore) {
  // The arguments are the shown score, the points arriving and the true score, which caps the
  // result: 90 + 20 would be 110 and stops at 100.
  EXPECT_EQ(deliver(40, 20, 100), 60);
  EXPECT_EQ(deliver(90, 20, 100), 100);
  // After an undo took points back, the display comes down to the score.
  EXPECT_EQ(deliver(120, 5, 100), 100);
  // Only 647 is left up to the largest 32-bit int, so adding 2000 as int would overflow. The cap
  // has to hold without that sum wrapping round to a negative score.
  EXPECT_EQ(deliver(2147483000, 2000, 2147483647), 2147483647);
}

}  // namespace
}  // namespace wobbin
