#pragma once

#include <cassert>
#include <string_view>

#include <nlohmann/json.hpp>

namespace wobbin {

// Parameter names that would carry an account secret. Events, log lines and errors never
// hold one: a caller that builds parameters checks them in debug builds.
inline bool is_secret_param_key(std::string_view key) {
  return key == "token" || key == "access_token" || key == "refresh_token" || key == "guest_token" ||
         key == "id_token" || key == "password";
}

// A secret-named key anywhere in `params` (nested objects and arrays too).
inline bool has_secret_param_key(const nlohmann::json& params) {
  if (params.is_object()) {
    for (const auto& [key, value] : params.items()) {
      if (is_secret_param_key(key) || has_secret_param_key(value)) return true;
    }
  } else if (params.is_array()) {
    for (const auto& value : params) {
      if (has_secret_param_key(value)) return true;
    }
  }
  return false;
}

// Stops a debug build that is about to record a secret; nothing in a release build.
inline void debug_assert_no_secret_params([[maybe_unused]] const nlohmann::json& params) {
  assert(!has_secret_param_key(params) && "a secret-named parameter key");
}

}  // namespace wobbin
