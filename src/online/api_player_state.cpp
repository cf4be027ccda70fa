#include "src/online/api.h"

#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/online/game_manager.h"

namespace wobbin {

// Stand-ins until the push and pull land, except the one request they are made of.
engine::Task<ApiResult> Api::push_player_state(bool, bool) {
  co_return ApiResult::failure(ApiResult::NETWORK_ERROR_MESSAGE);
}

engine::Task<ApiResult> Api::push_player_state_now(bool skip_score, bool skip_extra) {
  co_return co_await push_player_state(skip_score, skip_extra);
}

engine::Task<ApiResult> Api::save_player_data(int64_t high_score, int64_t level, nlohmann::json extra,
                                              bool include_empty_extra) {
  nlohmann::json payload = {{"game", GameManager::GAME_SLUG}};
  if (high_score >= 0) payload["score"] = high_score;
  if (level >= 0) payload["level"] = level;
  if (!extra.empty() || include_empty_extra) payload["extra"] = extra.is_null() ? nlohmann::json::object() : extra;
  co_return co_await _put("/player/data", payload, true);
}

nlohmann::json Api::build_extra() { return nlohmann::json{{"achievements", nlohmann::json::object()}}; }

nlohmann::json Api::build_currency_extra() { return nlohmann::json::object(); }

engine::Task<nlohmann::json> Api::get_player_data(bool) { co_return nlohmann::json::object(); }

}  // namespace wobbin
