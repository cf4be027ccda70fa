/*
 * Keeps the tiles and cell types of the board and answers the questions of fit, full lines and
 * fill asked about them. Each tile change goes through set_tile() or erase_tile(), which update
 * the tile array and the row bit masks together; the fit and line tests rely on those masks
 * agreeing with the tiles. Cell types and ice hits live in separate tables, so a cell's type can
 * change while its tile stays. At a run's start init_cell_types() has to come before
 * clear_board(), which uses the types to decide which tiles to keep.
 */
#include "src/board/rules/board_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "src/core/level_record.h"

namespace wobbin {

namespace {

// Nine low bits set, 511: the mask of a row whose every column is filled.
constexpr uint16_t FULL_ROW = (1u << BoardGrid::COLS) - 1;

}  // namespace

bool BoardGrid::in_play_area(engine::Vec2i cell) {
  return cell.x >= PLAY_AREA_START.x && cell.x <= PLAY_AREA_END.x && cell.y >= PLAY_AREA_START.y &&
         cell.y <= PLAY_AREA_END.y;
}

std::optional<Tile> BoardGrid::tile_at(engine::Vec2i cell) const {
  // The bounds test must precede index(): (9, 4) would give 9, which is the slot of (0, 5).
  if (!in_play_area(cell)) return std::nullopt;
  return tiles_[index(cell)];
}

bool BoardGrid::is_filled(engine::Vec2i cell) const {
  return in_play_area(cell) && tiles_[index(cell)].has_value();
}

void BoardGrid::set_tile(engine::Vec2i cell, Tile tile) {
  if (!in_play_area(cell)) return;
  tiles_[index(cell)] = tile;
  // The column serves as the bit number unshifted, which holds because the play area starts at
  // column 0.
  row_bits_[cell.y - PLAY_AREA_START.y] |= static_cast<uint16_t>(1u << cell.x);
}

void BoardGrid::erase_tile(engine::Vec2i cell) {
  if (!in_play_area(cell)) return;
  tiles_[index(cell)].reset();
  row_bits_[cell.y - PLAY_AREA_START.y] &= static_cast<uint16_t>(~(1u << cell.x));
}

int BoardGrid::filled_count() const {
  int filled = 0;
  for (uint16_t bits : row_bits_) filled += std::popcount(bits);
  return filled;
}

int BoardGrid::cell_type(engine::Vec2i cell) const {
  if (!in_play_area(cell)) return CELL_NORMAL;
  const engine::Vec2i local = to_local(cell);
  return cell_types_[local.y][local.x];
}

int BoardGrid::durability(engine::Vec2i cell) const {
  if (!in_play_area(cell)) return 0;
  const engine::Vec2i local = to_local(cell);
  return ice_durability_[local.y][local.x];
}

void BoardGrid::init_cell_types(const std::vector<engine::Vec2i>& stone_positions,
                                const std::vector<engine::Vec2i>& ice_positions) {
  // Both tables are reset first, so no stone or ice of an earlier layout survives.
  for (auto& row : cell_types_) row.fill(CELL_NORMAL);
  for (auto& row : ice_durability_) row.fill(0);
  auto lay = [&](const std::vector<engine::Vec2i>& cells, int type, int hits, int source) {
    for (engine::Vec2i local : cells) {
      if (local.x < 0 || local.x >= COLS || local.y < 0 || local.y >= ROWS) continue;
      cell_types_[local.y][local.x] = type;
      ice_durability_[local.y][local.x] = hits;
      set_tile(to_tile(local), Tile{source, {0, 0}});
    }
  };
  // Ice goes down before stone, so a cell in both lists has its type, hits and tile all
  // overwritten by the stone's.
  lay(ice_positions, CELL_ICE, ICE_MAX_DURABILITY, ice_tile_id);
  lay(stone_positions, CELL_STONE, 0, stone_tile_id);
}

std::optional<engine::Vec2i> BoardGrid::parse_cell_pos(const nlohmann::json& pos) {
  return LevelRecord::parse_cell(pos);
}

IceHit BoardGrid::damage_ice(engine::Vec2i cell) {
  if (!in_play_area(cell) || cell_type(cell) != CELL_ICE) return IceHit::not_ice;
  const engine::Vec2i local = to_local(cell);
  int& hits = ice_durability_[local.y][local.x];
  // Whole ice starts at 2: the first hit leaves 1 and cracks it, the second leaves 0 and breaks
  // it.
  hits = std::max(0, hits - 1);
  if (hits > 0) {
    set_tile(cell, Tile{ice_broken_tile_id, {0, 0}});
    return IceHit::cracked;
  }
  // The tile is still there, so the cell counts as a filled normal cell until the caller erases
  // it.
  cell_types_[local.y][local.x] = CELL_NORMAL;
  return IceHit::broke;
}

void BoardGrid::clear_board() {
  for (int y = PLAY_AREA_START.y; y <= PLAY_AREA_END.y; ++y) {
    for (int x = PLAY_AREA_START.x; x <= PLAY_AREA_END.x; ++x) {
      if (cell_type({x, y}) == CELL_NORMAL) erase_tile({x, y});
    }
  }
}

// An empty piece passes here, unlike in can_place_piece_data(). The bounds test comes first
// because the row lookup needs a valid row.
bool BoardGrid::can_place_piece(const ShapeCells& piece, engine::Vec2i pos) const {
  for (engine::Vec2i offset : piece) {
    const engine::Vec2i cell = pos + offset;
    if (!in_play_area(cell)) return false;
    if (row_bits_[cell.y - PLAY_AREA_START.y] & (1u << cell.x)) return false;
  }
  return true;
}

// Offsets are measured from the piece's own box, so they may be negative: cells (-1, 0), (0, 0),
// (1, 0) give width 3 and mask 111 in binary, tried at left 0 to 6 in each row.
bool BoardGrid::can_place_piece_data(const ShapeCells& piece) const {
  if (piece.empty()) return false;
  int min_x = std::numeric_limits<int>::max(), min_y = min_x;
  int max_x = std::numeric_limits<int>::min(), max_y = max_x;
  for (engine::Vec2i c : piece) {
    min_x = std::min(min_x, c.x);
    max_x = std::max(max_x, c.x);
    min_y = std::min(min_y, c.y);
    max_y = std::max(max_y, c.y);
  }
  const int width = max_x - min_x + 1, height = max_y - min_y + 1;
  // Besides ruling out oversized pieces, this keeps the row index into the nine masks in range.
  if (width > COLS || height > ROWS) return false;
  // The piece as one bit mask per row of its box, so each anchor is a few ANDs.
  std::array<uint16_t, ROWS> masks{};
  for (engine::Vec2i c : piece) masks[c.y - min_y] |= static_cast<uint16_t>(1u << (c.x - min_x));
  for (int top = 0; top + height <= ROWS; ++top) {
    for (int left = 0; left + width <= COLS; ++left) {
      bool fits = true;
      for (int r = 0; r < height && fits; ++r) {
        // A shared bit means an occupied cell. Since left + width never exceeds 9, no bit is
        // shifted past the last column.
        fits = (static_cast<uint16_t>(masks[r] << left) & row_bits_[top + r]) == 0;
      }
      if (fits) return true;
    }
  }
  return false;
}

FullLines BoardGrid::full_lines_of(const std::array<uint16_t, ROWS>& bits) const {
  // Stone is gathered per row and merged per column, because its tile sets a bit like any other
  // and would otherwise help to fill a line.
  std::array<uint16_t, ROWS> stone{};
  uint16_t stone_cols = 0;
  for (int r = 0; r < ROWS; ++r) {
    for (int x = 0; x < COLS; ++x) {
      if (cell_types_[r][x] == CELL_STONE) stone[r] |= static_cast<uint16_t>(1u << x);
    }
    stone_cols |= stone[r];
  }
  FullLines lines;
  uint16_t all_rows = FULL_ROW;
  for (int r = 0; r < ROWS; ++r) {
    if (bits[r] == FULL_ROW && stone[r] == 0) lines.rows.push_back(r + PLAY_AREA_START.y);
    // A column's bit survives only if it is set in all nine rows, so one pass over the rows finds
    // every full column.
    all_rows &= bits[r];
  }
  for (int x = 0; x < COLS; ++x) {
    if ((all_rows & (1u << x)) && !(stone_cols & (1u << x))) lines.cols.push_back(x + PLAY_AREA_START.x);
  }
  return lines;
}

FullLines BoardGrid::full_lines() const { return full_lines_of(row_bits_); }

FullLines BoardGrid::full_lines_with(const std::vector<engine::Vec2i>& placed) const {
  // Works on a copy, so a preview leaves the board's own masks untouched.
  std::array<uint16_t, ROWS> bits = row_bits_;
  for (engine::Vec2i cell : placed) {
    if (in_play_area(cell)) bits[cell.y - PLAY_AREA_START.y] |= static_cast<uint16_t>(1u << cell.x);
  }
  return full_lines_of(bits);
}

bool BoardGrid::is_row_same_color(int y) const {
  const auto first = tile_at({PLAY_AREA_START.x, y});
  if (!first) return false;
  for (int x = PLAY_AREA_START.x; x <= PLAY_AREA_END.x; ++x) {
    const auto tile = tile_at({x, y});
    if (!tile || tile->atlas != first->atlas) return false;
  }
  return true;
}

bool BoardGrid::is_col_same_color(int x) const {
  const auto first = tile_at({x, PLAY_AREA_START.y});
  if (!first) return false;
  for (int y = PLAY_AREA_START.y; y <= PLAY_AREA_END.y; ++y) {
    const auto tile = tile_at({x, y});
    if (!tile || tile->atlas != first->atlas) return false;
  }
  return true;
}

// Ice counts both as a cell and as filled, while stone counts as neither. With 9 stones and 36
// other tiles this gives 36 / 72 = 0.5, where board_fill_pct() gives 45 / 81, or 56.
double BoardGrid::board_fill_ratio() const {
  int cells = 0, filled = 0;
  for (int y = PLAY_AREA_START.y; y <= PLAY_AREA_END.y; ++y) {
    for (int x = PLAY_AREA_START.x; x <= PLAY_AREA_END.x; ++x) {
      if (cell_type({x, y}) == CELL_STONE) continue;
      ++cells;
      if (is_filled({x, y})) ++filled;
    }
  }
  return cells == 0 ? 0.0 : static_cast<double>(filled) / cells;
}

int BoardGrid::board_fill_pct() const {
  return static_cast<int>(std::lround(filled_count() * 100.0 / (COLS * ROWS)));
}

bool BoardGrid::board_empty_after_clear(const std::vector<int>& rows, const std::vector<int>& cols) const {
  for (int y = PLAY_AREA_START.y; y <= PLAY_AREA_END.y; ++y) {
    for (int x = PLAY_AREA_START.x; x <= PLAY_AREA_END.x; ++x) {
      if (!is_filled({x, y})) continue;
      const int type = cell_type({x, y});
      if (type == CELL_STONE) continue;
      // Ice fails the test even inside a cleared line and with one hit left.
      if (type == CELL_ICE) return false;
      const bool cleared = std::find(rows.begin(), rows.end(), y) != rows.end() ||
                           std::find(cols.begin(), cols.end(), x) != cols.end();
      if (!cleared) return false;
    }
  }
  return true;
}

bool BoardGrid::ob_is_free_cell(engine::Vec2i local) const {
  const engine::Vec2i cell = to_tile(local);
  // The bounds test is needed here because cell_type() reports normal and is_filled() reports
  // empty outside the play area.
  return in_play_area(cell) && cell_type(cell) == CELL_NORMAL && !is_filled(cell);
}

bool BoardGrid::ob_is_filled_normal(engine::Vec2i local) const {
  const engine::Vec2i cell = to_tile(local);
  return in_play_area(cell) && cell_type(cell) == CELL_NORMAL && is_filled(cell);
}

engine::Vec2i BoardGrid::ob_any_filled_cell() const {
  for (int row = 0; row < ROWS; ++row) {
    for (int col = 0; col < COLS; ++col) {
      if (ob_is_filled_normal({col, row})) return {col, row};
    }
  }
  return {-1, -1};
}

// Only converts coordinates; cells off the board are returned as they fall.
std::vector<engine::Vec2i> BoardGrid::ob_piece_cells_local(const ShapeCells& piece, engine::Vec2i grid_pos) {
  std::vector<engine::Vec2i> cells;
  cells.reserve(piece.size());
  for (engine::Vec2i offset : piece) cells.push_back(to_local(grid_pos + offset));
  return cells;
}

bool BoardGrid::ob_would_clear(const ShapeCells& piece, engine::Vec2i grid_pos) const {
  std::vector<engine::Vec2i> placed;
  placed.reserve(piece.size());
  for (engine::Vec2i offset : piece) placed.push_back(grid_pos + offset);
  return full_lines_with(placed).any();
}

std::vector<engine::Vec2i> BoardGrid::ob_find_spot(const ShapeCells& piece) const {
  if (piece.empty()) return {};
  std::optional<engine::Vec2i> best;
  double best_distance = 0.0;
  for (int row = 0; row < ROWS; ++row) {
    for (int col = 0; col < COLS; ++col) {
      const engine::Vec2i anchor = to_tile({col, row});
      // Fit is tested first, since ob_would_clear() does not check whether the drop is legal.
      if (!can_place_piece(piece, anchor) || ob_would_clear(piece, anchor)) continue;
      const double distance = std::hypot(col - 4.0, row - 4.0);
      // The strict comparison keeps the earlier spot on a tie: column 4, row 3 and column 3, row 4
      // both lie 1 away, and the former wins because row 3 is scanned first.
      if (!best || distance < best_distance) {
        best = anchor;
        best_distance = distance;
      }
    }
  }
  if (!best) return {};
  return ob_piece_cells_local(piece, *best);
}

}  // namespace wobbin
