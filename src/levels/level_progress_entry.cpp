/*
 * Converts one level's progress to and from JSON, limiting foreign numbers on the way in so that
 * later code can rely on their ranges.
 */
#include "src/levels/level_progress_entry.h"

#include <algorithm>

#include "engine/io/json.h"
#include "src/core/counts.h"

namespace wobbin {

nlohmann::json LevelProgressEntry::to_json() const {
  return {{"stars", stars}, {"best_score", best_score}, {"unlocked", unlocked}, {"reward_claimed", reward_claimed}};
}

std::optional<LevelProgressEntry> LevelProgressEntry::from_json(const nlohmann::json& value) {
  if (!value.is_object()) return std::nullopt;
  LevelProgressEntry entry;
  entry.stars = static_cast<int>(std::clamp<int64_t>(engine::json_int(value, "stars", 0), 0, MAX_STARS));
  entry.best_score = clamp_count(engine::json_int(value, "best_score", 0));
  entry.unlocked = engine::json_bool(value, "unlocked", false);
  // The default looks at the stars after their clamping, so an entry with -2 stars and no mark
  // counts as unpaid.
  entry.reward_claimed = engine::json_bool(value, "reward_claimed", entry.stars > 0);
  return entry;
}

}  // namespace wobbin
