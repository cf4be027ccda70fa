/*
 * Pins down how a dragged piece finds its place on the board and how that place is shown. A screen
 * position is worked out for the piece's first cell, snap() turns the tile under that cell into an
 * anchor with its covered cells, and paint() turns this preview into ghost tiles and highlighted
 * lines. Boards are drawn as nine text rows, while results are in tile coordinates whose top row
 * is 4; text row 4, counted from 0, is therefore tile row 8. The tests share nothing but constant
 * pieces and the empty board.
 */
#include "src/board/rules/snap.h"

#include <gtest/gtest.h>

#include "src/board/board_sketch.h"

namespace wobbin {
namespace {

using engine::Vec2;
using engine::Vec2i;
using testing_board::Sketch;
using testing_board::sketch_board;

const ShapeCells SINGLE = {{0, 0}};
const ShapeCells TWO_H = {{0, 0}, {1, 0}};
// "slash": its first cell is (0, 1), so the anchor lies one row above it.
const ShapeCells SLASH = {{0, 1}, {1, 0}};

const Sketch EMPTY = {
    ".........", ".........", ".........", ".........", ".........",
    ".........", ".........", ".........", ".........",
};

TEST(SnapTest, FirstCellCentreOnAScaledCentredPicture) {
  // A 2 by 2 picture (128 pixels) at scale 0.4: cells of 25.6 pixels, top-left 25.6 up and left.
  const Vec2 centre = Snap::first_cell_screen_center({100, 200}, {128, 128}, {0.4, 0.4}, SLASH);
  // The first cell of SLASH is in the picture's second row, so its centre is one and a half cells
  // from the top, 38.4 pixels. The expected centre is (87.2, 212.8).
  EXPECT_NEAR(centre.x, 100 - 25.6 + 12.8, 1e-9);
  EXPECT_NEAR(centre.y, 200 - 25.6 + 38.4, 1e-9);
  // A single cell fills its picture, so the input position comes back unchanged.
  const Vec2 single = Snap::first_cell_screen_center({50, 50}, {64, 64}, {1.0, 1.0}, SINGLE);
  EXPECT_NEAR(single.x, 50, 1e-9);
  EXPECT_NEAR(single.y, 50, 1e-9);
}

// The first anchor that fits wins. The blocked boards fill the tiles around (4, 8) one after
// another, so they push the search one step further each time.
TEST(SnapTest, TheBaseAnchorThenRightLeftDownUp) {
  struct Case {
    const char* name;
    Sketch board;
    // Null stands for a piece without cells.
    const ShapeCells* piece;
    Vec2i tile_under_first;
    std::optional<Vec2i> anchor;
  };
  const Sketch base_blocked = {".........", ".........", ".........", ".........", "....1....",
                               ".........", ".........", ".........", "........."};
  const Sketch right_blocked = {".........", ".........", ".........", ".........", "....11...",
                                ".........", ".........", ".........", "........."};
  const Sketch row_blocked = {".........", ".........", ".........", ".........", "...111...",
                              ".........", ".........", ".........", "........."};
  const Sketch only_up = {".........", ".........", ".........", ".........", "...111...",
                          "....1....", ".........", ".........", "........."};
  // Diagonal neighbours such as (3, 7) are still free here, so a search that went beyond the four
  // steps would find a place and fail the case.
  const Sketch walled = {".........", ".........", ".........", "....1....", "...111...",
                         "....1....", ".........", ".........", "........."};
  // The edges use the same steps: from (9, 6) the base and the step right are off the board, so
  // left gives (8, 6). SLASH over (3, 8) subtracts its first cell (0, 1) and anchors at (3, 7).
  const Case cases[] = {
      {"base fits", EMPTY, &SINGLE, {4, 8}, Vec2i{4, 8}},
      {"first cell just left of the board", EMPTY, &SINGLE, {-1, 6}, Vec2i{0, 6}},
      {"first cell just right of the board", EMPTY, &SINGLE, {9, 6}, Vec2i{8, 6}},
      {"first cell just below the board", EMPTY, &SINGLE, {3, 13}, Vec2i{3, 12}},
      {"first cell just above the board", EMPTY, &SINGLE, {3, 3}, Vec2i{3, 4}},
      {"base filled", base_blocked, &SINGLE, {4, 8}, Vec2i{5, 8}},
      {"right and base filled", right_blocked, &SINGLE, {4, 8}, Vec2i{3, 8}},
      {"the row around filled", row_blocked, &SINGLE, {4, 8}, Vec2i{4, 9}},
      {"only up is free", only_up, &SINGLE, {4, 8}, Vec2i{4, 7}},
      {"walled in", walled, &SINGLE, {4, 8}, std::nullopt},
      {"far off the board", EMPTY, &SINGLE, {-5, 0}, std::nullopt},
      {"the anchor is the first cell less its offset", EMPTY, &SLASH, {3, 8}, Vec2i{3, 7}},
      {"a piece hanging over the right edge moves left", EMPTY, &TWO_H, {8, 8}, Vec2i{7, 8}},
      {"an empty piece has no preview", EMPTY, nullptr, {4, 8}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BoardGrid grid = sketch_board(c.board);
    const ShapeCells none;
    const ShapeCells& piece = c.piece ? *c.piece : none;
    const PlacementPreview preview = Snap::snap(grid, piece, c.tile_under_first);
    EXPECT_EQ(preview.valid, c.anchor.has_value());
    if (!c.anchor) {
      EXPECT_EQ(preview.grid_pos, PlacementPreview::NO_GRID);
      EXPECT_TRUE(preview.cells.empty());
      continue;
    }
    EXPECT_EQ(preview.grid_pos, *c.anchor);
    ASSERT_EQ(preview.cells.size(), piece.size());
    // The covered cells keep the piece's own order, each shifted by the anchor.
    for (size_t i = 0; i < piece.size(); ++i) EXPECT_EQ(preview.cells[i], *c.anchor + piece[i]);
  }
}

TEST(SnapTest, ADropThatCompletesALineShowsItGreen) {
  const BoardGrid grid = sketch_board({".........", ".........", ".........", ".........", "1111..111",
                                       ".........", ".........", ".........", "........."});
  // TWO_H fills the two gaps of tile row 8, at columns 4 and 5.
  const PlacementPreview preview = Snap::snap(grid, TWO_H, {4, 8});
  ASSERT_TRUE(preview.valid);
  const PreviewPaint paint = Snap::paint(grid, preview, {6, 0});
  EXPECT_TRUE(paint.would_clear);
  EXPECT_EQ(paint.lines.rows, (std::vector<int>{8}));
  const Tile green{BoardGrid::green_tile_id, {0, 0}};
  EXPECT_EQ(paint.ghost, (std::vector<std::pair<Vec2i, Tile>>{{{4, 8}, green}, {{5, 8}, green}}));
  // The row's own tiles; the ghost's cells are not on the highlight layer.
  EXPECT_EQ(paint.highlight.size(), 7u);
  for (Vec2i cell : paint.highlight) EXPECT_TRUE(grid.is_filled(cell));
}

TEST(SnapTest, ADropThatClearsNothingShowsThePieceColour) {
  const BoardGrid grid = sketch_board({"1111S111.", ".........", ".........", ".........", ".........",
                                       ".........", ".........", ".........", "........."});
  // Fills the row's last gap, so all nine cells would hold a tile and only the stone at column 4
  // keeps the line from clearing.
  const PlacementPreview preview = Snap::snap(grid, SINGLE, {8, 4});
  ASSERT_TRUE(preview.valid);
  // A row with a stone is never full, so it is never shown green.
  const PreviewPaint paint = Snap::paint(grid, preview, {6, 0});
  EXPECT_FALSE(paint.would_clear);
  EXPECT_EQ(paint.ghost, (std::vector<std::pair<Vec2i, Tile>>{{{8, 4}, BoardGrid::block_tile({6, 0})}}));
  EXPECT_TRUE(paint.highlight.empty());

  // A default preview is not valid, and painting it must give nothing rather than a ghost at some
  // default place.
  const PreviewPaint nothing = Snap::paint(grid, PlacementPreview{}, {6, 0});
  EXPECT_TRUE(nothing.ghost.empty());
  EXPECT_TRUE(nothing.highlight.empty());
}

TEST(SnapTest, RowsAreHighlightedBeforeColumns) {
  // The free cell (8, 8) is the one gap of both a row and a column, so a single drop completes the
  // two.
  const BoardGrid grid = sketch_board({"........1", "........1", "........1", "........1", "11111111.",
                                       "........1", "........1", "........1", "........1"});
  const PreviewPaint paint = Snap::paint(grid, Snap::snap(grid, SINGLE, {8, 8}), {1, 0});
  EXPECT_EQ(paint.lines.rows, (std::vector<int>{8}));
  EXPECT_EQ(paint.lines.cols, (std::vector<int>{8}));
  // Eight tiles from the row and eight from the column; the shared cell belongs to the ghost and
  // is in neither part. Index 8 is thus where the column part starts, at its top tile (8, 4).
  ASSERT_EQ(paint.highlight.size(), 16u);
  EXPECT_EQ(paint.highlight.front(), (Vec2i{0, 8}));
  EXPECT_EQ(paint.highlight[8], (Vec2i{8, 4}));
}

}  // namespace
}  // namespace wobbin
