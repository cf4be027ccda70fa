#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace wobbin {

// What the services below the analytics singleton may report through (the server client,
// for one), so they reach it without including it. Fire-and-forget: never fails a caller.
class AnalyticsTracker {
 public:
  virtual ~AnalyticsTracker() = default;
  // `at_unix` above 0 dates the event at that Unix second instead of now.
  virtual void track(const std::string& event_name, const nlohmann::json& params = nlohmann::json::object(),
                     int64_t at_unix = 0) = 0;
  // A value for the open run record; nothing without one.
  virtual void run_set(const std::string& key, const nlohmann::json& value) {
    (void)key;
    (void)value;
  }
};

}  // namespace wobbin
