/*
 * Turns overridden service calls into text lines and settles, call by call, whether the real
 * service still runs. An override builds its argument text and passes it to CallRecord::note,
 * which filters, stores the line with its time, copies it to the journals and runs on_call. When
 * note returns false the call goes on to the base class; when true the override mostly ends it
 * there, sometimes after keeping parameters or preparing an answer. Some server client calls reach
 * the base either way. Queries split stored lines at the first space, so a call name must contain
 * none.
 */
#include "support/recording_services.h"

#include <stdlib.h>

#include "engine/core/scene_tree.h"
#include "src/app/register_singletons.h"

namespace wobbin::test {

namespace {

// The name is the text before the first space: "slam 3" gives "slam". Without a space find returns
// npos, and substr then keeps the whole line.
std::string call_of(const std::string& line) { return line.substr(0, line.find(' ')); }

std::string flag(bool value) { return value ? "1" : "0"; }

}  // namespace

// The journal is held by pointer and not owned, so it must be non-null and outlive the calls
// recorded here. Lines recorded earlier are not copied in afterwards. Sharing one journal twice
// writes a matching line twice.
void CallRecord::share(Journal* journal, std::string prefix, std::set<std::string> calls) {
  shares_.push_back({journal, std::move(prefix), std::move(calls)});
}

std::vector<std::string> CallRecord::lines() const {
  std::vector<std::string> out;
  for (const Call& c : calls) out.push_back(c.line);
  return out;
}

std::vector<std::string> CallRecord::lines_of(const std::set<std::string>& wanted) const {
  std::vector<std::string> out;
  for (const Call& c : calls) {
    if (wanted.count(call_of(c.line))) out.push_back(c.line);
  }
  return out;
}

std::vector<std::string> CallRecord::args_of(const std::string& call) const {
  std::vector<std::string> out;
  for (const Call& c : calls) {
    if (call_of(c.line) != call) continue;
    // Skips the name and the one space after it: "setting a=1 b" asked for "setting" gives "a=1
    // b". A line without arguments adds an empty string, so entry i here and entry i of times_of
    // belong to the same call.
    out.push_back(c.line.size() > call.size() ? c.line.substr(call.size() + 1) : "");
  }
  return out;
}

int CallRecord::count(const std::string& call_or_line) const {
  // A space in the query selects whole-line matching: "push" counts each recorded push, "push 1 0"
  // only those with exactly these flags.
  const bool whole_line = call_or_line.find(' ') != std::string::npos;
  int n = 0;
  for (const Call& c : calls) n += (whole_line ? c.line : call_of(c.line)) == call_or_line ? 1 : 0;
  return n;
}

std::vector<double> CallRecord::times_of(const std::string& call) const {
  std::vector<double> out;
  for (const Call& c : calls) {
    if (call_of(c.line) == call) out.push_back(c.at);
  }
  return out;
}

// The result tells the override who answers: true when the line was recorded, false when nothing
// was stored, copied or reported and the real service should take the call.
bool CallRecord::note(const engine::Node& self, const std::string& call, const std::string& args) {
  // An empty filter means no filter, so record_only with an empty set records everything rather
  // than nothing.
  if (!only_.empty() && !only_.count(call)) return false;
  const std::string line = args.empty() ? call : call + " " + args;
  // A node outside a tree has no clock to read, so its line gets time 0. Storing comes before the
  // journals and on_call, so the callback already finds the line in calls.
  calls.push_back({line, self.tree() ? self.tree()->time() : 0.0});
  for (const Share& s : shares_) {
    // The filter looks at the bare call name; the prefix is added only to the copy, so calls keeps
    // the line without it.
    if (s.calls.empty() || s.calls.count(call)) s.journal->push_back(s.prefix + line);
  }
  // The callback must leave this line last in calls: track and run_end read calls.back() once note
  // returns, to give their event the time of its line.
  if (on_call) on_call(line);
  return true;
}

// --- Analytics: a call not recorded reaches the real service ---

void RecordingAnalytics::on_app_exit(const std::string& via) {
  if (!note(*this, "exit", via)) Analytics::on_app_exit(via);
}

void RecordingAnalytics::enter_screen(const std::string& screen_name) {
  if (!note(*this, "screen", screen_name)) Analytics::enter_screen(screen_name);
}

void RecordingAnalytics::track(const std::string& event_name, const nlohmann::json& params, int64_t at_unix) {
  // Returning here keeps unrecorded calls out of events. The line carries the name alone; the
  // parameters are found in events, and at_unix is not kept for a recorded call.
  if (!note(*this, "track", event_name)) return Analytics::track(event_name, params, at_unix);
  events.push_back({event_name, params, calls.back().at});
}

void RecordingAnalytics::run_start(const std::string& mode, int level, const std::string& entry) {
  // Mode "a", level 3 and entry "b" give "a 3 b"; an empty entry gives "a 3" with no trailing
  // space, which matters to whole-line counts.
  const std::string args = mode + " " + std::to_string(level) + (entry.empty() ? "" : " " + entry);
  if (!note(*this, "run_start", args)) Analytics::run_start(mode, level, entry);
}

void RecordingAnalytics::set_next_run_entry(const std::string& entry) {
  if (!note(*this, "entry", entry)) Analytics::set_next_run_entry(entry);
}

void RecordingAnalytics::run_count(const std::string& key, int amount) {
  if (!note(*this, "count", key + " " + std::to_string(amount))) Analytics::run_count(key, amount);
}

void RecordingAnalytics::run_max(const std::string& key, int value) {
  if (!note(*this, "max", key + " " + std::to_string(value))) Analytics::run_max(key, value);
}

void RecordingAnalytics::run_set(const std::string& key, const nlohmann::json& value) {
  // The value is written as JSON, so a string appears in the line with its quotes.
  if (!note(*this, "set", key + " " + value.dump())) return Analytics::run_set(key, value);
  // A later value for the same key replaces the earlier one. Neither run_start nor run_end empties
  // this object, so values carry over between runs.
  run[key] = value;
}

void RecordingAnalytics::run_action() {
  if (!note(*this, "action")) Analytics::run_action();
}

void RecordingAnalytics::run_end(const std::string& result, const nlohmann::json& params) {
  if (!note(*this, "run_end", result)) return Analytics::run_end(result, params);
  // The result is part of the event's name, so of and last need the full "run_end <result>" to
  // find it.
  events.push_back({"run_end " + result, params, calls.back().at});
}

void RecordingAnalytics::open_panel(const std::string& panel) {
  if (!note(*this, "open", panel)) Analytics::open_panel(panel);
}

void RecordingAnalytics::close_panel(const std::string& panel, const std::string& outcome) {
  if (!note(*this, "close", outcome.empty() ? panel : panel + " " + outcome)) Analytics::close_panel(panel, outcome);
}

void RecordingAnalytics::setting_changed(const std::string& key, int64_t value, const std::string& where) {
  if (!note(*this, "setting", key + "=" + std::to_string(value) + " " + where)) {
    Analytics::setting_changed(key, value, where);
  }
}

std::vector<nlohmann::json> RecordingAnalytics::of(const std::string& name) const {
  std::vector<nlohmann::json> found;
  for (const Event& e : events) {
    if (e.name == name) found.push_back(e.params);
  }
  return found;
}

nlohmann::json RecordingAnalytics::last(const std::string& name) const {
  for (auto e = events.rbegin(); e != events.rend(); ++e) {
    if (e->name == name) return e->params;
  }
  // Becomes a JSON null, which a caller can tell apart from an event recorded with an empty
  // parameter object.
  return nullptr;
}

// --- Sounds ---

void RecordingSounds::play_menu_music(double duration) {
  // The duration is passed on to the real service but left out of the line, as are the arguments
  // of the other music calls.
  if (!note(*this, "menu_music")) Sounds::play_menu_music(duration);
}
void RecordingSounds::play_game_music(double duration) {
  if (!note(*this, "game_music")) Sounds::play_game_music(duration);
}
void RecordingSounds::duck_music(double target_db, double duration) {
  if (!note(*this, "duck")) Sounds::duck_music(target_db, duration);
}
void RecordingSounds::restore_music(double duration) {
  if (!note(*this, "restore")) Sounds::restore_music(duration);
}
void RecordingSounds::play_menu_open_sound() {
  if (!note(*this, "menu_open")) Sounds::play_menu_open_sound();
}
void RecordingSounds::play_menu_close_sound() {
  if (!note(*this, "menu_close")) Sounds::play_menu_close_sound();
}
void RecordingSounds::play_button_press_sound() {
  if (!note(*this, "button")) Sounds::play_button_press_sound();
}
void RecordingSounds::play_pickup_sound() {
  if (!note(*this, "pickup")) Sounds::play_pickup_sound();
}
void RecordingSounds::play_drop_sound() {
  if (!note(*this, "drop")) Sounds::play_drop_sound();
}
void RecordingSounds::play_piece_return_sound() {
  if (!note(*this, "return")) Sounds::play_piece_return_sound();
}
void RecordingSounds::play_clean_sound() {
  if (!note(*this, "clean")) Sounds::play_clean_sound();
}
void RecordingSounds::play_wrong_sound() {
  if (!note(*this, "wrong")) Sounds::play_wrong_sound();
}
void RecordingSounds::play_rotate_sound() {
  if (!note(*this, "rotate")) Sounds::play_rotate_sound();
}
void RecordingSounds::play_bomb_sound() {
  if (!note(*this, "bomb")) Sounds::play_bomb_sound();
}
void RecordingSounds::play_oneshot_xy_sound() {
  if (!note(*this, "oneshot_xy")) Sounds::play_oneshot_xy_sound();
}
void RecordingSounds::play_gameover_sound() {
  if (!note(*this, "gameover")) Sounds::play_gameover_sound();
}
void RecordingSounds::play_win_sound() {
  if (!note(*this, "win")) Sounds::play_win_sound();
}
void RecordingSounds::play_cost_coin_sound() {
  if (!note(*this, "cost_coin")) Sounds::play_cost_coin_sound();
}
void RecordingSounds::play_minus_plus_sound() {
  if (!note(*this, "minus_plus")) Sounds::play_minus_plus_sound();
}
void RecordingSounds::play_achievement_sound() {
  if (!note(*this, "achievement")) Sounds::play_achievement_sound();
}
void RecordingSounds::play_achievement_big_sound() {
  if (!note(*this, "achievement_big")) Sounds::play_achievement_big_sound();
}
void RecordingSounds::play_legend_fanfare_sound() {
  if (!note(*this, "legend_fanfare")) Sounds::play_legend_fanfare_sound();
}
void RecordingSounds::play_cup_place_sound() {
  if (!note(*this, "cup_place")) Sounds::play_cup_place_sound();
}
void RecordingSounds::play_carousel_swish_sound() {
  if (!note(*this, "carousel_swish")) Sounds::play_carousel_swish_sound();
}
void RecordingSounds::play_star_slam_sound(int star_index) {
  if (!note(*this, "slam", std::to_string(star_index))) Sounds::play_star_slam_sound(star_index);
}
void RecordingSounds::play_confetti_pop_sound() {
  if (!note(*this, "confetti_pop")) Sounds::play_confetti_pop_sound();
}
void RecordingSounds::play_bubble_next() {
  if (!note(*this, "bubble_next")) Sounds::play_bubble_next();
}
void RecordingSounds::play_bubble_previous() {
  if (!note(*this, "bubble_previous")) Sounds::play_bubble_previous();
}
void RecordingSounds::play_encouragement_bg_sound() {
  if (!note(*this, "encouragement_bg")) Sounds::play_encouragement_bg_sound();
}
void RecordingSounds::play_record_break() {
  if (!note(*this, "record_break")) Sounds::play_record_break();
}
void RecordingSounds::play_encourage_line(int lines_cleared) {
  if (!note(*this, "line", std::to_string(lines_cleared))) Sounds::play_encourage_line(lines_cleared);
}
void RecordingSounds::play_encourage_combo(int combo_tier) {
  // Achievements also record a call named "combo", without an argument, so a journal shared by
  // both needs prefixes to tell them apart.
  if (!note(*this, "combo", std::to_string(combo_tier))) Sounds::play_encourage_combo(combo_tier);
}
void RecordingSounds::play_encourage_rainbow() {
  if (!note(*this, "rainbow")) Sounds::play_encourage_rainbow();
}
void RecordingSounds::play_encourage_combo_lines() {
  if (!note(*this, "combo_lines")) Sounds::play_encourage_combo_lines();
}

// --- Achievements ---

void RecordingAchievements::report_game_started() {
  if (!note(*this, "game_started")) AchievementManager::report_game_started();
}
void RecordingAchievements::report_tool_used(const std::string& tool_type) {
  if (!note(*this, "tool", tool_type)) AchievementManager::report_tool_used(tool_type);
}
void RecordingAchievements::report_score(int64_t current_score) {
  if (!note(*this, "score", std::to_string(current_score))) AchievementManager::report_score(current_score);
}
void RecordingAchievements::report_level_score(int64_t current_score) {
  if (!note(*this, "level_score", std::to_string(current_score))) {
    AchievementManager::report_level_score(current_score);
  }
}
void RecordingAchievements::report_economical(int64_t score, bool tools_used) {
  if (!note(*this, "economical", std::to_string(score) + " " + flag(tools_used))) {
    AchievementManager::report_economical(score, tools_used);
  }
}
void RecordingAchievements::report_coins_total(int64_t total_coins) {
  if (!note(*this, "coins", std::to_string(total_coins))) AchievementManager::report_coins_total(total_coins);
}
void RecordingAchievements::report_special(const std::string& id) {
  if (!note(*this, "special", id)) AchievementManager::report_special(id);
}
void RecordingAchievements::report_color_row() {
  // Filters and queries must use the spelling "colour_row", which differs from the method's name.
  if (!note(*this, "colour_row")) AchievementManager::report_color_row();
}
void RecordingAchievements::report_combo() {
  if (!note(*this, "combo")) AchievementManager::report_combo();
}
void RecordingAchievements::report_level_completed(int level_number, int stars, int total_levels) {
  const std::string args = std::to_string(level_number) + " " + std::to_string(stars) + " " + std::to_string(total_levels);
  if (!note(*this, "level_completed", args)) {
    // An unrecorded completion leaves here, so the unlock below and popup_busy are touched only by
    // recorded ones.
    return AchievementManager::report_level_completed(level_number, stars, total_levels);
  }
  if (unlock_on_level_completed.empty()) return;
  AchievementTier tier;
  achievement_unlocked.emit(unlock_on_level_completed, 0, tier);
  // Nothing in this class sets it back to false; a test that wants the popup layer free again has
  // to do so itself.
  popup_busy = true;
}
void RecordingAchievements::grant_score_coin_cups_silent() {
  if (!note(*this, "grant_cups")) AchievementManager::grant_score_coin_cups_silent();
}

// --- The server client ---

engine::Task<ApiResult> RecordingApi::push_player_state(bool skip_score, bool skip_extra) {
  if (!note(*this, "push", flag(skip_score) + " " + flag(skip_extra))) {
    co_return co_await Api::push_player_state(skip_score, skip_extra);
  }
  // Noted before the delay, so a push still waiting already shows. Skipping the score but not the
  // extra gives the line "push 1 0" and the pair {true, false}.
  pushes.push_back({skip_score, skip_extra});
  if (push_delay > 0) co_await engine::wait_seconds(push_delay);
  // Read after the wait, so an answer set or cleared meanwhile counts. With none set, even a
  // recorded push goes to the base class.
  if (push_answer) co_return *push_answer;
  co_return co_await Api::push_player_state(skip_score, skip_extra);
}

engine::Task<ApiResult> RecordingApi::check_connection(std::string url) {
  // The result of note is ignored: record_only decides whether a line appears, but the base class
  // answers regardless. The url is not part of the line.
  note(*this, "connection");
  co_return co_await Api::check_connection(std::move(url));
}

engine::Task<nlohmann::json> RecordingApi::get_Version_data() {
  note(*this, "version");
  co_return co_await Api::get_Version_data();
}

engine::Task<void> RecordingApi::init_session() {
  note(*this, "init_session");
  co_await Api::init_session();
}

engine::Task<nlohmann::json> RecordingApi::get_player_data(bool replace_local) {
  if (!note(*this, "pull", flag(replace_local))) co_return co_await Api::get_player_data(replace_local);
  if (pull_delay > 0) co_await engine::wait_seconds(pull_delay);
  // Set only once the delay is over, so a test can tell a waiting pull from an answered one. It
  // stays true through later pulls unless reset.
  pull_finished = true;
  co_return pull_answer;
}

engine::Task<nlohmann::json> RecordingApi::check_popup() {
  note(*this, "popup");
  co_return co_await Api::check_popup();
}

// --- The session manager ---

void RecordingGameManager::end_session(const std::string& reason) {
  if (!note(*this, "end_session", reason)) GameManager::end_session(reason);
}

// --- The clipboard ---

bool RecordingClipboard::set_text(const std::string& text) {
  // Noted before the refusal check, so a refused copy still leaves its line while copied and held
  // stay as they were.
  note(*this, "set_text", text);
  if (refuse) return false;
  copied.push_back(text);
  held = text;
  return true;
}

void register_singletons_with_server(engine::SceneTree& tree, const Services& services, const std::string& api_base) {
  ::setenv("WOBBIN_API_BASE", api_base.c_str(), 1);
  // Has to run between setting and clearing the variable. A value already in the environment is
  // overwritten and not put back afterwards.
  register_singletons(tree, services);
  ::unsetenv("WOBBIN_API_BASE");
}

}  // namespace wobbin::test
