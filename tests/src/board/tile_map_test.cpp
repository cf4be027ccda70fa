// The board component on its own, outside any screen: its cell layout from level
// entries, its tile layers and the composed pictures of the run_.tray pieces.
#include "src/board/tile_map.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/texture_library.h"
#include "src/art/board_art.h"
#include "src/board/board_tile_layer.h"

namespace wobbin {
namespace {

using engine::Vec2i;
using json = nlohmann::json;

// The expected cells are tile coordinates, while stones and ice hold raw level entries in the
// board's own coordinates. The two differ by four rows: the entry "4,4" is looked up at tile {4,
// 8}.
struct CellEntryCase {
  const char* name;
  json stones;
  json ice;
  std::vector<std::pair<Vec2i, int>> expected;  // tile cell and its source
  int filled;
};

// gtest prints the case by its name, not as raw bytes.
void PrintTo(const CellEntryCase& c, std::ostream* os) { *os << c.name; }

class TileMapCellsTest : public ::testing::TestWithParam<CellEntryCase> {};

// The total count catches what the expected list can't: a rejected entry that still left a tile
// somewhere. In "off the board" four entries go in, one cell is expected and the count must be 1.
TEST_P(TileMapCellsTest, LaysTheEntriesOfALevel) {
  const CellEntryCase& c = GetParam();
  TileMap board;
  board._init_cell_types(c.stones, c.ice);
  for (const auto& [cell, source] : c.expected) {
    EXPECT_EQ(board.get_cell_source_id(cell), source) << cell.x << "," << cell.y;
  }
  EXPECT_EQ(board.grid().filled_count(), c.filled);
}

// Coordinates run from 0 to 8, so "9,0" and "0,-1" are dropped, as is "4,a", whose second part is
// no number. An entry may also be an array: [3, 2] lands on tile {3, 6}. In the last case ice
// "5,5" meets a cell already taken by stone, so three entries give two filled cells.
INSTANTIATE_TEST_SUITE_P(
    Entries, TileMapCellsTest,
    ::testing::Values(
        CellEntryCase{"centre", json::array({"4,4"}), json::array(), {{{4, 8}, BoardGrid::stone_tile_id}}, 1},
        CellEntryCase{"corners",
                      json::array({"0,0", "8,8"}),
                      json::array(),
                      {{{0, 4}, BoardGrid::stone_tile_id}, {{8, 12}, BoardGrid::stone_tile_id}},
                      2},
        CellEntryCase{"off the board", json::array({"9,0", "0,-1", "4,a", json::array({3, 2})}), json::array(),
                      {{{3, 6}, BoardGrid::stone_tile_id}}, 1},
        CellEntryCase{"reals cut toward zero", json::array(), json::array({json::array({2.9, 1.2})}),
                      {{{2, 5}, BoardGrid::ice_tile_id}}, 1},
        CellEntryCase{"stone wins over ice", json::array({" 5 , 5 "}), json::array({"5,5", "1,1"}),
                      {{{5, 9}, BoardGrid::stone_tile_id}, {{1, 5}, BoardGrid::ice_tile_id}}, 2}),
    [](const ::testing::TestParamInfo<CellEntryCase>& info) {
      // gtest refuses test names with spaces, so "off the board" becomes off_the_board. The cast
      // matters because isalnum is undefined for negative char values.
      std::string n = info.param.name;
      for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST(TileMapTest, IceCracksOnItsFirstHitAndBreaksOnItsSecond) {
  TileMap board;
  board._init_cell_types(json::array(), json::array({"3,3"}));
  const Vec2i cell = BoardGrid::to_tile({3, 3});
  // The return value tells whether the ice broke through, not whether it was hit: false here
  // although the tile has changed to the cracked one.
  EXPECT_FALSE(board._damage_ice(cell));
  EXPECT_EQ(board.get_cell_source_id(cell), BoardGrid::ice_broken_tile_id);
  EXPECT_TRUE(board._damage_ice(cell));
  EXPECT_EQ(board.grid().cell_types()[3][3], BoardGrid::CELL_NORMAL);
  // The broken cell's tile is left for the caller.
  EXPECT_TRUE(board.grid().is_filled(cell));
  // Tile row 3 lies above the first play row, 4, so a board cell passed without to_tile is refused
  // here.
  EXPECT_FALSE(board._damage_ice({3, 3}));  // outside the play area
}

// The play area covers columns 0 to 8 and starts at tile row 4. {2, 3} is one row too high and {9,
// 5} one column too far right, so both writes are dropped without an error.
TEST(BoardTileLayerTest, KeepsCellsOfThePlayAreaOnly) {
  BoardTileLayer layer;
  layer.set_cell({2, 5}, 0, {3, 0});
  layer.set_cell({2, 3}, 0, {3, 0});
  layer.set_cell({9, 5}, 0, {3, 0});
  EXPECT_EQ(layer.get_used_cells(), std::vector<Vec2i>{Vec2i(2, 5)});
  EXPECT_EQ(layer.get_cell_atlas_coords({2, 5}), Vec2i(3, 0));
  EXPECT_EQ(layer.get_cell_source_id({2, 3}), -1);
  // A cell is 64 units wide: 127.9 / 64 is just under 2 and gives column 1, while 256 / 64 is
  // exactly 4 and already belongs to row 4. The next check needs rounding down, since cutting -0.5
  // toward zero would give column 0.
  EXPECT_EQ(BoardTileLayer::local_to_map({127.9, 256.0}), Vec2i(1, 4));
  EXPECT_EQ(BoardTileLayer::local_to_map({-0.5, 10}), Vec2i(-1, 0));
  layer.clear();
  EXPECT_TRUE(layer.get_used_cells().empty());
}

class PiecePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_board_art();
    board.tray_view().blocks_full_texture = engine::TextureLibrary::shared().get(board_art::BLOCKS);
  }
  TileMap board;
};

TEST_F(PiecePictureTest, APieceIsSixtyFourUnitsACellAndItsPictureIsShared) {
  const ShapeCells corner = {{0, 0}, {0, 1}, {1, 0}};
  auto picture = board.tray_view()._get_block_texture_from_data(corner, {4, 0});
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->size(), engine::Vec2(128, 128));
  // The cell the corner leaves out stays clear; a covered one shows the block's face.
  const engine::Image& image = picture->image();
  // Three quarters of each side is the middle of cell {1, 1}, which the corner lacks; one quarter
  // is the middle of {0, 0}. Fractions of the image keep the test independent of its pixel
  // resolution.
  EXPECT_EQ(image.get_pixel8(image.width() * 3 / 4, image.height() * 3 / 4).a, 0);
  EXPECT_EQ(image.get_pixel8(image.width() / 4, image.height() / 4).a, 255);

  // Pointers are compared, so this proves reuse and not just equal pixels. The same cells in
  // another order must find the same picture, while another atlas cell must not.
  EXPECT_EQ(board.tray_view()._get_block_texture_from_data({{1, 0}, {0, 0}, {0, 1}}, {4, 0}), picture);
  EXPECT_NE(board.tray_view()._get_block_texture_from_data(corner, {5, 0}), picture);
  EXPECT_EQ(board.tray_view()._get_block_texture_from_data({{0, 0}}, {2, 0})->size(), engine::Vec2(64, 64));
}

TEST_F(PiecePictureTest, WithoutTheAtlasThereIsNoPicture) {
  board.tray_view().blocks_full_texture.reset();
  EXPECT_EQ(board.tray_view()._get_block_texture_from_data({{0, 0}}, {0, 0}), nullptr);
  EXPECT_EQ(board.tray_view()._get_block_texture(0), nullptr);
  EXPECT_EQ(board.tray_view()._get_block_texture(3), nullptr);
}

}  // namespace
}  // namespace wobbin
