/*
 * Holds the tutorial's lasting state in memory and mirrors it to one JSON file. load() puts the
 * fields back to fresh and then takes over what the file gives; the setters change a field first
 * and then call save(), which rewrites the whole file. A failed write therefore leaves the change
 * standing for this run. load() also decides through closed_ whether save() may write, so it has
 * to come before the first setter: without it, that setter's save would replace stored progress
 * with fresh values.
 */
#include "src/onboarding/addon/onboarding_store.h"

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/user_data.h"
#include "src/onboarding/addon/onboarding_manager.h"

namespace wobbin {

namespace {

constexpr int VERSION = 1;

}  // namespace

OnboardingStore::OnboardingStore(std::string path) : path_(std::move(path)) {}

std::string OnboardingStore::path() const { return path_.empty() ? engine::UserData::path(OnboardingManager::STORE_FILE) : path_; }

bool OnboardingStore::load() {
  // Reset before anything is read, so each early return below leaves a fresh store, on a second
  // load too.
  done_.clear();
  skipped_ = any_started_ = completed_sent_ = false;
  runs_ = 0;
  has_file_ = false;
  const std::string file = path();
  const engine::ReadResult read = engine::read_file_result(file);
  // Decided anew at each load: once the file's rights are back, another load() lets save() write
  // again.
  closed_ = read.err == engine::Error::ERR_FILE_NO_PERMISSION;
  if (closed_) {
    engine::log::warnf("[Onboarding] %s may not be read (its rights); the lessons start afresh for this run",
                       file.c_str());
    return false;
  }
  // A first start has no file yet; that is no fault and gets no warning.
  if (read.err == engine::Error::ERR_FILE_NOT_FOUND) return false;
  if (read.err != engine::Error::OK) {
    engine::log::warnf("[Onboarding] %s is not a lesson file; the lessons start afresh", file.c_str());
    return false;
  }
  const auto value = engine::parse_json(read.bytes);
  if (!value || !value->is_object()) {
    // Moved aside because the next save() goes to this same path and would replace the old
    // content.
    if (const auto kept = engine::keep_aside(file)) {
      engine::log::warnf("[Onboarding] %s could not be read; kept as %s", file.c_str(), kept->c_str());
    } else {
      engine::log::warnf("[Onboarding] %s could not be read and could not be moved aside", file.c_str());
    }
    return false;
  }
  int dropped = 0;
  const auto flag = [&](const char* key, bool& field) {
    const auto it = value->find(key);
    if (it == value->end()) return;
    if (it->is_boolean()) field = it->get<bool>();
    else ++dropped;
  };
  flag("skipped", skipped_);
  flag("started", any_started_);
  flag("completed_sent", completed_sent_);
  if (const auto it = value->find("runs"); it != value->end()) {
    // The cap of 2^30 keeps the count inside an int, with room for count_run() to add to it. A
    // stored -1 or 3.0 is dropped and runs_ stays 0.
    if (it->is_number_integer() && it->get<int64_t>() >= 0 && it->get<int64_t>() < (int64_t{1} << 30)) {
      runs_ = static_cast<int>(it->get<int64_t>());
    } else {
      ++dropped;
    }
  }
  if (const auto it = value->find("done"); it != value->end()) {
    if (it->is_object()) {
      for (const auto& [id, reason] : it->items()) {
        // An entry whose reason is not a text is left out, so that lesson counts as not done.
        if (reason.is_string()) done_[id] = reason.get<std::string>();
        else ++dropped;
      }
    } else {
      ++dropped;
    }
  }
  if (dropped > 0) engine::log::warnf("[Onboarding] %s: %d entries not readable, left fresh", file.c_str(), dropped);
  has_file_ = true;
  return true;
}

bool OnboardingStore::mark_done(const std::string& id, const std::string& reason) {
  if (!done_.emplace(id, reason).second) return false;
  save();
  return true;
}

void OnboardingStore::set_skipped() {
  if (skipped_) return;
  skipped_ = true;
  save();
}

void OnboardingStore::count_run() {
  // No early return as in the other setters: each call is another run and writes the file.
  ++runs_;
  save();
}

void OnboardingStore::note_started() {
  if (any_started_) return;
  any_started_ = true;
  save();
}

void OnboardingStore::note_completed_sent() {
  if (completed_sent_) return;
  completed_sent_ = true;
  save();
}

void OnboardingStore::save() {
  if (closed_) return;  // warned at the load
  nlohmann::json out = {{"version", VERSION},        {"skipped", skipped_},
                        {"started", any_started_},   {"runs", runs_},
                        {"completed_sent", completed_sent_}, {"done", nlohmann::json::object()}};
  for (const auto& [id, reason] : done_) out["done"][id] = reason;
  const std::string file = path();
  if (engine::write_file_atomic(file, engine::dump_json(out, 2) + "\n") != engine::Error::OK) {
    // Copied before the log call, which could change errno itself.
    const int cause = errno;
    engine::log::errorf("[Onboarding] %s could not be written (%s); the lessons hold for this run only", file.c_str(),
                        std::strerror(cause));
    return;
  }
  has_file_ = true;
}

}  // namespace wobbin
