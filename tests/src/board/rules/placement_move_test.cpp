/*
 * Checks a single placement on the nine-by-nine board, from tray slot to score, cleared lines,
 * undo and coins. A test sketches the board as rows of characters, puts a piece into a tray slot
 * and calls PlacementMove::apply(), which scores the move and records it in a MoveResult and in
 * the RunState. PlacementMove::finish() takes that result and removes the cleared cells, so a test
 * that needs them still on the board stops after apply(). Sketches and local anchors count rows
 * from 0, while apply() and its results use tile coordinates, whose row number is larger by 4:
 * local {8, 2} is tile {8, 6}.
 */
#include "src/board/rules/placement_move.h"

#include <gtest/gtest.h>

#include "src/board/board_sketch.h"
#include "src/board/rules/piece_deal.h"

namespace wobbin {
namespace {

using engine::Vec2i;
using testing_board::draw_board;
using testing_board::put_piece;
using testing_board::Sketch;
using testing_board::sketch_board;
using testing_board::sketch_rows;

// GoogleTest builds a new fixture for each test, so board and run state do not carry over between
// tests. Within one test they do, which is why the loops over case tables assign a new grid and a
// new RunState on each pass.
class PlacementMoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // move_limit_reached() answers false while game_running is false, so the run has to be started
    // first. Assigning a fresh RunState{} later in a test drops this start again.
    state.game_running.begin_run();
  }

  // Places slot 0's piece at a board-local anchor and finishes the move.
  MoveResult place(const std::string& shape, int rotation, int color, Vec2i local, int slot = 0) {
    // The slot is filled anew on every call, so a test can make several moves in a row through
    // slot 0 without dealing a tray.
    put_piece(state, shapes, slot, shape, rotation, color);
    auto result = PlacementMove::apply(grid, state, slot, BoardGrid::to_tile(local), 5000);
    EXPECT_TRUE(result.has_value()) << shape << " at " << local.x << "," << local.y;
    // EXPECT_TRUE records a failure without leaving the function, so this return keeps the empty
    // optional from being dereferenced below. The calling test then carries on with a default
    // MoveResult.
    if (!result) return {};
    // finish() needs the result of apply() for the same board and state, so the order is fixed.
    // Tests that draw the board after a clear depend on this step.
    PlacementMove::finish(grid, state, *result);
    return *result;
  }

  Shapes shapes;
  BoardGrid grid;
  RunState state;
};

// One move and the points expected from it. The fields from placement to combo add up to total,
// while center stays outside it and goes into the score on its own. Lines that cross earn crossed
// points in place of the multi_row and multi_col ones, so those two are 0 wherever crossed is not.
struct ScoringCase {
  const char* name;
  Sketch board;
  const char* shape;
  int rotation;
  int color;
  Vec2i local_anchor;
  // Applied to each kind of points separately, with the fraction cut off each time. At 4/3 the
  // second case turns 8, 40, 80 and 20 into 10, 53, 106 and 26, which makes 195; scaling the sum
  // of 148 in one go would give 197.
  double multiplier;
  // The combo count before the move. A clearing move raises it by one before paying, so 2 here
  // pays for the third clear in a row: 30 points at multiplier 1.
  int combo_before;
  int placement, rows, cols, multi_row, multi_col, crossed, same_color, combo, center;
  int total;
};

