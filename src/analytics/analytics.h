#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "src/board/board_events.h"
#include "src/core/analytics_tracker.h"

namespace wobbin {

// ANALYTICS: play events, queued on the device and uploaded in batches. It hears each
// board's events (run record, counters, purchases, menu) from the board's set-up on.
class Analytics : public engine::Node, public BoardListener, public AnalyticsTracker {
 public:
  Analytics() : Node("ANALYTICS") { add_to_group(BoardListener::GROUP); }

  void board_entered(TileMap& board) override;

  // The app is exiting; `via` is "window_close" or "exit_menu".
  virtual void on_app_exit(const std::string& via);
  // Closes the view of the current screen and starts timing `screen_name`.
  virtual void enter_screen(const std::string& screen_name);

  // Play events and the run record. Until the queue exists they record nothing.
  void track(const std::string& /*event_name*/, const nlohmann::json& /*params*/ = nlohmann::json::object(),
             int64_t /*at_unix*/ = 0) override {}
  virtual void run_start(const std::string& /*mode*/, int /*level*/, const std::string& /*entry*/ = "") {}
  virtual void set_next_run_entry(const std::string& /*entry*/) {}
  virtual bool has_run() const { return false; }
  virtual void run_count(const std::string& /*key*/, int /*amount*/ = 1) {}
  virtual void run_max(const std::string& /*key*/, int /*value*/) {}
  virtual void run_set(const std::string& /*key*/, const nlohmann::json& /*value*/) {}
  virtual void run_action() {}
  virtual void run_end(const std::string& /*result*/, const nlohmann::json& /*params*/ = nlohmann::json::object()) {}

  // Panels and settings of the menus; recorded once the queue exists.
  virtual void open_panel(const std::string& /*panel*/) {}
  virtual void close_panel(const std::string& /*panel*/, const std::string& /*outcome*/ = "") {}
  // The first value of a key is its baseline; later changes are sent.
  virtual void setting_changed(const std::string& /*key*/, int64_t /*value*/, const std::string& /*where*/) {}
};

}  // namespace wobbin
