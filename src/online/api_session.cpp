#include "src/online/api.h"

#include "src/online/game_manager.h"

namespace wobbin {

// Stand-ins until the session flows land: each leaves the session as it was.
engine::Task<void> Api::init_session() { co_return; }
engine::Task<void> Api::guest_register() { co_return; }
engine::Task<void> Api::guest_login() { co_return; }
engine::Task<void> Api::refresh_token() { co_return; }

engine::Task<nlohmann::json> Api::sync_account_session(std::string, std::string, bool) {
  co_return nlohmann::json::object();
}

engine::Task<void> Api::logout() { co_return; }

engine::Task<ApiResult> Api::login(std::string, std::string) {
  co_return ApiResult::failure(ApiResult::NETWORK_ERROR_MESSAGE);
}
engine::Task<ApiResult> Api::upgrade_with_email(std::string, std::string, std::string) {
  co_return ApiResult::failure(ApiResult::NETWORK_ERROR_MESSAGE);
}
engine::Task<ApiResult> Api::upgrade_with_phone(std::string, std::string, std::string) {
  co_return ApiResult::failure(ApiResult::NETWORK_ERROR_MESSAGE);
}
engine::Task<ApiResult> Api::upgrade_with_google(std::string, std::string) {
  co_return ApiResult::failure(ApiResult::NETWORK_ERROR_MESSAGE);
}
engine::Task<ApiResult> Api::change_username(std::string) {
  co_return ApiResult::failure(ApiResult::NETWORK_ERROR_MESSAGE);
}

}  // namespace wobbin