// The expected values follow from 2 points a placed cell, 20 a line and 60 a same-colour line.
// Several parallel lines, or lines that cross, add 20 times the square of their number: three rows
// give 180, and two rows crossed by two columns give 20 × 16 = 320. The order matters, because
// another test pairs its expectations with these entries by index and two tests use entry 6, the
// centre cross, directly.
const ScoringCase SCORING_CASES[] = {
    {"two rows and a column, third clear in a row, one same-colour row",
     {"11111111.", "11111111.", "33.333333", ".........", "55.555555", "11111111.", "11111111.", "11111111.",
      "11111111."},
     "three", 1, 5, {2, 2}, 1.0, 2,
     6, 40, 20, 0, 0, 180, 60, 30, 0, 336},
    {"two rows at a third more, second clear in a row",
     {".........", ".........", ".........", ".........", ".........", ".........", ".........", "..1111111",
      "..1111111"},
     "o", 0, 2, {0, 7}, 1.0 + (1000 / 3.0) / 1000.0, 1,
     10, 53, 0, 106, 0, 0, 0, 26, 0, 195},
    {"one same-colour row after a move without clear",
     {"...444444", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
      "........."},
     "big_l", 0, 4, {0, 0}, 1.0 + (700 / 3.0) / 1000.0, 0,
     12, 24, 0, 0, 0, 0, 74, 0, 0, 110},
    {"two rows and two columns",
     {"..1111111", "..1111111", "11.......", "11.......", "11.......", "11.......", "11.......", "11.......",
      "11......."},
     "o", 0, 2, {0, 0}, 1.0, 0,
     8, 40, 40, 0, 0, 320, 0, 0, 0, 408},
    {"three rows alone",
     {".11111111", ".11111111", ".11111111", ".........", ".........", ".........", ".........", ".........",
      "........."},
     "three", 1, 2, {0, 0}, 1.0, 0,
     6, 60, 0, 180, 0, 0, 0, 0, 0, 246},
    {"three columns alone",
     {".........", "111......", "111......", "111......", "111......", "111......", "111......", "111......",
      "111......"},
     "three", 0, 2, {0, 0}, 1.0, 0,
     6, 0, 60, 0, 180, 0, 0, 0, 0, 246},
    {"the centre cross",
     {"....1....", "....1....", "....1....", "....1....", "1111.1111", "....1....", "....1....", "....1....",
      "....1...."},
     "single", 0, 3, {4, 4}, 1.0, 0,
     2, 20, 20, 0, 0, 80, 0, 0, 300, 122},
    {"a full row with a stone clears nothing",
     {"1111S111.", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
      "........."},
     "single", 0, 1, {8, 0}, 1.0, 4,
     2, 0, 0, 0, 0, 0, 0, 0, 0, 2},
};

TEST_F(PlacementMoveTest, PointsOfAMove) {
  for (const ScoringCase& c : SCORING_CASES) {
    SCOPED_TRACE(c.name);
    grid = sketch_board(c.board);
    // Score, combo and undo history from the previous case would distort this one, so the state
    // starts over and the run is begun again.
    state = RunState{};
    state.game_running.begin_run();
    state.score_multiplier = c.multiplier;
    state.combo_count = c.combo_before;
    state.score = 50;
    put_piece(state, shapes, 0, c.shape, c.rotation, c.color);
    const auto r = PlacementMove::apply(grid, state, 0, BoardGrid::to_tile(c.local_anchor), 1);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->placement_points, c.placement);
    EXPECT_EQ(r->row_points, c.rows);
    EXPECT_EQ(r->col_points, c.cols);
    EXPECT_EQ(r->multi_row_points, c.multi_row);
    EXPECT_EQ(r->multi_col_points, c.multi_col);
    EXPECT_EQ(r->crossed_points, c.crossed);
    EXPECT_EQ(r->same_color_points, c.same_color);
    EXPECT_EQ(r->combo_points, c.combo);
    EXPECT_EQ(r->center_cross_points, c.center);
    EXPECT_EQ(r->move_total, c.total);
    // The centre bonus is added beside move_total. For the centre cross that is 50 + 122 + 300 =
    // 472.
    EXPECT_EQ(r->score, 50 + c.total + c.center);
    EXPECT_EQ(state.score, r->score);
  }
}

