#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "src/core/api_result.h"

namespace wobbin {

// The player-state push and pull as pure rules over plain values, so any answer of the
// server can be tried on them without a tree: what a push carries and sends, and what a
// pulled record changes locally.

// The part of the core state a pull reads and writes.
struct LocalPlayerState {
  int64_t score = 0;
  int64_t level = 0;
  std::string username;
  int64_t coins = 0;
  std::map<std::string, int64_t> tool_uses;
  // Coins or tool uses changed here and not yet taken by the server.
  bool currency_dirty = false;
};

// What one pulled record changes. `state` is the local state afterwards; coins and tool
// uses in it changed only where take_coins / take_tools say so, and go through the setters
// that do not mark them unsent.
struct PlayerMerge {
  LocalPlayerState state;
  bool take_coins = false;
  bool take_tools = false;
  // For the level progress's own merge, only when the server sent an object.
  std::optional<nlohmann::json> levels;
  // For the achievements' merge, both set (each an object) when either was sent.
  std::optional<nlohmann::json> achievements;
  std::optional<nlohmann::json> cabinet;
};

// `data` is the answer's "data" object. Merging keeps the larger score and level and
// takes the server's coins only when greater, and its coins and tool uses only while
// nothing local is unsent; replacing takes the server's score, level, coins and tool uses
// and forgets what was unsent, since that belonged to the state being replaced. Every
// count comes out in 0 .. MAX_COUNT.
PlayerMerge merge_player_data(const LocalPlayerState& local, const nlohmann::json& data, bool replace_local);

// A name the server gives that stands for no name.
bool is_blank_server_name(const std::string& name);

// Which extra a push sends, first rule that holds: none when skipped, the full extra once
// the server's copy was seen this run, coins and tool uses while they are unsent, else none.
PushCarried push_extra_kind(bool skip_extra, bool server_data_confirmed, bool currency_dirty);

// The body of PUT "/player/data"; a negative score or level is left out, an empty extra
// too unless asked for.
nlohmann::json player_state_payload(int64_t score, int64_t level, const nlohmann::json& extra,
                                    bool include_empty_extra);

// The level entries a push may send: open levels only, each with a boolean
// `reward_claimed` (a won level counts as claimed when it says nothing).
nlohmann::json pushed_levels(const nlohmann::json& levels);

}  // namespace wobbin
