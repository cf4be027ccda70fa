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

  // Reads the file into `state` (as built). True when the load dropped a repeated cup from
  // the shelf and the file should be written once more.
  bool load(AchievementState& state);
  // False, with one error line, when the file could not be written; the state stays.
  bool save(const AchievementState& state);

  // The parts of a file's object taken into `state`; true as for load.
  static bool apply(const nlohmann::json& file, AchievementState& state);
  static nlohmann::json to_json(const AchievementState& state);

  // A JSON number cut to a whole number within the game's counts; none for anything else.
  static std::optional<int64_t> whole_number(const nlohmann::json& value);

  static std::string path();

 private:
  // The file is there but our rights forbid reading it: it is never written over.
  bool closed_ = false;
};

}  // namespace wobbin