// Runs the same table again for what a move reports rather than what it pays. The cross report and
// the accent sound need at least one row and one column together. The multi-row report goes by
// rows and columns counted together and starts at three lines, so two rows alone do not set it
// although they earn multi_row points.
TEST_F(PlacementMoveTest, LinesAndReportsOfTheScoringCases) {
  struct Expect {
    std::vector<int> rows, cols;
    bool cross_clear, multi_row, accent;
    size_t same_color_lines;
  };
  const Expect expects[] = {
      {{6, 8}, {2}, true, true, true, 1},  {{11, 12}, {}, false, false, false, 0},
      {{4}, {}, false, false, false, 1},   {{4, 5}, {0, 1}, true, true, true, 0},
      {{4, 5, 6}, {}, false, true, false, 0}, {{}, {0, 1, 2}, false, true, false, 0},
      {{8}, {4}, true, false, true, 0},    {{}, {}, false, false, false, 0},
  };
  // Catches a case added to only one of the tables. It compares lengths only, so a reordered table
  // still has to be matched by hand.
  static_assert(std::size(expects) == std::size(SCORING_CASES));
  for (size_t i = 0; i < std::size(SCORING_CASES); ++i) {
    const ScoringCase& c = SCORING_CASES[i];
    SCOPED_TRACE(c.name);
    grid = sketch_board(c.board);
    state = RunState{};
    state.score_multiplier = c.multiplier;
    put_piece(state, shapes, 0, c.shape, c.rotation, c.color);
    const auto r = PlacementMove::apply(grid, state, 0, BoardGrid::to_tile(c.local_anchor), 1);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->lines.rows, expects[i].rows);
    EXPECT_EQ(r->lines.cols, expects[i].cols);
    EXPECT_EQ(r->report_cross_clear, expects[i].cross_clear);
    EXPECT_EQ(r->report_multi_row, expects[i].multi_row);
    EXPECT_EQ(r->row_col_combo_sound, expects[i].accent);
    EXPECT_EQ(state._pending_row_col_combo_sound, expects[i].accent);
    EXPECT_EQ(r->same_color_lines.size(), expects[i].same_color_lines);
  }
}

// The score is raised in two stages so that the centre bonus can count up by itself. The first
// stage holds the old score, the placement and the bonus, 10 + 2 + 300 = 312; the points for the
// row, the column and their crossing, 20 + 20 + 80 = 120, follow in the final 432.
TEST_F(PlacementMoveTest, TheCentreCrossCountsUpWithoutTheLinePoints) {
  grid = sketch_board(SCORING_CASES[6].board);
  state.score = 10;
  put_piece(state, shapes, 0, "single", 0, 3);
  const auto r = PlacementMove::apply(grid, state, 0, {4, 8}, 1);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->center_cross);
  EXPECT_EQ(r->score_after_center_cross, 10 + 2 + 300);
  EXPECT_EQ(r->score, 10 + 2 + 300 + 120);
}

TEST_F(PlacementMoveTest, AMoveWithoutClearEarnsOnlyItsPlacementAndCanBeUndone) {
  state.combo_count = 2;
  put_piece(state, shapes, 1, "corner", 2, 6);
  const auto r = PlacementMove::apply(grid, state, 1, {3, 6}, 1);
  ASSERT_TRUE(r);
  // The anchor is the corner of the piece's box and need not be a filled cell: at rotation 2 this
  // corner piece leaves {3, 6} itself empty. Three cells at 2 points each make the 6 below.
  EXPECT_EQ(r->placed_cells, (std::vector<Vec2i>{{3, 7}, {4, 6}, {4, 7}}));
  EXPECT_EQ(r->move_total, 6);
  EXPECT_EQ(state.combo_count, 0);
  EXPECT_TRUE(r->undo_pushed);
  EXPECT_FALSE(r->undo_cleared);
  ASSERT_EQ(state.undo_stack.size(), 1u);
  const UndoRecord& undo = state.undo_stack.back();
  // The record holds all that is needed to put the piece back: slot, anchor in tile coordinates,
  // rotation, colour and shape. shape_type is an index into get_shape_defs(), and the colour is a
  // tile coordinate whose x is the colour number.
  EXPECT_EQ(undo.piece_index, 1);
  EXPECT_EQ(undo.grid_pos, (Vec2i{3, 6}));
  EXPECT_EQ(undo.rotation, 2);
  EXPECT_EQ(undo.color, (Vec2i{6, 0}));
  EXPECT_EQ(undo.shape_type, 3);
  EXPECT_EQ(undo.piece, *shapes.get_shape_defs()[3].shape);
  for (Vec2i cell : r->placed_cells) EXPECT_EQ(grid.tile_at(cell), BoardGrid::block_tile({6, 0}));
}

