// A level record's JSON text, as a later file or the server may hand one over: any bytes
// must read as a record or as none without a crash, and a record must survive its
// dictionary form (which sorts the colour goals) and read back from that form's text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/json.h"
#include "src/core/level_record.h"

namespace {

using wobbin::ColorGoals;
using wobbin::LevelRecord;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "level_record_fuzz: %s\n", what);
  std::abort();
}

ColorGoals sorted_goals(const ColorGoals& goals) {
  std::vector<ColorGoals::Goal> list(goals.begin(), goals.end());
  std::sort(list.begin(), list.end());
  ColorGoals out;
  for (const auto& [color, count] : list) out.set(color, count);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<LevelRecord> record = LevelRecord::from_text(text);

  // The sorted reading of the same text sees the same keys; only goal order (and which
  // of two spellings of one colour wins) may differ.
  if (const auto sorted = engine::parse_json(text); sorted && text.size() <= LevelRecord::MAX_TEXT_BYTES) {
    const std::optional<LevelRecord> other = LevelRecord::from_json(*sorted);
    require(record.has_value() == other.has_value(), "the ordered and sorted readings disagree on a record");
    if (record) {
      LevelRecord a = *record;
      LevelRecord b = *other;
      require(a.color_goals.size() == b.color_goals.size(), "the two readings found different goals");
      a.color_goals.clear();
      b.color_goals.clear();
      require(a == b, "the ordered and sorted readings differ beyond the goals");
    }
  }
  if (!record) return 0;

  for (const auto& goal : record->color_goals) {
    require(record->color_goals.count(goal.first) == 1, "a colour is listed twice");
  }

  LevelRecord expected = *record;
  expected.color_goals = sorted_goals(record->color_goals);
  const nlohmann::json dict = record->to_json();
  require(LevelRecord::from_json(dict) == expected, "the dictionary form reads back differently");
  const std::string again = engine::dump_json(dict);
  if (again.size() <= LevelRecord::MAX_TEXT_BYTES) {
    // That text lists the goals as the dictionary sorted their keys, and from_text keeps it.
    std::optional<LevelRecord> read = LevelRecord::from_text(again);
    require(read.has_value(), "the dictionary's text is no record");
    read->color_goals = sorted_goals(read->color_goals);
    require(*read == expected, "the dictionary's text reads back differently");
  }
  return 0;
}
