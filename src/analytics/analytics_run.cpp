/*
 * Times one play and gathers its counters and extras, then gives them out as JSON in two shapes:
 * summary for reporting, and to_state for a saved form that from_state turns back into a run.
 * Active time is the closed stretches summed in gathered_ms_ plus the open one that began at
 * active_since_. Pausing closes that stretch and resuming opens a new one, so callers must hand in
 * now_ms from one and the same clock throughout.
 */
#include "src/analytics/analytics_run.h"

#include <algorithm>

#include "engine/io/json.h"

namespace wobbin {

namespace {

// Saved numbers come from a file: kept in a range where the sums and the times 1000 of the
// summary cannot overflow (2^40 s is some 35,000 years).
int64_t saved_int(const nlohmann::json& d, std::string_view key, int64_t fallback) {
  constexpr int64_t LIMIT = int64_t{1} << 40;
  return std::clamp<int64_t>(engine::json_int(d, key, fallback), -LIMIT, LIMIT);
}

}  // namespace

std::unique_ptr<AnalyticsRun> AnalyticsRun::create(const std::string& mode, int64_t level, const std::string& entry,
                                                   int64_t attempt, const std::string& run_id, int64_t now_unix,
                                                   int64_t now_ms) {
  auto run = std::make_unique<AnalyticsRun>();
  run->run_id = run_id;
  run->mode = mode;
  run->level = level;
  run->entry = entry;
  run->attempt_no = attempt;
  run->started_unix = now_unix;
  run->active_since_ = now_ms;
  run->last_move_ms_ = now_ms;
  return run;
}

std::unique_ptr<AnalyticsRun> AnalyticsRun::from_state(const nlohmann::json& d, int64_t now_ms) {
  auto run = std::make_unique<AnalyticsRun>();
  run->run_id = engine::json_text(d, "run_id");
  run->mode = engine::json_text(d, "mode");
  run->level = saved_int(d, "level", 0);
  run->entry = engine::json_text(d, "entry");
  run->attempt_no = saved_int(d, "attempt_no", 1);
  run->started_unix = saved_int(d, "started_unix", 0);
  // The saved total becomes the closed part and active_since_ stays empty, so the run gains no
  // active time until resume is called.
  run->gathered_ms_ = saved_int(d, "active_ms", 0);
  run->pauses = saved_int(d, "pauses", 0);
  if (d.is_object() && d.contains("counters") && d["counters"].is_object()) run->counters = d["counters"];
  if (d.is_object() && d.contains("extras") && d["extras"].is_object()) run->extras = d["extras"];
  run->last_move_ms_ = now_ms;
  return run;
}

int64_t AnalyticsRun::counter(const std::string& key) const { return engine::json_int(counters, key, 0); }

void AnalyticsRun::count(const std::string& key, int64_t amount) { counters[key] = counter(key) + amount; }

// A missing key counts as 0, so a negative first value is stored as 0.
void AnalyticsRun::set_max(const std::string& key, int64_t value) { counters[key] = std::max(counter(key), value); }

void AnalyticsRun::set_value(const std::string& key, const nlohmann::json& value) { extras[key] = value; }

// Created at 1000 with actions at 4000, 9000 and 11000, a run gets a time to first move of 3000
// and a longest think of 5000; the last gap of 2000 leaves that maximum alone.
void AnalyticsRun::mark_action(int64_t now_ms) {
  // A pause only restarts the think time: the stay away is not thinking.
  if (is_paused()) {
    last_move_ms_ = now_ms;
    return;
  }
  const int64_t gap = now_ms - last_move_ms_;
  if (!moved_) {
    counters["time_to_first_move_ms"] = gap;
    moved_ = true;
  } else {
    set_max("longest_think_ms", gap);
  }
  last_move_ms_ = now_ms;
}

// Started at 1000, paused at 6000 and resumed at 20000, a run has 5000 + 1000 = 6000 active ms at
// 21000. The early return keeps a repeated pause from being counted and from reading the empty
// active_since_.
void AnalyticsRun::pause(int64_t now_ms) {
  if (is_paused()) return;
  gathered_ms_ += now_ms - *active_since_;
  active_since_.reset();
  ++pauses;
}

void AnalyticsRun::resume(int64_t now_ms) {
  if (!is_paused()) return;
  active_since_ = now_ms;
  // Without this the time away would count as thinking at the next action.
  last_move_ms_ = now_ms;
}

int64_t AnalyticsRun::active_ms(int64_t now_ms) const {
  return gathered_ms_ + (active_since_ ? now_ms - *active_since_ : 0);
}

nlohmann::json AnalyticsRun::summary(int64_t now_unix, int64_t now_ms) const {
  // wall_ms comes from whole seconds and includes the pauses that active_ms leaves out.
  nlohmann::json s = {{"run_id", run_id},
                      {"mode", mode},
                      {"entry", entry},
                      {"attempt_no", attempt_no},
                      {"active_ms", active_ms(now_ms)},
                      {"wall_ms", (now_unix - started_unix) * 1000},
                      {"pauses", pauses}};
  if (mode == "level") s["level"] = level;
  for (const auto& [key, value] : counters.items()) s[key] = value;
  for (const auto& [key, value] : extras.items()) s[key] = value;
  return s;
}

nlohmann::json AnalyticsRun::to_state(int64_t now_ms) const {
  // active_ms folds the open stretch into the total, so saving needs no pause first. The keys must
  // match those from_state reads.
  return {{"run_id", run_id},         {"mode", mode},
          {"level", level},           {"entry", entry},
          {"attempt_no", attempt_no}, {"started_unix", started_unix},
          {"active_ms", active_ms(now_ms)}, {"pauses", pauses},
          {"counters", counters},     {"extras", extras}};
}

}  // namespace wobbin
