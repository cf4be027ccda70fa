/*
 * Exercises the board's cell rules: laying stone and ice, cracking ice, finding full lines,
 * testing fits, measuring fill and answering the tutorial's queries. Many tests draw a 9 by 9
 * board as text, build a BoardGrid from it with sketch_board and compare what its queries return.
 * Two coordinate systems meet throughout: board-local cells, with rows 0 to 8, and tiles, with
 * rows 4 to 12. A tile row is the local row plus 4, while columns are the same in both.
 */
#include "src/board/rules/board_grid.h"

#include <gtest/gtest.h>

#include "src/board/board_sketch.h"

namespace wobbin {
namespace {

using engine::Vec2i;
using nlohmann::json;
using testing_board::draw_board;
using testing_board::sketch_board;
using testing_board::sketch_rows;

// Cells are offsets from the anchor, x to the right and y downward, so THREE_V dropped at tile (8,
// 10) covers rows 10, 11 and 12.
const ShapeCells SINGLE = {{0, 0}};
const ShapeCells TWO_H = {{0, 0}, {1, 0}};
const ShapeCells THREE_V = {{0, 0}, {0, 1}, {0, 2}};

// A cell on the board must appear on the tile four rows further down, so (4, 4) lands on (4, 8). A
// cell off the board, such as (9, 0) or (0, -1), is dropped and leaves the grid unfilled.
TEST(BoardGridTest, CellLayoutPutsBoardLocalCellsOnTheirTiles) {
  struct Case {
    Vec2i local;
    bool laid;
    Vec2i tile;
  };
  const Case cases[] = {
      {{4, 4}, true, {4, 8}},  {{0, 0}, true, {0, 4}},  {{8, 8}, true, {8, 12}},
      {{9, 0}, false, {}},     {{0, -1}, false, {}},    {{-1, 3}, false, {}},
      {{3, 9}, false, {}},
  };
  for (const Case& c : cases) {
    BoardGrid grid;
    grid.init_cell_types({c.local});
    EXPECT_EQ(grid.filled_count(), c.laid ? 1 : 0) << c.local.x << "," << c.local.y;
    if (!c.laid) continue;
    EXPECT_EQ(grid.cell_type(c.tile), BoardGrid::CELL_STONE);
    EXPECT_EQ(grid.tile_at(c.tile), (Tile{BoardGrid::stone_tile_id, {0, 0}}));
    EXPECT_EQ(grid.cell_types()[c.local.y][c.local.x], BoardGrid::CELL_STONE);
  }
}

TEST(BoardGridTest, IceIsLaidWholeAndACellInBothListsIsStone) {
  BoardGrid grid;
  grid.init_cell_types({{2, 2}}, {{2, 2}, {5, 1}});
  EXPECT_EQ(grid.cell_type({2, 6}), BoardGrid::CELL_STONE);
  // Stone that wins over ice must keep none of the ice's durability.
  EXPECT_EQ(grid.durability({2, 6}), 0);
  EXPECT_EQ(grid.tile_at({2, 6})->source, BoardGrid::stone_tile_id);
  EXPECT_EQ(grid.cell_type({5, 5}), BoardGrid::CELL_ICE);
  EXPECT_EQ(grid.durability({5, 5}), BoardGrid::ICE_MAX_DURABILITY);
  EXPECT_EQ(grid.tile_at({5, 5})->source, BoardGrid::ice_tile_id);
}

// Two forms are read: text of two whole numbers split by a comma, with spaces and a sign allowed,
// and an array of two numbers, whose fractions are cut toward zero, so 2.7 gives 2 and -0.5 gives
// 0. The board's range is not checked here: "-1,2" still yields a cell.
TEST(BoardGridTest, CellPositionsParseStrictly) {
  struct Case {
    json pos;
    std::optional<Vec2i> cell;
  };
  const Case cases[] = {
      {"4,4", Vec2i{4, 4}},
      {" 4 , 7 ", Vec2i{4, 7}},
      {"+3,2", Vec2i{3, 2}},
      {"-1,2", Vec2i{-1, 2}},
      {json::array({2, 3}), Vec2i{2, 3}},
      {json::array({2.7, 3.9}), Vec2i{2, 3}},
      {json::array({-0.5, 1.2}), Vec2i{0, 1}},
      // Anything that is not two whole integers is no cell, never column or row 0.
      {"4,a", std::nullopt},
      {",4", std::nullopt},
      {"4,", std::nullopt},
      {"4", std::nullopt},
      {"1,2,3", std::nullopt},
      {"4.5,3", std::nullopt},
      {"4;4", std::nullopt},
      {"", std::nullopt},
      {json::array({1}), std::nullopt},
      {json::array({"1", 2}), std::nullopt},
      {5, std::nullopt},
      {true, std::nullopt},
      {json(nullptr), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(BoardGrid::parse_cell_pos(c.pos), c.cell) << c.pos.dump();
}

TEST(BoardGridTest, IceCracksOnTheFirstHitAndBreaksOnTheSecond) {
  BoardGrid grid;
  grid.init_cell_types({{0, 0}}, {{3, 3}});
  const Vec2i ice{3, 7};
  EXPECT_EQ(grid.damage_ice(ice), IceHit::cracked);
  EXPECT_EQ(grid.tile_at(ice)->source, BoardGrid::ice_broken_tile_id);
  EXPECT_EQ(grid.cell_type(ice), BoardGrid::CELL_ICE);
  EXPECT_EQ(grid.durability(ice), 1);
  EXPECT_EQ(grid.damage_ice(ice), IceHit::broke);
  EXPECT_EQ(grid.cell_type(ice), BoardGrid::CELL_NORMAL);
  // The caller erases the tile of broken ice.
  EXPECT_TRUE(grid.is_filled(ice));
  // The second hit already made the cell normal, so a third finds no ice even though the broken
  // tile still stands there.
  EXPECT_EQ(grid.damage_ice(ice), IceHit::not_ice);
  // Stone ignores hits. The next call passes the ice's board-local cell, but damage_ice takes
  // tiles, and tile (3, 3) lies one row above the board.
  EXPECT_EQ(grid.damage_ice({0, 4}), IceHit::not_ice);
  EXPECT_EQ(grid.damage_ice({3, 3}), IceHit::not_ice);
}

TEST(BoardGridTest, ClearBoardKeepsStoneAndIce) {
  BoardGrid grid = sketch_board({
      "S12......",
      "..C......",
      "...I.....",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      "........8",
  });
  // Cracked ice must come back as C, not I: clearing neither repairs nor damages it.
  grid.clear_board();
  EXPECT_EQ(draw_board(grid), sketch_rows({
                                  "S........",
                                  "..C......",
                                  "...I.....",
                                  ".........",
                                  ".........",
                                  ".........",
                                  ".........",
                                  ".........",
                                  ".........",
                              }));
}

TEST(BoardGridTest, StoneKeepsItsLinesFromFillingAndIceCountsAsFilled) {
  const BoardGrid grid = sketch_board({
      "1111S1111",
      "2222I2222",
      "333333333",
      "4...4...4",
      "5...C...5",
      "6...6...6",
      "7...7...7",
      "8...8...8",
      "0...0...0",
  });
  // Rows are reported as tile rows, so the second and third rows drawn come out as 5 and 6, while
  // columns keep their drawn numbers. Cracked ice fills its cell in column 4 too, but the stone
  // still rules that column out.
  const FullLines lines = grid.full_lines();
  // Row 0 holds a stone; row 1 is full through its ice. Column 4 holds the stone; columns
  // 0 and 8 are full.
  EXPECT_EQ(lines.rows, (std::vector<int>{5, 6}));
  EXPECT_EQ(lines.cols, (std::vector<int>{0, 8}));
}

// The tile source plays no part in the comparison. Colour 0 shares atlas (0, 0) with ice, whole or
// cracked, so ice blends into a row of colour 0 and breaks a row of another colour.
TEST(BoardGridTest, SameColourLinesCompareAtlasCoordinatesOnly) {
  const BoardGrid grid = sketch_board({
      "000C00000",
      "111I11111",
      "0000I0000",
      ".00000000",
      "222222222",
      "222222223",
      ".........",
      ".........",
      ".........",
  });
  EXPECT_TRUE(grid.is_row_same_color(4));   // colour 0 with cracked ice
  EXPECT_FALSE(grid.is_row_same_color(5));  // colour 1 with ice: ice sits at atlas (0, 0)
  EXPECT_TRUE(grid.is_row_same_color(6));
  EXPECT_FALSE(grid.is_row_same_color(7));  // empty first cell
  EXPECT_TRUE(grid.is_row_same_color(8));
  EXPECT_FALSE(grid.is_row_same_color(9));
  // Column 0 starts with colours 0 and 1. Row 10 is wholly empty, and empty cells do not count as
  // one colour.
  EXPECT_FALSE(grid.is_col_same_color(0));
  EXPECT_FALSE(grid.is_row_same_color(10));
}

TEST(BoardGridTest, FitTestsCoverEverySourceAndTheEdges) {
  const BoardGrid grid = sketch_board({
      "S........",
      ".I.......",
      "..C......",
      "...4.....",
      ".........",
      ".........",
      ".........",
      ".........",
      "........."
  });
  struct Case {
    const ShapeCells* piece;
    Vec2i anchor;
    bool fits;
  };
  // Anchors are tiles, and the whole piece must stay on the board: TWO_H at (7, 12) covers columns
  // 7 and 8, but at (8, 12) it would need column 9. THREE_V at (8, 11) would need row 13.
  const Case cases[] = {
      {&SINGLE, {0, 4}, false},  // stone
      {&SINGLE, {1, 5}, false},  // whole ice
      {&SINGLE, {2, 6}, false},  // cracked ice
      {&SINGLE, {3, 7}, false},  // block
      {&SINGLE, {4, 7}, true},   {&SINGLE, {8, 12}, true},  {&SINGLE, {0, 3}, false},
      {&SINGLE, {9, 4}, false},  {&SINGLE, {-1, 8}, false}, {&SINGLE, {0, 13}, false},
      {&TWO_H, {7, 12}, true},   {&TWO_H, {8, 12}, false},  {&THREE_V, {8, 10}, true},
      {&THREE_V, {8, 11}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grid.can_place_piece(*c.piece, c.anchor), c.fits) << c.anchor.x << "," << c.anchor.y;
  }
  // An empty piece fits nowhere, though it has no cell that could be blocked.
  EXPECT_FALSE(grid.can_place_piece_data({}));
}

TEST(BoardGridTest, FitAnywhereFindsTheOnlyGap) {
  const BoardGrid grid = sketch_board({
      "111111111",
      "111111111",
      "111111111",
      "111111111",
      "1111.1111",
      "1111.1111",
      "111111111",
      "111111111",
      "111111111",
  });
  EXPECT_TRUE(grid.can_place_piece_data(SINGLE));
  EXPECT_TRUE(grid.can_place_piece_data({{0, 0}, {0, 1}}));
  EXPECT_FALSE(grid.can_place_piece_data(TWO_H));
  EXPECT_FALSE(grid.can_place_piece_data(THREE_V));
  // Offsets need not start at 0: the anchors tried keep the cells' box on the board.
  EXPECT_TRUE(grid.can_place_piece_data({{-3, -2}, {-3, -1}}));
  // For the pair above, anchor (7, 10) puts the cells on tiles (4, 8) and (4, 9), which is the
  // gap. Here the cells span ten columns, so no anchor keeps both on the board.
  EXPECT_FALSE(grid.can_place_piece_data({{0, 0}, {9, 0}}));
}

TEST(BoardGridTest, FillMeasures) {
  BoardGrid grid;
  // The 40 cells are tile rows 4 to 7 and the first four of row 8. 40 / 81 is 49.4 percent and
  // gives 49; one more cell makes 50.6 and gives 51, so the percentage is rounded to the nearest,
  // not cut off.
  for (int i = 0; i < 40; ++i) grid.set_tile({i % 9, 4 + i / 9}, BoardGrid::block_tile({1, 0}));
  EXPECT_EQ(grid.board_fill_pct(), 49);
  grid.set_tile({4, 8}, BoardGrid::block_tile({1, 0}));
  EXPECT_EQ(grid.board_fill_pct(), 51);

  BoardGrid stones;
  std::vector<Vec2i> all;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) all.push_back({c, r});
  }
  stones.init_cell_types(all);
  // With all 81 cells stone there is nothing left to divide by, and the ratio must still be 0.
  EXPECT_EQ(stones.board_fill_ratio(), 0.0);

  // Stone is left out of the ratio's cells; ice counts as filled.
  const BoardGrid mixed = sketch_board({
      "SSSSSSSSS",
      "I11111111",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
  });
  EXPECT_DOUBLE_EQ(mixed.board_fill_ratio(), 9.0 / 72.0);
}

TEST(BoardGridTest, EmptyAfterClearIgnoresStoneButNeverIce) {
  const BoardGrid plain = sketch_board({
      "S11111111",
      "2........",
      "2........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
  });
  // The first list holds tile rows, the second columns. Row 4 takes the 1s and column 0 the 2s,
  // leaving just the stone; with the row alone, the two 2s stay.
  EXPECT_TRUE(plain.board_empty_after_clear({4}, {0}));
  EXPECT_FALSE(plain.board_empty_after_clear({4}, {}));
  const BoardGrid icy = sketch_board({
      "C11111111",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
  });
  // The cracked ice lies in both cleared lines and still counts as left on the board.
  EXPECT_FALSE(icy.board_empty_after_clear({4}, {0}));
}

TEST(BoardGridTest, TutorialQueriesUseBoardLocalCells) {
  const BoardGrid grid = sketch_board({
      "S........",
      ".I..3....",
      "11111111.",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      "S1111111.",
  });
  EXPECT_FALSE(grid.ob_is_free_cell({0, 0}));
  EXPECT_FALSE(grid.ob_is_free_cell({1, 1}));
  EXPECT_FALSE(grid.ob_is_free_cell({4, 1}));
  EXPECT_TRUE(grid.ob_is_free_cell({5, 1}));
  EXPECT_FALSE(grid.ob_is_free_cell({5, -1}));
  EXPECT_FALSE(grid.ob_is_free_cell({9, 1}));
  EXPECT_TRUE(grid.ob_is_filled_normal({4, 1}));
  EXPECT_FALSE(grid.ob_is_filled_normal({1, 1}));
  EXPECT_FALSE(grid.ob_is_filled_normal({0, 0}));
  // The scan goes in row order and passes over the stone at (0, 0) and the ice at (1, 1). On an
  // empty board (-1, -1) stands for no cell.
  EXPECT_EQ(grid.ob_any_filled_cell(), (Vec2i{4, 1}));
  EXPECT_EQ(BoardGrid().ob_any_filled_cell(), (Vec2i{-1, -1}));

  // The anchor is a tile but the result is board-local: row 5 becomes 5 - 4 = 1. ob_would_clear
  // takes a tile anchor as well.
  EXPECT_EQ(BoardGrid::ob_piece_cells_local(TWO_H, {3, 5}), (std::vector<Vec2i>{{3, 1}, {4, 1}}));
  EXPECT_TRUE(grid.ob_would_clear(SINGLE, {8, 6}));
  // The bottom row holds a stone.
  EXPECT_FALSE(grid.ob_would_clear(SINGLE, {8, 12}));
  EXPECT_FALSE(grid.ob_would_clear(SINGLE, {4, 8}));

  EXPECT_TRUE(grid.ob_find_spot({}).empty());
}

// Stone and ice, whole or cracked, are neither free nor filled normal cells; ice whose last
// hit broke it is a normal cell again, filled until its tile is erased.
TEST(BoardGridTest, TutorialCellTestsOverEveryKindOfCell) {
  BoardGrid grid;
  // Board-local row 0: stone, three ice cells (two with one hit each), a block, free cells.
  grid.init_cell_types({{0, 0}}, {{1, 0}, {2, 0}, {3, 0}});
  grid.set_tile(BoardGrid::to_tile({4, 0}), BoardGrid::block_tile({2, 0}));
  const Vec2i cracked{2, 0}, broken{3, 0};
  ASSERT_EQ(grid.damage_ice(BoardGrid::to_tile(cracked)), IceHit::cracked);
  // Hits the cell until it breaks, here twice. It has to be ice at the start, since not_ice would
  // never end the loop.
  while (grid.damage_ice(BoardGrid::to_tile(broken)) != IceHit::broke) {
  }
  struct Case {
    const char* name;
    Vec2i cell;
    bool free, filled_normal;
  };
  const std::vector<Case> cases{
      {"stone", {0, 0}, false, false},
      {"whole ice", {1, 0}, false, false},
      {"cracked ice", cracked, false, false},
      {"broken ice, tile kept", broken, false, true},
      {"block", {4, 0}, false, true},
      {"free", {5, 0}, true, false},
      {"above the board", {5, -1}, false, false},
      {"right of the board", {9, 0}, false, false},
      {"left of the board", {-1, 0}, false, false},
      {"below the board", {0, 9}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(grid.ob_is_free_cell(c.cell), c.free);
    EXPECT_EQ(grid.ob_is_filled_normal(c.cell), c.filled_normal);
  }
  // Row order: the broken ice comes before the block.
  EXPECT_EQ(grid.ob_any_filled_cell(), broken);
  grid.erase_tile(BoardGrid::to_tile(broken));
  EXPECT_TRUE(grid.ob_is_free_cell(broken));
  EXPECT_EQ(grid.ob_any_filled_cell(), (Vec2i{4, 0}));
}

TEST(BoardGridTest, FindSpotTakesTheNearestDropToTheMiddleThatClearsNothing) {
  BoardGrid grid = sketch_board({
      ".........",
      ".........",
      ".........",
      ".........",
      "1111.1111",
      ".........",
      ".........",
      ".........",
      ".........",
  });
  // (4, 4) would complete its row; of the cells one step away, (4, 3) comes first in row order.
  EXPECT_EQ(grid.ob_find_spot(SINGLE), (std::vector<Vec2i>{{4, 3}}));
  // The answer lists the cells covered. The pair cannot start at (4, 4), because (5, 4) is filled.
  EXPECT_EQ(grid.ob_find_spot(TWO_H), (std::vector<Vec2i>{{4, 3}, {5, 3}}));
  // Tile (3, 8) is board-local (3, 4). With two gaps in the row, a single cell at the middle no
  // longer completes it, so the middle itself is taken.
  grid.erase_tile({3, 8});
  EXPECT_EQ(grid.ob_find_spot(SINGLE), (std::vector<Vec2i>{{4, 4}}));
}

TEST(BoardGridTest, FindSpotIsEmptyWhenEveryDropWouldClear) {
  const BoardGrid grid = sketch_board({
      "11111111.",
      "111111111",
      "111111111",
      "111111111",
      "111111111",
      "111111111",
      "111111111",
      "111111111",
      "111111111",
  });
  // Filling the one open cell, (8, 0), completes both its row and its column.
  EXPECT_TRUE(grid.ob_find_spot(SINGLE).empty());
}

}  // namespace
}  // namespace wobbin
