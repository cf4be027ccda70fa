#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace wobbin {

// What every server call answers: a dictionary with "success" and, as the case may be,
// "data", "message", "http_code", "_http_code" and "_parse_error". Calls never throw.
// The client's own failure records carry the status as "http_code"; records read from an
// answer carry it as "_http_code".
// What a player-state push carried: none, the coins and tool uses, or the full extra.
enum class PushCarried { none, currency, full };

struct ApiResult {
  static constexpr const char* RATE_LIMITED_MESSAGE = "rate limited; request deferred";
  static constexpr const char* NETWORK_ERROR_MESSAGE = "network error";
  static constexpr const char* CONNECTION_FAILED_MESSAGE = "connection failed";
  static constexpr const char* PARSE_ERROR_MESSAGE = "parse error";

  nlohmann::json dict = nlohmann::json::object();
  // Set on the results of player-state pushes only; never sent or logged.
  PushCarried carried = PushCarried::none;

  bool success() const {
    auto it = dict.find("success");
    return it != dict.end() && it->is_boolean() && it->get<bool>();
  }
  std::string message() const {
    auto it = dict.find("message");
    return it != dict.end() && it->is_string() ? it->get<std::string>() : std::string();
  }
  // "http_code" of a failure record; 0 when absent.
  int http_code() const { return int_of("http_code"); }
  // "_http_code" of a record read from an answer; 0 when absent.
  int answer_code() const { return int_of("_http_code"); }

  static ApiResult failure(const std::string& message) {
    ApiResult r;
    r.dict = {{"success", false}, {"message", message}};
    return r;
  }
  // The local cooldown is in force, or the server answered 429.
  static ApiResult rate_limited() {
    ApiResult r = failure(RATE_LIMITED_MESSAGE);
    r.dict["http_code"] = 429;
    return r;
  }
  // A status of 400 or more.
  static ApiResult http_failure(int status) {
    ApiResult r;
    r.dict = {{"success", false}, {"http_code", status}};
    return r;
  }

 private:
  int int_of(const char* key) const {
    auto it = dict.find(key);
    return it != dict.end() && it->is_number_integer() ? it->get<int>() : 0;
  }
};

}  // namespace wobbin
