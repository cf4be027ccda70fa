#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace wobbin {

// One level's progress, as the progress file and the server's player state carry it
// ({"stars", "best_score", "unlocked", "reward_claimed"}).
struct LevelProgressEntry {
  static constexpr int MAX_STARS = 3;

  // Best stars ever earned, 0..MAX_STARS.
  int stars = 0;
  // Best score ever reached, won or lost; within 0 .. MAX_COUNT (counts.h).
  int64_t best_score = 0;
  bool unlocked = false;
  // The level's one-time coin reward has been paid.
  bool reward_claimed = false;

  nlohmann::json to_json() const;
  // Empty for a value that is not an object. Lenient about kinds ("2" and 2.0 are 2);
  // stars are limited to 0..MAX_STARS and the score to 0 .. MAX_COUNT, so a foreign value
  // cannot raise them past what play can reach. A missing reward_claimed counts as
  // stars > 0: a level won before the mark existed has been paid.
  static std::optional<LevelProgressEntry> from_json(const nlohmann::json& value);

  bool operator==(const LevelProgressEntry&) const = default;
};

}  // namespace wobbin
