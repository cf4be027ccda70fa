#include "src/online/api.h"

#include "engine/core/log.h"
#include "src/online/game_manager.h"

namespace wobbin {

engine::Task<ApiResult> Api::save_screentime(nlohmann::json sessions) {
  nlohmann::json copy = sessions.is_array() ? sessions : nlohmann::json::array();
  if (copy.empty()) {
    ApiResult ok;
    ok.dict = {{"success", true}};
    co_return ok;
  }
  const nlohmann::json body = {{"game", GameManager::GAME_SLUG}, {"extra", copy}};
  ApiResult result = co_await _put("/player/screentime", body, true);
  if (is_accepted(result)) {
    if (GameManager* gm = game_manager()) gm->clear_sent_sessions(copy);
    result.dict["success"] = true;
  }
  co_return result;
}

engine::Task<ApiResult> Api::send_player_log(nlohmann::json log_data) {
  if (!log_data.is_object() || log_data.empty()) {
    ApiResult none;
    none.dict = {{"success", true}, {"message", "no data to send"}};
    co_return none;
  }
  const nlohmann::json body = {{"game", GameManager::GAME_SLUG}, {"extra", log_data}};
  ApiResult result = co_await _put("/player/playerTrace", body, true);
  engine::log::info("[PlayerLog] Result: " + result.dict.dump());
  co_return result;
}

// Stand-ins until the endpoints land: each answers as an unreachable server does.
engine::Task<nlohmann::json> Api::get_Version_data() {
  co_return nlohmann::json{{"needs_update", false}, {"url", ""}};
}

engine::Task<ApiResult> Api::get_player_avatar() { co_return ApiResult::failure(ApiResult::NETWORK_ERROR_MESSAGE); }
engine::Task<nlohmann::json> Api::get_leaderboard(int, int) { co_return nlohmann::json::object(); }
engine::Task<nlohmann::json> Api::get_my_rank() { co_return nlohmann::json::object(); }
engine::Task<nlohmann::json> Api::get_my_referral_code() { co_return nlohmann::json::object(); }
engine::Task<ApiResult> Api::apply_referral_code(std::string) {
  co_return ApiResult::failure(ApiResult::NETWORK_ERROR_MESSAGE);
}
engine::Task<nlohmann::json> Api::get_my_referrals() { co_return nlohmann::json::array(); }
engine::Task<nlohmann::json> Api::check_popup() { co_return nlohmann::json{{"exists", false}}; }
engine::Task<ApiResult> Api::mark_popup_clicked(std::string) {
  co_return ApiResult::failure(ApiResult::NETWORK_ERROR_MESSAGE);
}

}  // namespace wobbin
