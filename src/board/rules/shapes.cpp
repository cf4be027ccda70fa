/*
 * Holds two fixed shape tables and turns them into weighted pools for dealing pieces. The
 * constructor builds the level definitions first and then derives the endless ones from them by
 * name, changing just the entry score. Both pool builders filter one of these lists by entry score
 * and mirror group, then repeat each remaining pointer as often as _calc_weight says. Level pools
 * take their score limit from the caller, while endless pools use the running score itself as the
 * limit.
 */
#include "src/board/rules/shapes.h"

#include <algorithm>
#include <memory>

namespace wobbin {

namespace {

// Rows are filled by position, so the field order here has to match the table below. The
// constructor copies each row into a ShapeDef.
struct ShapeRow {
  const char* name;
  const char* base;
  // Also selects the weight formula in _calc_weight, so a value without its own case there, such
  // as 250, gets the constant weight 1.
  int min_score;
  ShapeRotations rotations;
};

// The level table, in shape-index order, with every rotation as stored.
const ShapeRow LEVEL_TABLE[] = {
    {"two_h", "two_h", 0,
     {{{{0, 0}, {1, 0}},
       {{0, 0}, {0, 1}},
       {{0, 0}, {1, 0}},
       {{0, 0}, {0, 1}}}}},
    {"slash", "slash", 0,
     {{{{0, 1}, {1, 0}},
       {{0, 0}, {1, 1}},
       {{0, 1}, {1, 0}},
       {{0, 0}, {1, 1}}}}},
    {"three", "three", 0,
     {{{{0, 0}, {1, 0}, {2, 0}},
       {{0, 0}, {0, 1}, {0, 2}},
       {{0, 0}, {1, 0}, {2, 0}},
       {{0, 0}, {0, 1}, {0, 2}}}}},
    {"corner", "corner", 0,
     {{{{0, 0}, {0, 1}, {1, 0}},
       {{0, 0}, {1, 0}, {1, 1}},
       {{0, 1}, {1, 0}, {1, 1}},
       {{0, 0}, {0, 1}, {1, 1}}}}},
    {"corner_flip", "corner", 0,
     {{{{0, 0}, {1, 0}, {1, 1}},
       {{0, 1}, {1, 0}, {1, 1}},
       {{0, 0}, {0, 1}, {1, 1}},
       {{0, 0}, {0, 1}, {1, 0}}}}},
    {"single", "single", 0,
     {{{{0, 0}},
       {{0, 0}},
       {{0, 0}},
       {{0, 0}}}}},
    {"i", "i", 200,
     {{{{0, 0}, {1, 0}, {2, 0}, {3, 0}},
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}},
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}}}}},
    {"t", "t", 200,
     {{{{0, 1}, {1, 0}, {1, 1}, {2, 1}},
       {{0, 0}, {0, 1}, {0, 2}, {1, 1}},
       {{0, 0}, {1, 0}, {1, 1}, {2, 0}},
       {{0, 1}, {1, 0}, {1, 1}, {1, 2}}}}},
    {"o", "o", 200,
     {{{{0, 0}, {0, 1}, {1, 0}, {1, 1}},
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}}}}},
    {"s", "s", 200,
     {{{{0, 1}, {1, 0}, {1, 1}, {2, 0}},
       {{0, 0}, {0, 1}, {1, 1}, {1, 2}},
       {{0, 1}, {1, 0}, {1, 1}, {2, 0}},
       {{0, 0}, {0, 1}, {1, 1}, {1, 2}}}}},
    {"l", "l", 200,
     {{{{0, 1}, {1, 1}, {2, 0}, {2, 1}},
       {{0, 0}, {0, 1}, {0, 2}, {1, 2}},
       {{0, 0}, {0, 1}, {1, 0}, {2, 0}},
       {{0, 0}, {1, 0}, {1, 1}, {1, 2}}}}},
    {"l_flip", "l", 200,
     {{{{0, 0}, {0, 1}, {1, 1}, {2, 1}},
       {{0, 0}, {0, 1}, {0, 2}, {1, 0}},
       {{0, 0}, {1, 0}, {2, 0}, {2, 1}},
       {{0, 2}, {1, 0}, {1, 1}, {1, 2}}}}},
    {"big_l", "big_l", 500,
     {{{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}},
       {{0, 2}, {1, 2}, {2, 0}, {2, 1}, {2, 2}},
       {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}},
       {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}}}}},
    {"big_l_flip", "big_l", 500,
     {{{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}},
       {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}},
       {{0, 2}, {1, 2}, {2, 0}, {2, 1}, {2, 2}},
       {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}}}},
    {"cross", "cross", 500,
     {{{{0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}},
       {{0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}},
       {{0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}},
       {{0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}}}}},
    {"big_t", "big_t", 500,
     {{{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 0}},
       {{0, 1}, {1, 1}, {2, 0}, {2, 1}, {2, 2}},
       {{0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 2}},
       {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {2, 1}}}}},
    {"zigzag", "zigzag", 500,
     {{{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 1}},
       {{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}},
       {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {3, 1}},
       {{0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}}}}},
    {"zigzag_flip", "zigzag", 500,
     {{{{0, 1}, {1, 1}, {2, 0}, {2, 1}, {3, 0}},
       {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 3}},
       {{0, 1}, {1, 0}, {1, 1}, {2, 0}, {3, 0}},
       {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}}}}},
    {"u", "u", 500,
     {{{{0, 0}, {0, 1}, {1, 1}, {2, 0}, {2, 1}},
       {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}},
       {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}},
       {{0, 0}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}}}},
    {"snake", "snake", 500,
     {{{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}},
       {{0, 2}, {1, 1}, {1, 2}, {2, 0}, {2, 1}},
       {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}},
       {{0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}}}}},
    {"snake_flip", "snake", 500,
     {{{{0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}},
       {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}},
       {{0, 2}, {1, 1}, {1, 2}, {2, 0}, {2, 1}},
       {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}}}}},
    {"big_cross", "big_cross", 1000,
     {{{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}},
       {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}},
       {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}},
       {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}}}},
};

