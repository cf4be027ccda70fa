/*
 * Brings tiers, progress counters and the trophy shelf into line with each other, with the level
 * records and with the server's data. Only the revoking pass locks tiers; seeding and the server
 * merge just unlock them and raise counters. Nothing here sends a signal or queues a popup itself,
 * so callers learn of changes through the returned flags.
 */
#include "src/achievements/achievement_reconcile.h"

#include <algorithm>

#include "engine/core/log.h"
#include "src/achievements/achievement_file.h"

namespace wobbin {

bool AchievementReconcile::revoke_tiers(AchievementCatalogue& catalogue) {
  bool changed = false;
  for (AchievementDef& def : catalogue.records()) {
    const int64_t p = catalogue.get_progress_value(def.id);
    auto& tiers = def.levels;
    // Everything from the first unlocked tier beyond the progress is locked, and the next loop
    // reopens what the progress does reach. With progress 12 and tiers at 5, 10 and 20 all
    // unlocked, only the one at 20 ends up locked.
    const auto above = std::find_if(tiers.begin(), tiers.end(),
                                    [p](const AchievementTier& t) { return t.unlocked && t.requirement > p; });
    for (auto it = above; it != tiers.end(); ++it) {
      changed = changed || it->unlocked;
      it->unlocked = false;
    }
    for (AchievementTier& t : tiers) {
      if (!t.unlocked && p >= t.requirement) {
        t.unlocked = true;
        changed = true;
      }
    }
  }
  return changed;
}

// Raises the counter to `value`, never lowers it, and unlocks the tiers reached. The result tells
// of unlocks only: a counter that rose without reaching a tier gives false.
bool AchievementReconcile::_silent_seed(AchievementCatalogue& catalogue, std::string_view id, int64_t value) {
  AchievementDef* def = catalogue.find(id);
  if (!def || value <= 0) return false;
  if (value > catalogue.get_progress_value(id)) catalogue.set_progress_value(id, value);
  const int64_t p = catalogue.get_progress_value(id);
  bool unlocked = false;
  for (AchievementTier& t : def->levels) {
    if (!t.unlocked && p >= t.requirement) {
      t.unlocked = true;
      unlocked = true;
    }
  }
  return unlocked;
}

void AchievementReconcile::merge_level_stars(CompletedLevels& completed, const std::map<int, int>& level_stars) {
  // Entries without stars are skipped, so they never count as completed levels.
  for (const auto& [level, stars] : level_stars) {
    if (stars > 0) completed.record(level, stars);
  }
}

bool AchievementReconcile::seed_level_cups(AchievementCatalogue& catalogue, const CompletedLevels& completed) {
  bool unlocked = false;
  for (const char* id : {"progress_15", "progress_65", "season_cup"}) {
    // The call stands left of the `||` so that it runs for each id; the other way round, the first
    // unlock would skip the remaining cups.
    unlocked = _silent_seed(catalogue, id, completed.count()) || unlocked;
  }
  return _silent_seed(catalogue, "season_2_cup", completed.season_2_count()) || unlocked;
}

bool AchievementReconcile::apply_server_state(AchievementState& state, const nlohmann::json& server_achievements,
                                              const nlohmann::json& server_cabinet) {
  AchievementCatalogue& catalogue = state.catalogue;
  const bool push_pending = state.cabinet_push_pending;
  bool changed = false;
  if (server_achievements.is_object()) {
    for (const auto& [id, value] : server_achievements.items()) {
      AchievementDef* def = catalogue.find(id);
      const auto earned = AchievementFile::whole_number(value);
      if (!def || !earned || def->levels.empty()) continue;
      const int64_t n = *earned;
      // The server sends a number of tiers, the medal index counts from 0: at index 0, a 2 unlocks
      // the second tier as well, while a 1 changes no tier.
      if (n > catalogue.get_medal_index(id) + 1) {
        for (size_t i = 0; i < def->levels.size() && static_cast<int64_t>(i) < n; ++i) {
          changed = changed || !def->levels[i].unlocked;
          def->levels[i].unlocked = true;
        }
      }
      if (n > 0) {
        // A count beyond the last tier is held to it: 5 with three tiers gives index 2.
        const size_t tier = static_cast<size_t>(std::min<int64_t>(n, static_cast<int64_t>(def->levels.size()))) - 1;
        const int64_t requirement = def->levels[tier].requirement;
        // The counter must reach the granted tier's requirement, or the revoking pass would lock
        // that tier again.
        if (catalogue.get_progress_value(id) < requirement) {
          catalogue.set_progress_value(id, requirement);
          changed = true;
        }
      }
    }
  }
  catalogue._refresh_score_desc();
  // The local shelf stands until its own push is accepted.
  if (push_pending) return changed;

  // Kept for the comparison at the end, so a server shelf that leaves the cells as they were is
  // not reported as a change.
  const TrophyShelf before = state.cabinet;
  if (server_cabinet.is_object()) {
    int dropped = 0;
    for (const auto& [key, id] : server_cabinet.items()) {
      const auto cell = TrophyShelf::cell_key(key);
      if (!cell) ++dropped;
      // An id the catalogue does not know is passed over without being counted as dropped; the
      // count covers bad cell keys only.
      if (!cell || !id.is_string() || !catalogue.find(id.get<std::string>())) continue;
      state.cabinet.place_exclusive(*cell, id.get<std::string>());
    }
    if (dropped > 0) engine::log::warnf("[Achievements] %d server shelf entries dropped: not a cell 0..8", dropped);
  }
  state.cabinet._normalize_cabinet();
  return changed || !(state.cabinet == before);
}

}  // namespace wobbin
