#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "src/core/api_result.h"

namespace engine {
class Button;
class HttpClient;
}

namespace wobbin {

class GameManager;

// API: the game's client of its server, a JSON service under GameManager::API_BASE. Every
// call is a task its caller awaits and every outcome is an ApiResult; nothing throws.
// Requests go through the "HttpClient" singleton; without one, or without a base address,
// calls fail at once and nothing is sent.
class Api : public engine::Node {
 public:
  static constexpr double RATE_LIMIT_COOLDOWN_SEC = 30.0;
  static constexpr double REQUEST_TIMEOUT_SEC = 15.0;
  static constexpr double CHECK_CONNECTION_TIMEOUT_SEC = 10.0;

  Api() : Node("API") {}

  // --- Session flows (api_session.cpp) ---
  // Opens the session at boot: renews a held access token, logs a held guest in, or
  // registers a new guest. Does nothing while the credential store is unavailable.
  virtual engine::Task<void> init_session();
  virtual engine::Task<void> guest_register();
  // Also the renewals a 401 runs: a guest session logs the guest in again, an account
  // session renews its token. Success is an access token held afterwards.
  virtual engine::Task<void> guest_login();
  virtual engine::Task<void> refresh_token();
  // A login or register callback's account: with login_flow the pulled player data
  // (empty when the pull failed), else {"registered": true}; empty for an empty token or name.
  engine::Task<nlohmann::json> sync_account_session(std::string new_token, std::string new_username,
                                                    bool login_flow);
  // Back to the device's guest account with fresh local progress.
  engine::Task<void> logout();
  engine::Task<ApiResult> login(std::string username, std::string password);
  engine::Task<ApiResult> upgrade_with_email(std::string email, std::string password, std::string new_username = "");
  engine::Task<ApiResult> upgrade_with_phone(std::string phone, std::string code, std::string new_username = "");
  engine::Task<ApiResult> upgrade_with_google(std::string id_token, std::string new_username = "");
  engine::Task<ApiResult> change_username(std::string new_username);

 private:
  // True, with a console line, when the account held is no longer the one a flow began
  // with (GameManager::session_epoch moved): its answer must not land on the new one.
  bool account_changed_since(uint64_t epoch, const char* flow) const;
  // The guest token is dead: a fresh guest under a new generated name.
  engine::Task<void> register_new_guest();
  // A guest whose refresh failed logs in with its guest token, or registers anew without one.
  engine::Task<void> renew_guest_without_refresh();
  // Logout's first step: the outgoing account's screen time, sent or dropped.
  engine::Task<void> send_sessions_before_logout();

 public:

  // --- Player state (api_player_state.cpp) ---
  // Sends the player state; never two at once. May be awaited or only started. The
  // result's `carried` says what this caller's push held.
  virtual engine::Task<ApiResult> push_player_state(bool skip_score = false, bool skip_extra = false);
  // Waits for any push under way, then pushes.
  engine::Task<ApiResult> push_player_state_now(bool skip_score = false, bool skip_extra = false);
  // One PUT "/player/data"; -1 leaves a field out, an empty extra too unless asked.
  engine::Task<ApiResult> save_player_data(int64_t high_score = -1, int64_t level = -1,
                                           nlohmann::json extra = nlohmann::json::object(),
                                           bool include_empty_extra = false);
  // The PlayerExtra as it would be pushed now.
  virtual nlohmann::json build_extra();
  // Coins and tool uses only.
  nlohmann::json build_currency_extra();
  // The pulled player state merged into (or replacing) the local one; empty on failure.
  virtual engine::Task<nlohmann::json> get_player_data(bool replace_local = false);

  // Memory only.
  bool _is_pushing_state = false;
  bool _push_queued = false;
  ApiResult _last_push_result;
  engine::Signal<> state_push_finished;

