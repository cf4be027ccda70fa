#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace wobbin {

// One play of the board, from its start to its end. Its active time leaves out the stays
// in the background; the time to the first move and the longest think between moves are
// kept as counters. Times come in from the caller: `now_ms` on the app's monotonic clock,
// `now_unix` in wall seconds, so a test moves both by hand.
class AnalyticsRun {
 public:
  std::string run_id;
  std::string mode;
  int64_t level = 0;
  std::string entry;
  int64_t attempt_no = 1;
  int64_t started_unix = 0;
  nlohmann::json counters = nlohmann::json::object();
  nlohmann::json extras = nlohmann::json::object();
  int64_t pauses = 0;

  // Active from now; the first move is timed from now.
  static std::unique_ptr<AnalyticsRun> create(const std::string& mode, int64_t level, const std::string& entry,
                                              int64_t attempt, const std::string& run_id, int64_t now_unix,
                                              int64_t now_ms);
  // The saved form read back, every field defaulted when missing; the run is paused.
  static std::unique_ptr<AnalyticsRun> from_state(const nlohmann::json& d, int64_t now_ms);

  void count(const std::string& key, int64_t amount = 1);
  void set_max(const std::string& key, int64_t value);
  void set_value(const std::string& key, const nlohmann::json& value);
  void mark_action(int64_t now_ms);
  void pause(int64_t now_ms);
  void resume(int64_t now_ms);
  int64_t active_ms(int64_t now_ms) const;
  bool is_paused() const { return !active_since_; }

  // The RunSummary: the run's fields, then the counters, then the extras, a later one
  // overwriting an earlier key of the same name; `level` only in level mode.
  nlohmann::json summary(int64_t now_unix, int64_t now_ms) const;
  nlohmann::json to_state(int64_t now_ms) const;

 private:
  int64_t counter(const std::string& key) const;

  int64_t gathered_ms_ = 0;
  std::optional<int64_t> active_since_;
  int64_t last_move_ms_ = 0;
  bool moved_ = false;
};

}  // namespace wobbin
