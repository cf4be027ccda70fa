/*
 * Turns level records into JSON and back, reading leniently. from_text and both from_json forms
 * end in one template, record_of, which takes sorted and ordered objects alike and fills the
 * fields through small helpers; a value they cannot read is replaced by a fallback or skipped. The
 * sorted form then needs one more step, putting its goals in colour order. to_json and cell_text
 * write texts that the same helpers can read.
 */
#include "src/core/level_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/io/json.h"

namespace wobbin {

namespace {

using nlohmann::json;

// Returns a view into the caller's text, cutting spaces and tabs but not line breaks.
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A whole integer only: "4a", "4.0" and "" are not numbers, rather than quietly 0 or 4.
std::optional<int> parse_int(std::string_view text) {
  text = trim(text);
  // from_chars refuses a leading plus, so it is removed here. The digit check keeps "+-5" from
  // being read as -5 once the plus is gone.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An out-of-range number sets error; an end short of the text's end means leftover characters,
  // as in "4a".
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The helpers below take a json or an ordered_json alike.
template <class Json>
std::optional<int> number_to_int(const Json& value) {
  if (value.is_number_integer()) {
    // Unsigned values are compared as unsigned: a 64-bit one above the signed range would turn
    // negative if read as signed, and could pass the check below.
    if (value.is_number_unsigned()) {
      const auto u = value.template get<typename Json::number_unsigned_t>();
      if (u > static_cast<typename Json::number_unsigned_t>(std::numeric_limits<int>::max())) return std::nullopt;
      return static_cast<int>(u);
    }
    const auto i = value.template get<typename Json::number_integer_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(i);
  }
  if (value.is_number_float()) {
    // Cut before the range check, so 2147483647.5 still fits as 2147483647; -2.9 gives -2.
    const double d = std::trunc(value.template get<double>());
    if (!std::isfinite(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
      return std::nullopt;
    }
    return static_cast<int>(d);
  }
  return std::nullopt;
}

// A text must be a whole integer while a real number is cut: "4.0" gives nothing, 4.0 gives 4.
template <class Json>
std::optional<int> to_int(const Json& value) {
  if (value.is_string()) return parse_int(value.template get_ref<const std::string&>());
  return number_to_int(value);
}

template <class Json>
int int_or(const Json& dict, const char* key, int fallback) {
  const auto it = dict.find(key);
  if (it == dict.end()) return fallback;
  return to_int(*it).value_or(fallback);
}

template <class Json>
std::string text_or(const Json& dict, const char* key, const std::string& fallback) {
  const auto it = dict.find(key);
  if (it == dict.end() || !it->is_string()) return fallback;
  return it->template get<std::string>();
}

// The pointer leads into dict, so it holds only while dict lives and is not changed.
template <class Json>
const Json* array_at(const Json& dict, const char* key) {
  const auto it = dict.find(key);
  return it != dict.end() && it->is_array() ? &*it : nullptr;
}

template <class Json>
std::optional<engine::Vec2i> cell_of(const Json& entry) {
  if (entry.is_string()) {
    const std::string_view text = entry.template get_ref<const std::string&>();
    const auto comma = text.find(',');
    // A missing comma and a second one are both refused, so "4" and "1,2,3" are no cells; "3, 5"
    // splits into "3" and " 5" and gives (3, 5).
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) {
      return std::nullopt;
    }
    const auto x = parse_int(text.substr(0, comma));
    const auto y = parse_int(text.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return engine::Vec2i(*x, *y);
  }
  if (entry.is_array() && entry.size() == 2) {
    // Uses number_to_int, not to_int: [3, 5] is a cell but ["3", "5"] is not.
    const auto x = number_to_int(entry[0]);
    const auto y = number_to_int(entry[1]);
    if (!x || !y) return std::nullopt;
    return engine::Vec2i(*x, *y);
  }
  return std::nullopt;
}

template <class Json>
std::vector<engine::Vec2i> cells_at(const Json& dict, const char* key) {
  std::vector<engine::Vec2i> cells;
  if (const Json* list = array_at(dict, key)) {
    for (const Json& entry : *list) {
      if (auto cell = cell_of(entry)) cells.push_back(*cell);
    }
  }
  return cells;
}

json cells_json(const std::vector<engine::Vec2i>& cells) {
  json list = json::array();
  for (engine::Vec2i cell : cells) list.push_back(LevelRecord::cell_text(cell));
  return list;
}

}  // namespace

std::optional<engine::Vec2i> LevelRecord::parse_cell(const json& entry) { return cell_of(entry); }

std::string LevelRecord::cell_text(engine::Vec2i cell) {
  return std::to_string(cell.x) + "," + std::to_string(cell.y);
}

json LevelRecord::to_json() const {
  json goals = json::object();
  // JSON keys must be strings, so colour 3 is written as "3"; record_of turns it back with
  // parse_int.
  for (const auto& [color, count] : color_goals) goals[std::to_string(color)] = count;
  return {
      {"level_number", level_number},
      {"label", label},
      {"win_condition", to_text(win_condition)},
      {"target_score", target_score},
      {"max_score", max_score},
      {"max_min_score", max_min_score},
      {"max_moves", max_moves},
      {"time_limit_seconds", time_limit_seconds},
      {"color_goals", goals},
      {"stone_cells", cells_json(stone_cells)},
      {"ice_cells", cells_json(ice_cells)},
      {"allowed_shapes", allowed_shapes},
      {"allowed_colors", allowed_colors},
  };
}

namespace {

template <class Json>
std::optional<LevelRecord> record_of(const Json& dict) {
  if (!dict.is_object() || dict.empty()) return std::nullopt;
  LevelRecord record;
  record.level_number = int_or(dict, "level_number", 0);
  record.label = text_or(dict, "label", "");
  record.win_condition =
      parse_win_condition(text_or(dict, "win_condition", "target_score")).value_or(WinCondition::target_score);
  record.target_score = int_or(dict, "target_score", 0);
  // target_score has to be read first, as it is the fallback here: a target_score of 500 alone
  // gives a max_score of 500.
  record.max_score = int_or(dict, "max_score", record.target_score);
  record.max_min_score = int_or(dict, "max_min_score", 1000);
  record.max_moves = int_or(dict, "max_moves", 0);
  record.time_limit_seconds = int_or(dict, "time_limit_seconds", 60);
  if (const auto goals = dict.find("color_goals"); goals != dict.end() && goals->is_object()) {
    for (const auto& [key, value] : goals->items()) {
      // Two keys may spell one colour, as "1" and "+1" do; set() then keeps the first one's place
      // and the last one's count.
      const auto color = parse_int(key);
      const auto count = to_int(value);
      if (color && count) record.color_goals.set(*color, *count);
    }
  }
  record.stone_cells = cells_at(dict, "stone_cells");
  record.ice_cells = cells_at(dict, "ice_cells");
  if (const Json* names = array_at(dict, "allowed_shapes")) {
    for (const Json& name : *names) {
      if (name.is_string()) record.allowed_shapes.push_back(name.template get<std::string>());
    }
  }
  if (const Json* colors = array_at(dict, "allowed_colors")) {
    for (const Json& color : *colors) {
      if (auto index = to_int(color)) record.allowed_colors.push_back(*index);
    }
  }
  return record;
}

}  // namespace

std::optional<LevelRecord> LevelRecord::from_json(const json& dict) {
  auto record = record_of(dict);
  // The object sorted its keys as texts ("10" before "9"): give the goals colour order.
  if (record && record->color_goals.size() > 1) {
    std::vector<ColorGoals::Goal> goals(record->color_goals.begin(), record->color_goals.end());
    // set() has kept the colours distinct, so the pairs sort by colour alone: 10, 9 becomes 9, 10.
    std::sort(goals.begin(), goals.end());
    // Without the clear, set() would find each colour already listed and leave it in its old
    // place.
    record->color_goals.clear();
    for (const auto& [color, count] : goals) record->color_goals.set(color, count);
  }
  return record;
}

std::optional<LevelRecord> LevelRecord::from_json(const nlohmann::ordered_json& dict) { return record_of(dict); }

std::optional<LevelRecord> LevelRecord::from_text(std::string_view text) {
  // The ordered form looks keys up by walking them, so a huge object would cost its square.
  if (text.size() > MAX_TEXT_BYTES) return std::nullopt;
  const auto dict = engine::parse_ordered_json(text);
  if (!dict) return std::nullopt;
  // Text that parses to something other than an object, or to an empty one, is refused inside
  // record_of.
  return record_of(*dict);
}

void ColorGoals::set(int color, int count) {
  for (Goal& goal : goals_) {
    if (goal.first == color) {
      goal.second = count;
      return;
    }
  }
  goals_.emplace_back(color, count);
}

// A colour listed with a count of 0 returns 0, which differs from the empty result for an unlisted
// one.
std::optional<int> ColorGoals::find(int color) const {
  for (const Goal& goal : goals_) {
    if (goal.first == color) return goal.second;
  }
  return std::nullopt;
}

}  // namespace wobbin
