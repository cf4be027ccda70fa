/*
 * Keeps the state of the four tool gates in memory and mirrors it to a small JSON file. load()
 * fills the gates and, when no file could be used, applies the returning-player rule. Later
 * changes pass through set() for one gate or open_all() for the four, and both store first, save
 * second and signal last, so a listener finds state() and has_file() up to date. A failed write is
 * logged and the new state still holds in memory.
 */
#include "src/onboarding/tool_gates.h"

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/user_data.h"
#include "src/core/global.h"
#include "src/core/server_sync.h"
#include "src/core/singletons.h"

namespace wobbin {

namespace {

// Paired with GATE_IDS by index, so both arrays must keep the same order: index 2 is "bomb" here
// and "tool.bomb" there.
constexpr std::array<const char*, 4> TOOL_IDS = {"left", "right", "bomb", "undo"};

}  // namespace

std::string ToolGates::gate_of_tool(std::string_view tool) {
  for (size_t i = 0; i < TOOL_IDS.size(); ++i) {
    if (tool == TOOL_IDS[i]) return GATE_IDS[i];
  }
  return {};
}

std::string ToolGates::tool_of_gate(std::string_view gate_id) {
  for (size_t i = 0; i < GATE_IDS.size(); ++i) {
    if (gate_id == GATE_IDS[i]) return TOOL_IDS[i];
  }
  return {};
}

const char* ToolGates::to_text(Gate gate) {
  switch (gate) {
    case Gate::LOCKED: return "LOCKED";
    case Gate::TEACHING: return "TEACHING";
    case Gate::OPEN: return "OPEN";
  }
  // Reached just for a value outside the enum, which then reads as the most restrictive state.
  return "LOCKED";
}

bool ToolGates::from_text(std::string_view text, Gate& out) {
  // Compares with to_text itself, so the saved spellings live in one place. `out` is left
  // untouched when nothing matches.
  for (Gate g : {Gate::LOCKED, Gate::TEACHING, Gate::OPEN}) {
    if (text == to_text(g)) {
      out = g;
      return true;
    }
  }
  return false;
}

ToolGates::ToolGates(std::string path) : path_(std::move(path)) {}

std::string ToolGates::path() const { return path_.empty() ? engine::UserData::path(FILE_NAME) : path_; }

int ToolGates::index_of(std::string_view gate_id) const {
  for (size_t i = 0; i < GATE_IDS.size(); ++i) {
    if (gate_id == GATE_IDS[i]) return static_cast<int>(i);
  }
  return -1;
}

bool ToolGates::is_known(std::string_view gate_id) const { return index_of(gate_id) >= 0; }

ToolGates::Gate ToolGates::state(std::string_view gate_id) const {
  const int i = index_of(gate_id);
  // An unknown id reads as LOCKED; callers that must tell the two apart ask is_known().
  return i < 0 ? Gate::LOCKED : gates_[i];
}

bool ToolGates::load(bool played_game) {
  // Start from a clean slate, so a second load() keeps nothing from the first and gates absent
  // from the file end up LOCKED.
  gates_.fill(Gate::LOCKED);
  has_file_ = false;
  const std::string file = path();
  const engine::ReadResult read = engine::read_file_result(file);
  // Set anew at each load; while it holds, save() returns at once and has_file_ stays false.
  closed_ = read.err == engine::Error::ERR_FILE_NO_PERMISSION;
  if (closed_) {
    // Closed to us, not damaged: never written over; a played game still keeps its tools.
    engine::log::warnf("[WobbinOnboarding] %s may not be read (its rights); the gates hold for this run only",
                       file.c_str());
  } else if (read.err == engine::Error::OK) {
    const auto value = engine::parse_json(read.bytes);
    if (value && value->is_object()) {
      int dropped = 0;
      for (size_t i = 0; i < GATE_IDS.size(); ++i) {
        const auto it = value->find(GATE_IDS[i]);
        if (it == value->end()) continue;
        Gate g = Gate::LOCKED;
        // The type test must come first, because get<std::string>() throws on a value that is not
        // a string. One bad entry costs just its own gate: with "tool.left" as 5 and "tool.bomb"
        // as "OPEN", left stays locked, bomb opens and `dropped` is 1.
        if (!it->is_string() || !from_text(it->get<std::string>(), g)) {
          ++dropped;
          continue;
        }
        // A lesson does not outlive the run that showed it: teach the tool again.
        gates_[i] = g == Gate::TEACHING ? Gate::LOCKED : g;
      }
      has_file_ = true;
      if (dropped > 0) {
        engine::log::warnf("[WobbinOnboarding] %s: %d gates not readable, left locked", file.c_str(), dropped);
      }
      return true;
    }
    if (const auto kept = engine::keep_aside(file)) {
      engine::log::warnf("[WobbinOnboarding] %s could not be read as gates; kept as %s", file.c_str(), kept->c_str());
    } else {
      engine::log::warnf("[WobbinOnboarding] %s could not be read as gates and could not be moved aside",
                         file.c_str());
    }
  } else if (read.err != engine::Error::ERR_FILE_NOT_FOUND) {
    // A folder or a device where the file should be: nothing to keep, nothing to read.
    engine::log::warnf("[WobbinOnboarding] %s is not a gate file; the gates start afresh", file.c_str());
  }
  // The ways of ending up without a usable file meet here. For an unplayed game nothing is
  // written, so has_file_ stays false and the rule can still apply once a pull brings proof of
  // earlier play.
  apply_returning_player_rule(played_game);
  return false;
}

bool ToolGates::apply_returning_player_rule(bool played_game) {
  // A gate file means decisions were already made on this device, and those win over the player's
  // history.
  if (!played_game || has_file_) return false;
  return open_all(VIA_RETURNING);
}

bool ToolGates::begin_teaching(std::string_view gate_id) {
  const int i = index_of(gate_id);
  if (i < 0 || gates_[i] != Gate::LOCKED) return false;
  return set(i, Gate::TEACHING, VIA_TUTORIAL);
}

bool ToolGates::abort_teaching(std::string_view gate_id) {
  const int i = index_of(gate_id);
  if (i < 0 || gates_[i] != Gate::TEACHING) return false;
  return set(i, Gate::LOCKED, VIA_TUTORIAL);
}

bool ToolGates::open(std::string_view gate_id, const std::string& via) {
  const int i = index_of(gate_id);
  if (i < 0 || gates_[i] == Gate::OPEN) return false;
  return set(i, Gate::OPEN, via);
}

bool ToolGates::skip_all() { return open_all(VIA_SKIP); }

bool ToolGates::open_all(const std::string& via) {
  std::array<bool, 4> changed{};
  bool any = false;
  // Remember which gates really change, so that ones already open send no signal: with left open
  // beforehand, three notices follow.
  for (size_t i = 0; i < gates_.size(); ++i) {
    changed[i] = gates_[i] != Gate::OPEN;
    any = any || changed[i];
    gates_[i] = Gate::OPEN;
  }
  if (!any) return false;
  // One write for the four, then the notices.
  save();
  for (size_t i = 0; i < gates_.size(); ++i) {
    if (changed[i]) gate_changed.emit(GATE_IDS[i], Gate::OPEN, via);
  }
  return true;
}

// The index must be valid and the change a real one; the callers check both.
bool ToolGates::set(int index, Gate gate, const std::string& via) {
  gates_[index] = gate;
  save();
  gate_changed.emit(GATE_IDS[index], gate, via);
  return true;
}

void ToolGates::save() {
  if (closed_) return;  // warned at the load
  const std::string file = path();
  nlohmann::json out = nlohmann::json::object();
  for (size_t i = 0; i < GATE_IDS.size(); ++i) out[GATE_IDS[i]] = to_text(gates_[i]);
  if (engine::write_file_atomic(file, engine::dump_json(out, 2) + "\n") != engine::Error::OK) {
    // Taken before logging, since later library calls may overwrite errno.
    const int cause = errno;
    engine::log::errorf("[WobbinOnboarding] %s could not be written (%s); the gates hold for this run only",
                        file.c_str(), std::strerror(cause));
    return;
  }
  has_file_ = true;
}

// The first sign of play settles it, with the local values asked before the synced ones.
bool has_played_game(const engine::Node* from) {
  if (const auto* global = singleton<Global>(from, GLOBAL)) {
    // Level 1 is where a new player stands, so just a higher level counts as progress.
    if (global->player_score > 0 || global->current_level > 1) return true;
  }
  if (const auto* levels = singleton<LevelProgressSync>(from, LEVELMANAGER_NAME)) {
    const nlohmann::json entries = levels->server_levels();
    for (const auto& [key, entry] : entries.items()) {
      if (engine::json_int(entry, "stars", 0) > 0 || engine::json_int(entry, "best_score", 0) > 0) return true;
    }
  }
  if (const auto* cups = singleton<AchievementSync>(from, ACHIEVEMENTS_NAME)) {
    const nlohmann::json earned = cups->server_achievements();
    for (const auto& [id, tiers] : earned.items()) {
      // Entries that are not numbers are passed over instead of being converted.
      if (tiers.is_number() && tiers.get<double>() > 0) return true;
    }
  }
  return false;
}

}  // namespace wobbin
