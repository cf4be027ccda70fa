#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "engine/core/unix_clock.h"

namespace wobbin {

// Records play sessions (screen time) across going to the background and back, and keeps
// the finished ones until the server has taken them. Starts a session by itself when it
// enters the tree.
//
// Its own file in the data folder holds the pending records and the open session, with an
// alive mark renewed every ALIVE_INTERVAL_SEC of play, so a run that is killed leaves one
// record marked `incomplete`, ended at its last sign of life, for the next start.
//
// A record: {"start", "end"} in Unix seconds, "duration" in seconds, "reason"; legacy and
// crashed ones carry "incomplete": true.
class SessionTracker : public engine::Node {
 public:
  static constexpr const char* REASON_EXIT_MENU = "exit_menu";
  static constexpr const char* REASON_WINDOW_CLOSE = "window_close";
  static constexpr const char* REASON_BACKGROUND_TIMEOUT = "background_timeout";
  static constexpr const char* REASON_CRASH = "crash";
  static constexpr const char* FILE_NAME = "sessions.json";
  static constexpr double ALIVE_INTERVAL_SEC = 30.0;
  // Offline or logged out nothing is sent: beyond this the oldest records go, counted.
  static constexpr size_t MAX_PENDING = 500;

  explicit SessionTracker(std::shared_ptr<engine::UnixClock> clock = {}, double background_grace_sec = 60.0,
                          bool debug_log = false);

  double background_grace_sec;
  bool debug_log;

  void start();
  void end(const std::string& reason);
  // A copy of the records not yet marked sent, oldest first.
  nlohmann::json get_pending() const;
  bool has_pending() const { return !pending_.empty(); }
  // Each given record, equal by value to a pending one, is no longer pending.
  void mark_sent(const nlohmann::json& records);
  void import_legacy(const nlohmann::json& records);

  bool has_open_session() const { return open_start_.has_value(); }
  // Records given up to the cap, over every run.
  int64_t dropped() const { return dropped_; }

  static std::string path();

 protected:
  void ready() override;
  void process(double delta) override;
  void app_notice(engine::AppNotice notice) override;

 private:
  void load();
  void save();
  void add(nlohmann::json record);
  void close_open(int64_t end, const std::string& reason, bool incomplete);
  int64_t now() const;

  std::shared_ptr<engine::UnixClock> clock_;
  nlohmann::json pending_ = nlohmann::json::array();
  int64_t dropped_ = 0;
  std::optional<int64_t> open_start_;
  int64_t last_alive_ = 0;
  std::optional<int64_t> background_since_;
  double since_alive_ = 0.0;
};

}  // namespace wobbin
