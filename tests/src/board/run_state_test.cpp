/*
 * Exercises the life of a run: start_level() or start_endless() sets the rules, new_game() then
 * resets the play values and prepares the board, and colour goals are counted as lines clear.
 * Where a test needs both steps they come in that order, and several tests reuse one grid and one
 * state for run after run, so that leftovers would show. Records come from the built-in catalogue,
 * from fields set in code and from JSON with faulty or missing entries. Their cells are counted
 * from the board's corner, whereas most grid calls take tiles whose y is 4 higher.
 */
#include "src/board/run_state.h"

#include <gtest/gtest.h>

#include "src/board/board_sketch.h"
#include "src/board/rules/piece_deal.h"
#include "src/levels/level_data.h"

namespace wobbin {
namespace {

using engine::Vec2i;
using nlohmann::json;
using testing_board::draw_board;
using testing_board::sketch_rows;

class RunStateTest : public ::testing::Test {
 protected:
  // Walks the whole type table, so normal cells can be counted too: 81 on a board without stones
  // or ice.
  int count_type(int type) const {
    int n = 0;
    for (const auto& row : grid.cell_types()) {
      for (int t : row) n += t == type;
    }
    return n;
  }

  Shapes shapes;
  // Shared by the runs within one test; gtest builds a new fixture for the next test.
  BoardGrid grid;
  RunState state;
};

TEST_F(RunStateTest, EveryCatalogueLevelLaysItsStonesAndIce) {
  // Grid and state are not renewed between levels, so the counts also show that the former level's
  // cells are gone.
  for (const LevelRecord& level : LevelData::get_all_levels()) {
    SCOPED_TRACE(level.level_number);
    state.start_level(grid, level);
    state.new_game(grid);
    // Equal counts mean that no listed cell is lost. A cell repeated in a record, or listed as
    // both stone and ice, would make a count fall short.
    EXPECT_EQ(count_type(BoardGrid::CELL_STONE), static_cast<int>(level.stone_cells.size()));
    EXPECT_EQ(count_type(BoardGrid::CELL_ICE), static_cast<int>(level.ice_cells.size()));
    EXPECT_EQ(grid.filled_count(), static_cast<int>(level.stone_cells.size() + level.ice_cells.size()));
    for (Vec2i local : level.stone_cells) {
      EXPECT_EQ(grid.tile_at(BoardGrid::to_tile(local))->source, BoardGrid::stone_tile_id);
    }
    for (Vec2i local : level.ice_cells) {
      EXPECT_EQ(grid.tile_at(BoardGrid::to_tile(local))->source, BoardGrid::ice_tile_id);
      // ice_durability() is indexed by row, then column, in board coordinates, unlike tile_at(),
      // which takes a tile.
      EXPECT_EQ(grid.ice_durability()[local.y][local.x], BoardGrid::ICE_MAX_DURABILITY);
    }
  }
}

TEST_F(RunStateTest, LevelsWithStonesAndIceOnTheBoard) {
  state.start_level(grid, *LevelData::get_level(35));
  state.new_game(grid);
  EXPECT_EQ(draw_board(grid), sketch_rows({
                                  ".........",
                                  ".S.....S.",
                                  ".........",
                                  "....I....",
                                  "...ISI...",
                                  "....I....",
                                  ".........",
                                  ".S.....S.",
                                  ".........",
                              }));
  state.start_level(grid, *LevelData::get_level(10));
  state.new_game(grid);
  EXPECT_EQ(grid.cell_type({4, 5}), BoardGrid::CELL_STONE);  // "4,1"
  EXPECT_EQ(grid.cell_type({1, 8}), BoardGrid::CELL_STONE);  // "1,4"
  EXPECT_EQ(grid.filled_count(), 4);
}

TEST_F(RunStateTest, LevelFieldsFromARealRecord) {
  const LevelRecord level = *LevelData::get_level(10);
  state.start_level(grid, level);
  EXPECT_EQ(state.game_mode, GameMode::level);
  EXPECT_TRUE(state.is_level());
  EXPECT_EQ(state.current_level_data, level);
  EXPECT_EQ(state.level_target_score, 290);
  EXPECT_EQ(state.level_max_min_score, LevelData::MAX_MIN_SCORE);
  EXPECT_EQ(state.win_condition, WinCondition::timed_score);
  EXPECT_DOUBLE_EQ(state.time_limit_seconds, 100.0);
  EXPECT_DOUBLE_EQ(state.time_remaining, 100.0);
  // Setting up a timed level fills the clock with 100 seconds but does not start it; new_game()
  // below does.
  EXPECT_FALSE(state.countdown_active);
  EXPECT_EQ(state.level_allowed_colors, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(state.level_allowed_shapes, level.allowed_shapes);
  // For this timed level 0 stands for no move limit.
  EXPECT_EQ(state.level_max_moves, 0);
  EXPECT_EQ(state.level_number_text(), "مرحله 10");
  EXPECT_EQ(state.target_label_text(), "هدف: 290  (زمان\u200Cدار)");

  state.new_game(grid);
  EXPECT_TRUE(state.game_running);
  EXPECT_TRUE(state.countdown_active);

  // Follows a timed run on the same state, so the countdown and the timed mark must be actively
  // switched off.
  const LevelRecord moves = *LevelData::get_level(1);
  state.start_level(grid, moves);
  state.new_game(grid);
  EXPECT_EQ(state.level_max_moves, 26);
  EXPECT_FALSE(state.countdown_active);
  EXPECT_EQ(state.target_label_text(), "هدف: 160");
}

TEST_F(RunStateTest, MalformedAndOffBoardCellsOfARecordAreSkipped) {
  // Of the stones only "2,3" and the array [1, 1] are usable; the others lack a number or the
  // comma, or lie outside 0 to 8. For ice, the space in "3, 3" is accepted, and [8.6, 8.2] is cut
  // to (8, 8); rounding would give (9, 8), which is off the board.
  const auto record = LevelRecord::from_json(json{
      {"level_number", 7},
      {"target_score", 40},
      {"stone_cells", {"4,a", ",4", "4,", "a,4", "2,3", json::array({1, 1}), "9,0", "0,-1", "4 4"}},
      {"ice_cells", {"3, 3", "3,x", "3,3,3", json::array({8.6, 8.2}), "8,9"}},
  });
  ASSERT_TRUE(record);
  state.start_level(grid, *record);
  state.new_game(grid);
  EXPECT_EQ(draw_board(grid), sketch_rows({
                                  ".........",
                                  ".S.......",
                                  ".........",
                                  "..SI.....",
                                  ".........",
                                  ".........",
                                  ".........",
                                  ".........",
                                  "........I",
                              }));
  EXPECT_EQ(state.level_target_score, 40);
}

TEST_F(RunStateTest, TargetAndTimeDefaultsOfASparseRecord) {
  struct Case {
    json dict;
    int target;
    double time_limit;
    std::string label;
  };
  // max_score wins over target_score by being present, not by its size: 50 and 0 end at 0. With
  // neither, the target is 0. The time limit falls back to 60 seconds even for a level that is not
  // timed. The colour case still stores 90, although its label names coloured rows instead of a
  // number.
  const Case cases[] = {
      {{{"target_score", 50}, {"max_score", 0}}, 0, 60.0, "هدف: 0"},
      {{{"target_score", 50}}, 50, 60.0, "هدف: 50"},
      {{{"level_number", 3}}, 0, 60.0, "هدف: 0"},
      {{{"win_condition", "timed_score"}, {"max_score", 90}}, 90, 60.0, "هدف: 90  (زمان\u200Cدار)"},
      {{{"win_condition", "color_rows"}, {"max_score", 90}}, 90, 60.0, "هدف: ردیف رنگی"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dict.dump());
    state.start_level(grid, *LevelRecord::from_json(c.dict));
    EXPECT_EQ(state.level_target_score, c.target);
    EXPECT_DOUBLE_EQ(state.time_limit_seconds, c.time_limit);
    EXPECT_EQ(state.target_label_text(), c.label);
    EXPECT_EQ(state.level_max_min_score, 1000);
  }
}

TEST_F(RunStateTest, RestartLaysTheIceAgain) {
  LevelRecord level;
  level.level_number = 2;
  level.stone_cells = {{0, 0}};
  // (0, 0) is listed as a stone too; the stone wins and the cell has no ice durability.
  level.ice_cells = {{4, 4}, {5, 5}, {0, 0}};
  state.start_level(grid, level);
  state.new_game(grid);
  EXPECT_EQ(grid.cell_type({0, 4}), BoardGrid::CELL_STONE);
  EXPECT_EQ(grid.durability({0, 4}), 0);
  // Cracks one ice cell, breaks and removes the other, and adds a block, so the restart has three
  // different changes to undo.
  grid.damage_ice({4, 8});
  grid.damage_ice({5, 9});
  grid.damage_ice({5, 9});
  grid.erase_tile({5, 9});
  grid.set_tile({2, 6}, BoardGrid::block_tile({3, 0}));

  state.start_level(grid, level);
  state.new_game(grid);
  EXPECT_EQ(draw_board(grid), sketch_rows({
                                  "S........",
                                  ".........",
                                  ".........",
                                  ".........",
                                  "....I....",
                                  ".....I...",
                                  ".........",
                                  ".........",
                                  ".........",
                              }));
  EXPECT_EQ(grid.durability({5, 9}), BoardGrid::ICE_MAX_DURABILITY);
}

TEST_F(RunStateTest, AnEndlessRunAfterALevelHasNoStonesOrIce) {
  state.start_level(grid, *LevelData::get_level(43));
  state.new_game(grid);
  // Fatal, because with an empty level board the checks after it would pass without showing
  // anything.
  ASSERT_GT(grid.filled_count(), 0);
  state.start_endless(grid);
  state.new_game(grid);
  EXPECT_EQ(grid.filled_count(), 0);
  // All 9 by 9 cells must be normal again; removing the tiles alone would leave stone and ice
  // types behind.
  EXPECT_EQ(count_type(BoardGrid::CELL_NORMAL), 81);
  EXPECT_EQ(state.game_mode, GameMode::endless);
  EXPECT_FALSE(state.current_level_data);
  EXPECT_EQ(state.level_target_score, 0);
  // Endless play still carries a cap, the same 1000 that a level record without one gets.
  EXPECT_EQ(state.level_max_min_score, 1000);
  EXPECT_EQ(state.level_max_moves, 0);
  EXPECT_EQ(state.win_condition, WinCondition::target_score);
  EXPECT_TRUE(state.level_allowed_shapes.empty());
  EXPECT_TRUE(state.level_allowed_colors.empty());
  EXPECT_FALSE(state.countdown_active);
}

TEST_F(RunStateTest, NewGameStartsFromZeroWithNoToolArmed) {
  // Leftover values make a reset visible, where untouched defaults would pass unnoticed.
  // best_score is the one that must survive, and it is also copied to _best_at_game_start.
  state.best_score = 777;
  state.score = 1234;
  state.move_count = 9;
  state.combo_count = 3;
  state.last_coin_milestone = 1000;
  state.score_multiplier = 2.5;
  state.pending_rotation = -1;
  state.pending_bomb = true;
  state._tools_used_this_game = true;
  state._revive_used = true;
  state._revive_bonus_kind = "time";
  state._lightning_start_ms = 55;
  state._reject_streak = 2;
  state.undo_stack.push_back({});
  state.recent_shapes = {"o", "t"};
  state.level_complete = false;
  testing_board::put_piece(state, shapes, 1, "t", 2, 4);
  grid.set_tile({3, 7}, BoardGrid::block_tile({1, 0}));

  state.new_game(grid);
  EXPECT_EQ(state.score, 0);
  EXPECT_EQ(state.move_count, 0);
  EXPECT_EQ(state.combo_count, 0);
  EXPECT_EQ(state.last_coin_milestone, 0);
  EXPECT_DOUBLE_EQ(state.score_multiplier, 1.0);
  EXPECT_EQ(state.pending_rotation, 0);
  EXPECT_FALSE(state.pending_bomb);
  EXPECT_FALSE(state._tools_used_this_game);
  EXPECT_FALSE(state._revive_used);
  EXPECT_TRUE(state._revive_bonus_kind.empty());
  EXPECT_EQ(state._lightning_start_ms, 0);
  EXPECT_EQ(state._reject_streak, 0);
  EXPECT_TRUE(state.undo_stack.empty());
  EXPECT_TRUE(state.recent_shapes.empty());
  EXPECT_EQ(state._best_at_game_start, 777);
  EXPECT_EQ(state.best_score, 777);
  EXPECT_TRUE(state.game_running);
  EXPECT_TRUE(state.tray.all_empty());
  EXPECT_EQ(state.tray.block_rotations, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(state.tray.block_min_scores, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(grid.filled_count(), 0);

  // The deal that follows fills the tray on the cleared board.
  PieceDeal::create_random_pieces(shapes, grid, state);
  EXPECT_FALSE(state.tray.all_empty());
  EXPECT_EQ(state.recent_shapes.size(), 3u);
}

TEST_F(RunStateTest, ColourGoalsCountSameColourLinesOfGoalColours) {
  // The keys are colour numbers written as text and become ints; the values are the lines needed.
  const auto record = LevelRecord::from_json(json{
      {"win_condition", "color_rows"},
      {"color_goals", {{"2", 2}, {"5", 1}}},
  });
  state.start_level(grid, *record);
  state.new_game(grid);
  EXPECT_EQ(state.color_progress, (std::map<int, int>{{2, 0}, {5, 0}}));
  // The board is replaced after new_game(), which clears the tiles it finds.
  grid = testing_board::sketch_board({"222222222", "333333333", "555555555", "2........", "2........",
                                      "2........", "2........", "2........", "2........"});
  // Row 4 (colour 2) counts; row 5 is no goal colour; column 0 is no colour line.
  EXPECT_FALSE(state.check_color_goals_on_clear(grid, {4, 5}, {}));
  EXPECT_EQ(state.color_progress, (std::map<int, int>{{2, 1}, {5, 0}}));
  EXPECT_FALSE(state.check_color_goals_on_clear(grid, {}, {0}));
  EXPECT_EQ(state.color_progress, (std::map<int, int>{{2, 1}, {5, 0}}));
  // Row 4 is still on the grid, so passing it again counts as a second line of colour 2. Row 6
  // adds the line of colour 5; now both goals are met and the call returns true.
  EXPECT_TRUE(state.check_color_goals_on_clear(grid, {4, 6}, {}));
  EXPECT_EQ(state.color_progress, (std::map<int, int>{{2, 2}, {5, 1}}));

  state.new_game(grid);
  EXPECT_EQ(state.color_progress, (std::map<int, int>{{2, 0}, {5, 0}}));
  RunState no_goals;
  // Without goals the answer is false even for a row of one colour, so this check cannot complete
  // a run that has none.
  EXPECT_FALSE(no_goals.check_color_goals_on_clear(grid, {4}, {}));
}

// The objective label walks color_goals: the run keeps the record's order.
TEST_F(RunStateTest, ColourGoalsKeepTheRecordsOrder) {
  // Read from text because nlohmann::json sorts object keys by default: built as a json value, the
  // goals would already come in as 1, 3, 6.
  const auto record = LevelRecord::from_text(R"({"win_condition":"color_rows","color_goals":{"6":1,"1":2,"3":1}})");
  ASSERT_TRUE(record);
  state.start_level(grid, *record);
  std::vector<int> colours;
  for (const auto& [colour, needed] : state.color_goals) colours.push_back(colour);
  EXPECT_EQ(colours, (std::vector<int>{6, 1, 3}));
}

}  // namespace
}  // namespace wobbin