TEST_F(PlacementMoveTest, AClearEmptiesTheUndoHistory) {
  // An empty record stands in for an earlier move. The clearing move has to drop it and add none
  // of its own, so the stack ends up empty.
  state.undo_stack.push_back({});
  grid = sketch_board({"11111111.", ".........", ".........", ".........", ".........", ".........", ".........",
                       ".........", "........."});
  const MoveResult r = place("single", 0, 1, {8, 0});
  EXPECT_TRUE(r.undo_cleared);
  EXPECT_TRUE(state.undo_stack.empty());
}

TEST_F(PlacementMoveTest, RefusesAnEmptySlotAndAnAnchorThatDoesNotFit) {
  grid = sketch_board({"S........", ".........", ".........", ".........", ".........", ".........", ".........",
                       ".........", "........."});
  const auto before = draw_board(grid);
  EXPECT_FALSE(PlacementMove::apply(grid, state, 0, {4, 8}, 1));
  // The slots are 0 to 2, so 3 lies outside the tray and has to be refused like an empty slot.
  EXPECT_FALSE(PlacementMove::apply(grid, state, 3, {4, 8}, 1));
  put_piece(state, shapes, 0, "two_h");
  // The first anchor puts the piece on the stone. The second starts in the last column, so the
  // other half of the two-cell piece would lie off the board.
  EXPECT_FALSE(PlacementMove::apply(grid, state, 0, {0, 4}, 1));
  EXPECT_FALSE(PlacementMove::apply(grid, state, 0, {8, 4}, 1));
  // A refused move must leave no trace: neither the board nor the move count has changed after
  // four attempts.
  EXPECT_EQ(draw_board(grid), before);
  EXPECT_EQ(state.move_count, 0);
}

// One single of colour 0 placed on a board with ice. Each hit names the tile and whether that hit
// broke the ice, so whole ice gives false and cracked ice gives true. after is the board once
// finish() has run.
struct IceCase {
  const char* name;
  Sketch board;
  Vec2i local_anchor;
  std::vector<IceHitRecord> hits;
  size_t same_color_lines;
  Sketch after;
};

// The crossing case completes only row 0 with its piece in column 8; column 4 was full before the
// move and clears all the same. The ice at their crossing is hit once for each line, first
// cracking and then breaking, hence two records for one tile. In the last case the row stays
// incomplete, so there is no hit and the placed 0 remains.
const IceCase ICE_CASES[] = {
    {"whole ice on a cleared row cracks and stays",
     {"000I0000.", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
      "........."},
     {8, 0}, {{{3, 4}, false}}, 1,
     {"...C.....", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
      "........."}},
    {"cracked ice on a cleared row breaks and its row is no colour row",
     {"000C0000.", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
      "........."},
     {8, 0}, {{{3, 4}, true}}, 0,
     {".........", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
      "........."}},
    {"whole ice where a cleared row and column cross breaks in the move",
     {"1111I111.", "....1....", "....1....", "....1....", "....1....", "....1....", "....1....", "....1....",
      "....1...."},
     {8, 0}, {{{4, 4}, false}, {{4, 4}, true}}, 0,
     {".........", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
      "........."}},
    {"ice in a line that does not clear takes no hit",
     {"I11111...", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
      "........."},
     {8, 0}, {}, 0,
     {"I11111..0", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
      "........."}},
};

TEST_F(PlacementMoveTest, IceTakesAHitForEveryClearedLineThroughIt) {
  for (const IceCase& c : ICE_CASES) {
    SCOPED_TRACE(c.name);
    grid = sketch_board(c.board);
    state = RunState{};
    const MoveResult r = place("single", 0, 0, c.local_anchor);
    EXPECT_EQ(r.ice_hits, c.hits);
    EXPECT_EQ(r.same_color_lines.size(), c.same_color_lines);
    EXPECT_EQ(draw_board(grid), sketch_rows(c.after));
  }
}