 private:
  // A caller's push: answered by a push begun after it asked, in its own session epoch.
  struct PushRequest {
    uint64_t epoch = 0;
    bool skip_score = false;
    bool skip_extra = false;
    std::shared_ptr<std::optional<ApiResult>> answer;
  };
  engine::Task<void> run_pushes(PushRequest first);
  engine::Task<ApiResult> push_once(bool skip_score, bool skip_extra);
  engine::Task<nlohmann::json> pull_player_data(bool replace_local, uint64_t epoch);
  uint64_t session_epoch() const;
  bool replace_pending() const;
  // Asked while a push ran, for the push that follows it.
  std::vector<PushRequest> push_requests_;
  // Some caller's answer was filled in.
  engine::Signal<> push_answers_ready_;
  // A replacing pull failed: the local state is not the account's, so it is pulled
  // (replacing) before a push may carry coins, tool uses or the extra. Holds for its epoch.
  bool replace_pending_ = false;
  uint64_t replace_pending_epoch_ = 0;

 public:
  // --- Further endpoints (api_endpoints.cpp) ---
  // Sends at most SCREENTIME_BATCH records; `success` forced true when accepted.
  static constexpr int SCREENTIME_BATCH = 50;
  engine::Task<ApiResult> save_screentime(nlohmann::json sessions);
  engine::Task<ApiResult> send_player_log(nlohmann::json log_data);
  // {needs_update, url}; needs_update false on any failure.
  virtual engine::Task<nlohmann::json> get_Version_data();
  engine::Task<ApiResult> get_player_avatar();
  // `data` when it is an object or a list, else an empty object.
  engine::Task<nlohmann::json> get_leaderboard(int limit = 20, int page = 1);
  engine::Task<nlohmann::json> get_my_rank();
  engine::Task<nlohmann::json> get_my_referral_code();
  engine::Task<ApiResult> apply_referral_code(std::string code);
  engine::Task<nlohmann::json> get_my_referrals();
  // {exists false} or the promotional popup's {exists true, popup_id, popup_type, action, url, image}.
  virtual engine::Task<nlohmann::json> check_popup();
  engine::Task<ApiResult> mark_popup_clicked(std::string popup_id);
#if WOBBIN_DEBUG_BUILD
  // The test screen's check that a zeroed best score and coin count reach the server;
  // the button (if any) is disabled meanwhile and its text tells the step.
  engine::Task<void> test_reset_and_verify(engine::Button* button = nullptr);
#endif

  // A bare GET of `url` (the base address when empty): success whenever any HTTP answer
  // arrived, 404 and 503 included; otherwise `message` names the kind of failure.
  virtual engine::Task<ApiResult> check_connection(std::string url = "");

  // Whether the server took the data of a call: `success` true, or a 2xx answer that said
  // nothing against it. The client's own failure records never are.
  static bool is_accepted(const ApiResult& result);

  // One request to API_BASE + endpoint with one renewal retry after a 401. The body is a
  // JSON text (empty for GET).
  engine::Task<ApiResult> _request(std::string endpoint, std::string method, std::string body, bool auth);
  engine::Task<ApiResult> _post(std::string endpoint, const nlohmann::json& body, bool auth = false);
  engine::Task<ApiResult> _put(std::string endpoint, const nlohmann::json& body, bool auth = false);
  engine::Task<ApiResult> _http_get(std::string endpoint, bool auth = false);

  // In memory only; a restart clears them. The cooldown's end is on the tree's clock, in ms.
  int64_t _rate_limited_until_ms = 0;
  bool _rate_limit_retry_scheduled = false;
  bool _refresh_in_progress = false;
  engine::Signal<> _refresh_finished;
  // Of every request but check_connection.
  double request_timeout = REQUEST_TIMEOUT_SEC;

 private:
  engine::Task<ApiResult> _request_once(std::string endpoint, std::string method, std::string body, bool auth,
                                        bool allow_retry);
  engine::Task<bool> _renew_after_401();
  engine::Task<void> run_renewal();
  void arm_rate_limit_retry();
  engine::Task<void> rate_limit_retry();
  void report_api_error(const std::string& endpoint, const char* reason, int http_code, int code);
  int64_t now_ms() const;
  GameManager* game_manager() const;
  engine::HttpClient* http_client() const;
};

}  // namespace wobbin
