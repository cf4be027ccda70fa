#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "src/core/game_types.h"

namespace wobbin {

// Colour index -> same-colour lines needed, in the order the record gives them: the
// objective label lists the goals in that order. Few entries, so lookups walk the list.
class ColorGoals {
 public:
  using Goal = std::pair<int, int>;
  using const_iterator = std::vector<Goal>::const_iterator;
  using iterator = const_iterator;

  ColorGoals() = default;
  ColorGoals(std::initializer_list<Goal> goals) {
    for (const Goal& goal : goals) set(goal.first, goal.second);
  }

  // A colour already listed keeps its place and takes the new count.
  void set(int color, int count);
  std::optional<int> find(int color) const;
  size_t count(int color) const { return find(color) ? 1 : 0; }

  bool empty() const { return goals_.empty(); }
  size_t size() const { return goals_.size(); }
  void clear() { goals_.clear(); }
  const_iterator begin() const { return goals_.begin(); }
  const_iterator end() const { return goals_.end(); }

  bool operator==(const ColorGoals&) const = default;

 private:
  std::vector<Goal> goals_;
};

// One level's rules, as the level catalogue gives them and as the level map, the board,
// the level HUD and level progress pass them around. The dictionary form (to_json /
// from_json) has the 13 keys of the catalogue, with cells as "column,row" texts.
//
// A key missing from a dictionary takes the value the board's run set-up would use for it,
// so a sparse record plays the same after the round trip: max_score falls back to
// target_score, max_min_score to 1000, time_limit_seconds to 60, win_condition to
// "target_score" (as does a text outside the set), everything else to 0 or empty.
struct LevelRecord {
  int level_number = 0;
  std::string label;
  WinCondition win_condition = WinCondition::target_score;
  // The one-star score, half of max_score.
  int target_score = 0;
  // The goal and the three-star score; the run is won when the score reaches it.
  int max_score = 0;
  // Upper bound on the min_score of the shapes the deal may draw.
  int max_min_score = 1000;
  int max_moves = 0;
  int time_limit_seconds = 60;
  // "color_rows" levels only.
  ColorGoals color_goals;
  // Board-local cells (column, row), each 0..8 on the catalogue's levels.
  std::vector<engine::Vec2i> stone_cells;
  std::vector<engine::Vec2i> ice_cells;
  std::vector<std::string> allowed_shapes;
  std::vector<int> allowed_colors;

  // A json object sorts its keys as texts: color_goals does not keep its order here.
  nlohmann::json to_json() const;
  // Empty for anything but a non-empty object, the way an empty dictionary means "no level".
  // Never throws: a value of the wrong type counts as missing, and a malformed cell, colour
  // or goal entry is skipped. A nlohmann::json has lost the order of its keys, so its
  // goals come in colour order; the ordered_json form and from_text keep the order given.
  static std::optional<LevelRecord> from_json(const nlohmann::json& dict);
  static std::optional<LevelRecord> from_json(const nlohmann::ordered_json& dict);
  // A record's JSON text; empty for text that is not one JSON object, or is longer than
  // MAX_TEXT_BYTES (a record is a few hundred bytes).
  static constexpr size_t MAX_TEXT_BYTES = 64 * 1024;
  static std::optional<LevelRecord> from_text(std::string_view text);

  // "4,4" -> (4, 4). A text must hold exactly two whole integers joined by a comma (spaces
  // around each are allowed); a pair of numbers is taken as is, reals cut toward zero.
  static std::optional<engine::Vec2i> parse_cell(const nlohmann::json& entry);
  static std::string cell_text(engine::Vec2i cell);

  bool operator==(const LevelRecord&) const = default;
};

}  // namespace wobbin
