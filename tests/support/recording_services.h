#pragma once

// Recording stand-ins for the game's services, one for each: analytics, sounds,
// achievements, the server client, the session manager and the clipboard. Each hears a call as one line,
// "<call>" or "<call> <arguments>" (the calls are listed at each class), keeps it with the
// clock time it came at, and may copy it into journals shared with other doubles and with
// the test, so the order across services shows.
//
// A double may be told to record only some calls: those it stands in for. The calls it
// records it answers itself; the others reach the real service as usual.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "engine/core/task.h"
#include "engine/platform/clipboard.h"
#include "src/app/services.h"
#include "src/achievements/achievement_manager.h"
#include "src/analytics/analytics.h"
#include "src/audio/sounds.h"
#include "src/online/api.h"
#include "src/online/game_manager.h"

namespace wobbin::test {

using Journal = std::vector<std::string>;

class CallRecord {
 public:
  struct Call {
    std::string line;
    double at = 0.0;
  };

  // Records only these calls; every call when never set.
  void record_only(std::set<std::string> calls) { only_ = std::move(calls); }
  // Copies each recorded line into `journal` after `prefix`; with `calls`, only the lines
  // of those calls. May be given several times.
  void share(Journal* journal, std::string prefix = "", std::set<std::string> calls = {});

  // Every recorded line, in order.
  std::vector<std::string> lines() const;
  // The lines of these calls, in order.
  std::vector<std::string> lines_of(const std::set<std::string>& calls) const;
  // The arguments of each line of `call`, in order.
  std::vector<std::string> args_of(const std::string& call) const;
  // Lines of `call`, or lines equal to `line` when it has arguments.
  int count(const std::string& call_or_line) const;
  // Clock times of the lines of `call`.
  std::vector<double> times_of(const std::string& call) const;
  void clear() { calls.clear(); }

  // Called with each line as it is recorded, before the answer: for what the test wants
  // to read at that moment.
  std::function<void(const std::string& line)> on_call;
  std::vector<Call> calls;

 protected:
  // Records the call unless it is not one to record; true when recorded.
  bool note(const engine::Node& self, const std::string& call, const std::string& args = "");

 private:
  struct Share {
    Journal* journal;
    std::string prefix;
    std::set<std::string> calls;
  };
  std::set<std::string> only_;
  std::vector<Share> shares_;
};

// ANALYTICS. Lines: "exit <via>", "screen <name>", "track <event>", "run_start <mode>
// <level>[ <entry>]", "entry <entry>", "count <key> <amount>", "max <key> <value>", "set
// <key> <value as json>", "action", "run_end <result>", "open <panel>", "close <panel>[
// <outcome>]", "setting <key>=<value> <where>".
class RecordingAnalytics : public Analytics, public CallRecord {
 public:
  // A tracked event, or a run's end under the name "run_end <result>", with its
  // parameters.
  struct Event {
    std::string name;
    nlohmann::json params;
    double at = 0.0;
  };

  void on_app_exit(const std::string& via) override;
  void enter_screen(const std::string& screen_name) override;
  void track(const std::string& event_name, const nlohmann::json& params, int64_t at_unix) override;
  void run_start(const std::string& mode, int level, const std::string& entry) override;
  void set_next_run_entry(const std::string& entry) override;
  bool has_run() const override { return run_open; }
  void run_count(const std::string& key, int amount) override;
  void run_max(const std::string& key, int value) override;
  void run_set(const std::string& key, const nlohmann::json& value) override;
  void run_action() override;
  void run_end(const std::string& result, const nlohmann::json& params) override;
  void open_panel(const std::string& panel) override;
  void close_panel(const std::string& panel, const std::string& outcome) override;
  void setting_changed(const std::string& key, int64_t value, const std::string& where) override;

  // The parameters of every event of this name, in order.
  std::vector<nlohmann::json> of(const std::string& name) const;
  // The parameters of the last event of this name; null when there was none.
  nlohmann::json last(const std::string& name) const;
  // The panels opened and closed, as their lines.
  std::vector<std::string> panels() const { return lines_of({"open", "close"}); }

