#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "src/online/api_result.h"

namespace engine {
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

  // Sends the player state. May be awaited or only started.
  virtual engine::Task<ApiResult> push_player_state(bool skip_score = false, bool skip_extra = false);

  // A bare GET of `url` (the base address when empty): success whenever any HTTP answer
  // arrived, 404 and 503 included; otherwise `message` names the kind of failure.
  virtual engine::Task<ApiResult> check_connection(std::string url = "");

  // Until the session and player endpoints exist these answer as an unreachable server
  // does, so the boot takes its offline path.
  // {needs_update, url}; needs_update false on any failure.
  virtual engine::Task<nlohmann::json> get_Version_data();
  // Refreshes the token, logs the guest in or registers one; success shows as
  // GameManager::is_logged_in afterwards.
  virtual engine::Task<void> init_session();
  // The pulled player state merged into the local one; empty on failure.
  virtual engine::Task<nlohmann::json> get_player_data(bool replace_local = false);
  // The PlayerExtra as it would be pushed now; "achievements" holds the earned cups.
  virtual nlohmann::json build_extra();
  // {exists false} or the promotional popup's {exists true, popup_id, popup_type, action, url, image}.
  virtual engine::Task<nlohmann::json> check_popup();

  // The session renewals a 401 runs: a guest session logs the guest in again, an account
  // session renews its token. Success is an access token held afterwards.
  virtual engine::Task<void> guest_login();
  virtual engine::Task<void> refresh_token();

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
