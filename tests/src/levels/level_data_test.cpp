/*
 * Checks the built-in level table against rules worked out from the level number, plus exact
 * values for a few chosen levels. The helper functions restate those rules independently of
 * LevelData, so a deliberate change to the table's rules has to be made here too. The fixture
 * fetches the records through get_all_levels, and the tests walk them, comparing them with the
 * helpers, with other levels of the same kind and with the shape table from Shapes. Level n sits
 * at levels[n - 1], and its counterpart in season two at levels[n + 49].
 */
#include "src/levels/level_data.h"

#include <algorithm>
#include <climits>
#include <set>

#include <gtest/gtest.h>

#include "src/board/rules/shapes.h"

namespace wobbin {
namespace {

using engine::Vec2i;

// Two levels in each run of five are timed: 2 and 5, 7 and 10, and so on.
bool timed_by_number(int n) { return n % 5 == 0 || n % 5 == 2; }
// Seasons are 50 levels long. Subtracting 1 first keeps level 50 in season 1 (49 / 50 + 1) and
// makes 51 the first of season 2.
int season_of(int n) { return (n - 1) / 50 + 1; }

// How many names, from the shape table's start, a level allows.
int shape_count_by_number(int n) {
  if (n == 1) return 5;
  // Integer division lets in one more name every three levels: level 2 gets 18 / 3 = 6 and level
  // 50 gets 66 / 3 = 22.
  if (n <= 50) return (n + 16) / 3;
  // Season two drops back to 10 names at level 51 and reaches the cap at level 87, 10 + 36 / 3 =
  // 22. Without the cap level 100 would ask for 26.
  return std::min(22, 10 + (n - 50 - 1) / 3);
}

// The eight symmetries of the square about the centre cell (4, 4).
std::vector<Vec2i> symmetric_images(Vec2i c) {
  // Flipping the signs of the offsets mirrors across the middle lines, and swapping them mirrors
  // across the diagonals. A cell on one of those axes appears more than once, the centre eight
  // times, so use the result for membership and not for counting.
  const int a = c.x - 4, b = c.y - 4;
  return {{4 + a, 4 + b}, {4 - a, 4 + b}, {4 + a, 4 - b}, {4 - a, 4 - b},
          {4 + b, 4 + a}, {4 - b, 4 + a}, {4 + b, 4 - a}, {4 - b, 4 - a}};
}

class LevelDataTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so this is a fresh fetch every time, and
  // being const it stays the reference that a test compares against.
  const std::vector<LevelRecord> levels = LevelData::get_all_levels();
};

TEST_F(LevelDataTest, HundredLevelsInOrderAndNothingOutside) {
  // Fatal, because the loop below indexes by level number and would read past the end of a shorter
  // table.
  ASSERT_EQ(levels.size(), static_cast<size_t>(LevelData::TOTAL_LEVELS));
  for (int n = 1; n <= LevelData::TOTAL_LEVELS; ++n) {
    const LevelRecord& level = levels[static_cast<size_t>(n - 1)];
    EXPECT_EQ(level.level_number, n);
    EXPECT_EQ(LevelData::get_level(n), level) << n;
  }
  // The extreme values catch a lookup that does arithmetic on the number before checking its
  // range: INT_MIN - 1 and INT_MAX + 1 both overflow.
  for (int n : {0, 101, -1, -50, INT_MIN, INT_MAX}) EXPECT_FALSE(LevelData::get_level(n).has_value()) << n;
}

TEST_F(LevelDataTest, FixedFields) {
  for (const LevelRecord& level : levels) {
    SCOPED_TRACE(level.level_number);
    EXPECT_EQ(level.label, "مرحله " + std::to_string(level.level_number));
    EXPECT_EQ(level.max_score, 2 * level.target_score);
    EXPECT_GT(level.target_score, 0);
    EXPECT_EQ(level.target_score % 5, 0);
    EXPECT_EQ(level.max_min_score, 5000);
    EXPECT_TRUE(level.color_goals.empty());
  }
  // Above every entry score of the level table, so the cap keeps nothing out.
  const Shapes shapes;
  for (const ShapeDef& def : shapes.get_shape_defs()) EXPECT_LE(def.min_score, LevelData::MAX_MIN_SCORE);
}

TEST_F(LevelDataTest, KindFollowsTheLevelNumber) {
  int timed = 0;
  for (const LevelRecord& level : levels) {
    SCOPED_TRACE(level.level_number);
    if (timed_by_number(level.level_number)) {
      ++timed;
      EXPECT_EQ(level.win_condition, WinCondition::timed_score);
      EXPECT_EQ(level.max_moves, 0);
      EXPECT_GT(level.time_limit_seconds, 0);
    } else {
      EXPECT_EQ(level.win_condition, WinCondition::target_score);
      EXPECT_EQ(level.time_limit_seconds, 0);
      EXPECT_GT(level.max_moves, 0);
    }
  }
  // Two in five of 100 levels.
  EXPECT_EQ(timed, 40);
  // 50 is a multiple of 5, so level n and level n + 50 leave the same remainder and must be of the
  // same kind.
  for (int n = 1; n <= 50; ++n) EXPECT_EQ(levels[n - 1].win_condition, levels[n + 49].win_condition) << n;
}

TEST_F(LevelDataTest, LimitsStayInTheirSeasonRangeAndNeverFall) {
  struct Range {
    int season;
    bool timed;
    int low;
    int high;
  };
  for (const Range& r : {Range{1, false, 26, 40}, Range{2, false, 28, 46}, Range{1, true, 90, 135},
                         Range{2, true, 95, 160}}) {
    // Starts over for each season and kind, so the first level of a range is held only to its
    // bounds. Equal limits in a row are allowed.
    int previous = 0;
    for (const LevelRecord& level : levels) {
      // Skipping the other kind keeps seconds from being compared with moves; previous is then the
      // nearest earlier level of the same kind, not simply the level before.
      if (season_of(level.level_number) != r.season || timed_by_number(level.level_number) != r.timed) continue;
      SCOPED_TRACE(level.level_number);
      const int limit = r.timed ? level.time_limit_seconds : level.max_moves;
      EXPECT_GE(limit, r.low);
      EXPECT_LE(limit, r.high);
      EXPECT_GE(limit, previous) << "a limit fell from the level of this kind before";
      if (r.timed) {
        EXPECT_EQ(limit % 5, 0);
      }
      previous = limit;
    }
  }
}

TEST_F(LevelDataTest, AllowedShapesAreTheFirstNamesOfTheShapeTableWithSingleFirst) {
  const std::vector<ShapeDef> defs = Shapes().get_shape_defs();
  for (const LevelRecord& level : levels) {
    SCOPED_TRACE(level.level_number);
    // k goes up to 22 and indexes defs unchecked, so the shape table must hold at least that many
    // entries.
    const int k = shape_count_by_number(level.level_number);
    std::vector<std::string> expected;
    for (int i = 0; i < k; ++i) expected.push_back(defs[static_cast<size_t>(i)].name);
    auto single = std::find(expected.begin(), expected.end(), "single");
    // Only the single changes place; the other names keep the table's order.
    if (single != expected.end()) {
      expected.erase(single);
      expected.insert(expected.begin(), "single");
    }
    EXPECT_EQ(level.allowed_shapes, expected);
  }
  // The single is missing from the first five names but present among the six of level 2, so it is
  // the sixth entry of the shape table.
  EXPECT_EQ(std::count(levels[0].allowed_shapes.begin(), levels[0].allowed_shapes.end(), "single"), 0);
  EXPECT_EQ(levels[1].allowed_shapes.front(), "single");
  EXPECT_EQ(levels[99].allowed_shapes.size(), 22u);
}

TEST_F(LevelDataTest, ColoursCountFromZeroAndSeasonTwoHasOneMore) {
  for (const LevelRecord& level : levels) {
    SCOPED_TRACE(level.level_number);
    const int c = static_cast<int>(level.allowed_colors.size());
    for (int i = 0; i < c; ++i) EXPECT_EQ(level.allowed_colors[static_cast<size_t>(i)], i);
    if (season_of(level.level_number) == 1) {
      EXPECT_GE(c, 4);
      EXPECT_LE(c, 8);
      // Compares level n with level n + 50. Level 100 having 9 colours therefore means that level
      // 50 has 8, the top of season one's range.
      EXPECT_EQ(static_cast<int>(levels[level.level_number + 49].allowed_colors.size()), c + 1);
    }
  }
  EXPECT_EQ(levels[99].allowed_colors.size(), 9u);
}

TEST_F(LevelDataTest, StoneAndIceLayoutsAreUnionsOfRingsWithoutOverlap) {
  for (const LevelRecord& level : levels) {
    SCOPED_TRACE(level.level_number);
    for (const auto* layout : {&level.stone_cells, &level.ice_cells}) {
      std::vector<Vec2i> sorted = *layout;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(*layout, sorted) << "not in ascending x, then y";
      // The set drops repeats, so a size below the list's gives away a doubled cell. It also
      // answers the ring lookups below.
      const std::set<Vec2i> cells(layout->begin(), layout->end());
      EXPECT_EQ(cells.size(), layout->size()) << "a cell twice";
      // A set that every symmetry of the square maps onto itself is a union of rings:
      // each ring is exactly the images of one of its cells.
      for (Vec2i c : cells) {
        EXPECT_TRUE(c.x >= 0 && c.x <= 8 && c.y >= 0 && c.y <= 8) << c.x << "," << c.y;
        for (Vec2i image : symmetric_images(c)) {
          EXPECT_TRUE(cells.count(image)) << c.x << "," << c.y << " lacks its ring mate " << image.x << ","
                                          << image.y;
        }
      }
    }
    for (Vec2i stone : level.stone_cells) {
      EXPECT_EQ(std::count(level.ice_cells.begin(), level.ice_cells.end(), stone), 0) << "both stone and ice";
    }
  }
}

TEST_F(LevelDataTest, FirstStonesAndIcePerSeason) {
  // Returns 0 when a season has no such level, which no level number equals, so the expectations
  // below fail instead of passing by accident.
  auto first_with = [&](int season, bool ice) {
    for (const LevelRecord& level : levels) {
      const auto& cells = ice ? level.ice_cells : level.stone_cells;
      if (season_of(level.level_number) == season && !cells.empty()) return level.level_number;
    }
    return 0;
  };
  EXPECT_EQ(first_with(1, false), 9);
  EXPECT_EQ(first_with(2, false), 55);
  EXPECT_EQ(first_with(1, true), 14);
  EXPECT_EQ(first_with(2, true), 59);
  EXPECT_FALSE(levels[49].stone_cells.empty());
  EXPECT_FALSE(levels[49].ice_cells.empty());
  EXPECT_EQ(levels[8].stone_cells, (std::vector<Vec2i>{{4, 4}}));
  EXPECT_EQ(levels[99].stone_cells.size(), 12u);
  EXPECT_EQ(levels[99].ice_cells.size(), 12u);
}

TEST_F(LevelDataTest, LevelOneIsTheGentleStart) {
  const LevelRecord& one = levels[0];
  EXPECT_EQ(one.win_condition, WinCondition::target_score);
  EXPECT_EQ(one.target_score, 80);
  EXPECT_EQ(one.max_score, 160);
  EXPECT_EQ(one.max_moves, 26);
  EXPECT_EQ(one.allowed_colors, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(one.allowed_shapes, (std::vector<std::string>{"two_h", "slash", "three", "corner", "corner_flip"}));
}

TEST_F(LevelDataTest, EveryCallBuildsFreshRecords) {
  std::vector<LevelRecord> mine = LevelData::get_all_levels();
  // Index 9 is level 10. If the records shared storage with the table, these edits would show up
  // in the next fetch, which is compared with the fixture's copy taken before them.
  mine[9].stone_cells.clear();
  mine[9].target_score = 1;
  std::optional<LevelRecord> one = LevelData::get_level(1);
  one->allowed_shapes.push_back("big_cross");
  EXPECT_EQ(LevelData::get_all_levels(), levels);
  EXPECT_EQ(LevelData::get_level(1), levels[0]);
}

}  // namespace
}  // namespace wobbin
