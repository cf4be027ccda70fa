#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/board/rules/shape_def.h"
#include "src/board/tile.h"
#include "engine/core/math.h"

namespace wobbin {

// Which lines of the play area are full: tile rows (y 4..12) and tile columns (x 0..8),
// each in ascending order.
struct FullLines {
  std::vector<int> rows;
  std::vector<int> cols;

  int count() const { return static_cast<int>(rows.size() + cols.size()); }
  bool any() const { return !rows.empty() || !cols.empty(); }
};

// What an ice cell did when it took a hit.
enum class IceHit { not_ice, cracked, broke };

// The board's main tile layer and its cell model, without any drawing: the 9 by 9 play
// area of the tile grid (columns 0..8, rows 4..12), the tile each cell holds, and the
// cell types (normal, stone, ice) with the ice's remaining hits. Every rule of the board
// that reads or writes cells goes through here, so the screen component only mirrors the
// tiles it is told about.
//
// Cells are tile cells unless a name says board-local: board-local (column, row) is the
// tile cell less (0, 4). Outside the play area nothing is ever stored; writes there are
// ignored and reads give "empty, normal".
class BoardGrid {
 public:
  static constexpr int COLS = 9;
  static constexpr int ROWS = 9;
  static constexpr engine::Vec2i PLAY_AREA_START{0, 4};
  static constexpr engine::Vec2i PLAY_AREA_END{8, 12};
  static constexpr int CELL_SIZE = 64;

  static constexpr int CELL_NORMAL = 0;
  static constexpr int CELL_STONE = 1;
  static constexpr int CELL_ICE = 2;
  static constexpr int ICE_MAX_DURABILITY = 2;

  // Tile sources of the tile set.
  static constexpr int tile_id = 0;
  static constexpr int green_tile_id = 1;
  static constexpr int stone_tile_id = 3;
  static constexpr int ice_tile_id = 5;
  static constexpr int ice_broken_tile_id = 6;

  // Board-local arrays, indexed [row][column].
  using CellTable = std::array<std::array<int, COLS>, ROWS>;

  static bool in_play_area(engine::Vec2i cell);
  static engine::Vec2i to_local(engine::Vec2i cell) { return cell - PLAY_AREA_START; }
  static engine::Vec2i to_tile(engine::Vec2i local) { return local + PLAY_AREA_START; }
  static Tile block_tile(engine::Vec2i color) { return {tile_id, color}; }

  // --- Tiles ---
  std::optional<Tile> tile_at(engine::Vec2i cell) const;
  bool is_filled(engine::Vec2i cell) const;
  void set_tile(engine::Vec2i cell, Tile tile);
  void erase_tile(engine::Vec2i cell);
  // Tiles of any source in the play area.
  int filled_count() const;

  // --- Cell types ---
  const CellTable& cell_types() const { return cell_types_; }
  const CellTable& ice_durability() const { return ice_durability_; }
  // CELL_NORMAL outside the play area.
  int cell_type(engine::Vec2i cell) const;
  int durability(engine::Vec2i cell) const;

  // The run start's cell layout from board-local cells: every cell normal, then each ice
  // cell (whole ice, full durability), then each stone cell, laying their tiles; a cell in
  // both lists ends as stone, and an entry outside 0..8 is skipped. Tiles of an earlier
  // run are left for clear_board().
  void init_cell_types(const std::vector<engine::Vec2i>& stone_positions,
                       const std::vector<engine::Vec2i>& ice_positions = {});
  // One cell position as level records and the tutorial write it: an integer pair as is,
  // a real pair cut toward zero, or a "column,row" text of exactly two whole integers.
  // Anything else, including "4,a" or ",4", is none.
  static std::optional<engine::Vec2i> parse_cell_pos(const nlohmann::json& pos);
  // One hit on an ice cell: it cracks (cracked-ice tile) while hits remain; on the last
  // one the cell turns normal and its tile is left for the caller to erase.
  IceHit damage_ice(engine::Vec2i cell);
  // Erases every play-area tile whose cell is neither stone nor ice.
  void clear_board();

  // --- Fit ---
  // The rotation fits at anchor pos: every covered cell in the play area and holding no
  // tile of any source.
  bool can_place_piece(const ShapeCells& piece, engine::Vec2i pos) const;
  // The rotation fits at some anchor that keeps its bounding box in the play area. False
  // for an empty piece.
  bool can_place_piece_data(const ShapeCells& piece) const;

  // --- Lines ---
  // A line is full when none of its cells is stone and all nine hold a tile.
  FullLines full_lines() const;
  // The same with the given cells counted as filled too (a drop being previewed); cells
  // off the play area are ignored.
  FullLines full_lines_with(const std::vector<engine::Vec2i>& placed) const;
  // Every tile of the line has the atlas coordinate of its first tile; an empty cell makes
  // it false. Sources are not compared, so stone and ice pass as colour 0.
  bool is_row_same_color(int y) const;
  bool is_col_same_color(int x) const;

  // --- Measures ---
  // Filled share of the non-stone cells; 0 when every cell is stone.
  double board_fill_ratio() const;
  // Filled cells of all 81, as a whole percentage rounded to nearest.
  int board_fill_pct() const;
  // Every remaining tile would be on a stone cell or a normal cell of the given tile rows
  // or columns; any ice tile makes it false.
  bool board_empty_after_clear(const std::vector<int>& rows, const std::vector<int>& cols) const;

  // --- Board-local queries for the tutorial ---
  bool ob_is_free_cell(engine::Vec2i local) const;
  bool ob_is_filled_normal(engine::Vec2i local) const;
  // First filled normal cell in row order, or (-1, -1).
  engine::Vec2i ob_any_filled_cell() const;
  static std::vector<engine::Vec2i> ob_piece_cells_local(const ShapeCells& piece, engine::Vec2i grid_pos);
  // Whether dropping there completes a line; the drop's legality is not tested.
  bool ob_would_clear(const ShapeCells& piece, engine::Vec2i grid_pos) const;
  // Board-local cells of the fitting, non-clearing drop whose board-local anchor lies
  // nearest (4, 4), first in row order on a tie; empty when there is none.
  std::vector<engine::Vec2i> ob_find_spot(const ShapeCells& piece) const;

 private:
  static int index(engine::Vec2i cell) { return (cell.y - PLAY_AREA_START.y) * COLS + cell.x; }
  FullLines full_lines_of(const std::array<uint16_t, ROWS>& bits) const;

  std::array<std::optional<Tile>, COLS * ROWS> tiles_{};
  // Bit x of row_bits_[r] is set when tile (x, r + 4) holds a tile; the fit test reads only this.
  std::array<uint16_t, ROWS> row_bits_{};
  CellTable cell_types_{};
  CellTable ice_durability_{};
};

}  // namespace wobbin
