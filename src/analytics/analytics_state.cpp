/*
 * Reads the saved session state and works out which events are still owed for a session that was
 * never closed. read and parse reduce whatever they get to a JSON object, empty when there is
 * nothing usable, and recover takes an empty one as nothing to do. recover itself touches no file:
 * it returns the events with the last open time and the attempts, and leaves recording them to its
 * caller.
 */
#include "src/analytics/analytics_state.h"

#include <algorithm>

#include "engine/io/files.h"
#include "engine/io/json.h"
#include "src/analytics/analytics_run.h"
#include "src/core/analytics_events.h"

namespace wobbin {

namespace {

// Times and counts from the file, kept where their differences times 1000 cannot
// overflow (2^40 s is some 35,000 years).
int64_t saved_int(const nlohmann::json& d, std::string_view key, int64_t fallback) {
  constexpr int64_t LIMIT = int64_t{1} << 40;
  // Unlike signed values, negative ones become 0 here, which for paused_at means not in the
  // background.
  return std::clamp<int64_t>(engine::json_int(d, key, fallback), 0, LIMIT);
}

}  // namespace

nlohmann::json AnalyticsState::parse(std::string_view bytes) {
  auto value = engine::parse_json(bytes);
  if (!value || !value->is_object()) return nlohmann::json::object();
  return *value;
}

nlohmann::json AnalyticsState::read(const std::string& path) {
  engine::ReadResult file = engine::read_file_result(path);
  // A missing or unreadable file gives an empty state and is not moved aside.
  if (file.err != engine::Error::OK) return nlohmann::json::object();
  auto value = engine::parse_json(file.bytes);
  if (value && value->is_object()) return *value;
  // Damaged: kept for a look, since the new session's first write replaces it.
  engine::keep_aside(path);
  return nlohmann::json::object();
}

AnalyticsState::Recovery AnalyticsState::recover(const nlohmann::json& state, int64_t now_unix, int64_t now_ms) {
  Recovery out;
  if (!state.is_object() || state.empty()) return out;
  out.last_open = saved_int(state, "last_open", 0);
  if (const auto& attempts = engine::json_object(state, "attempts"); attempts.is_object()) out.attempts = attempts;

  // Only a real boolean true counts as closed. last_open and attempts are filled in before this
  // check, so a closed session still hands them on.
  const bool closed = state.contains("closed") && state["closed"].is_boolean() && state["closed"].get<bool>();
  const std::string sid = engine::json_text(state, "session_id");
  if (closed || sid.empty()) return out;

  const int64_t sst = saved_int(state, "session_start", 0);
  const int64_t last_alive = saved_int(state, "last_alive", sst);
  const int64_t paused_at = saved_int(state, "paused_at", 0);
  int64_t seq = saved_int(state, "seq", 0);
  const std::string screen = engine::json_text(state, "screen");
  const bool in_background = paused_at > 0;
  // The session ends when it went to the background, or else at its last sign of life. With a
  // start of 1000 and last_alive 1090 it lasted 90000 ms; with paused_at 1060, 60000 ms.
  const int64_t ended = in_background ? paused_at : last_alive;
  const int64_t since_start_ms = std::max<int64_t>(0, ended - sst) * 1000;

  // Numbering carries on from the saved seq, and each event added is dated at the session's end,
  // not at now.
  auto add = [&](const char* name, nlohmann::json params) {
    out.events.push_back({{"sid", sid},
                          {"sst", sst},
                          {"s", ++seq},
                          {"n", name},
                          {"c", std::string(AnalyticsEvents::category_of(name))},
                          {"t", ended},
                          {"d", since_start_ms},
                          {"sc", screen},
                          {"p", std::move(params)}});
  };

  const nlohmann::json& saved_run = engine::json_object(state, "run");
  const bool had_run = saved_run.is_object() && !saved_run.empty();
  if (had_run) {
    nlohmann::json summary = AnalyticsRun::from_state(saved_run, now_ms)->summary(now_unix, now_ms);
    // Set after the summary is built, so a counter or extra of the same name cannot replace them.
    summary["result"] = in_background ? AnalyticsEvents::RESULT_ABANDON_BG : AnalyticsEvents::RESULT_ABANDON_CRASH;
    summary["incomplete"] = true;
    add(AnalyticsEvents::RUN_END, std::move(summary));
  }
  if (!in_background) {
    // lost_ms runs from the last sign of life to now, held at 0 if the wall clock was set back.
    add(AnalyticsEvents::CRASH_RECOVERED,
        {{"screen", screen}, {"lost_ms", std::max<int64_t>(0, now_unix - last_alive) * 1000}, {"had_run", had_run}});
  }
  // seq + 1 is evaluated before add raises seq, so the count equals this event's own number: from
  // a saved seq of 7, a crash with a run gives 8, 9 and then 10 here, with events 10.
  add(AnalyticsEvents::SESSION_END, {{"reason", in_background ? "background_kill" : "crash"},
                                     {"duration_ms", since_start_ms},
                                     {"events", seq + 1},
                                     {"incomplete", true}});
  return out;
}

}  // namespace wobbin
