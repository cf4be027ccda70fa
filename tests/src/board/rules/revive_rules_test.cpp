// The revive's rules without a screen: which cells open, the piece forced into a tray
// that fits nowhere, and what a level run gets back.
#include "src/board/rules/revive_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "src/board/board_sketch.h"
#include "engine/core/random.h"

namespace wobbin {
namespace {

using engine::Vec2i;
using testing_board::put_piece;
using testing_board::sketch_board;

// Tells whether the cells form one group joined along their sides; diagonal neighbours do not
// count. It starts from the first cell and gathers neighbours until none are left, then compares
// the sizes. An empty list counts as connected, and a repeated cell makes the answer false,
// because it is gathered only once.
bool connected(const std::vector<Vec2i>& cells) {
  if (cells.empty()) return true;
  std::vector<Vec2i> reached{cells.front()};
  // The loop goes by index because reached grows inside it: push_back() may move the elements,
  // which would break an iterator, and the new cells still have to be visited.
  for (size_t i = 0; i < reached.size(); ++i) {
    for (Vec2i c : cells) {
      const Vec2i d = c - reached[i];
      if (std::abs(d.x) + std::abs(d.y) == 1 && std::find(reached.begin(), reached.end(), c) == reached.end()) {
        reached.push_back(c);
      }
    }
  }
  return reached.size() == cells.size();
}

TEST(ReviveRulesTest, OpensThreeConnectedNormalFilledCells) {
  // The board offers groups of three or more beside many traps: lone cells such as the 2s, and
  // stones, whole ice and cracked ice next to normal cells. A pick that ignored connection or cell
  // kind would soon show up.
  const BoardGrid grid = sketch_board({"SIC11....", "1.1.1.1.1", "111111111", "S.S.S.S.S", "I1I1I1I1I", ".........",
                                       "2...2...2", ".........", "333......"});
  // The pick is random, so fifty fixed seeds cover many outcomes and still repeat exactly; the
  // seed is printed with a failure.
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    engine::rng().seed(seed);
    const auto cells = ReviveRules::pick_cells(grid, ReviveRules::REVIVE_CELLS_TO_OPEN);
    ASSERT_EQ(cells.size(), 3u) << seed;
    EXPECT_TRUE(connected(cells)) << seed;
    for (Vec2i c : cells) EXPECT_TRUE(ReviveRules::is_normal_filled(grid, c)) << seed << " " << c.x << "," << c.y;
  }
}

TEST(ReviveRulesTest, WithoutAConnectedGroupTheFirstShuffledCellsOpen) {
  struct Case {
    const char* name;
    testing_board::Sketch board;
    size_t expected;
  };
  // Where no three normal cells touch, connection is given up but the kind of cell is not. Three
  // separate cells are all opened, two give only two although three were asked for, and a board of
  // stones and ice gives an empty list.
  const Case cases[] = {
      {"three_apart", {"1...1...1", "SSSSSSSSS", "IIIIIIIII", ".........", ".........", ".........", ".........",
                       ".........", "........."},
       3},
      {"two_only", {"1.......1", "S........", "I........", ".........", ".........", ".........", ".........",
                    ".........", "........."},
       2},
      {"none", {"SSS......", "III......", "CCC......", ".........", ".........", ".........", ".........",
                ".........", "........."},
       0},
  };
  for (const Case& c : cases) {
    engine::rng().seed(3);
    const BoardGrid grid = sketch_board(c.board);
    const auto cells = ReviveRules::pick_cells(grid, 3);
    EXPECT_EQ(cells.size(), c.expected) << c.name;
    for (Vec2i cell : cells) EXPECT_TRUE(ReviveRules::is_normal_filled(grid, cell)) << c.name;
  }
}

// Every cell filled but a 2×2 hole: nothing of a typical tray fits.
testing_board::Sketch holed_board() {
  return {"000000000", "000000000", "000000000", "000..0000", "000..0000",
          "000000000", "000000000", "000000000", "000000000"};
}

TEST(ReviveRulesTest, AStuckTrayGetsTheLargestShapeThatFitsInSlotZero) {
  Shapes shapes;
  const BoardGrid grid = sketch_board(holed_board());
  RunState state;
  put_piece(state, shapes, 0, "three", 0, 1);
  put_piece(state, shapes, 1, "cross", 0, 2);
  engine::rng().seed(11);
  const auto forced = ReviveRules::ensure_one_placeable(shapes, grid, state);
  ASSERT_TRUE(forced.has_value());
  // "o" is the only four-cell shape that fills the square hole.
  EXPECT_EQ(*forced, "o");
  // The forced piece replaces the one in slot 0, so the tray has a move again, while the cross in
  // slot 1 stays although it still does not fit.
  EXPECT_TRUE(state.tray.at_least_one_placeable(grid));
  EXPECT_TRUE(state.tray.can_block_be_placed(grid, 0));
  EXPECT_EQ(state.tray.block_min_scores[0], 200);
  ASSERT_TRUE(state.tray.block_colors[0].has_value());
  // The colour is drawn at random, so only its range of 0 to 8 can be checked.
  EXPECT_GE(state.tray.block_colors[0]->x, 0);
  EXPECT_LE(state.tray.block_colors[0]->x, 8);
  EXPECT_TRUE(state.tray.has_piece(1));

  // A tray that already fits is left alone.
  EXPECT_FALSE(ReviveRules::ensure_one_placeable(shapes, grid, state).has_value());
}

TEST(ReviveRulesTest, ALevelsAllowedShapesLimitTheForcedPieceButSingleAlwaysComes) {
  Shapes shapes;
  const BoardGrid grid = sketch_board(holed_board());
  RunState state;
  state.game_mode = GameMode::level;
  state.level_allowed_shapes = {"cross", "big_cross"};
  put_piece(state, shapes, 0, "cross", 0, 1);
  engine::rng().seed(5);
  // Neither allowed shape fits a hole of two by two, and "o" would fit but is not on the level's
  // list. The single is offered although the list does not name it, so the player is not left
  // without a move.
  EXPECT_EQ(ReviveRules::ensure_one_placeable(shapes, grid, state), std::optional<std::string>("single"));

  // An endless run takes from the whole level table, even shapes its deal never offers.
  RunState endless;
  put_piece(endless, shapes, 0, "cross", 0, 1);
  // The hole has five cells: columns 3 and 5 in one row and columns 3 to 5 in the row below.
  // Smaller shapes such as the single fit there too, so getting "u" also shows that the largest
  // fitting shape wins.
  const BoardGrid u_hole = sketch_board({"000000000", "000000000", "000000000", "000.0.000", "000...000",
                                         "000000000", "000000000", "000000000", "000000000"});
  EXPECT_EQ(ReviveRules::ensure_one_placeable(shapes, u_hole, endless), std::optional<std::string>("u"));
}

TEST(ReviveRulesTest, LevelBonuses) {
  struct Case {
    const char* name;
    std::string mode;
    std::string win_condition;
    std::string kind;
    int max_moves;
    double time_left;
    int expected_moves;
    double expected_time;
    bool countdown;
  };
  // A timed level that ran out gets 10 seconds, while one that got stuck keeps its 23.5; the
  // countdown runs again in both. A move limit grows by 5, from 20 to 25 or from 12 to 17. A limit
  // of 0 means unlimited and must stay 0, since adding 5 would turn it into a real limit.
  const Case cases[] = {
      {"timed_out_of_time", "level", "timed_score", "time", 0, 0.0, 0, 10.0, true},
      {"timed_stuck", "level", "timed_score", "moves", 0, 23.5, 0, 23.5, true},
      {"moves_ran_out", "level", "target_score", "moves", 20, 0.0, 25, 0.0, false},
      {"stuck_with_a_move_limit", "level", "target_score", "moves", 12, 0.0, 17, 0.0, false},
      {"no_move_limit_stays_unlimited", "level", "target_score", "moves", 0, 0.0, 0, 0.0, false},
      {"endless_gets_nothing", "endless", "target_score", "moves", 0, 0.0, 0, 0.0, false},
  };
  for (const Case& c : cases) {
    RunState state;
    // Both parsers return an optional that is dereferenced unchecked, so the strings in the table
    // have to be names they know.
    state.game_mode = *parse_game_mode(c.mode);
    state.win_condition = *parse_win_condition(c.win_condition);
    state._revive_bonus_kind = c.kind;
    state.level_max_moves = c.max_moves;
    state.time_remaining = c.time_left;
    // Level runs start out marked complete so that the check below can see the bonus take the mark
    // away and let play go on.
    state.level_complete = c.mode == "level";
    ReviveRules::apply_level_bonus(state);
    EXPECT_EQ(state.level_max_moves, c.expected_moves) << c.name;
    EXPECT_DOUBLE_EQ(state.time_remaining, c.expected_time) << c.name;
    EXPECT_EQ(state.countdown_active, c.countdown) << c.name;
    if (c.mode == "level") {
      EXPECT_FALSE(state.level_complete) << c.name;
    }
  }
}

}  // namespace
}  // namespace wobbin