  // What has_run answers.
  bool run_open = false;
  std::vector<Event> events;
  // The run's values as run_set left them.
  nlohmann::json run = nlohmann::json::object();
};

// SOUNDAUTOLOAD. Lines: "menu_music", "game_music", "duck", "restore", "menu_open",
// "menu_close", "button", "pickup", "drop", "return", "clean", "wrong", "rotate", "bomb",
// "oneshot_xy", "gameover", "win", "cost_coin", "minus_plus", "achievement",
// "achievement_big", "legend_fanfare", "cup_place", "carousel_swish", "slam <star>",
// "confetti_pop", "bubble_next", "bubble_previous", "encouragement_bg", "record_break",
// "line <lines>", "combo <tier>", "rainbow", "combo_lines".
class RecordingSounds : public Sounds, public CallRecord {
 public:
  void play_menu_music(double duration) override;
  void play_game_music(double duration) override;
  void duck_music(double target_db, double duration) override;
  void restore_music(double duration) override;
  void play_menu_open_sound() override;
  void play_menu_close_sound() override;
  void play_button_press_sound() override;
  void play_pickup_sound() override;
  void play_drop_sound() override;
  void play_piece_return_sound() override;
  void play_clean_sound() override;
  void play_wrong_sound() override;
  void play_rotate_sound() override;
  void play_bomb_sound() override;
  void play_oneshot_xy_sound() override;
  void play_gameover_sound() override;
  void play_win_sound() override;
  void play_cost_coin_sound() override;
  void play_minus_plus_sound() override;
  void play_achievement_sound() override;
  void play_achievement_big_sound() override;
  void play_legend_fanfare_sound() override;
  void play_cup_place_sound() override;
  void play_carousel_swish_sound() override;
  void play_star_slam_sound(int star_index) override;
  void play_confetti_pop_sound() override;
  void play_bubble_next() override;
  void play_bubble_previous() override;
  void play_encouragement_bg_sound() override;
  void play_record_break() override;
  void play_encourage_line(int lines_cleared) override;
  void play_encourage_combo(int combo_tier) override;
  void play_encourage_rainbow() override;
  void play_encourage_combo_lines() override;
};

// ACHIEVEMENTS. Lines: "game_started", "tool <tool>", "score <score>", "level_score
// <score>", "economical <score> <tools used 0 or 1>", "coins <total>", "special <id>",
// "colour_row", "combo", "level_completed <level> <stars> <total>", "grant_cups".
class RecordingAchievements : public AchievementManager, public CallRecord {
 public:
  void report_game_started() override;
  void report_tool_used(const std::string& tool_type) override;
  void report_score(int64_t current_score) override;
  void report_level_score(int64_t current_score) override;
  void report_economical(int64_t score, bool tools_used) override;
  void report_coins_total(int64_t total_coins) override;
  void report_special(const std::string& id) override;
  void report_color_row() override;
  void report_combo() override;
  void report_level_completed(int level_number, int stars, int total_levels) override;
  void grant_score_coin_cups_silent() override;
  bool is_popup_busy() const override { return popup_busy; }

  // A recorded level completion unlocks this achievement (its tier 0) and leaves the popup
  // layer busy; none when empty.
  std::string unlock_on_level_completed;
  // What is_popup_busy answers.
  bool popup_busy = false;
};

// API, answering as an unreachable server does, after the delays set. Lines:
// "connection", "version", "init_session", "pull <replace local 0 or 1>", "push <skip
// score 0 or 1> <skip extra 0 or 1>", "popup".
class RecordingApi : public Api, public CallRecord {
 public:
  engine::Task<ApiResult> push_player_state(bool skip_score, bool skip_extra) override;
  engine::Task<ApiResult> check_connection(std::string url) override;
  engine::Task<nlohmann::json> get_Version_data() override;
  engine::Task<void> init_session() override;
  engine::Task<nlohmann::json> get_player_data(bool replace_local) override;
  engine::Task<nlohmann::json> check_popup() override;

  double pull_delay = 0.0;
  // What a recorded pull answers.
  nlohmann::json pull_answer = nlohmann::json::object();
  // A recorded pull has answered.
  bool pull_finished = false;
  double push_delay = 0.0;
  // What a recorded push answers, when set; else the server client's own answer.
  std::optional<ApiResult> push_answer;
  // skip_score and skip_extra of each recorded push.
  std::vector<std::pair<bool, bool>> pushes;
};

// GameManager. Lines: "end_session <reason>".
class RecordingGameManager : public GameManager, public CallRecord {
 public:
  void end_session(const std::string& reason) override;
};

// The system clipboard, kept in memory. Lines: "set_text <text>".
class RecordingClipboard : public engine::Clipboard, public CallRecord {
 public:
  bool set_text(const std::string& text) override;
  std::string text() const override { return held; }

  // Every text copied, in order.
  std::vector<std::string> copied;
  // What the clipboard holds.
  std::string held;
  // A copy fails, as a clipboard that is gone does.
  bool refuse = false;
};

// A double of type T recording only `calls` (every call when empty), its lines copied into
// `journal` after `prefix` when given; set up before it can hear anything.
template <class T>
std::unique_ptr<T> recording(std::set<std::string> calls = {}, Journal* journal = nullptr, std::string prefix = "") {
  auto double_ = std::make_unique<T>();
  double_->record_only(std::move(calls));
  if (journal) double_->share(journal, std::move(prefix));
  return double_;
}

// The game's singletons with the server at `api_base`: the setting is read while they are
// made, and cleared again after, so no other test sees it.
void register_singletons_with_server(engine::SceneTree& tree, const Services& services, const std::string& api_base);

}  // namespace wobbin::test
