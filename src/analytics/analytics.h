#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "engine/core/task.h"
#include "engine/core/unix_clock.h"
#include "src/analytics/analytics_queue.h"
#include "src/analytics/analytics_run.h"
#include "src/board/board_events.h"
#include "src/core/analytics_tracker.h"

namespace engine {
class Timer;
}

namespace wobbin {

// ANALYTICS: what the player does, as event records gathered in memory, moved into the
// on-disk queue in groups and uploaded from there in batches. It keeps a state file, so a
// session that ended in a crash or a kill is closed with its own events at the next start.
// It hears each board's events (run record, counters, purchases, menu) from the board's
// set-up on, and keeps working while the game is paused.
//
// Two clocks: wall time (Unix seconds, handed in; event times, session starts, time away)
// and the tree's monotonic time (dwell times, `d` of live events, run times).
class Analytics : public engine::Node, public BoardListener, public AnalyticsTracker {
 public:
  static constexpr int64_t BG_GRACE_SEC = 60;
  static constexpr size_t FLUSH_EVENT_COUNT = 30;
  static constexpr double TICK_SEC = 5.0;
  static constexpr double PERSIST_EVERY_SEC = 5;
  static constexpr double FLUSH_EVERY_SEC = 60;
  static constexpr int64_t BOUNCE_MS = 400;
  static constexpr int RATE_LIMIT_PER_MIN = 200;
  static constexpr int BATCH_MAX_EVENTS = 120;
  static constexpr int64_t RETRY_BASE_SEC = 15;
  static constexpr int64_t RETRY_MAX_SEC = 600;
  static constexpr int RETRY_STEP_MAX = 6;
  static constexpr int SCHEMA_VERSION = 1;

  // Without a clock, the system's wall time.
  explicit Analytics(std::shared_ptr<engine::UnixClock> unix_clock = nullptr);
  ~Analytics() override;

  void board_entered(TileMap& board) override;

  // `at_unix` above 0 dates the event at that Unix second instead of now.
  void track(const std::string& event_name, const nlohmann::json& params = nlohmann::json::object(),
             int64_t at_unix = 0) override;
  // One pending event per key until the next flush; a burst keeps its first `from`.
  virtual void track_debounced(const std::string& key, const std::string& event_name,
                               const nlohmann::json& params = nlohmann::json::object());
  // The first value of a key is its baseline; later changes are sent, debounced.
  virtual void setting_changed(const std::string& key, int64_t value, const std::string& where);

  // Closes the view of the current screen and starts timing `screen_name`.
  virtual void enter_screen(const std::string& screen_name);
  const std::string& current_screen() const { return screen_; }
  virtual void open_panel(const std::string& panel);
  virtual void close_panel(const std::string& panel, const std::string& outcome = "");

  // The app is exiting; `via` is "window_close" or "exit_menu". Acts once.
  virtual void on_app_exit(const std::string& via);

  // The run record.
  virtual void run_start(const std::string& mode, int level, const std::string& entry = "");
  virtual void set_next_run_entry(const std::string& entry);
  virtual bool has_run() const { return run_ != nullptr; }
  std::string current_run_id() const { return run_ ? run_->run_id : ""; }
  virtual void run_count(const std::string& key, int amount = 1);
  virtual void run_max(const std::string& key, int value);
  void run_set(const std::string& key, const nlohmann::json& value) override;
  virtual void run_action();
  virtual void run_end(const std::string& result, const nlohmann::json& params = nlohmann::json::object());

  // While off, every operation does nothing; nothing in the game turns it off.
  bool enabled = true;

  // What tests and the upload read.
  const std::string& session_id() const { return session_id_; }
  int64_t session_start() const { return session_start_unix_; }
  // Events refused by the rate limit since the app started.
  int64_t muted() const { return muted_; }
  // Records not yet moved into the queue, oldest first.
  const std::vector<nlohmann::json>& buffered() const { return buffer_; }
  // Null before the service started.
  AnalyticsQueue* queue() const { return queue_.get(); }
  // The upload: a batch waits for the server's answer; after failures, no batch goes
  // before retry_after (Unix seconds, 0 = none).
  bool sending() const { return sending_; }
  int64_t retry_after() const { return retry_after_; }
  int retry_step() const { return retry_step_; }

 protected:
  void ready() override;
  void app_notice(engine::AppNotice notice) override;

  // Sends one batch from the queue when the conditions hold: logged in, nothing under way,
  // no back-off in force.
  virtual void try_send();

 private:
  int64_t now_unix() const { return unix_clock_->now(); }
  int64_t now_ms() const;

  // The service's own recording, which test doubles of the public calls never hide.
  void record(const std::string& event_name, const nlohmann::json& params, int64_t at_unix = 0);
  void end_run(const std::string& result, const nlohmann::json& params);
  void begin_session();
  void went_to_background();
  void came_back();
  void tick();
  void flush_debounced();
  void persist();
  void write_open_state();
  void write_closed_state();
  void recover();
  std::string new_id() const;
  std::string state_path() const;
  engine::Task<void> send_batch();
  nlohmann::json build_envelope(const std::vector<nlohmann::json>& batch, int dropped) const;

  std::shared_ptr<engine::UnixClock> unix_clock_;
  std::unique_ptr<AnalyticsQueue> queue_;
  engine::Timer* tick_timer_ = nullptr;

  std::string session_id_;
  int64_t session_start_unix_ = 0;
  int64_t session_start_ms_ = 0;
  int64_t seq_ = 0;
  std::vector<nlohmann::json> buffer_;

  std::string screen_;
  int64_t screen_entered_ms_ = 0;
  std::map<std::string, int64_t> open_panels_;
  // Key to {event name, parameters}, in the order the keys were first added.
  std::vector<std::pair<std::string, std::pair<std::string, nlohmann::json>>> debounced_;
  std::map<std::string, int64_t> baselines_;

  int64_t last_open_ = 0;
  int64_t paused_at_ = 0;
  bool shutting_down_ = false;

  int64_t rate_window_start_ = 0;
  int rate_count_ = 0;
  int64_t muted_ = 0;

  double since_persist_ = 0;
  double since_upload_ = 0;

  std::unique_ptr<AnalyticsRun> run_;
  nlohmann::json attempts_ = nlohmann::json::object();
  std::string next_entry_;

  // The upload's own fields, in memory only.
  bool sending_ = false;
  int64_t retry_after_ = 0;
  int retry_step_ = 0;
};

}  // namespace wobbin
