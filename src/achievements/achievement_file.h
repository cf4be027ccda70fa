#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "src/achievements/achievement_state.h"

namespace wobbin {

// The achievements file: one JSON object with nine keys, replaced whole (atomically) at
// every save. The load is tolerant: a key that is absent leaves its part as built, and
// ids, cells and levels that are not ours are dropped.
class AchievementFile {
 public:
  static constexpr const char* SAVE_PATH = "achievements.save";

  // Reads the file into `state` (as built). True when the file should be written once
  // more: the load dropped a repeated cup from the shelf, or dropped entries that were not
  // ours or of the wrong type, after keeping a copy of the file as it was.
  bool load(AchievementState& state);
  // False, with one error line, when the file could not be written; the state stays.
  bool save(const AchievementState& state);

  struct Applied {
    // Members not taken: keys, ids, cells and levels not ours, values of the wrong type.
    int dropped = 0;
    // A cup in several cells kept only its lowest.
    bool shelf_mended = false;
  };
  // The parts of a file's object taken into `state`.
  static Applied apply(const nlohmann::json& file, AchievementState& state);
  static nlohmann::json to_json(const AchievementState& state);

  // A JSON number cut to a whole number within the game's counts; none for anything else.
  static std::optional<int64_t> whole_number(const nlohmann::json& value);

  static std::string path();

 private:
  // The file is there but our rights forbid reading it: it is never written over.
  bool closed_ = false;
};

}  // namespace wobbin
