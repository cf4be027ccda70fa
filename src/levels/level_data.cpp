/*
 * Holds the levels as one compact constant table and expands its rows into full LevelRecords on
 * request. Both public calls end in make_record, which parses the row's two layout strings, picks
 * the allowed shapes and colours, and derives the scores and limits. Nothing is cached between
 * calls except the shape table, which allowed_shapes builds once. A change to a row therefore
 * reaches every caller through the same path.
 */
#include "src/levels/level_data.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "src/board/rules/shapes.h"

namespace wobbin {

namespace {

// Stone and ice layouts, each a union of rings about the centre cell "4,4", written as the
// records store them: board-local "x,y" cells in ascending x, then y.
constexpr const char* S1 = "4,4";
// One ring: the four cells three steps from 4,4 along its row and column. Coordinates run from 0
// to 8, so mirroring a cell through the centre turns x,y into 8-x,8-y, and 1,4 pairs with 7,4.
constexpr const char* S2 = "1,4 4,1 4,7 7,4";
constexpr const char* S3 = "0,0 0,8 8,0 8,8";
constexpr const char* S4 = "3,3 3,5 5,3 5,5";
constexpr const char* S5 = "2,2 2,6 6,2 6,6";
constexpr const char* S6 = "2,4 4,2 4,6 6,4";
constexpr const char* S7 = "0,4 4,0 4,8 8,4";
constexpr const char* S8 = "1,1 1,7 7,1 7,7";
// A union in practice: the four corners of S8 together with the centre cell of S1, merged back
// into ascending order.
constexpr const char* S9 = "1,1 1,7 4,4 7,1 7,7";
constexpr const char* S10 = "0,2 0,6 2,0 2,8 6,0 6,8 8,2 8,6";
constexpr const char* S11 = "2,2 2,6 4,4 6,2 6,6";
constexpr const char* S12 = "0,0 0,8 4,4 8,0 8,8";
constexpr const char* S13 = "0,4 2,2 2,6 4,0 4,8 6,2 6,6 8,4";
constexpr const char* S14 = "0,0 0,8 2,2 2,6 6,2 6,6 8,0 8,8";
constexpr const char* S15 = "0,3 0,5 3,0 3,8 5,0 5,8 8,3 8,5";
constexpr const char* S16 = "0,0 0,4 0,8 4,0 4,4 4,8 8,0 8,4 8,8";
constexpr const char* S17 = "1,1 1,2 1,6 1,7 2,1 2,7 6,1 6,7 7,1 7,2 7,6 7,7";
constexpr const char* I1 = "3,4 4,3 4,5 5,4";
constexpr const char* I2 = "3,3 3,5 5,3 5,5";
constexpr const char* I3 = "2,4 4,2 4,6 6,4";
constexpr const char* I4 = "3,3 3,4 3,5 4,3 4,5 5,3 5,4 5,5";
constexpr const char* I5 = "3,4 4,3 4,4 4,5 5,4";
constexpr const char* I6 = "2,4 3,3 3,5 4,2 4,6 5,3 5,5 6,4";
constexpr const char* I7 = "2,3 2,5 3,2 3,6 5,2 5,6 6,3 6,5";
constexpr const char* I8 = "3,3 3,4 3,5 4,3 4,4 4,5 5,3 5,4 5,5";
constexpr const char* I9 = "0,4 1,3 1,5 3,1 3,7 4,0 4,8 5,1 5,7 7,3 7,5 8,4";
constexpr const char* I10 = "2,2 2,3 2,5 2,6 3,2 3,6 5,2 5,6 6,2 6,3 6,5 6,6";
constexpr const char* I11 = "0,1 0,7 1,0 1,1 1,7 1,8 7,0 7,1 7,7 7,8 8,1 8,7";
constexpr const char* I12 = "0,0 0,8 1,1 1,7 3,3 3,5 5,3 5,5 7,1 7,7 8,0 8,8";
constexpr const char* I13 = "2,4 3,3 3,5 4,2 4,4 4,6 5,3 5,5 6,4";
constexpr const char* I14 = "1,4 2,3 2,5 3,2 3,6 4,1 4,7 5,2 5,6 6,3 6,5 7,4";
constexpr const char* I15 = "1,4 2,4 3,4 4,1 4,2 4,3 4,5 4,6 4,7 5,4 6,4 7,4";
constexpr const char* I16 = "1,1 1,7 2,2 2,6 3,3 3,5 5,3 5,5 6,2 6,6 7,1 7,7";
constexpr const char* I17 = "2,2 2,4 2,6 3,3 3,5 4,2 4,4 4,6 5,3 5,5 6,2 6,4 6,6";
constexpr const char* I18 = "0,4 1,3 1,5 2,2 2,6 3,1 3,7 4,0 4,8 5,1 5,7 6,2 6,6 7,3 7,5 8,4";
constexpr const char* I19 = "2,2 2,3 2,4 2,5 2,6 3,2 3,6 4,2 4,6 5,2 5,6 6,2 6,3 6,4 6,5 6,6";
constexpr const char* I20 = "0,0 0,1 0,7 0,8 1,0 1,1 1,7 1,8 7,0 7,1 7,7 7,8 8,0 8,1 8,7 8,8";
constexpr const char* I21 = "0,0 0,8 2,2 2,6 3,3 3,5 5,3 5,5 6,2 6,6 8,0 8,8";
constexpr const char* NONE = "";

// M: a move level, its limit is max_moves; T: a timed level, its limit is
// time_limit_seconds.
enum Kind { M, T };

// Rows fill these fields by position, so a new field or a changed order here means editing the
// whole table with it.
struct LevelRow {
  int level_number;
  Kind kind;
  int target_score;
  // One column with two units: level 1 (M, 26) allows 26 moves, while level 2 (T, 90) allows 90
  // seconds. Changing a row's kind without its limit would turn seconds into moves.
  int limit;
  // How many names of the shape table, from its start, the level allows.
  int shape_count;
  int color_count;
  // In the table no cell is both stone and ice within one row. Keep this in mind when pairing
  // layouts, since nothing here checks for an overlap.
  const char* stones;
  const char* ice;
};

// max_score is twice target_score; everything else follows from the row.
constexpr LevelRow LEVEL_TABLE[] = {
    {1, M, 80, 26, 5, 4, NONE, NONE},
    {2, T, 95, 90, 6, 4, NONE, NONE},
    {3, M, 100, 27, 6, 4, NONE, NONE},
    {4, M, 110, 27, 6, 4, NONE, NONE},
    {5, T, 120, 95, 7, 4, NONE, NONE},
    {6, M, 110, 27, 7, 4, NONE, NONE},
    {7, T, 120, 95, 7, 5, NONE, NONE},
    {8, M, 135, 28, 8, 5, NONE, NONE},
    {9, M, 130, 28, 8, 5, S1, NONE},
    {10, T, 145, 100, 8, 5, S2, NONE},
    {11, M, 140, 29, 9, 4, S3, NONE},
    {12, T, 145, 100, 9, 5, S4, NONE},
    {13, M, 165, 29, 9, 5, S5, NONE},
    {14, M, 160, 30, 10, 5, S1, I1},
    {15, T, 175, 105, 10, 5, S6, I2},
    {16, M, 160, 30, 10, 4, S4, I1},
    {17, T, 170, 105, 11, 5, S7, I1},
    {18, M, 180, 31, 11, 6, S5, I1},
    {19, M, 185, 31, 11, 6, S4, I3},
    {20, T, 180, 105, 12, 6, S3, I1},
    {21, M, 170, 32, 12, 5, S6, I1},
    {22, T, 180, 110, 12, 6, S2, I1},
    {23, M, 185, 32, 13, 6, S1, I1},
    {24, M, 200, 33, 13, 6, S8, I1},
    {25, T, 190, 110, 13, 6, S6, I2},
    {26, M, 180, 33, 14, 5, S4, I1},
    {27, T, 190, 115, 14, 6, S5, I1},
    {28, M, 200, 34, 14, 6, S7, I1},
    {29, M, 205, 34, 15, 6, S3, I1},
    {30, T, 205, 115, 15, 6, S4, I3},
    {31, M, 190, 35, 15, 6, S6, I1},
    {32, T, 205, 120, 16, 7, S1, I4},
    {33, M, 205, 35, 16, 7, S4, I5},
    {34, M, 215, 35, 16, 7, S7, I6},
    {35, T, 215, 120, 17, 7, S9, I1},
    {36, M, 195, 36, 17, 6, S4, I1},
    {37, T, 215, 125, 17, 7, S2, I7},
    {38, M, 220, 37, 18, 7, S8, I6},
    {39, M, 230, 37, 18, 7, S10, I1},
    {40, T, 230, 125, 18, 7, S7, I4},
    {41, M, 205, 37, 19, 6, S1, I4},
    {42, T, 230, 130, 19, 7, S11, I6},
    {43, M, 230, 38, 19, 7, S9, I6},
    {44, M, 235, 38, 20, 8, S12, I4},
    {45, T, 240, 130, 20, 8, S5, I8},
    {46, M, 215, 39, 20, 7, S2, I7},
    {47, T, 230, 130, 21, 8, S13, I6},
    {48, M, 235, 39, 21, 8, S14, I4},
    {49, M, 250, 40, 21, 8, S5, I9},
    {50, T, 255, 135, 22, 8, S6, I10},
    {51, M, 100, 28, 10, 5, NONE, NONE},
    {52, T, 130, 95, 10, 5, NONE, NONE},
    {53, M, 125, 29, 10, 5, NONE, NONE},
    {54, M, 135, 29, 11, 5, NONE, NONE},
    {55, T, 140, 100, 11, 5, S1, NONE},
    {56, M, 135, 30, 11, 5, S8, NONE},
    {57, T, 165, 105, 12, 6, S3, NONE},
    {58, M, 165, 31, 12, 6, S5, NONE},
    {59, M, 160, 31, 12, 6, S1, I1},
    {60, T, 190, 105, 13, 6, S4, I1},
    {61, M, 175, 32, 13, 5, S6, I2},
    {62, T, 195, 110, 13, 6, S3, I1},
    {63, M, 200, 32, 14, 6, S2, I1},
    {64, M, 215, 33, 14, 6, S4, I5},
    {65, T, 230, 115, 14, 6, S5, I1},
    {66, M, 200, 34, 15, 5, S8, I1},
    {67, T, 220, 115, 15, 6, S4, I3},
    {68, M, 215, 34, 15, 7, S6, I1},
    {69, M, 230, 35, 16, 7, S7, I1},
    {70, T, 245, 120, 16, 7, S4, I1},
    {71, M, 205, 35, 16, 6, S1, I1},
    {72, T, 245, 125, 17, 7, S6, I2},
    {73, M, 230, 36, 17, 7, S4, I5},
    {74, M, 240, 36, 17, 7, S5, I4},
    {75, T, 260, 125, 18, 7, S11, I1},
    {76, M, 220, 37, 18, 6, S8, I1},
    {77, T, 260, 130, 18, 7, S2, I7},
    {78, M, 245, 38, 19, 7, S5, I6},
    {79, M, 255, 38, 19, 7, S11, I6},
    {80, T, 290, 135, 19, 7, S9, I4},
    {81, M, 235, 39, 20, 7, S13, I1},
    {82, T, 275, 135, 20, 8, S5, I8},
    {83, M, 260, 40, 20, 8, S14, I6},
    {84, M, 270, 40, 21, 8, S10, I4},
    {85, T, 305, 140, 21, 8, S3, I11},
    {86, M, 250, 41, 21, 7, S9, I4},
    {87, T, 305, 145, 22, 8, S11, I12},
    {88, M, 280, 42, 22, 8, S14, I13},
    {89, M, 285, 42, 22, 8, S12, I11},
    {90, T, 325, 145, 22, 8, S15, I8},
    {91, M, 265, 43, 22, 7, S3, I14},
    {92, T, 320, 150, 22, 8, S14, I9},
    {93, M, 290, 43, 22, 8, S13, I15},
    {94, M, 305, 44, 22, 9, S16, I16},
    {95, T, 350, 155, 22, 9, S10, I17},
    {96, M, 280, 45, 22, 8, S14, I14},
    {97, T, 335, 155, 22, 9, S9, I18},
    {98, M, 305, 45, 22, 9, S15, I19},
    {99, M, 320, 46, 22, 9, S10, I20},
    {100, T, 370, 160, 22, 9, S17, I21},
};

// Stops the build when a row is added or removed without changing TOTAL_LEVELS. It counts rows
// only; that the level numbers are unique and run from 1 is up to whoever edits the table.
static_assert(std::size(LEVEL_TABLE) == LevelData::TOTAL_LEVELS);

// Cuts one cell at a time off the front of the text and keeps the order in which they were
// written. There is no error result: a malformed cell is left out and the rest are still read.
std::vector<engine::Vec2i> parse_layout(std::string_view text) {
  std::vector<engine::Vec2i> cells;
  while (!text.empty()) {
    // The last cell has no space after it, so find returns npos and the minimum turns that into
    // the rest of the text.
    const auto end = std::min(text.find(' '), text.size());
    const std::string_view cell = text.substr(0, end);
    const auto comma = cell.find(',');
    engine::Vec2i value;
    // Both parts whole integers, or the cell is skipped rather than landing on 0.
    if (comma != std::string_view::npos && comma > 0) {
      // The view is not terminated at the end of the cell, so the parser gets explicit bounds: x
      // is read up to the comma, y from just past it to the end of the cell.
      const char* mid = cell.data() + comma;
      const char* last = cell.data() + cell.size();
      auto [px, ex] = std::from_chars(cell.data(), mid, value.x);
      auto [py, ey] = std::from_chars(mid + 1, last, value.y);
      // A success code alone is not enough, because from_chars stops at the first character it
      // can't use: "4x,4" reads 4 without error but leaves px short of the comma. Comparing both
      // end pointers rejects such leftovers.
      if (ex == std::errc() && px == mid && ey == std::errc() && py == last && mid + 1 != last) cells.push_back(value);
    }
    // Drops the cell and its space, never more than is left, as remove_prefix must not go past the
    // end. With "1,4 4,1" the first pass removes 4 characters; the second finds end = 3, removes 3
    // and leaves the text empty, which ends the loop.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return cells;
}

// The first `count` names of the shape table, with "single" moved to the front when it
// is among them (the deal reads the list as a set; the order is only the stored form).
std::vector<std::string> allowed_shapes(int count) {
  // Built on the first call and shared by later ones, so expanding all the levels doesn't rebuild
  // the shape table each time.
  static const Shapes shapes;
  const auto& defs = shapes.get_shape_defs();
  std::vector<std::string> names;
  // A count larger than the shape table is no error: the level then simply gets every shape.
  for (int i = 0; i < count && i < static_cast<int>(defs.size()); ++i) names.push_back(defs[i].name);
  const auto single = std::find(names.begin(), names.end(), "single");
  // The rotation moves one name and keeps the order of the others: a, b, single, c becomes single,
  // a, b, c.
  if (single != names.end()) std::rotate(names.begin(), single, single + 1);
  return names;
}

// The one place where a row becomes a record, so a rule that should hold for all levels belongs
// here rather than in the table.
LevelRecord make_record(const LevelRow& row) {
  LevelRecord record;
  record.level_number = row.level_number;
  record.label = "مرحله " + std::to_string(row.level_number);
  record.win_condition = row.kind == T ? WinCondition::timed_score : WinCondition::target_score;
  record.target_score = row.target_score;
  // goal_of prefers max_score to target_score, so the goal the HUD names is this doubled value:
  // level 1 has a target of 80 and its intro asks for 160.
  record.max_score = 2 * row.target_score;
  record.max_min_score = LevelData::MAX_MIN_SCORE;
  // The limit goes to one of the two fields and the other is 0. A timed level thus has no move
  // limit, and a move level has no time limit.
  record.max_moves = row.kind == M ? row.limit : 0;
  record.time_limit_seconds = row.kind == T ? row.limit : 0;
  record.stone_cells = parse_layout(row.stones);
  record.ice_cells = parse_layout(row.ice);
  record.allowed_shapes = allowed_shapes(row.shape_count);
  // Colours are numbered from 0, so a count of 4 allows 0, 1, 2 and 3.
  for (int color = 0; color < row.color_count; ++color) record.allowed_colors.push_back(color);
  return record;
}

}  // namespace

std::vector<LevelRecord> LevelData::get_all_levels() {
  std::vector<LevelRecord> records;
  records.reserve(std::size(LEVEL_TABLE));
  for (const LevelRow& row : LEVEL_TABLE) records.push_back(make_record(row));
  return records;
}

// Searches by the stored number rather than using it as an index, so 0, a negative number or 101
// is simply not found and needs no range check.
std::optional<LevelRecord> LevelData::get_level(int level_number) {
  const auto* end = std::end(LEVEL_TABLE);
  const auto* row = std::find_if(std::begin(LEVEL_TABLE), end,
                                 [&](const LevelRow& r) { return r.level_number == level_number; });
  // The end check must come before the row is read, since the end pointer refers to no row.
  if (row == end) return std::nullopt;
  return make_record(*row);
}

}  // namespace wobbin
