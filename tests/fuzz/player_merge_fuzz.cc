// The merge of a pulled player state and the levels a push sends: any record the server
// may send gives a sane local state, every count in range, and nothing the rules forbid.
//
// Input: one byte of flags (bit 0: replacing, bit 1: coins unsent), four bytes that make
// the local score, level, coins and tool uses, then the answer's `data` as JSON text (a
// text that is no JSON is tried as a JSON string).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/json.h"
#include "src/core/counts.h"
#include "src/online/player_state_merge.h"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "player_merge_fuzz: %s\n", what);
  std::abort();
}

bool in_range(int64_t count) { return count >= 0 && count <= wobbin::MAX_COUNT; }

using nlohmann::json;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const bool replace = data[0] & 1;
  wobbin::LocalPlayerState local;
  local.currency_dirty = data[0] & 2;
  // Out-of-range local values too: a damaged state file is clamped on the way in.
  local.score = (static_cast<int64_t>(data[1]) - 16) * 1000;
  local.level = static_cast<int64_t>(data[2]) - 16;
  local.coins = data[3] == 255 ? wobbin::MAX_COUNT + 7 : static_cast<int64_t>(data[3]) * 10;
  local.username = "player_local";
  local.tool_uses = {{"left", data[4] & 3}, {"right", data[4] >> 2 & 3}, {"bomb", data[4] >> 4 & 3}, {"undo", data[4] >> 6}};
  const std::string text(reinterpret_cast<const char*>(data + 5), size - 5);
  const json server = engine::parse_json(text).value_or(json(text));

  const wobbin::PlayerMerge m = wobbin::merge_player_data(local, server, replace);
  const wobbin::LocalPlayerState& s = m.state;
  require(in_range(s.score) && in_range(s.level) && in_range(s.coins), "a count out of range");
  require(s.tool_uses.size() == 4, "tools added or lost");
  for (const auto& [tool, uses] : s.tool_uses) {
    require(local.tool_uses.count(tool) == 1, "a tool of no known kind");
    require(in_range(uses), "tool uses out of range");
    if (!m.take_tools) require(uses == wobbin::clamp_count(local.tool_uses.at(tool)), "tools changed, not taken");
  }
  if (!m.take_coins) require(s.coins == wobbin::clamp_count(local.coins), "coins changed, not taken");
  require(s.username == local.username || !wobbin::is_blank_server_name(s.username), "a blank name taken");
  if (!server.is_object()) {
    require(s.score == wobbin::clamp_count(local.score) && s.level == wobbin::clamp_count(local.level),
            "a failed pull changed the state");
    require(!m.take_coins && !m.take_tools && !m.levels && !m.achievements, "a failed pull handed something on");
  }
  if (replace) {
    require(!s.currency_dirty || !server.is_object(), "a replacement kept the unsent mark");
  } else {
    require(s.currency_dirty == local.currency_dirty, "a merge changed the unsent mark");
    require(s.score >= wobbin::clamp_count(local.score) && s.level >= wobbin::clamp_count(local.level),
            "a merge lowered the score or level");
    require(s.coins >= wobbin::clamp_count(local.coins), "a merge lowered the coins");
    if (local.currency_dirty) require(!m.take_coins && !m.take_tools, "unsent coins or tools overwritten");
  }
  require(m.achievements.has_value() == m.cabinet.has_value(), "achievements without the shelf");
  if (m.achievements) require(m.achievements->is_object() && m.cabinet->is_object(), "cups not an object");
  if (m.levels) require(m.levels->is_object(), "levels not an object");

  // The same levels as a push would send them: open ones only, each claimed or not.
  const json pushed = wobbin::pushed_levels(m.levels.value_or(json()));
  for (const auto& [key, entry] : pushed.items()) {
    require(entry.is_object() && entry.value("unlocked", false) == true, "a locked level pushed");
    require(entry.contains("reward_claimed") && entry["reward_claimed"].is_boolean(), "reward_claimed not filled");
  }
  const json payload = wobbin::player_state_payload(s.score, s.level, pushed, data[0] & 4);
  require(payload.is_object() && payload.value("game", "") == "wobbin", "a payload without the game");
  require(engine::parse_json(engine::dump_json(payload)).has_value(), "the payload does not dump as JSON");
  return 0;
}