// Carries no rotations or base of its own; the constructor takes both from the level row of the
// same name.
struct EndlessRow {
  const char* name;
  int min_score;
};

// Same shapes as the level table, dealt later in endless play.
const EndlessRow ENDLESS_TABLE[] = {
    {"two_h", 0},        {"slash", 0},       {"three", 0},  {"corner", 0},
    {"corner_flip", 0},  {"single", 0},      {"o", 0},      {"t", 0},
    {"l", 500},          {"l_flip", 500},    {"s", 500},    {"i", 1000},
    {"zigzag", 1000},    {"zigzag_flip", 1000},             {"big_t", 2000},
    {"big_l", 2000},     {"big_l_flip", 2000},              {"cross", 3000},
    {"big_cross", 5000},
};

// False for an empty list, which suits exclusions as it stands; an empty list of allowed names
// means the opposite and is tested separately by the caller.
bool contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// The level loop has to finish first, because the endless loop searches its result.
Shapes::Shapes() {
  for (const ShapeRow& row : LEVEL_TABLE) {
    shape_defs_.push_back(
        {std::make_shared<const ShapeRotations>(row.rotations), row.min_score, row.name, row.base});
  }
  for (const EndlessRow& row : ENDLESS_TABLE) {
    // Each endless name must exist in the level table, since the result is dereferenced without a
    // check. A shape renamed in one table has to be renamed in the other.
    auto same = std::find_if(shape_defs_.begin(), shape_defs_.end(),
                             [&](const ShapeDef& def) { return def.name == row.name; });
    // The copy shares the rotations through the shared pointer and keeps name and base. For "i"
    // the entry score then goes from 200 in level play to 1000 in endless play, while the level
    // definition keeps its own.
    ShapeDef def = *same;
    def.min_score = row.min_score;
    shape_defs_endless_.push_back(std::move(def));
  }
}

std::vector<ShapeRotations> Shapes::get_shapes_copy() const {
  std::vector<ShapeRotations> copies;
  copies.reserve(shape_defs_.size());
  for (const ShapeDef& def : shape_defs_) copies.push_back(*def.shape);
  return copies;
}

