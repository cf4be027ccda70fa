/*
 * Checks the shape catalogue: two tables of definitions, the four rotations behind a definition,
 * and the weighted pools built from the tables. The helpers work out turns and mirrors on their
 * own, so stored rotations are compared with a computed result. The fixture holds one catalogue
 * per test and references to both tables; pool entries are pointers into those tables, which lets
 * tests compare addresses as well as names. Weights are pinned twice, per definition and through
 * the pool sizes they add up to, so a changed entry score or formula shows in several tests.
 */
#include "src/board/rules/shapes.h"

#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

namespace wobbin {
namespace {

using engine::Vec2i;

// Shifted so the smallest x and y are 0, then in ascending x, then y: the stored form.
ShapeCells normalised(ShapeCells cells) {
  // The list must not be empty, since the minimums start from its first cell. Turning {(0,1),
  // (1,0)}, for example, gives {(-1,0), (0,1)}; the minimums are -1 and 0, and the result is
  // {(0,0), (1,1)}.
  int min_x = cells.front().x, min_y = cells.front().y;
  for (Vec2i c : cells) {
    min_x = std::min(min_x, c.x);
    min_y = std::min(min_y, c.y);
  }
  for (Vec2i& c : cells) c = {c.x - min_x, c.y - min_y};
  // A turn or mirror changes the order of the cells, so without the sort two equal shapes could
  // differ as vectors.
  std::sort(cells.begin(), cells.end());
  return cells;
}

// A quarter turn clockwise on screen (y down): right becomes down, down becomes left.
ShapeCells turned_clockwise(const ShapeCells& cells) {
  ShapeCells out;
  for (Vec2i c : cells) out.emplace_back(-c.y, c.x);
  return normalised(out);
}

// Negates x, then normalised() brings the negative columns back to 0. {(0,0), (1,0), (1,1)}
// becomes {(0,0), (-1,0), (-1,1)} and ends as {(0,0), (0,1), (1,0)}.
ShapeCells mirrored(const ShapeCells& cells) {
  ShapeCells out;
  for (Vec2i c : cells) out.emplace_back(-c.x, c.y);
  return normalised(out);
}

std::vector<std::string> names_of(const std::vector<ShapeDef>& defs) {
  std::vector<std::string> names;
  for (const auto& d : defs) names.push_back(d.name);
  return names;
}

// The result is a reference into the passed table, valid only as long as that table is.
const ShapeDef& def_named(const std::vector<ShapeDef>& defs, const std::string& name) {
  auto it = std::find_if(defs.begin(), defs.end(), [&](const ShapeDef& d) { return d.name == name; });
  EXPECT_NE(it, defs.end()) << name;
  return *it;
}

// How often each name occurs in a pool.
std::map<std::string, int> counts(const ShapePool& pool) {
  std::map<std::string, int> out;
  for (const ShapeDef* d : pool) ++out[d->name];
  return out;
}

class ShapesTest : public ::testing::Test {
 protected:
  // Declared before the two references, because members are initialised in order and both are read
  // from it.
  Shapes shapes;
  const std::vector<ShapeDef>& level = shapes.get_shape_defs();
  const std::vector<ShapeDef>& endless = shapes.get_shape_defs_endless();
};

TEST_F(ShapesTest, TablesHoldTheirShapesInShapeIndexOrder) {
  EXPECT_EQ(names_of(level),
            (std::vector<std::string>{"two_h", "slash", "three", "corner", "corner_flip", "single", "i", "t",
                                      "o", "s", "l", "l_flip", "big_l", "big_l_flip", "cross", "big_t",
                                      "zigzag", "zigzag_flip", "u", "snake", "snake_flip", "big_cross"}));
  EXPECT_EQ(names_of(endless),
            (std::vector<std::string>{"two_h", "slash", "three", "corner", "corner_flip", "single", "o", "t",
                                      "l", "l_flip", "s", "i", "zigzag", "zigzag_flip", "big_t", "big_l",
                                      "big_l_flip", "cross", "big_cross"}));
  // The same shape in both tables shares one set of rotations.
  for (const ShapeDef& e : endless) {
    // Compares the pointers, not the cells: an equal but separate set of rotations would fail.
    EXPECT_EQ(e.shape.get(), def_named(level, e.name).shape.get()) << e.name;
    EXPECT_EQ(e.base, def_named(level, e.name).base) << e.name;
  }
}

TEST_F(ShapesTest, EveryRotationIsTheClockwiseTurnOfTheOneBeforeInStoredOrder) {
  for (const auto* table : {&level, &endless}) {
    for (const ShapeDef& def : *table) {
      ASSERT_TRUE(def.shape) << def.name;
      const ShapeRotations& r = *def.shape;
      for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(def.name + " rotation " + std::to_string(i));
        // Fatal, because normalised() reads the first cell.
        ASSERT_FALSE(r[i].empty());
        EXPECT_EQ(r[i], normalised(r[i])) << "not at the origin or not in ascending x, then y";
        EXPECT_EQ(std::set<Vec2i>(r[i].begin(), r[i].end()).size(), r[i].size()) << "a cell twice";
        // The index wraps, so rotation 3 turned once more has to be rotation 0 and the four form a
        // closed cycle.
        EXPECT_EQ(r[(i + 1) % 4], turned_clockwise(r[i]));
      }
    }
  }
}

TEST_F(ShapesTest, CellCountsGrowWithTheLevelTableEntryScore) {
  // Entry score by size: small pieces first, the 3 by 3 square last.
  const std::map<int, std::set<size_t>> sizes_by_min_score = {{0, {1, 2, 3}}, {200, {4}}, {500, {5}}, {1000, {9}}};
  for (const ShapeDef& def : level) {
    // An entry score that is not in the map stops here, before at() would throw on it.
    ASSERT_TRUE(sizes_by_min_score.count(def.min_score)) << def.name;
    // Rotation 0 stands for all four, since a turn keeps the number of cells.
    EXPECT_TRUE(sizes_by_min_score.at(def.min_score).count(def.shape->front().size())) << def.name;
  }
}

TEST_F(ShapesTest, MirrorTwinsShareABaseAndAreEachOthersMirror) {
  std::map<std::string, std::vector<const ShapeDef*>> groups;
  // The table is walked in order, so within a group the unflipped definition comes first, as the
  // index checks below expect.
  for (const ShapeDef& def : level) groups[Shapes::get_base_name(def)].push_back(&def);
  std::set<std::string> pairs;
  for (const auto& [base, members] : groups) {
    if (members.size() == 1) {
      EXPECT_EQ(members[0]->name, base) << "a lone definition is its own group";
      continue;
    }
    ASSERT_EQ(members.size(), 2u) << base;
    pairs.insert(base);
    EXPECT_EQ(members[0]->name, base);
    EXPECT_EQ(members[1]->name, base + "_flip");
    const ShapeRotations& a = *members[0]->shape;
    const ShapeRotations& b = *members[1]->shape;
    const ShapeCells twin = mirrored(a[0]);
    // ("corner" and "snake" look alike turned, yet stay two definitions of one group.)
    EXPECT_NE(std::find(b.begin(), b.end(), twin), b.end()) << base << ": the flip is not the mirror";
  }
  EXPECT_EQ(pairs, (std::set<std::string>{"corner", "l", "big_l", "zigzag", "snake"}));
}

// The base wins when it is set, even with an empty name. The fallback to the name is what gives a
// definition without a twin a group of its own.
TEST_F(ShapesTest, BaseNameFallsBackToTheName) {
  ShapeDef def;
  def.name = "solo";
  EXPECT_EQ(Shapes::get_base_name(def), "solo");
  def.name.clear();
  EXPECT_EQ(Shapes::get_base_name(def), "");
  def.base = "corner";
  EXPECT_EQ(Shapes::get_base_name(def), "corner");
}

TEST_F(ShapesTest, CopiesAreDeepAndColoursAreTheAtlasTopRow) {
  std::vector<ShapeRotations> copy = shapes.get_shapes_copy();
  ASSERT_EQ(copy.size(), 22u);
  for (size_t i = 0; i < copy.size(); ++i) EXPECT_EQ(copy[i], *level[i].shape);
  // Grows the copied "two_h" only; if the copy shared its rotations with the table, the stored
  // size would be 3 instead of 2.
  copy[0][0].push_back({5, 5});
  EXPECT_EQ(level[0].shape->at(0).size(), 2u);

  std::vector<Vec2i> colors = shapes.get_colors_copy();
  ASSERT_EQ(colors.size(), 9u);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(colors[static_cast<size_t>(k)], Vec2i(k, 0));
  colors[0] = {7, 7};
  EXPECT_EQ(shapes.get_colors_copy()[0], Vec2i(0, 0));
}

// Entry 0 starts at 5 and loses 1 per 200 points down to 1: 400 gives 5 - 2 = 3. Entry 200 stays
// at 3. Entry 500 gains 1 per 500 points: 6000 gives 1 + 12 = 13. Entry 1000 rises to 2 at 2000.
// The match is on the exact value, so 300 and 2000 get the plain weight 1.
TEST_F(ShapesTest, WeightPicksOnTheExactEntryScore) {
  struct Case {
    int min_score;
    int score;
    int weight;
  };
  const Case cases[] = {
      {0, 0, 5},      {0, 199, 5},     {0, 200, 4},    {0, 400, 3},    {0, 600, 2},  {0, 799, 2},
      {0, 800, 1},    {0, 100000, 1},  {0, -50, 5},    {200, 0, 3},    {200, 9999, 3}, {500, 0, 1},
      {500, 499, 1},  {500, 500, 2},   {500, 6000, 13}, {1000, 0, 1},  {1000, 1999, 1}, {1000, 2000, 2},
      {2000, 0, 1},   {3000, 10000, 1}, {5000, 5000, 1}, {300, 5000, 1},
  };
  for (const Case& c : cases) {
    ShapeDef def;
    def.min_score = c.min_score;
    EXPECT_EQ(Shapes::_calc_weight(def, c.score), c.weight) << "min_score " << c.min_score << " at " << c.score;
  }
}

// Endless at 0 is 8 entry-level definitions at weight 5, so 40. The level pool at 0 is 6 at 5, 6
// at 3, 9 at 1 and the 3 by 3 square at 1: 30 + 18 + 9 + 1 = 58. At 800 the same groups give 6 +
// 18 + 18 + 1 = 43.
TEST_F(ShapesTest, PoolSizesAtSampleScores) {
  struct Case {
    int score;
    size_t endless;
    size_t level;
  };
  for (const Case& c : {Case{0, 40, 58}, Case{800, 14, 43}, Case{2500, 35, 80}}) {
    EXPECT_EQ(shapes.get_weighted_pool_endless(c.score).size(), c.endless) << c.score;
    EXPECT_EQ(shapes.get_weighted_pool_by_names(c.score, 5000, {}).size(), c.level) << c.score;
  }
  const auto at_2500 = counts(shapes.get_weighted_pool_endless(2500));
  EXPECT_EQ(at_2500.at("single"), 1);
  EXPECT_EQ(at_2500.at("l"), 6);
  EXPECT_EQ(at_2500.at("i"), 2);
  EXPECT_EQ(at_2500.at("big_t"), 1);
  EXPECT_FALSE(at_2500.count("cross"));
}

TEST_F(ShapesTest, PoolsAreGroupedInTableOrder) {
  auto grouped_in = [](const ShapePool& pool, const std::vector<ShapeDef>& table) {
    // Pool pointers lie in the table's storage, so subtracting its start gives the table index. An
    // index may repeat, for a weight above 1, but must not fall.
    const ShapeDef* first = table.data();
    for (size_t i = 1; i < pool.size(); ++i) {
      if (pool[i] - first < pool[i - 1] - first) return false;
    }
    return true;
  };
  EXPECT_TRUE(grouped_in(shapes.get_weighted_pool_by_names(2500, 5000, {}), level));
  EXPECT_TRUE(grouped_in(shapes.get_weighted_pool_endless(6000), endless));
}

TEST_F(ShapesTest, EndlessShapesJoinAtTheirEntryScore) {
  // One point below its entry score the shape is absent; at the score itself it is in, with weight
  // 1.
  EXPECT_FALSE(counts(shapes.get_weighted_pool_endless(999)).count("i"));
  EXPECT_EQ(counts(shapes.get_weighted_pool_endless(1000)).at("i"), 1);
  EXPECT_FALSE(counts(shapes.get_weighted_pool_endless(2999)).count("cross"));
  EXPECT_EQ(counts(shapes.get_weighted_pool_endless(3000)).at("cross"), 1);
  EXPECT_FALSE(counts(shapes.get_weighted_pool_endless(4999)).count("big_cross"));
  const auto at_6000 = counts(shapes.get_weighted_pool_endless(6000));
  EXPECT_EQ(at_6000.at("big_cross"), 1);
  EXPECT_EQ(at_6000.at("cross"), 1);
  for (const char* name : {"l", "l_flip", "s"}) EXPECT_EQ(at_6000.at(name), 13) << name;
  // "t" is an entry-level shape in endless play but a 200-point one in levels.
  EXPECT_EQ(counts(shapes.get_weighted_pool_endless(0)).at("t"), 5);
  EXPECT_EQ(counts(shapes.get_weighted_pool_endless(900)).at("t"), 1);
  EXPECT_EQ(counts(shapes.get_weighted_pool_by_names(900, 5000, {})).at("t"), 3);
  for (const char* absent : {"u", "snake", "snake_flip"}) EXPECT_FALSE(at_6000.count(absent));
}

TEST_F(ShapesTest, LevelPoolFiltersByNameCapAndBaseButNotByScore) {
  // The arguments are score, cap, allowed names and, optionally, excluded bases. At score 0 "i" is
  // in although its entry score is 200, because that is compared with the cap alone; "cross"
  // enters at 500 and the cap of 200 drops it.
  const auto pool = counts(shapes.get_weighted_pool_by_names(0, 200, {"corner", "corner_flip", "i", "cross"}));
  EXPECT_EQ(pool, (std::map<std::string, int>{{"corner", 5}, {"corner_flip", 5}, {"i", 3}}));

  // An empty list of names sets no limit by name, and one excluded base removes both twins.
  const auto without_corner = counts(shapes.get_weighted_pool_by_names(0, 5000, {}, {"corner"}));
  EXPECT_FALSE(without_corner.count("corner"));
  EXPECT_FALSE(without_corner.count("corner_flip"));
  EXPECT_EQ(without_corner.at("two_h"), 5);
  const auto endless_without_corner = counts(shapes.get_weighted_pool_endless(0, {"corner"}));
  EXPECT_FALSE(endless_without_corner.count("corner"));
  EXPECT_FALSE(endless_without_corner.count("corner_flip"));
}

TEST_F(ShapesTest, PoolFallbacks) {
  auto once_each = [&](const ShapePool& pool) {
    ASSERT_EQ(pool.size(), level.size());
    // Addresses are compared, so the fallback must list the table's own definitions, in table
    // order and without weights.
    for (size_t i = 0; i < pool.size(); ++i) EXPECT_EQ(pool[i], &level[i]);
  };
  // Allowed names that match nothing: the whole level table, each once.
  once_each(shapes.get_weighted_pool_by_names(0, 5000, {"no_such_shape"}));
  // Every allowed definition excluded by base: the same.
  once_each(shapes.get_weighted_pool_by_names(0, 5000, {"corner", "corner_flip"}, {"corner"}));
  // A cap below every allowed entry score falls back to the allowed entry-level shapes once.
  EXPECT_EQ(counts(shapes.get_weighted_pool_by_names(0, -1, {"single", "i"})),
            (std::map<std::string, int>{{"single", 1}}));
  // Endless: only when every entry-level base is excluded is the pool empty.
  const std::vector<std::string> entry_bases = {"two_h", "slash", "three", "corner", "single", "o", "t"};
  // Seven bases cover the eight entry-level definitions, as "corner" takes its flip along. At 600
  // other shapes such as "l" have joined, so the same exclusion leaves something to deal.
  EXPECT_TRUE(shapes.get_weighted_pool_endless(0, entry_bases).empty());
  EXPECT_FALSE(shapes.get_weighted_pool_endless(600, entry_bases).empty());
}

}  // namespace
}  // namespace wobbin
