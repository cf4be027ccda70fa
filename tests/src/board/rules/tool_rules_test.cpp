// The tools' rules without a screen: the bomb's blast by cell kind, the quarter turn,
// undo's exact give-back with its penalty, and purchase prices.
#include "src/board/rules/tool_rules.h"

#include <gtest/gtest.h>

#include "src/board/board_sketch.h"
#include "src/board/rules/placement_move.h"
#include "src/board/rules/shapes.h"

namespace wobbin {
namespace {

using engine::Vec2i;
using testing_board::draw_board;
using testing_board::put_piece;
using testing_board::sketch_board;
using testing_board::sketch_rows;

// Holds one stone, one coloured block, one whole and one cracked ice cell, all in the first two
// rows. That is why a case spells out only these two rows after the blast.
const testing_board::Sketch kBlastBoard = {
    "S1I......",  //
    "C........",  //
    ".........",  //
    ".........",  //
    ".........",  //
    ".........",  //
    ".........",  //
    ".........",  //
    "........."};

struct BlastCase {
  const char* name;
  // Counted from the board's top-left corner; the test converts it to a tile.
  Vec2i local;
  // Kept apart from kind, since blast() also answers for a cell that is no target and then leaves
  // the board as it was.
  bool target;
  BlastKind kind;
  const char* first_row_after;
  const char* second_row_after;
};

// gtest prints the case by its name, not as raw bytes.
void PrintTo(const BlastCase& c, std::ostream* os) { *os << c.name; }

class BlastTest : public ::testing::TestWithParam<BlastCase> {};

TEST_P(BlastTest, TheBlastReachesOnlyItsCell) {
  const BlastCase& c = GetParam();
  BoardGrid grid = sketch_board(kBlastBoard);
  RunState state;
  // One record is put in beforehand, otherwise the empty stack checked below would prove nothing.
  state.undo_stack.push_back(UndoRecord{});
  const Vec2i cell = BoardGrid::to_tile(c.local);
  // Asked before the blast, which may empty the cell.
  EXPECT_EQ(ToolRules::is_bomb_target(grid, cell), c.target);
  const BlastResult r = ToolRules::blast(grid, state, cell);
  EXPECT_EQ(r.kind, c.kind);
  // Every blast empties the undo history, whatever it hit.
  EXPECT_TRUE(state.undo_stack.empty());
  const auto rows = draw_board(grid);
  EXPECT_EQ(rows[0], c.first_row_after);
  EXPECT_EQ(rows[1], c.second_row_after);
}

// The names become part of the test names, where gtest accepts only letters, digits and
// underscores, so a new case needs a unique name in that form.
INSTANTIATE_TEST_SUITE_P(
    Cells, BlastTest,
    ::testing::Values(BlastCase{"stone", {0, 0}, false, BlastKind::stone, "S1I......", "C........"},
                      BlastCase{"normal", {1, 0}, true, BlastKind::cleared, "S.I......", "C........"},
                      BlastCase{"whole_ice_cracks", {2, 0}, true, BlastKind::ice_cracked, "S1C......", "C........"},
                      BlastCase{"cracked_ice_breaks", {0, 1}, true, BlastKind::ice_broke, "S1I......", "........."},
                      BlastCase{"empty", {5, 5}, false, BlastKind::empty, "S1I......", "C........"},
                      BlastCase{"off_the_board", {9, 0}, false, BlastKind::outside, "S1I......", "C........"}),
    [](const ::testing::TestParamInfo<BlastCase>& info) { return std::string(info.param.name); });

TEST(ToolRulesTest, IceBombedTwiceBreaksAndTheCellTurnsNormal) {
  BoardGrid grid = sketch_board(kBlastBoard);
  RunState state;
  const Vec2i ice = BoardGrid::to_tile({2, 0});
  EXPECT_EQ(ToolRules::blast(grid, state, ice).kind, BlastKind::ice_cracked);
  // One crack leaves a durability of 1 and the ice in place, so it takes the second blast to break
  // it.
  EXPECT_EQ(grid.durability(ice), 1);
  const BlastResult second = ToolRules::blast(grid, state, ice);
  EXPECT_EQ(second.kind, BlastKind::ice_broke);
  EXPECT_TRUE(second.cleared_cell());
  // Broken ice counts as a cleared cell yet carries no atlas value, so a reader of atlas has to
  // check for it first.
  EXPECT_FALSE(second.atlas.has_value());
  // Tile and type are separate in the grid, so both are checked: the cell is empty and it is no
  // longer ice.
  EXPECT_EQ(grid.cell_type(ice), BoardGrid::CELL_NORMAL);
  EXPECT_FALSE(grid.is_filled(ice));
}

TEST(ToolRulesTest, TurnsStayWithinTheFourRotations) {
  Shapes shapes;
  RunState state;
  put_piece(state, shapes, 1, "l", 0, 3);
  // The calls build on each other, starting from rotation 0. The fourth +1 wraps 3 to 0, and the
  // second -1 wraps 0 to 3, where a plain remainder in C++ would give -1.
  const int sequence[] = {1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1};
  const int expected[] = {1, 2, 3, 0, 1, 0, 3, 2, 1, 0, 3};
  for (size_t i = 0; i < std::size(sequence); ++i) {
    EXPECT_TRUE(ToolRules::rotate(state.tray, 1, sequence[i]));
    EXPECT_EQ(state.tray.block_rotations[1], expected[i]) << i;
  }
  EXPECT_FALSE(ToolRules::rotate(state.tray, 0, 1));  // empty slot
  // Slots run from 0 to 2, so 3 is refused, as is a step of 2 on the next line.
  EXPECT_FALSE(ToolRules::rotate(state.tray, 3, 1));
  EXPECT_FALSE(ToolRules::rotate(state.tray, 1, 2));
  // The refused calls left the slot as the last accepted turn set it.
  EXPECT_EQ(state.tray.block_rotations[1], 3);
}

struct UndoCase {
  const char* name;
  const char* shape;
  int rotation;
  // Affects both the points and the penalty, which may round apart: at 1 + 233.33 / 1000 = 1.2333
  // the last case expects 6 points but a penalty of 7.
  double multiplier;
  int penalty;
  int placement_points;
};

// gtest finds this through argument-dependent lookup, so it has to stay in the namespace of
// UndoCase.
void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.name; }

class UndoTest : public ::testing::TestWithParam<UndoCase> {};

TEST_P(UndoTest, UndoGivesBackTheBoardAndTheSlotWithItsPenalty) {
  const UndoCase& c = GetParam();
  Shapes shapes;
  BoardGrid grid = sketch_board({"S........", "..I......", "...4.....", ".........", ".........", ".........",
                                 ".........", ".........", "........."});
  RunState state;
  state.game_running.begin_run();
  state.score = 100;
  state.score_multiplier = c.multiplier;
  put_piece(state, shapes, 0, "single", 0, 1);
  put_piece(state, shapes, 2, c.shape, c.rotation, 6);
  // Board and tray are recorded before the move, which fills cells and empties slot 2.
  const std::vector<std::string> board_before = draw_board(grid);
  const Tray tray_before = state.tray;

  auto move = PlacementMove::apply(grid, state, 2, BoardGrid::to_tile({4, 4}), 0);
  ASSERT_TRUE(move.has_value());
  PlacementMove::finish(grid, state, *move);
  // Once finish() has returned there is exactly one record to take back.
  ASSERT_EQ(state.undo_stack.size(), 1u);
  EXPECT_EQ(move->placement_points, c.placement_points);
  EXPECT_FALSE(state.tray.has_piece(2));

  auto undo = ToolRules::take_back(grid, state);
  ASSERT_TRUE(undo.has_value());
  EXPECT_EQ(undo->penalty, c.penalty);
  // The placement points are the whole gain, as no line is completed on this nearly empty board.
  // The last case ends at 100 + 6 - 7 = 99, one point below the start.
  EXPECT_EQ(state.score, 100 + c.placement_points - c.penalty);
  EXPECT_TRUE(state.undo_stack.empty());
  EXPECT_EQ(draw_board(grid), board_before);
  EXPECT_FALSE(undo->move_given_back);

  // take_back() deals with the board and the score; the slot is refilled by this separate call,
  // from the record it returned.
  ToolRules::restore_slot(state.tray, undo->record);
  EXPECT_EQ(*state.tray.block_pieces[2], *tray_before.block_pieces[2]);
  EXPECT_EQ(state.tray.block_rotations[2], tray_before.block_rotations[2]);
  EXPECT_EQ(state.tray.block_colors[2], tray_before.block_colors[2]);
  EXPECT_EQ(state.tray.block_shape_types[2], tray_before.block_shape_types[2]);
  EXPECT_EQ(state.tray.block_min_scores[2], tray_before.block_min_scores[2]);
  // The neighbouring slot was not part of the move and keeps its piece.
  EXPECT_TRUE(state.tray.has_piece(0));
}

INSTANTIATE_TEST_SUITE_P(
    Penalties, UndoTest,
    ::testing::Values(UndoCase{"plain_multiplier", "o", 0, 1.0, 8, 8},
                      UndoCase{"same_as_earned", "i", 0, 1.0 + (1000 / 3.0) / 1000, 10, 10},
                      UndoCase{"one_more_than_earned", "three", 1, 1.0 + (700 / 3.0) / 1000, 7, 6}),
    [](const ::testing::TestParamInfo<UndoCase>& info) { return std::string(info.param.name); });

TEST(ToolRulesTest, UndoNeverTakesTheScoreBelowZeroAndGivesBackALimitedMove) {
  Shapes shapes;
  BoardGrid grid;
  RunState state;
  state.game_running.begin_run();
  state.game_mode = GameMode::level;
  state.win_condition = WinCondition::target_score;
  state.level_max_moves = 10;
  put_piece(state, shapes, 0, "o", 0, 2);
  put_piece(state, shapes, 1, "single", 0, 2);
  put_piece(state, shapes, 2, "single", 0, 3);
  auto move = PlacementMove::apply(grid, state, 0, BoardGrid::to_tile({0, 0}), 0);
  ASSERT_TRUE(move);
  PlacementMove::finish(grid, state, *move);
  EXPECT_EQ(state.move_count, 1);
  // Set below what the undo takes: an "o" costs 8 at multiplier 1.0, so a plain subtraction would
  // end at -5.
  state.score = 3;
  auto undo = ToolRules::take_back(grid, state);
  ASSERT_TRUE(undo);
  EXPECT_EQ(state.score, 0);
  EXPECT_EQ(state.move_count, 0);
  EXPECT_TRUE(undo->move_given_back);
  // The only record is used up, so a second undo returns an empty value.
  EXPECT_FALSE(ToolRules::take_back(grid, state).has_value());

  // A timed level keeps its move count.
  state.win_condition = WinCondition::timed_score;
  move = PlacementMove::apply(grid, state, 1, BoardGrid::to_tile({5, 5}), 0);
  ASSERT_TRUE(move);
  PlacementMove::finish(grid, state, *move);
  undo = ToolRules::take_back(grid, state);
  ASSERT_TRUE(undo);
  // The limit of 10 moves is still set, so it is the win condition that decides whether a move
  // comes back. The first undo had brought the count to 0, and this move's 1 stays.
  EXPECT_EQ(state.move_count, 1);
  EXPECT_FALSE(undo->move_given_back);
}

// A quantity from 1 to 5 is priced as unit price times quantity: 5 bombs at 100 are 500, 5 of
// "left" at 50 are 250. For 0, 6 or -1 there is no total, which differs from a total of 0.
TEST(ToolRulesTest, PurchaseTotals) {
  struct Case {
    const char* tool;
    int qty;
    std::optional<int64_t> total;
  };
  const Case cases[] = {{"bomb", 5, 500}, {"left", 5, 250}, {"right", 1, 50}, {"undo", 3, 300},
                        {"bomb", 0, std::nullopt}, {"bomb", 6, std::nullopt}, {"undo", -1, std::nullopt},
                        {"hammer", 1, std::nullopt}};
  for (const Case& c : cases) {
    const auto tool = parse_tool(c.tool);
    // An unknown tool name already fails in parse_tool(), so it is mapped to the same empty result
    // as a refused quantity.
    EXPECT_EQ(tool ? ToolRules::purchase_total(*tool, c.qty) : std::nullopt, c.total) << c.tool << " " << c.qty;
  }
}

}  // namespace
}  // namespace wobbin
