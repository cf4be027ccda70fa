/*
 * Decides what a pulled player record changes in the local state and what a push sends back.
 * merge_player_data() works on a copy of the local state and reports its choices in the result, so
 * the caller still has to apply them. For a push, push_extra_kind() picks the kind of extra,
 * pushed_levels() filters the level entries and player_state_payload() builds the request body.
 * These three share no state and don't call one another.
 */
#include "src/online/player_state_merge.h"

#include <algorithm>

#include "engine/io/json.h"
#include "src/core/counts.h"
#include "src/online/game_manager.h"

namespace wobbin {

namespace {

using nlohmann::json;

// A count the server sent: JSON numbers only (reals cut toward zero), held in range.
// Texts, booleans and the rest count as not sent.
std::optional<int64_t> count_in(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return std::nullopt;
  return clamp_count(engine::json_int(object, key, 0));
}

}  // namespace

bool is_blank_server_name(const std::string& name) { return name.empty() || name == "null" || name == "<null>"; }

PlayerMerge merge_player_data(const LocalPlayerState& local, const json& data, bool replace_local) {
  PlayerMerge out;
  out.state = local;
  LocalPlayerState& s = out.state;
  // Local counts are held in range first, so the result keeps that rule even when data is no
  // object and the function returns early.
  s.score = clamp_count(s.score);
  s.level = clamp_count(s.level);
  s.coins = clamp_count(s.coins);
  for (auto& [tool, uses] : s.tool_uses) uses = clamp_count(uses);
  if (!data.is_object()) return out;

  // A count not sent reads as 0. With a local score of 500, a merge then keeps 500 and a
  // replacement sets 0.
  const int64_t server_score = count_in(data, "high_score").value_or(0);
  const int64_t server_level = count_in(data, "level").value_or(0);
  s.score = replace_local ? server_score : std::max(s.score, server_score);
  s.level = replace_local ? server_level : std::max(s.level, server_level);

  if (auto it = data.find("username"); it != data.end() && it->is_string()) {
    const std::string& name = it->get_ref<const std::string&>();
    if (!is_blank_server_name(name)) s.username = name;
  }

  const json& extra = engine::json_object(data, "extra");
  // Unsent local coins win a merge; a replacement drops them with the state they were of.
  const bool currency_open = replace_local || !local.currency_dirty;
  if (replace_local) s.currency_dirty = false;
  if (currency_open) {
    // With 80 local coins and 50 on the server, a merge keeps 80 and take_coins stays false; a
    // replacement takes 50.
    if (auto coins = count_in(extra, "coins"); coins && (replace_local || *coins > s.coins)) {
      s.coins = *coins;
      out.take_coins = true;
    }
    const json& tools = engine::json_object(extra, "tool_uses");
    // Goes through the local tools, so a tool known only to the server isn't added. Unlike coins,
    // a lower server count is taken in a merge too.
    for (auto& [tool, uses] : s.tool_uses) {
      if (auto server = count_in(tools, tool.c_str())) {
        uses = *server;
        out.take_tools = true;
      }
    }
  }

  if (auto it = extra.find("levels"); it != extra.end() && it->is_object()) out.levels = *it;
  if (extra.contains("achievements") || extra.contains("cabinet")) {
    out.achievements = engine::json_object(extra, "achievements");
    out.cabinet = engine::json_object(extra, "cabinet");
  }
  return out;
}

PushCarried push_extra_kind(bool skip_extra, bool server_data_confirmed, bool currency_dirty) {
  if (skip_extra) return PushCarried::none;
  if (server_data_confirmed) return PushCarried::full;
  if (currency_dirty) return PushCarried::currency;
  return PushCarried::none;
}

json player_state_payload(int64_t score, int64_t level, const json& extra, bool include_empty_extra) {
  json payload = {{"game", GameManager::GAME_SLUG}};
  if (score >= 0) payload["score"] = score;
  if (level >= 0) payload["level"] = level;
  const bool has_extra = extra.is_object() && !extra.empty();
  if (has_extra || include_empty_extra) payload["extra"] = extra.is_object() ? extra : json::object();
  return payload;
}

json pushed_levels(const json& levels) {
  json out = json::object();
  if (!levels.is_object()) return out;
  for (const auto& [key, entry] : levels.items()) {
    if (!entry.is_object()) continue;
    auto unlocked = entry.find("unlocked");
    if (unlocked == entry.end() || !unlocked->is_boolean() || !unlocked->get<bool>()) continue;
    json copy = entry;
    auto claimed = entry.find("reward_claimed");
    if (claimed == entry.end() || !claimed->is_boolean()) {
      // An entry with 2 stars and no boolean claim is sent as claimed, one with 0 stars as
      // unclaimed. A boolean already there is kept.
      copy["reward_claimed"] = engine::json_int(entry, "stars", 0) > 0;
    }
    out[key] = std::move(copy);
  }
  return out;
}

}  // namespace wobbin