TEST_F(PlacementMoveTest, AColourZeroRowWithCrackedIceIsASameColourRowOfColourZero) {
  grid = sketch_board({"000I0000.", ".........", ".........", ".........", ".........", ".........", ".........",
                       ".........", "........."});
  put_piece(state, shapes, 0, "single", 0, 0);
  // finish() is left out on purpose, since the colour goals checked below have to find the row
  // still on the board.
  const auto r = PlacementMove::apply(grid, state, 0, {8, 4}, 1);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->same_color_lines.size(), 1u);
  // The fields are row or column, the line's tile index and the colour. Colour 0 is a real colour
  // here and must not be taken for an empty cell.
  EXPECT_EQ(r->same_color_lines[0], (SameColorLine{true, 4, 0}));
  EXPECT_EQ(r->same_color_points, 60);
  // The colour goals read the same tiles while they are still on the board.
  state.color_goals = {{0, 1}};
  EXPECT_TRUE(state.check_color_goals_on_clear(grid, r->lines.rows, r->lines.cols));
}

TEST_F(PlacementMoveTest, TheFadeRunsOutwardFromTheFirstCellAndSparesStoneAndIce) {
  grid = sketch_board({".........", ".........", "3I333333.", ".........", ".........", ".........", ".........",
                       ".........", "........."});
  MoveResult r = place("single", 0, 5, {8, 2});
  EXPECT_EQ(r.fade_center, (Vec2i{8, 6}));
  // The list covers all nine cells of the row, ice included, ordered by distance from the placed
  // cell. The fade itself leaves the ice out and so has eight entries, while each entry keeps its
  // place in the full list: {2, 6} has 6, the ice would have 7 and {0, 6} has 8.
  ASSERT_EQ(r.fade_list.size(), 9u);
  EXPECT_EQ(r.fade_list.front(), (Vec2i{8, 6}));
  EXPECT_EQ(r.fade_list.back(), (Vec2i{0, 6}));
  // The ice at (1, 6) is passed over but still counts a place in the order.
  ASSERT_EQ(r.fade.size(), 8u);
  EXPECT_EQ(r.fade[0], (FadeCell{{8, 6}, 0, {5, 0}}));
  EXPECT_EQ(r.fade[6], (FadeCell{{2, 6}, 6, {3, 0}}));
  EXPECT_EQ(r.fade[7], (FadeCell{{0, 6}, 8, {3, 0}}));
  EXPECT_EQ(draw_board(grid), sketch_rows({".........", ".........", ".C.......", ".........", ".........",
                                           ".........", ".........", ".........", "........."}));
}

TEST_F(PlacementMoveTest, ACrossingCellIsListedTwiceAndFadesOnce) {
  grid = sketch_board(SCORING_CASES[6].board);
  MoveResult r = place("single", 0, 3, {4, 4});
  // Nine cells for the row and nine for the column make 18, with the shared centre at the front
  // twice. The fade drops the repeat, so 17 cells go.
  EXPECT_EQ(r.fade_list.size(), 18u);
  EXPECT_EQ(r.fade_list[0], (Vec2i{4, 8}));
  EXPECT_EQ(r.fade_list[1], (Vec2i{4, 8}));
  EXPECT_EQ(r.fade.size(), 17u);
  EXPECT_EQ(grid.filled_count(), 0);
}

TEST_F(PlacementMoveTest, TheComboCountsClearingMovesInARow) {
  struct Step {
    bool clears;
    int combo;
    int combo_points;
    bool report;
  };
  // At m = 1.5: no points for the first clear, then int(20 m), int(30 m), ...
  const Step steps[] = {
      {true, 1, 0, false},  {true, 2, 30, false}, {true, 3, 45, true},  {true, 4, 60, false},
      {true, 5, 75, false}, {true, 6, 90, false}, {false, 0, 0, false}, {true, 1, 0, false},
  };
  state.score_multiplier = 1.5;
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    // The previous step cleared the row, or left it unfinished, so each step needs the board drawn
    // again while the combo in state runs on. A piece at {4, 4} leaves the gap in the top row
    // open, which makes it the move without a clear.
    grid = sketch_board({"11111111.", ".........", ".........", ".........", ".........", ".........",
                         ".........", ".........", "........."});
    const MoveResult r = place("single", 0, 2, steps[i].clears ? Vec2i{8, 0} : Vec2i{4, 4});
    EXPECT_EQ(r.combo_count, steps[i].combo);
    EXPECT_EQ(state.combo_count, steps[i].combo);
    EXPECT_EQ(r.combo_points, steps[i].combo_points);
    // The report comes at a combo of exactly three; the fourth to sixth clears go on paying
    // without it.
    EXPECT_EQ(r.report_combo, steps[i].report);
  }
}

