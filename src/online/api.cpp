#include "src/online/api.h"

namespace wobbin {

engine::Task<ApiResult> Api::push_player_state(bool, bool) {
  co_return ApiResult::failure("network error");
}

engine::Task<ApiResult> Api::check_connection() { co_return ApiResult::failure("cant_connect"); }

engine::Task<nlohmann::json> Api::get_Version_data() {
  co_return nlohmann::json{{"needs_update", false}, {"url", ""}};
}

engine::Task<void> Api::init_session() { co_return; }

engine::Task<nlohmann::json> Api::get_player_data(bool) { co_return nlohmann::json::object(); }

nlohmann::json Api::build_extra() { return nlohmann::json{{"achievements", nlohmann::json::object()}}; }

engine::Task<nlohmann::json> Api::check_popup() { co_return nlohmann::json{{"exists", false}}; }

}  // namespace wobbin
