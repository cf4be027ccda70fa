/*
 * Carries the game's requests to its server and turns each outcome into an ApiResult. The _post,
 * _put and _http_get helpers lead through _request() to _request_once(), which checks the address
 * and the cooldown, sends, and acts on the kind that read_api_answer() finds. Calls that meet a
 * 401 share one renewal through _refresh_in_progress and _refresh_finished, and a 429 sets a
 * cooldown that holds back all of them. check_connection() talks to the HTTP client directly,
 * outside the cooldown and the renewal.
 */
#include "src/online/api.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/io/json.h"
#include "engine/net/http_client.h"
#include "src/core/analytics_events.h"
#include "src/core/analytics_tracker.h"
#include "src/core/singletons.h"
#include "src/online/api_answer.h"
#include "src/online/game_manager.h"

namespace wobbin {

namespace {

constexpr const char* kJsonContentType = "application/json";

// GameManager gives its headers as "Name: value" lines.
engine::HttpHeaders header_pairs(const std::vector<std::string>& lines) {
  engine::HttpHeaders out;
  for (const std::string& line : lines) {
    // Split at the first colon, so a value may hold colons itself: "X: a:b" gives "X" and "a:b". A
    // line without a colon is dropped, and one that ends at its colon gives an empty value.
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    size_t value = colon + 1;
    if (value < line.size() && line[value] == ' ') ++value;
    out.emplace_back(line.substr(0, colon), line.substr(value));
  }
  return out;
}

// The analytics upload reports nothing about itself: its failures would only feed it.
bool reports_errors(const std::string& endpoint) { return !endpoint.starts_with("/player/playerTrace"); }

// A 401 on the renewal's own endpoints must not join a renewal: if run_renewal() were awaiting
// that request, the request would wait for _refresh_finished and neither would end.
bool renews_on_401(const std::string& endpoint) {
  return !endpoint.starts_with("/auth/refresh") && !endpoint.starts_with("/auth/guest/login");
}

}  // namespace

bool Api::is_accepted(const ApiResult& result) { return is_accepted_result(result); }

GameManager* Api::game_manager() const { return singleton<GameManager>(this, GAME_MANAGER); }

engine::HttpClient* Api::http_client() const { return singleton<engine::HttpClient>(this, HTTP_CLIENT_NAME); }

// Rounded to whole milliseconds: 12.3456 s gives 12346. Outside a tree it is 0, which is not below
// the initial limit of 0, so no cooldown is seen.
int64_t Api::now_ms() const { return tree() ? std::llround(tree()->time() * 1000.0) : 0; }

engine::Task<ApiResult> Api::_post(std::string endpoint, const nlohmann::json& body, bool auth) {
  // The JSON becomes text before the request is awaited, so `body`, held by reference, is not
  // needed during the wait. It must still be alive when the task first runs.
  co_return co_await _request(std::move(endpoint), "POST", engine::dump_json(body), auth);
}

engine::Task<ApiResult> Api::_put(std::string endpoint, const nlohmann::json& body, bool auth) {
  co_return co_await _request(std::move(endpoint), "PUT", engine::dump_json(body), auth);
}

engine::Task<ApiResult> Api::_http_get(std::string endpoint, bool auth) {
  co_return co_await _request(std::move(endpoint), "GET", "", auth);
}

engine::Task<ApiResult> Api::_request(std::string endpoint, std::string method, std::string body, bool auth) {
  co_return co_await _request_once(std::move(endpoint), std::move(method), std::move(body), auth, true);
}

engine::Task<ApiResult> Api::_request_once(std::string endpoint, std::string method, std::string body, bool auth,
                                           bool allow_retry) {
  GameManager* gm = game_manager();
  const std::string base = gm ? gm->API_BASE : "";
  // No server configured: the game plays offline, and nothing was tried.
  if (base.empty()) co_return ApiResult::failure(ApiResult::CONNECTION_FAILED_MESSAGE);
  // Answered locally without sending; a request made exactly at the cooldown's end goes through.
  if (now_ms() < _rate_limited_until_ms) co_return ApiResult::rate_limited();

  engine::HttpRequest request;
  // Method, endpoint and body are copied, not moved, because the retry after a 401 and the error
  // reports need them once the request is gone.
  request.method = method;
  request.url = base + endpoint;
  request.body = body;
  request.timeout = request_timeout;
  // Built at each send, so a retry carries the token the renewal left.
  request.headers = auth && gm ? header_pairs(gm->auth_headers())
                               : engine::HttpHeaders{{"Content-Type", kJsonContentType}};

  engine::HttpClient* client = http_client();
  // Not a conditional expression around co_await: GCC 12 destroys its temporary twice.
  engine::HttpResponse response = engine::HttpResponse::failure(NO_HTTP_CLIENT_ERROR);
  if (client) response = co_await client->request(std::move(request));
  ApiAnswer answer = read_api_answer(response);
  if (answer.kind != ApiAnswer::Kind::Refused) engine::log::info("[API] HTTP Code: " + std::to_string(response.status));

  switch (answer.kind) {
    case ApiAnswer::Kind::Refused:
      // Cut at '?', so query values stay out of the log: "/a?b=1" is written as "/a". Without a
      // '?', find() gives npos and the whole endpoint is kept.
      engine::log::warn("[API] " + method + " " + endpoint.substr(0, endpoint.find('?')) +
                        " could not be sent: " + response.error);
      report_api_error(endpoint, "request_failed", 0, answer.code);
      break;
    case ApiAnswer::Kind::NoAnswer:
      report_api_error(endpoint, "connection_failed", response.status, answer.code);
      break;
    case ApiAnswer::Kind::RateLimited:
      // A 429 at 100 s blocks sending until 130 s. Another request already under way may bring a
      // second 429, which moves the end further.
      _rate_limited_until_ms = now_ms() + std::llround(RATE_LIMIT_COOLDOWN_SEC * 1000.0);
      arm_rate_limit_retry();
      break;
    case ApiAnswer::Kind::HttpError:
      if (answer.status == 401 && auth && allow_retry && renews_on_401(endpoint)) {
        if (co_await _renew_after_401()) {
          // The last argument forbids another renewal, so one call sends at most twice; a second
          // 401 is reported as a plain http_error.
          co_return co_await _request_once(std::move(endpoint), std::move(method), std::move(body), auth, false);
        }
        // Looked up again because the manager found at the top may have gone during the waits. The
        // caller still gets the 401 failure as its result.
        if (GameManager* now = game_manager()) now->session_expired.emit();
        report_api_error(endpoint, "session_expired", 401, 0);
        break;
      }
      report_api_error(endpoint, "http_error", answer.status, 0);
      break;
    case ApiAnswer::Kind::Read:
      break;
  }
  // A member of a local is not moved by itself on return; without std::move the whole JSON would
  // be copied.
  co_return std::move(answer.result);
}

engine::Task<bool> Api::_renew_after_401() {
  if (!_refresh_in_progress) {
    _refresh_in_progress = true;
    // Owned here rather than by the first caller, so a caller freed half-way cannot leave
    // the others waiting for a renewal that never ends.
    engine::start_task(this, run_renewal());
  }
  // Tested again because a renewal that ended inside start_task() has already emitted its signal,
  // and waiting for it now would never end.
  if (_refresh_in_progress) co_await engine::wait_for(_refresh_finished);
  GameManager* gm = game_manager();
  // Judged by the session held now, not by the renewal's own answer, so every waiter reads the
  // same state.
  co_return gm && gm->is_logged_in();
}

engine::Task<void> Api::run_renewal() {
  GameManager* gm = game_manager();
  if (gm && gm->is_guest) {
    co_await guest_login();
  } else if (gm) {
    co_await refresh_token();
  }
  // Cleared before the signal, so a woken caller that meets a new 401 starts a fresh renewal. Both
  // lines run without a GameManager too, or the waiters would stay asleep.
  _refresh_in_progress = false;
  _refresh_finished.emit();
}

void Api::arm_rate_limit_retry() {
  // Several requests under way can each bring a 429; one waiting task is enough, and more would
  // each start a push.
  if (_rate_limit_retry_scheduled) return;
  _rate_limit_retry_scheduled = true;
  engine::start_task(this, rate_limit_retry());
}

engine::Task<void> Api::rate_limit_retry() {
  co_await engine::wait_seconds(RATE_LIMIT_COOLDOWN_SEC);
  // Cleared before the checks, so whichever way this task ends, the next 429 can arm a new one.
  // With 429s at 100 s and 105 s, it wakes at 130 s, finds the end at 135 s and stops.
  _rate_limit_retry_scheduled = false;
  // A later 429 extended the cooldown: that one's own end passes without a push.
  if (now_ms() < _rate_limited_until_ms) co_return;
  GameManager* gm = game_manager();
  if (!gm || !gm->is_logged_in()) co_return;
  engine::start_task(this, push_player_state());
}

// `http_code` is 0 for a request that could not be sent, and `code` is 0 when an HTTP error status
// did arrive. Rate limits and unreadable bodies are not reported. Without a tree or a tracker the
// event is dropped.
void Api::report_api_error(const std::string& endpoint, const char* reason, int http_code, int code) {
  if (!reports_errors(endpoint)) return;
  auto* analytics = tree() ? dynamic_cast<AnalyticsTracker*>(tree()->singleton(ANALYTICS_NAME)) : nullptr;
  if (!analytics) return;
  analytics->track(AnalyticsEvents::API_ERROR, {{"endpoint", endpoint.substr(0, endpoint.find('?'))},
                                                {"reason", reason},
                                                {"http_code", http_code},
                                                {"code", code}});
}

engine::Task<ApiResult> Api::check_connection(std::string url) {
  GameManager* gm = game_manager();
  const std::string target = url.empty() ? (gm ? gm->API_BASE : "") : url;
  ApiResult out;
  if (target.empty()) {
    // As an unreachable server answers, without trying one.
    engine::log::info("[API] no server configured: playing offline");
    out.dict = {{"success", false},
                {"message", "cant_connect"},
                {"result_code", transport_code::CANT_CONNECT},
                {"http_code", 0}};
    co_return out;
  }

  engine::HttpRequest request;
  request.url = target;
  request.timeout = CHECK_CONNECTION_TIMEOUT_SEC;
  engine::HttpClient* client = http_client();
  // Stays in place when there is no client; its text is one of the refused kinds, so the result
  // below is "request_failed".
  engine::HttpResponse response = engine::HttpResponse::failure(NO_HTTP_CLIENT_ERROR);
  if (client) response = co_await client->request(std::move(request));

  const TransportFailure failure = transport_failure(response.error);
  if (!response.ok() && failure.refused) {
    engine::log::warn("[API] Failed to make request: " + response.error);
    out.dict = {{"success", false}, {"message", "request_failed"}, {"error_code", failure.code}};
    co_return out;
  }
  // Only a failure has a transport code; an answer of any HTTP status counts as 0.
  const int result_code = response.ok() ? 0 : failure.code;
  engine::log::info("[API] Result: " + std::to_string(result_code) + " Response code: " + std::to_string(response.status));
  if (!response.ok()) {
    const std::string message = failure.message();
    // Tests the first character: kinds with no console text of their own are logged by number.
    engine::log::warn("[API] " + (*failure.console ? std::string(failure.console)
                                                    : "Other error: " + std::to_string(failure.code)));
    out.dict = {{"success", false}, {"message", message}, {"result_code", result_code}, {"http_code", response.status}};
    co_return out;
  }
  out.dict = {{"success", true}, {"http_code", response.status}};
  co_return out;
}

}  // namespace wobbin
