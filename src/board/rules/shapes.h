#pragma once

#include <string>
#include <vector>

#include "src/board/rules/shape_def.h"
#include "engine/core/math.h"

namespace wobbin {

// A weighted pool: each definition appears as many times as its weight, grouped in table
// order, so a uniform pick is a weighted pick. The entries point into the Shapes that made
// the pool and stay valid as long as it lives.
using ShapePool = std::vector<const ShapeDef*>;

// The fixed catalogue of piece shapes and block colours, and the weighted pools the deal
// draws from. The level table's order is the shape index that tray slots and undo records
// store, so it never changes; the endless table holds the same shapes (minus "u", "snake"
// and "snake_flip") with later entry scores, sharing the level table's rotations.
class Shapes {
 public:
  static constexpr int COLOR_COUNT = 9;

  Shapes();

  // Deep copies of every level-table shape's rotations, in table order.
  std::vector<ShapeRotations> get_shapes_copy() const;
  // The nine block colours as atlas coordinates (k, 0), in colour-index order.
  std::vector<engine::Vec2i> get_colors_copy() const;
  // The level table itself; a caller that wants to reorder it copies it first.
  const std::vector<ShapeDef>& get_shape_defs() const { return shape_defs_; }
  const std::vector<ShapeDef>& get_shape_defs_endless() const { return shape_defs_endless_; }

  // The def's base; its name when it has no base; empty when it has neither.
  static std::string get_base_name(const ShapeDef& def);
  // The weight picks on the exact min_score (0, 200, 500, 1000, anything else), not on
  // ranges. A negative score counts as 0.
  static int _calc_weight(const ShapeDef& def, int current_score);

  // Level pool. The score only sets weights; max_allowed_min_score and the names decide
  // membership. Empty allowed_names allows every name. Never empty: it falls back to the
  // allowed entry-level shapes, then to the whole level table once each.
  ShapePool get_weighted_pool_by_names(int current_score, int max_allowed_min_score,
                                       const std::vector<std::string>& allowed_names,
                                       const std::vector<std::string>& exclude_bases = {}) const;
  // Endless pool: a shape joins once the score reaches its min_score. Falls back to the
  // entry-level shapes once each; empty only when all their bases are excluded.
  ShapePool get_weighted_pool_endless(int current_score,
                                      const std::vector<std::string>& exclude_bases = {}) const;

 private:
  std::vector<ShapeDef> shape_defs_;
  std::vector<ShapeDef> shape_defs_endless_;
};

}  // namespace wobbin
