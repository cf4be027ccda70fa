#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace wobbin {

// What every server call answers: a dictionary with "success" and, as the case may be,
// "data", "message", "http_code", "_http_code" and "_parse_error". Calls never throw.
struct ApiResult {
  nlohmann::json dict = nlohmann::json::object();

  bool success() const {
    auto it = dict.find("success");
    return it != dict.end() && it->is_boolean() && it->get<bool>();
  }
  std::string message() const {
    auto it = dict.find("message");
    return it != dict.end() && it->is_string() ? it->get<std::string>() : std::string();
  }

  static ApiResult failure(const std::string& message) {
    ApiResult r;
    r.dict = {{"success", false}, {"message", message}};
    return r;
  }
};

}  // namespace wobbin
