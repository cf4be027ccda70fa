#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace wobbin {

// The analytics state file: which session is open, how far it got and the open run,
// rewritten every few seconds, so the next start can tell an unclean end and close the
// lost session and run with events of their own.
struct AnalyticsState {
  static constexpr const char* STATE_PATH = "analytics_state.json";

  // The file's object; a missing, unreadable or damaged file, or one holding anything but
  // an object, reads as empty. A damaged one is kept aside before it is written again.
  static nlohmann::json read(const std::string& path);
  // The same for the file's bytes.
  static nlohmann::json parse(std::string_view bytes);

  struct Recovery {
    // Start of the session before, 0 when unknown.
    int64_t last_open = 0;
    nlohmann::json attempts = nlohmann::json::object();
    // The lost session's closing events, for the queue in this order.
    std::vector<nlohmann::json> events;
  };
  // What a start makes of the state the last run of the app left.
  static Recovery recover(const nlohmann::json& state, int64_t now_unix, int64_t now_ms);
};

}  // namespace wobbin
