/*
 * Moves the player between the season maps, with PendingNextSeason holding a reserved change until
 * go_forward() uses it up.
 */
#include "src/levels/level_select_season_nav.h"

#include "engine/core/scene_tree.h"
#include "src/core/global.h"
#include "src/core/scene_switch.h"
#include "src/core/singletons.h"
#include "src/levels/level_select.h"
#include "src/levels/pending_next_season.h"

namespace wobbin {

// The season stored is the one just finished, not the one to open: reserving 1 makes go_forward()
// open 2.
void LevelSelectSeasonNav::reserve_season_transition(int season) {
  if (season >= Global::season_count()) return;
  if (auto* pending = singleton<PendingNextSeason>(this, PENDING_NEXT_SEASON_NAME)) pending->set_pending(season);
}

int LevelSelectSeasonNav::pending_season() const {
  auto* pending = singleton<PendingNextSeason>(this, PENDING_NEXT_SEASON_NAME);
  return pending && pending->is_pending() ? pending->pending_season() : -1;
}

int LevelSelectSeasonNav::current_or_pending_season() const {
  const int pending = pending_season();
  if (pending > 0) return pending;
  if (tree()) {
    if (auto* map = dynamic_cast<LevelSelect*>(tree()->current_scene())) return map->season;
  }
  return 1;
}

void LevelSelectSeasonNav::go_forward() {
  // Taken before the clearing below, which would otherwise drop the pending season this answer may
  // come from.
  const int s = current_or_pending_season();
  if (s >= Global::season_count()) return;
  if (auto* pending = singleton<PendingNextSeason>(this, PENDING_NEXT_SEASON_NAME)) pending->clear_pending();
  if (auto* cache = singleton<SceneSwitch>(this, SCENE_CACHE)) cache->go_to_level_select(s + 1);
}

// Unlike go_forward(), this leaves a pending season in place, and counts back from it when there
// is one.
void LevelSelectSeasonNav::go_backward() {
  const int s = current_or_pending_season();
  if (s < 2) return;
  if (auto* cache = singleton<SceneSwitch>(this, SCENE_CACHE)) cache->go_to_level_select(s - 1);
}

}  // namespace wobbin