std::vector<engine::Vec2i> Shapes::get_colors_copy() const {
  std::vector<engine::Vec2i> colors;
  colors.reserve(COLOR_COUNT);
  for (int k = 0; k < COLOR_COUNT; ++k) colors.emplace_back(k, 0);
  return colors;
}

// Falling back to the name lets a shape without a mirror group still be excluded by itself.
std::string Shapes::get_base_name(const ShapeDef& def) {
  return def.base.empty() ? def.name : def.base;
}

// Small shapes grow rarer and big ones more common as the score climbs. At score 1200 an
// entry-level shape weighs max(1, 5 - 6) = 1, a 200 shape 3, a 500 shape 1 + 2 = 3 and a 1000
// shape 1. The result is at least 1 in each case, so a shape that passes a pool's filter appears
// in it. The same piece can weigh differently in the two modes, because each table sets its own
// min_score.
int Shapes::_calc_weight(const ShapeDef& def, int current_score) {
  const int s = std::max(0, current_score);
  switch (def.min_score) {
    case 0:
      return std::max(1, 5 - s / 200);
    case 200:
      return 3;
    case 500:
      // Integer division makes this climb in steps with no upper limit: 2 from score 500, 3 from
      // 1000, 11 from 5000. The pool grows along with it.
      return 1 + s / 500;
    case 1000:
      // Level pools can admit these shapes at scores below 1000, where the division gives 0; the
      // floor keeps them in the pool.
      return std::max(1, s / 1000);
    // Reached by the endless entry scores 2000, 3000 and 5000, whose shapes stay at one entry
    // however high the score goes.
    default:
      return 1;
  }
}

ShapePool Shapes::get_weighted_pool_by_names(int current_score, int max_allowed_min_score,
                                             const std::vector<std::string>& allowed_names,
                                             const std::vector<std::string>& exclude_bases) const {
  // Exclusion wins over the allowed names, and it compares bases: excluding "corner" removes
  // "corner_flip" too, even when that name is explicitly allowed.
  auto allowed = [&](const ShapeDef& def) {
    return (allowed_names.empty() || contains(allowed_names, def.name)) &&
           !contains(exclude_bases, get_base_name(def));
  };
  ShapePool pool;
  for (const ShapeDef& def : shape_defs_) {
    if (!allowed(def) || def.min_score > max_allowed_min_score) continue;
    pool.insert(pool.end(), static_cast<size_t>(_calc_weight(def, current_score)), &def);
  }
  // Adds shapes only under a negative max_allowed_min_score; with a limit of 0 or more the loop
  // above has already taken every allowed entry-level shape.
  if (pool.empty()) {
    for (const ShapeDef& def : shape_defs_) {
      if (def.min_score == 0 && allowed(def)) pool.push_back(&def);
    }
  }
  // The last resort ignores the allowed names, the score limit and the exclusions alike, so a
  // caller can receive a shape from a base it excluded. This happens, for example, when the one
  // allowed name belongs to an excluded base.
  if (pool.empty()) {
    for (const ShapeDef& def : shape_defs_) pool.push_back(&def);
  }
  return pool;
}

ShapePool Shapes::get_weighted_pool_endless(int current_score,
                                            const std::vector<std::string>& exclude_bases) const {
  // Without the clamp a negative score would fail the entry test even for shapes with min_score 0.
  const int score = std::max(0, current_score);
  ShapePool pool;
  for (const ShapeDef& def : shape_defs_endless_) {
    // At score 600 with nothing excluded, the eight entry-level shapes weigh 5 - 3 = 2 and the
    // three 500 shapes 1 + 1 = 2, giving a pool of 22 entries.
    if (def.min_score > score || contains(exclude_bases, get_base_name(def))) continue;
    pool.insert(pool.end(), static_cast<size_t>(_calc_weight(def, score)), &def);
  }
  if (pool.empty()) {
    for (const ShapeDef& def : shape_defs_endless_) {
      if (def.min_score == 0 && !contains(exclude_bases, get_base_name(def))) pool.push_back(&def);
    }
  }
  return pool;
}

}  // namespace wobbin