TEST_F(PlacementMoveTest, ACoinIsPaidAtEachNewThousand) {
  grid = sketch_board({"11111111.", ".........", ".........", ".........", ".........", ".........", ".........",
                       ".........", "........."});
  state.score = 990;
  // The move earns 2 for the cell and 20 for the row, taking 990 to 1012 and past the first
  // thousand. The milestone carries the number of the thousand, 1, while last_coin_milestone holds
  // the score it stands for, 1000.
  MoveResult r = place("single", 0, 2, {8, 0});
  EXPECT_EQ(r.score, 1012);
  EXPECT_EQ(r.coin_milestones, (std::vector<CoinMilestone>{{1, 20}}));
  EXPECT_EQ(r.coins_earned, 20);
  EXPECT_EQ(state.last_coin_milestone, 1000);

  r = place("single", 0, 2, {4, 4});
  EXPECT_TRUE(r.coin_milestones.empty());
  EXPECT_EQ(r.coins_earned, 0);
}

TEST_F(PlacementMoveTest, CoinMilestonesPayTheirTableAndOnlyOnce) {
  RunState run;
  run.last_coin_milestone = 1000;
  run.score = 3010;
  // One call pays for every thousand passed since the last one paid, here the second and the
  // third.
  EXPECT_EQ(run.check_coin_milestone(), (std::vector<CoinMilestone>{{2, 20}, {3, 30}}));
  EXPECT_EQ(run.last_coin_milestone, 3000);
  // An undo that lowers the score and a climb back pay nothing again.
  run.score = 2500;
  EXPECT_TRUE(run.check_coin_milestone().empty());
  EXPECT_EQ(run.last_coin_milestone, 3000);
  run.score = 3999;
  EXPECT_TRUE(run.check_coin_milestone().empty());

  // Paid in all after each milestone.
  const std::pair<int, int> totals[] = {{2, 40}, {6, 160}, {9, 280}, {12, 430}, {15, 610}, {16, 680}, {20, 960}};
  // A fresh run has paid nothing yet, so a single check at 2005 points returns milestones 1 and 2.
  // The totals show the rate rising: from the second to the sixth milestone 120 coins are added,
  // 30 each on average.
  for (auto [k, coins] : totals) {
    RunState fresh;
    fresh.score = k * 1000 + 5;
    int paid = 0;
    for (const CoinMilestone& m : fresh.check_coin_milestone()) paid += m.coins;
    EXPECT_EQ(paid, coins) << k;
  }
}

TEST_F(PlacementMoveTest, TheThirdPlacementOfATrayCallsForANewOne) {
  for (int slot = 0; slot < Tray::SLOTS; ++slot) put_piece(state, shapes, slot, "single", 0, slot);
  state.tray.block_rotations[2] = 3;
  const Vec2i anchors[] = {{0, 0}, {2, 0}, {4, 0}};
  for (int slot = 0; slot < Tray::SLOTS; ++slot) {
    auto r = PlacementMove::apply(grid, state, slot, BoardGrid::to_tile(anchors[slot]), 1);
    ASSERT_TRUE(r);
    PlacementMove::finish(grid, state, *r);
    EXPECT_FALSE(state.tray.has_piece(slot));
    EXPECT_EQ(r->new_tray_due, slot == 2) << slot;
    // The stack grows to 1 and 2 records and is emptied by the third placement, so no undo reaches
    // back past a finished tray.
    EXPECT_EQ(state.undo_stack.size(), slot == 2 ? 0u : static_cast<size_t>(slot + 1));
  }
  // An emptied slot keeps its rotation for the scoring and the undo.
  EXPECT_EQ(state.tray.block_rotations[2], 3);
  EXPECT_EQ(state.move_count, 3);

  // The deal that follows fills the tray again.
  const DealResult deal = PieceDeal::create_random_pieces(shapes, grid, state);
  EXPECT_TRUE(state.tray.has_piece(0) && state.tray.has_piece(1) && state.tray.has_piece(2));
  EXPECT_TRUE(deal.placeable[0] || deal.placeable[1] || deal.placeable[2]);
}

