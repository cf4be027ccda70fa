/*
 * Turns the achievement state into one JSON object on disk and back. The load parses the file and
 * hands the object to apply, which takes what it recognises into the caller's state and counts the
 * rest; that count decides whether a copy of the old file is kept and whether the caller is asked
 * to save again. The save goes the other way through to_json. Both share closed_, which the load
 * sets, so the load has to run before the first save for an unreadable file to be left alone.
 */
#include "src/achievements/achievement_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/user_data.h"
#include "src/core/counts.h"
#include "src/core/level_selection.h"

namespace wobbin {

namespace {

// Reads a tier flag leniently: true, 1 and 0.5 count as unlocked, while 0, null, strings and
// arrays count as locked.
bool truth(const nlohmann::json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() != 0.0;
  return false;
}

// The result points into `file` and is valid only while that object lives. A key holding JSON null
// still gives a pointer, so it fails the callers' type checks instead of passing for absent.
const nlohmann::json* member(const nlohmann::json& file, const char* key) {
  const auto it = file.find(key);
  return it == file.end() ? nullptr : &*it;
}

// An object of key to true, as the marks are written; false is an unset mark. Returns
// how many members were not taken.
int take_marks(const nlohmann::json& file, const char* key, std::set<std::string>& marks) {
  const nlohmann::json* object = member(file, key);
  if (!object) return 0;
  if (!object->is_object()) return 1;
  // Cleared only after the type check, so a value of the wrong type leaves the old marks standing.
  // From here the file replaces them: {"a": true, "b": false, "c": 1} gives the set {a} and
  // returns 1.
  marks.clear();
  int dropped = 0;
  for (const auto& [mark, value] : object->items()) {
    if (!value.is_boolean()) {
      ++dropped;
    } else if (value.get<bool>()) {
      marks.insert(mark);
    }
  }
  return dropped;
}

// The nine keys a save writes.
constexpr const char* KEYS[] = {"progress", "unlocked", "completed_levels", "cabinet", "celebrated_milestones",
                                "tips_seen", "near_shown", "carousel_index", "cabinet_push_pending"};

nlohmann::json marks_to_json(const std::set<std::string>& marks) {
  // Starts as an explicit object because a default value would be null: an empty set must be
  // written as {}, or take_marks would count it as a wrong type at the next load.
  nlohmann::json object = nlohmann::json::object();
  for (const std::string& mark : marks) object[mark] = true;
  return object;
}

}  // namespace

std::string AchievementFile::path() { return engine::UserData::path(SAVE_PATH); }

std::optional<int64_t> AchievementFile::whole_number(const nlohmann::json& value) {
  // Unsigned comes first, since the library also reports unsigned numbers as integers. The cap is
  // applied before the cast, so a value above the int64_t range cannot turn negative.
  if (value.is_number_unsigned()) return clamp_count(static_cast<int64_t>(std::min<uint64_t>(value.get<uint64_t>(), MAX_COUNT)));
  if (value.is_number_integer()) return clamp_count(value.get<int64_t>());
  if (value.is_number_float()) {
    // Clamped while still a real, so 1e300 cannot overflow the conversion.
    const double real = value.get<double>();
    // NaN passes through a clamp unchanged and has no whole-number form, so it is refused here.
    if (std::isnan(real)) return std::nullopt;
    // Cuts toward zero, then clamps: 7.9 gives 7, -2.5 gives 0 and 1e300 gives MAX_COUNT.
    return static_cast<int64_t>(std::clamp(std::trunc(real), 0.0, static_cast<double>(MAX_COUNT)));
  }
  return std::nullopt;
}

// Each part is taken on its own, so a bad one does not stop those after it, and `state` may end up
// holding some parts from the file and others as they were. No signals are emitted here; tiers are
// set directly.
AchievementFile::Applied AchievementFile::apply(const nlohmann::json& file, AchievementState& state) {
  AchievementCatalogue& catalogue = state.catalogue;
  Applied out;
  for (const auto& item : file.items()) {
    const std::string& key = item.key();
    // An unknown key changes nothing in `state` but still counts, because the next save would not
    // write it again.
    if (std::find_if(std::begin(KEYS), std::end(KEYS), [&](const char* k) { return key == k; }) == std::end(KEYS)) {
      ++out.dropped;
    }
  }
  if (const nlohmann::json* progress = member(file, "progress"); progress && !progress->is_object()) {
    ++out.dropped;
  } else if (progress) {
    for (const auto& [id, value] : progress->items()) {
      const auto number = whole_number(value);
      if (number && catalogue.has_progress(id)) {
        catalogue.set_progress_value(id, *number);
      } else {
        ++out.dropped;
      }
    }
  }
  if (const nlohmann::json* unlocked = member(file, "unlocked"); unlocked && !unlocked->is_object()) {
    ++out.dropped;
  } else if (unlocked) {
    for (const auto& [id, flags] : unlocked->items()) {
      AchievementDef* def = catalogue.find(id);
      if (!def || !flags.is_array()) {
        ++out.dropped;
        continue;
      }
      // Flags past the last tier mean nothing here and are let go quietly.
      for (size_t i = 0; i < flags.size() && i < def->levels.size(); ++i) {
        // A flag of another type is counted and also locks its tier, as truth gives false for it.
        // A list shorter than the tiers leaves the remaining ones untouched: [true, 1] on three
        // tiers sets the first two.
        if (!flags[i].is_boolean() && !flags[i].is_number()) ++out.dropped;
        def->levels[i].unlocked = truth(flags[i]);
      }
    }
  }
  if (const nlohmann::json* levels = member(file, "completed_levels"); levels && !levels->is_object()) {
    ++out.dropped;
  } else if (levels) {
    int dropped = 0;
    for (const auto& [key, value] : levels->items()) {
      const auto level = LevelSelection::level_key(key);
      const auto stars = whole_number(value);
      // The key, the stars and the record itself can each refuse the entry; it is counted once
      // whichever does.
      if (!level || !stars || !state.completed_levels.record(*level, static_cast<int>(*stars))) {
        ++dropped;
      }
    }
    if (dropped > 0) engine::log::warnf("[Achievements] %d completed levels dropped: not a level 1..100 with stars", dropped);
    out.dropped += dropped;
  }
  if (const nlohmann::json* cabinet = member(file, "cabinet")) {
    // Emptied as soon as the key is present, so the shelf holds only the file's cups; a cabinet
    // that is not an object leaves it empty.
    state.cabinet.clear();
    int dropped = 0;
    if (cabinet->is_object()) {
      for (const auto& [key, id] : cabinet->items()) {
        const auto cell = TrophyShelf::cell_key(key);
        if (!cell) {
          ++dropped;
          continue;
        }
        if (id.is_string() && catalogue.find(id.get<std::string>())) {
          state.cabinet.set(*cell, id.get<std::string>());
        } else {
          // An unknown cup goes straight to the total, keeping the local count for bad cells, the
          // only thing the warning below speaks of.
          ++out.dropped;
        }
      }
    } else {
      ++out.dropped;
    }
    if (dropped > 0) engine::log::warnf("[Achievements] %d shelf entries dropped: not a cell 0..8", dropped);
    out.dropped += dropped;
    // Runs once every cell is filled, since a cup repeated in a later cell cannot be seen before
    // that.
    out.shelf_mended = state.cabinet._normalize_cabinet();
  }
  out.dropped += take_marks(file, "celebrated_milestones", state.celebrated_milestones);
  out.dropped += take_marks(file, "tips_seen", state.tips_seen);
  out.dropped += take_marks(file, "near_shown", state.near_shown);
  if (const nlohmann::json* index = member(file, "carousel_index")) {
    if (const auto number = whole_number(*index)) {
      state.carousel_index = *number;
    } else {
      ++out.dropped;
    }
  }
  if (const nlohmann::json* pending = member(file, "cabinet_push_pending")) {
    // Stricter than the tier flags: a number is dropped here, not read as true or false.
    if (pending->is_boolean()) {
      state.cabinet_push_pending = pending->get<bool>();
    } else {
      ++out.dropped;
    }
  }
  // The manager makes this call itself after score_milestone progress; the values above bypassed
  // it, so one call at the end covers them.
  catalogue._refresh_score_desc();
  return out;
}

nlohmann::json AchievementFile::to_json(const AchievementState& state) {
  nlohmann::json progress = nlohmann::json::object();
  nlohmann::json unlocked = nlohmann::json::object();
  for (const AchievementDef& def : state.catalogue.get_all()) {
    progress[def.id] = state.catalogue.get_progress_value(def.id);
    nlohmann::json flags = nlohmann::json::array();
    // Flags are stored by position, without a tier name, so reordering a cup's tiers in the
    // catalogue would give saved flags to the wrong tiers.
    for (const AchievementTier& tier : def.levels) flags.push_back(tier.unlocked);
    unlocked[def.id] = std::move(flags);
  }
  nlohmann::json levels = nlohmann::json::object();
  for (const auto& [level, stars] : state.completed_levels.entries()) levels[std::to_string(level)] = stars;
  return {
      {"progress", std::move(progress)},
      {"unlocked", std::move(unlocked)},
      {"completed_levels", std::move(levels)},
      {"cabinet", state.cabinet.to_json()},
      {"celebrated_milestones", marks_to_json(state.celebrated_milestones)},
      {"tips_seen", marks_to_json(state.tips_seen)},
      {"near_shown", marks_to_json(state.near_shown)},
      {"carousel_index", state.carousel_index},
      {"cabinet_push_pending", state.cabinet_push_pending},
  };
}

bool AchievementFile::load(AchievementState& state) {
  const std::string file = path();
  const engine::ReadResult read = engine::read_file_result(file);
  // Set afresh by each load, so a later load that may read the file opens saving again.
  closed_ = read.err == engine::Error::ERR_FILE_NO_PERMISSION;
  if (read.err == engine::Error::ERR_FILE_NOT_FOUND) return false;
  if (closed_) {
    // Closed to us, not damaged: play on without writing over it.
    engine::log::warnf("[Achievements] %s may not be read (its rights); playing on without saving over it",
                       file.c_str());
    return false;
  }
  if (read.err == engine::Error::OK) {
    const auto value = engine::parse_json(read.bytes);
    if (value && value->is_object()) {
      const Applied applied = apply(*value, state);
      // With nothing dropped, only a mended shelf differs from the disk and calls for a rewrite.
      if (applied.dropped == 0) return applied.shelf_mended;
      // What was dropped is gone at the next save: keep the file as it was for a look.
      if (const auto kept = engine::copy_aside(file, read.bytes)) {
        engine::log::warnf("[Achievements] %s: %d entries dropped (not ours, or of the wrong type); the file as it "
                           "was kept as %s",
                           file.c_str(), applied.dropped, kept->c_str());
        return true;
      }
      engine::log::warnf("[Achievements] %s: %d entries dropped (not ours, or of the wrong type); no copy of the "
                         "file could be kept",
                         file.c_str(), applied.dropped);
      // Without a copy the drops alone do not ask for a rewrite, so the old file stays in place
      // until something else saves.
      return applied.shelf_mended;
    }
  }
  // The next save writes a fresh file: keep this one for a look first.
  if (const auto kept = engine::keep_aside(file)) {
    engine::log::warnf("[Achievements] %s could not be read; kept as %s, starting from scratch", file.c_str(),
                       kept->c_str());
  } else {
    engine::log::warnf("[Achievements] %s could not be read and could not be moved aside", file.c_str());
  }
  return false;
}

bool AchievementFile::save(const AchievementState& state) {
  if (closed_) return false;  // warned at the load
  const std::string file = path();
  if (engine::save_json_file(file, to_json(state)) != engine::Error::OK) {
    // Copied at once, because the logging that follows may itself change errno.
    const int cause = errno;
    engine::log::errorf("[Achievements] %s could not be written (%s); kept in memory until the next save", file.c_str(),
                        std::strerror(cause));
    return false;
  }
  return true;
}

}  // namespace wobbin
