/*
 * Carries out the ways off the level screen. Each one restores the music, then asks the scene
 * switch for a game screen or a map. Moving on first updates the level selection, so the choice is
 * already in place when the new screen is requested.
 */
#include "src/levels/level_ways_on.h"

#include "src/analytics/analytics.h"
#include "src/audio/sounds.h"
#include "src/board/rules/level_run_rules.h"
#include "src/core/global.h"
#include "src/core/level_selection.h"
#include "src/core/scene_switch.h"
#include "src/core/season_nav.h"
#include "src/core/singletons.h"
#include "src/levels/level_data.h"

namespace wobbin::level_ways_on {

namespace {

void restore_music(engine::Node& from) {
  if (auto* sounds = singleton<Sounds>(&from, SOUNDAUTOLOAD_NAME)) sounds->restore_music();
}

void set_next_run_entry(engine::Node& from, const char* entry) {
  if (auto* analytics = singleton<Analytics>(&from, ANALYTICS_NAME)) analytics->set_next_run_entry(entry);
}

}  // namespace

void retry(engine::Node& from) {
  restore_music(from);
  set_next_run_entry(from, "retry");
  if (auto* scenes = singleton<SceneSwitch>(&from, SCENE_CACHE)) scenes->go_to_game();
}

void back_to_map(engine::Node& from) {
  restore_music(from);
  if (auto* scenes = singleton<SceneSwitch>(&from, SCENE_CACHE)) scenes->go_to_level_select();
}

bool next_level(engine::Node& from) {
  restore_music(from);
  auto* levels = singleton<LevelSelection>(&from, LEVELMANAGER_NAME);
  // Without a level selection there is no current level to go on from; the music has been restored
  // by then all the same.
  if (!levels) return false;
  const int current = levels->current_level_number;
  // Absent until the season maps come: then no change is ever pending.
  const auto* pending = singleton<PendingSeason>(&from, PENDING_NEXT_SEASON_NAME);
  const bool season_change_pending = pending && pending->is_pending();
  switch (LevelRunRules::next_level_route(current, season_change_pending)) {
    case LevelRunRules::NextLevel::none:
      return false;
    case LevelRunRules::NextLevel::season_map:
      // The current level number stays as it is here; it picks the map. Only the mode is cleared,
      // as no level has been chosen yet.
      levels->game_mode = GameMode::none;
      set_next_run_entry(from, "next_level");
      if (auto* scenes = singleton<SceneSwitch>(&from, SCENE_CACHE)) {
        scenes->go_to_level_select(Global::season_of_level(current));
      }
      return true;
    case LevelRunRules::NextLevel::next: {
      const auto record = LevelData::get_level(current + 1);
      // Checked before anything is written: if level 13 has no record, the selection stays on 12
      // with its old data and mode.
      if (!record) return false;
      levels->current_level_number = current + 1;
      levels->current_level_data = record;
      levels->game_mode = GameMode::level;
      set_next_run_entry(from, "next_level");
      if (auto* scenes = singleton<SceneSwitch>(&from, SCENE_CACHE)) scenes->go_to_game();
      return true;
    }
  }
  return false;
}

}  // namespace wobbin::level_ways_on
