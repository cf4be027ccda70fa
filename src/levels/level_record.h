#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace wobbin {

// One level's rules, as the level catalogue gives them and as the level map, the board,
// the level HUD and level progress pass them around. The dictionary form (to_json /
// from_json) has the 13 keys of the catalogue, with cells as "column,row" texts.
//
// A key missing from a dictionary takes the value the board's run set-up would use for it,
// so a sparse record plays the same after the round trip: max_score falls back to
// target_score, max_min_score to 1000, time_limit_seconds to 60, win_condition to
// "target_score", everything else to 0 or empty.
struct LevelRecord {
  int level_number = 0;
  std::string label;
  // "target_score", "timed_score" or "color_rows".
  std::string win_condition = "target_score";
  // The one-star score, half of max_score.
  int target_score = 0;
  // The goal and the three-star score; the run is won when the score reaches it.
  int max_score = 0;
  // Upper bound on the min_score of the shapes the deal may draw.
  int max_min_score = 1000;
  int max_moves = 0;
  int time_limit_seconds = 60;
  // Colour index -> same-colour lines needed ("color_rows" levels only).
  std::map<int, int> color_goals;
  // Board-local cells (column, row), each 0..8 on the catalogue's levels.
  std::vector<engine::Vec2i> stone_cells;
  std::vector<engine::Vec2i> ice_cells;
  std::vector<std::string> allowed_shapes;
  std::vector<int> allowed_colors;

  nlohmann::json to_json() const;
  // Empty for anything but a non-empty object, the way an empty dictionary means "no level".
  // Never throws: a value of the wrong type counts as missing, and a malformed cell, colour
  // or goal entry is skipped.
  static std::optional<LevelRecord> from_json(const nlohmann::json& dict);

  // "4,4" -> (4, 4). A text must hold exactly two whole integers joined by a comma (spaces
  // around each are allowed); a pair of numbers is taken as is, reals cut toward zero.
  static std::optional<engine::Vec2i> parse_cell(const nlohmann::json& entry);
  static std::string cell_text(engine::Vec2i cell);

  bool operator==(const LevelRecord&) const = default;
};

}  // namespace wobbin