TEST_F(PlacementMoveTest, TheFirstMoveStartsTheClocks) {
  state.win_condition = WinCondition::timed_score;
  put_piece(state, shapes, 0, "single");
  auto r = PlacementMove::apply(grid, state, 0, {0, 4}, 1234);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->first_move);
  EXPECT_TRUE(r->countdown_started);
  EXPECT_TRUE(state.countdown_active);
  EXPECT_TRUE(r->lightning_started);
  EXPECT_EQ(state._lightning_start_ms, 1234);

  // The countdown is switched off by hand so that a second start would show. The second move must
  // neither switch it on again nor move the lightning start from 1234 to 9999.
  state.countdown_active = false;
  put_piece(state, shapes, 0, "single");
  r = PlacementMove::apply(grid, state, 0, {2, 4}, 9999);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->first_move);
  EXPECT_FALSE(state.countdown_active);
  EXPECT_EQ(state._lightning_start_ms, 1234);
}

TEST_F(PlacementMoveTest, TheMoveLimitFollowsTheLastAllowedMove) {
  // The limit is reached once the move count equals level_max_moves, so the second move is still
  // allowed and only then does the check turn true. It applies to a running game only, and a timed
  // level ignores it.
  state.level_max_moves = 2;
  MoveResult r = place("single", 0, 0, {0, 0});
  EXPECT_FALSE(state.move_limit_reached());
  r = place("single", 0, 0, {2, 0});
  EXPECT_TRUE(state.move_limit_reached());
  EXPECT_EQ(r.piece_placed_info().moves, 2);
  // A win already stopped play, so the limit does not end the level a second time.
  state.game_running = false;
  EXPECT_FALSE(state.move_limit_reached());
  state.game_running = true;
  state.win_condition = WinCondition::timed_score;
  EXPECT_FALSE(state.move_limit_reached());
}

TEST_F(PlacementMoveTest, TheMoveLeavesItsMeasuresAndBestScore) {
  grid = sketch_board({"11111111.", "2........", ".........", ".........", ".........", ".........", ".........",
                       ".........", "........."});
  state.best_score = 10;
  state._best_at_game_start = 7;
  state._reject_streak = 2;
  MoveResult r = place("single", 0, 2, {8, 0});
  // The ratio is taken after the placement and before the clear: eight cells of the row, the
  // placed one and the 2 below it make 10 of 81.
  EXPECT_DOUBLE_EQ(r.fill_ratio, 10.0 / 81.0);
  EXPECT_FALSE(r.perfect_clear);
  EXPECT_EQ(state._reject_streak, 0);
  EXPECT_TRUE(r.best_score_raised);
  // The move earns 22 points, which beats the best score of 10. The best score from the start of
  // the game stays at 7, so the two can be compared later.
  EXPECT_EQ(state.best_score, 22);
  EXPECT_EQ(r.best_at_game_start, 7);
  const PiecePlacedInfo info = r.piece_placed_info();
  EXPECT_EQ(info.slot, 0);
  EXPECT_EQ(info.cleared, 1);
  EXPECT_EQ(info.rows, 1);
  EXPECT_EQ(info.cols, 0);

  // Without the stray 2 the same move leaves the board empty, which is what makes a clear perfect.
  grid = sketch_board({"11111111.", ".........", ".........", ".........", ".........", ".........", ".........",
                       ".........", "........."});
  r = place("single", 0, 2, {8, 0});
  EXPECT_TRUE(r.perfect_clear);
  EXPECT_TRUE(state._last_move_perfect_clear);
}

}  // namespace
}  // namespace wobbin
