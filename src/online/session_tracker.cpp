/*
 * Measures play sessions and keeps the finished ones in a file until mark_sent() is told they were
 * sent. One session at most is open, held in open_start_, last_alive_ and background_since_.
 * ready() loads the file, closes a session the last run left open and starts a new one; process()
 * then renews the sign of life, and app_notice() handles leaving and coming back. These changes
 * are saved as they happen, so a killed run can be closed from the file at the next start.
 */
#include "src/online/session_tracker.h"

#include <sys/stat.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/user_data.h"

namespace wobbin {

SessionTracker::SessionTracker(std::shared_ptr<engine::UnixClock> clock, double background_grace_sec, bool debug_log)
    : Node("SessionTracker"),
      background_grace_sec(background_grace_sec),
      debug_log(debug_log),
      clock_(clock ? std::move(clock) : std::make_shared<engine::SystemUnixClock>()) {
  // The alive mark goes on while the game is paused: the player is still there.
  set_process_mode(engine::ProcessMode::Always);
}

std::string SessionTracker::path() { return engine::UserData::path(FILE_NAME); }

int64_t SessionTracker::now() const { return clock_->now(); }

void SessionTracker::ready() {
  load();
  // The last run never ended its session: it was killed. It counts up to its last sign of
  // life, or to its leaving for the background.
  if (open_start_) {
    // Pausing writes the same time to both fields. Should they differ in the file, the earlier one
    // counts: 150 and 160 give 150.
    const int64_t end = background_since_ ? std::min(*background_since_, last_alive_) : last_alive_;
    close_open(end, REASON_CRASH, true);
  }
  start();
}

void SessionTracker::load() {
  const engine::JsonFile file = engine::load_json_file(path());
  if (file.err == engine::Error::ERR_PARSE_ERROR || (file.value && !file.value->is_object())) {
    if (auto aside = engine::keep_aside(path())) {
      ::chmod(aside->c_str(), 0600);
      engine::log::warnf("[SessionTracker] %s could not be read; kept as %s, starting empty", path().c_str(),
                         aside->c_str());
    }
    return;
  }
  if (!file.value) return;
  const nlohmann::json& doc = *file.value;
  for (const auto& record : engine::json_array(doc, "pending")) add(record);
  // Added to rather than assigned, because add() may just have counted records dropped from an
  // overlong list.
  dropped_ += engine::json_int(doc, "dropped", 0);
  const nlohmann::json& open = engine::json_object(doc, "open");
  if (open.contains("start")) {
    open_start_ = engine::json_int(open, "start", 0);
    // With no sign of life stored, the session closes with a length of 0.
    last_alive_ = engine::json_int(open, "last_alive", *open_start_);
    if (open.contains("background_since")) background_since_ = engine::json_int(open, "background_since", 0);
  }
}

void SessionTracker::save() {
  nlohmann::json doc = {{"pending", pending_}, {"dropped", dropped_}};
  if (open_start_) {
    nlohmann::json open = {{"start", *open_start_}, {"last_alive", last_alive_}};
    if (background_since_) open["background_since"] = *background_since_;
    doc["open"] = std::move(open);
  }
  if (engine::save_json_file(path(), doc) != engine::Error::OK) {
    engine::log::warnf("[SessionTracker] %s could not be written", path().c_str());
  }
}

void SessionTracker::add(nlohmann::json record) {
  pending_.push_back(std::move(record));
  while (pending_.size() > MAX_PENDING) {
    pending_.erase(pending_.begin());
    ++dropped_;
  }
}

// Doesn't save: the callers do, through save() or start(), so where a new session follows, the
// closing and the opening reach the file in one write.
void SessionTracker::close_open(int64_t end, const std::string& reason, bool incomplete) {
  if (!open_start_) return;
  const int64_t start = *open_start_;
  // A clock set back must not give a negative session.
  end = std::max(end, start);
  nlohmann::json record = {{"start", start}, {"end", end}, {"duration", end - start}, {"reason", reason}};
  if (incomplete) record["incomplete"] = true;
  if (debug_log) engine::log::infof("[SessionTracker] session ended (%s), %lld s", reason.c_str(),
                                    static_cast<long long>(end - start));
  open_start_.reset();
  background_since_.reset();
  add(std::move(record));
}

void SessionTracker::start() {
  if (open_start_) return;
  open_start_ = now();
  last_alive_ = *open_start_;
  background_since_.reset();
  since_alive_ = 0.0;
  if (debug_log) engine::log::info("[SessionTracker] session started");
  save();
}

void SessionTracker::end(const std::string& reason) {
  if (!open_start_) return;
  // A session ended in the background closes at the time of leaving, so the time away isn't
  // counted.
  close_open(background_since_.value_or(now()), reason, false);
  save();
}

nlohmann::json SessionTracker::get_pending() const { return pending_; }

// Records are matched by full equality, so the caller must hand back what get_pending() gave,
// unchanged. One stored record goes for each one sent, and a record already dropped for space is
// passed over.
void SessionTracker::mark_sent(const nlohmann::json& records) {
  if (!records.is_array() || records.empty()) return;
  bool changed = false;
  for (const auto& sent : records) {
    auto it = std::find(pending_.begin(), pending_.end(), sent);
    if (it == pending_.end()) continue;
    pending_.erase(it);
    changed = true;
  }
  if (changed) save();
}

void SessionTracker::import_legacy(const nlohmann::json& records) {
  if (!records.is_array() || records.empty()) return;
  for (const auto& record : records) add(record);
  save();
}

void SessionTracker::process(double delta) {
  if (!open_start_ || background_since_) return;
  since_alive_ += delta;
  // Limits the sign of life to one write per ALIVE_INTERVAL_SEC of play, so a killed session loses
  // about that much.
  if (since_alive_ < ALIVE_INTERVAL_SEC) return;
  since_alive_ = 0.0;
  last_alive_ = now();
  save();
}

void SessionTracker::app_notice(engine::AppNotice notice) {
  if (notice == engine::AppNotice::Paused) {
    if (!open_start_ || background_since_) return;
    background_since_ = now();
    last_alive_ = *background_since_;
    save();
  } else if (notice == engine::AppNotice::Resumed) {
    if (!open_start_) {
      start();
      return;
    }
    if (!background_since_) return;
    const int64_t left_at = *background_since_;
    // With a grace of 30 and leaving at 100, a return at 130 goes on with the session; at 131 it
    // closes at 100 and a new one starts.
    if (now() - left_at > background_grace_sec) {
      // Too long away: that session ended when the player left.
      close_open(left_at, REASON_BACKGROUND_TIMEOUT, false);
      start();
      return;
    }
    // The short absence stays part of the session, as its start is unchanged.
    background_since_.reset();
    last_alive_ = now();
    since_alive_ = 0.0;
    save();
  }
}

}  // namespace wobbin
