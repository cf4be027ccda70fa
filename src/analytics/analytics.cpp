/*
 * Turns board signals, screen changes and app notices into numbered event records and carries them
 * to the server. record() puts an event in buffer_, persist() moves the buffer into the queue on
 * disk, and try_send() uploads from that queue, where a batch stays until the server has accepted
 * it. Alongside, a state file is rewritten with the open session and run, so that recover() can
 * make up at the next launch for a session that never got to close.
 */
#include "src/analytics/analytics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/user_data.h"
#include "src/analytics/analytics_state.h"
#include "src/board/tile_map.h"
#include "src/core/analytics_events.h"
#include "src/core/secret_keys.h"
#include "src/core/singletons.h"
#include "src/online/api.h"
#include "src/online/game_manager.h"

namespace wobbin {

namespace {

using AE = AnalyticsEvents;

std::string hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

Analytics::Analytics(std::shared_ptr<engine::UnixClock> unix_clock)
    : Node("ANALYTICS"),
      unix_clock_(unix_clock ? std::move(unix_clock) : std::make_shared<engine::SystemUnixClock>()) {
  add_to_group(BoardListener::GROUP);
  // Its tick keeps the state file fresh while the game is paused, too.
  set_process_mode(engine::ProcessMode::Always);
}

Analytics::~Analytics() = default;

int64_t Analytics::now_ms() const { return tree() ? static_cast<int64_t>(tree()->ticks_msec()) : 0; }

std::string Analytics::state_path() const { return engine::UserData::path(AnalyticsState::STATE_PATH); }

// Seconds, the low 24 bits of the tree's microseconds and a random number, each in hex and joined.
// At a tree time of 20 s the middle part is 20000000 & 0xffffff = 3222784, written 312d00.
// Negative readings are held at 0, since converting a negative double to an unsigned type is
// undefined.
std::string Analytics::new_id() const {
  const double usec = tree() ? tree()->time() * 1e6 : 0.0;
  const uint64_t low = static_cast<uint64_t>(std::max(0.0, usec)) & 0xFFFFFFu;
  return hex(static_cast<uint64_t>(std::max<int64_t>(0, now_unix()))) + hex(low) + hex(engine::rng().randi());
}

// --- Start ---

void Analytics::ready() {
  // The order matters: recover() appends to the queue, and it must read the state file and set
  // last_open_ before begin_session() measures the gap from it and overwrites the file.
  queue_ = std::make_unique<AnalyticsQueue>(engine::UserData::path(AnalyticsQueue::FILE_NAME));
  queue_->load_from_disk();
  recover();
  begin_session();
  auto timer = std::make_unique<engine::Timer>("AnalyticsTick", TICK_SEC, false);
  timer->set_process_mode(engine::ProcessMode::Always);
  tick_timer_ = add_child(std::move(timer));
  tick_timer_->timeout.connect(this, [this] { tick(); });
  tick_timer_->start();
}

void Analytics::recover() {
  if (!enabled) return;
  AnalyticsState::Recovery found = AnalyticsState::recover(AnalyticsState::read(state_path()), now_unix(), now_ms());
  last_open_ = found.last_open;
  attempts_ = std::move(found.attempts);
  // The lost session's own events: no rate limit, no number of the new session.
  if (!found.events.empty()) queue_->append_events(found.events);
}

// Starts the numbering afresh, so the next event recorded is number 1. Runs at launch and again
// from came_back() after a long absence; run_ is not touched, so the caller must have ended any
// run first.
void Analytics::begin_session() {
  session_id_ = new_id();
  session_start_unix_ = now_unix();
  session_start_ms_ = now_ms();
  seq_ = 0;
  paused_at_ = 0;
  screen_.clear();
  screen_entered_ms_ = session_start_ms_;
  open_panels_.clear();

  nlohmann::json open = {{"first_open", last_open_ == 0}, {"queued", queue_ ? queue_->size() : 0}};
  if (last_open_ != 0) {
    // Held at 0 in case the clock was set back. Whole units only: a gap of 100000 s gives 27 hours
    // and 1 day.
    const int64_t gap = std::max<int64_t>(0, session_start_unix_ - last_open_);
    open["hours_since_last_open"] = gap / 3600;
    open["days_since_last_open"] = gap / 86400;
  }
  record(AE::APP_OPEN, open);
  last_open_ = session_start_unix_;
  write_open_state();
  persist();
}

// --- Tracking ---

void Analytics::track(const std::string& event_name, const nlohmann::json& params, int64_t at_unix) {
  record(event_name, params, at_unix);
}

void Analytics::record(const std::string& event_name, const nlohmann::json& params, int64_t at_unix) {
  if (!enabled || event_name.empty()) return;
  // Tokens and passwords never travel with an event, not even by mistake.
  debug_assert_no_secret_params(params);
  const int64_t now = now_unix();
  // The window also restarts when the clock was set back past its start: else every
  // event after the 200th would be refused until the clock caught up again.
  if (now - rate_window_start_ >= 60 || now < rate_window_start_) {
    rate_window_start_ = now;
    rate_count_ = 0;
  }
  // Refused events take no number, so they leave no holes in seq_; their count goes out as `muted`
  // in the envelope.
  if (++rate_count_ > RATE_LIMIT_PER_MIN) {
    ++muted_;
    return;
  }
  // A time given by the caller backdates the event. Its offset `d` then comes from whole seconds:
  // session start 1000 and at_unix 1090 give 90000 ms. Without one, `d` is read from the
  // millisecond clock.
  const int64_t t = at_unix > 0 ? at_unix : now;
  const int64_t d = at_unix > 0 ? std::max<int64_t>(0, at_unix - session_start_unix_) * 1000
                                : now_ms() - session_start_ms_;
  // Each record carries its own session id and start, so events of several sessions can wait in
  // one queue until build_envelope() sorts them apart. Parameters that are not an object become an
  // empty one.
  buffer_.push_back({{"sid", session_id_},
                     {"sst", session_start_unix_},
                     {"s", ++seq_},
                     {"n", event_name},
                     {"c", std::string(AE::category_of(event_name))},
                     {"t", t},
                     {"d", d},
                     {"sc", screen_},
                     {"p", params.is_object() ? params : nlohmann::json::object()}});
  // try_send() reads only the queue, so the buffer has to be moved there first.
  if (buffer_.size() >= FLUSH_EVENT_COUNT) {
    persist();
    try_send();
  }
}

// Holds one waiting event per key until flush_debounced() runs at the next tick, on going to the
// background or at exit. With steps 5 to 6 and 6 to 7 in one wait, the later event replaces the
// first but keeps its `from`, and a single 5 to 7 goes out.
void Analytics::track_debounced(const std::string& key, const std::string& event_name, const nlohmann::json& params) {
  if (!enabled || key.empty()) return;
  auto pending = std::find_if(debounced_.begin(), debounced_.end(), [&](const auto& e) { return e.first == key; });
  if (pending == debounced_.end()) {
    debounced_.push_back({key, {event_name, params}});
    return;
  }
  nlohmann::json merged = params;
  const nlohmann::json& before = pending->second.second;
  // A burst reads as one change, from where it began.
  if (merged.is_object() && before.is_object() && merged.contains("from") && before.contains("from")) {
    merged["from"] = before["from"];
  }
  pending->second = {event_name, std::move(merged)};
}

void Analytics::flush_debounced() {
  auto pending = std::move(debounced_);
  debounced_.clear();
  for (auto& [key, event] : pending) record(event.first, event.second);
}

// The first value seen for a key only becomes its baseline. Reports of 5, 5 and 7 therefore give
// one event, from 5 to 7; the baseline moves at once, while the event waits in track_debounced().
void Analytics::setting_changed(const std::string& key, int64_t value, const std::string& where) {
  if (!enabled || key.empty()) return;
  auto baseline = baselines_.find(key);
  if (baseline == baselines_.end()) {
    baselines_[key] = value;
    return;
  }
  if (baseline->second == value) return;
  const int64_t from = baseline->second;
  baseline->second = value;
  track_debounced(key, AE::SETTING_CHANGED, {{"key", key}, {"from", from}, {"to", value}, {"where", where}});
}

// --- Screens and panels ---

void Analytics::enter_screen(const std::string& screen_name) {
  if (!enabled || screen_name.empty() || screen_name == screen_) return;
  if (!screen_.empty()) {
    const int64_t dwell = now_ms() - screen_entered_ms_;
    // Describes the screen being left and is recorded before screen_ changes, so the event's `sc`
    // field names that screen too. The first screen of a session has nothing to report yet.
    record(AE::SCREEN_VIEW, {{"screen", screen_}, {"to", screen_name}, {"dwell_ms", dwell}, {"bounce", dwell < BOUNCE_MS}});
  }
  screen_ = screen_name;
  screen_entered_ms_ = now_ms();
}

void Analytics::open_panel(const std::string& panel) {
  if (!enabled || panel.empty()) return;
  open_panels_[panel] = now_ms();
  record(AE::PANEL_OPEN, {{"panel", panel}});
}

void Analytics::close_panel(const std::string& panel, const std::string& outcome) {
  if (!enabled || panel.empty()) return;
  nlohmann::json params = {{"panel", panel}};
  // A panel with no known opening, for instance one opened before begin_session() emptied the map,
  // still gets its close event, only without `dwell_ms`.
  if (auto opened = open_panels_.find(panel); opened != open_panels_.end()) {
    params["dwell_ms"] = now_ms() - opened->second;
    open_panels_.erase(opened);
  }
  if (!outcome.empty()) params["outcome"] = outcome;
  record(AE::PANEL_CLOSE, params);
}

// --- Background, foreground, exit ---

void Analytics::app_notice(engine::AppNotice notice) {
  if (notice == engine::AppNotice::Paused) went_to_background();
  if (notice == engine::AppNotice::Resumed) came_back();
}

// paused_at_ doubles as the flag for being away, so a second notice changes nothing. The system
// may end a background app without further word; the state and the events are therefore written
// before the upload starts.
void Analytics::went_to_background() {
  if (!enabled || paused_at_ != 0 || !queue_) return;
  paused_at_ = now_unix();
  flush_debounced();
  if (run_) {
    run_->pause(now_ms());
    record(AE::RUN_PAUSE, {{"run_id", run_->run_id}});
  }
  record(AE::APP_BACKGROUND, {{"screen", screen_}, {"in_run", run_ != nullptr}});
  write_open_state();
  persist();
  try_send();
}

// Either continues the session, when the absence is within BG_GRACE_SEC, or closes it as of the
// moment the app left and begins another. A clock set back while away counts as an absence of 0.
void Analytics::came_back() {
  if (!enabled || paused_at_ == 0) return;
  const int64_t away = std::max<int64_t>(0, now_unix() - paused_at_);
  paused_at_ = 0;
  if (away <= BG_GRACE_SEC) {
    record(AE::APP_FOREGROUND, {{"away_ms", away * 1000}, {"resumed", true}});
    if (run_) {
      run_->resume(now_ms());
      record(AE::RUN_RESUME, {{"run_id", run_->run_id}, {"away_ms", away * 1000}});
    }
    write_open_state();
    return;
  }
  // Away too long: the session ended when the app left.
  const int64_t ended_at = now_unix() - away;
  // The run belongs to the old session, so it is closed while session_id_ still names that one.
  // Passing ended_at as the event time keeps the absence out of `t` and `d`.
  if (run_) {
    nlohmann::json summary = run_->summary(now_unix(), now_ms());
    summary["result"] = AE::RESULT_ABANDON_BG;
    summary["away_ms"] = away * 1000;
    run_.reset();
    record(AE::RUN_END, summary, ended_at);
  }
  // seq_ is read before record() raises it, so `events` leaves out the session-end event itself:
  // after event 41 it says 41, and this one is number 42.
  record(AE::SESSION_END,
         {{"reason", "background_timeout"},
          {"duration_ms", std::max<int64_t>(0, ended_at - session_start_unix_) * 1000},
          {"events", seq_}},
         ended_at);
  persist();
  begin_session();
  record(AE::APP_FOREGROUND, {{"away_ms", away * 1000}, {"resumed", false}});
  persist();
  try_send();
}

void Analytics::on_app_exit(const std::string& via) {
  if (!enabled || shutting_down_) return;
  // Makes a second call do nothing and stops tick(), which could otherwise write an open state
  // over the closed one.
  shutting_down_ = true;
  flush_debounced();
  if (run_) end_run(AE::RESULT_QUIT, {{"via", via}});
  record(AE::APP_EXIT, {{"via", via}});
  record(AE::SESSION_END,
         {{"reason", "exit"}, {"duration_ms", (now_unix() - session_start_unix_) * 1000}, {"events", seq_}});
  persist();
  // Has to follow end_run(), which writes an open state. The upload after it may not finish in
  // time; unconfirmed events stay in the queue for the next launch.
  write_closed_state();
  try_send();
}

void Analytics::tick() {
  if (!enabled || shutting_down_) return;
  since_persist_ += TICK_SEC;
  since_upload_ += TICK_SEC;
  flush_debounced();
  if (since_persist_ >= PERSIST_EVERY_SEC) {
    since_persist_ = 0;
    persist();
    write_open_state();
  }
  if (since_upload_ >= FLUSH_EVERY_SEC) {
    since_upload_ = 0;
    try_send();
  }
}

// --- Runs ---

void Analytics::run_start(const std::string& mode, int level, const std::string& entry) {
  if (!enabled) return;
  if (run_) end_run(AE::RESULT_RESTART, nlohmann::json::object());
  std::string how = entry;
  // The caller's entry wins, then the one left by set_next_run_entry(), then a default for the
  // mode. The note is cleared even when unused, so it cannot leak into a later run.
  if (how.empty()) how = next_entry_;
  if (how.empty()) how = mode == "endless" ? "endless_btn" : "level_select";
  next_entry_.clear();
  // Each level has its own counter and all endless runs share one. A third start of level 12 finds
  // 2 under `level:12` and becomes attempt 3.
  const std::string key = mode == "level" ? "level:" + std::to_string(level) : "endless";
  const int64_t attempt = engine::json_int(attempts_, key, 0) + 1;
  attempts_[key] = attempt;
  run_ = AnalyticsRun::create(mode, level, how, attempt, new_id(), now_unix(), now_ms());
  record(AE::RUN_START,
         {{"run_id", run_->run_id}, {"mode", mode}, {"level", level}, {"entry", how}, {"attempt_no", attempt}});
  write_open_state();
}

void Analytics::set_next_run_entry(const std::string& entry) { next_entry_ = entry; }

// Like the three methods after it, does nothing without an open run, so a signal arriving after
// the run's end is dropped.
void Analytics::run_count(const std::string& key, int amount) {
  if (run_) run_->count(key, amount);
}

void Analytics::run_max(const std::string& key, int value) {
  if (run_) run_->set_max(key, value);
}

void Analytics::run_set(const std::string& key, const nlohmann::json& value) {
  if (run_) run_->set_value(key, value);
}

void Analytics::run_action() {
  if (run_) run_->mark_action(now_ms());
}

void Analytics::run_end(const std::string& result, const nlohmann::json& params) { end_run(result, params); }

// Params are copied in last and so override summary fields of the same name, `result` included.
// run_ is cleared before the state is written, so the file does not list a finished run as open. A
// second call finds no run and returns.
void Analytics::end_run(const std::string& result, const nlohmann::json& params) {
  if (!enabled || !run_) return;
  nlohmann::json summary = run_->summary(now_unix(), now_ms());
  summary["result"] = result;
  if (params.is_object()) {
    for (const auto& [key, value] : params.items()) summary[key] = value;
  }
  run_.reset();
  record(AE::RUN_END, summary);
  write_open_state();
  persist();
  try_send();
}

// --- Queue, state file, upload ---

void Analytics::persist() {
  if (buffer_.empty() || !queue_) return;
  queue_->append_events(buffer_);
  buffer_.clear();
}

void Analytics::write_open_state() {
  if (!enabled) return;
  const nlohmann::json state = {{"session_id", session_id_},
                                {"session_start", session_start_unix_},
                                {"seq", seq_},
                                {"last_alive", now_unix()},
                                {"last_open", last_open_},
                                {"paused_at", paused_at_},
                                {"screen", screen_},
                                {"attempts", attempts_},
                                {"closed", false},
                                {"run", run_ ? run_->to_state(now_ms()) : nlohmann::json::object()}};
  // A failed write is skipped: the next tick writes again.
  engine::write_file_atomic(state_path(), engine::dump_json(state));
}

void Analytics::write_closed_state() {
  if (!enabled) return;
  // Keeps only what the next launch still uses: the opening time for its gap and the attempt
  // counts.
  const nlohmann::json state = {{"session_id", ""}, {"last_open", last_open_}, {"attempts", attempts_}, {"closed", true}};
  engine::write_file_atomic(state_path(), engine::dump_json(state));
}

void Analytics::try_send() {
  // One batch at a time: sending_ stays set across the wait for the answer, so a call in between
  // returns here instead of sending the same events twice.
  if (!enabled || sending_) return;
  if (!queue_ || queue_->size() == 0) return;
  auto* gm = singleton<GameManager>(this, GAME_MANAGER);
  if (!gm || !gm->is_logged_in()) return;
  if (!singleton<Api>(this, API_NAME)) return;
  const int64_t now = now_unix();
  // No wait is ever longer than the longest back-off: a retry time further ahead was set
  // before the clock went back, and would hold the upload until the clock caught up.
  if (retry_after_ > now + RETRY_MAX_SEC) retry_after_ = 0;
  if (now < retry_after_) return;
  engine::start_task(this, send_batch());
}

engine::Task<void> Analytics::send_batch() {
  sending_ = true;
  // peek() leaves the events queued; they go only with the ack after success, so a failed batch is
  // sent again.
  const std::vector<nlohmann::json> batch = queue_->peek(BATCH_MAX_EVENTS);
  auto* api = singleton<Api>(this, API_NAME);
  if (batch.empty() || !api) {
    sending_ = false;
    co_return;
  }
  const int dropped = queue_->dropped();
  const ApiResult answer = co_await api->send_player_log(build_envelope(batch, dropped));
  if (answer.success()) {
    // Events tracked meanwhile joined the tail and stay; drops made meanwhile stay counted.
    queue_->ack(static_cast<int>(batch.size()));
    queue_->forget_dropped(dropped);
    retry_step_ = 0;
    retry_after_ = 0;
  } else {
    // The step rises before the shift, so a first failure waits twice RETRY_BASE_SEC and the next
    // four times, until RETRY_STEP_MAX or RETRY_MAX_SEC holds it.
    retry_step_ = std::min(retry_step_ + 1, RETRY_STEP_MAX);
    const int64_t wait = std::min(RETRY_BASE_SEC << retry_step_, RETRY_MAX_SEC);
    retry_after_ = now_unix() + wait;
  }
  sending_ = false;
}

// Groups the batch by session in the order the ids first appear: events A1, A2, B1 become session
// A with two events and B with one. An entry that is no object is left out here, yet send_batch()
// acks it with the rest, so it does not block the queue.
nlohmann::json Analytics::build_envelope(const std::vector<nlohmann::json>& batch, int dropped) const {
  auto* gm = singleton<GameManager>(this, GAME_MANAGER);
  nlohmann::json sessions = nlohmann::json::array();
  // Index in `sessions` of each session id met so far.
  std::map<std::string, size_t> index;
  for (const nlohmann::json& event : batch) {
    if (!event.is_object()) continue;
    const std::string sid = engine::json_text(event, "sid");
    auto found = index.find(sid);
    if (found == index.end()) {
      found = index.emplace(sid, sessions.size()).first;
      sessions.push_back({{"id", sid}, {"start", engine::json_int(event, "sst", 0)}, {"events", nlohmann::json::array()}});
    }
    nlohmann::json record = event;
    record.erase("sid");
    record.erase("sst");
    sessions[found->second]["events"].push_back(std::move(record));
  }
  return {{"schema", SCHEMA_VERSION},
          {"sent_at", now_unix()},
          {"device_id", gm ? gm->device_info.device_id : ""},
          {"app_version", gm ? gm->APP_VERSION : 0},
          {"flags", {{"debug", WOBBIN_DEBUG_BUILD != 0}, {"dropped", dropped}, {"muted", muted_}}},
          {"sessions", std::move(sessions)}};
}

// --- The board ---

void Analytics::board_entered(TileMap& board) {
  BoardEvents& e = board.events;
  // No entry is passed, so run_start() takes the note left by restart_requested or
  // next_level_requested, which has to arrive before this signal to count for the run.
  e.run_started.connect(this, [this](const RunStart& run) { run_start(std::string(to_text(run.mode)), run.level); });
  e.restart_requested.connect(this, [this] { set_next_run_entry("retry"); });
  // A lost run is ended by game_over; a level's end reports its own result.
  e.left_for_menu.connect(this, [this](const RunEnd& end) {
    if (!has_run()) return;
    run_end(AE::RESULT_QUIT, {{"score", end.score}, {"moves", end.moves}, {"board_fill_pct", end.board_fill_pct}});
  });
  e.game_over.connect(this, [this](const GameOver& over) {
    // Set before run_end(), which takes the summary and drops the run; later values would be lost.
    run_set("score", over.score);
    run_set("board_fill_pct", over.board_fill_pct);
    run_set("beat_record", over.beat_record);
    run_end(AE::RESULT_LOSE_NO_MOVES, {{"moves", over.moves}});
    if (over.mode != GameMode::level) return;
    // Rounded percent of the target, not capped: 450 of 600 gives 75 and 900 gives 150. The
    // divisor is at least 1, so a target of 0 cannot divide by zero.
    const int progress = static_cast<int>(std::lround(over.score * 100.0 / std::max(1, over.target_score)));
    track(AE::LEVEL_FAIL, {{"level", over.level},
                           {"stars", 0},
                           {"score", over.score},
                           {"moves", over.moves},
                           {"reason", "no_moves"},
                           {"progress_pct", progress}});
  });
  e.next_level_requested.connect(this, [this] { set_next_run_entry("next_level"); });
  e.level_unlocked.connect(this,
                           [this](int level, int from) { track(AE::LEVEL_UNLOCKED, {{"level", level}, {"from", from}}); });
  e.level_ended.connect(this, [this](const LevelEnd& end) {
    run_set("score", end.score);
    run_set("stars", end.stars);
    run_set("target_score", end.target_score);
    run_set("board_fill_pct", end.board_fill_pct);
    run_set("timed_out", end.timed_out);
    // A level not won counts as a timeout in the run's result, while the level event below carries
    // the board's own `reason`.
    run_end(end.won() ? AE::RESULT_WIN : AE::RESULT_LOSE_TIMEOUT, {{"moves", end.moves}});
    const int progress = static_cast<int>(std::lround(end.score * 100.0 / std::max(1, end.target_score)));
    track(end.won() ? AE::LEVEL_COMPLETE : AE::LEVEL_FAIL, {{"level", end.level},
                                                             {"stars", end.stars},
                                                             {"score", end.score},
                                                             {"moves", end.moves},
                                                             {"reason", end.reason},
                                                             {"progress_pct", progress}});
  });

  e.piece_set.connect(this, [this](const MoveResult&) {
    run_count("pieces_placed");
    run_action();
  });
  e.move_scored.connect(this, [this](const MoveResult& r) {
    run_count("rows_cleared", r.rows_cleared());
    run_count("cols_cleared", r.cols_cleared());
    run_max("combo_max", r.combo_count);
  });
  e.coins_earned.connect(this, [this](const CoinsEarned& c) {
    track(AE::COINS_EARNED,
          {{"amount", c.amount}, {"source", "score_milestone"}, {"balance", c.balance}, {"at_score", c.at_score}});
    run_count("coins_earned", c.amount);
  });
  e.drop_failed.connect(this, [this](const DropFailed& d) { run_count(d.on_board ? "drops_rejected" : "drops_cancelled"); });
  e.tool_used.connect(this, [this](Tool tool) {
    // Left and right share the counter `tool_rotate`; other tools get one named after them.
    run_count(tool == Tool::left || tool == Tool::right ? "tool_rotate" : "tool_" + std::string(to_text(tool)));
    run_action();
  });

  e.shop_opened.connect(this, [this](const ShopOpen& shop) {
    const std::string tool(to_text(shop.tool));
    open_panel("buy_" + tool);
    track(AE::PURCHASE_POPUP, {{"tool", tool},
                               {"price", shop.price},
                               {"balance", shop.balance},
                               {"outcome", "opened"},
                               {"affordable", shop.balance >= shop.price}});
  });
  e.purchase.connect(this, [this](const Purchase& p) {
    const std::string tool(to_text(p.tool));
    // A refused purchase returns without closing the panel, so a later one that succeeds still
    // measures its dwell time from the opening.
    if (!p.bought) {
      track(AE::PURCHASE_POPUP,
            {{"tool", tool}, {"qty", p.qty}, {"cost", p.cost}, {"balance", p.balance}, {"outcome", "insufficient"}});
      return;
    }
    track(AE::COINS_SPENT,
          {{"amount", p.cost}, {"sink", "tool_purchase"}, {"tool", tool}, {"qty", p.qty}, {"balance", p.balance}});
    run_count("coins_spent", static_cast<int>(p.cost));
    run_count("tool_purchases", 1);
    close_panel("buy_" + tool, "bought");
  });

  e.menu_opened.connect(this, [this] { open_panel("in_game_menu"); });
  e.menu_closed.connect(this, [this](const std::string& outcome) { close_panel("in_game_menu", outcome); });
  e.setting_changed.connect(this, [this](const std::string& key, int64_t value) {
    setting_changed(key, value, "in_game");
  });
}

}  // namespace wobbin
