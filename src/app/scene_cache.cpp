/*
 * Moves the player from screen to screen. Each switch first reports the new screen to analytics,
 * then changes the scene from a kept template or, without one, from its path. The level select
 * opens without the menu sound and works out its season when the caller gives none. Analytics and
 * sound are looked up at each switch and skipped when absent.
 */
#include "src/app/scene_cache.h"

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "src/analytics/analytics.h"
#include "src/audio/sounds.h"
#include "src/core/analytics_events.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/levels/level_manager.h"
#include "src/levels/level_select_season_nav.h"
#include "src/levels/pending_next_season.h"

namespace wobbin {

void SceneCache::announce(const char* screen, bool sound) {
  if (auto* analytics = singleton<Analytics>(this, ANALYTICS_NAME)) analytics->enter_screen(screen);
  if (sound) {
    if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_menu_open_sound();
  }
}

void SceneCache::show(const std::shared_ptr<engine::PackedScene>& slot, const char* path, const char* warning) {
  if (!tree()) return;
  if (slot) {
    engine::change_scene(*tree(), *slot);
    return;
  }
  if (warning) engine::log::warn(warning);
  // A path that yields no template leaves the current screen in place.
  if (auto scene = engine::SceneTemplates::shared().load(path)) engine::change_scene(*tree(), *scene);
}

void SceneCache::go_to_main_menu() {
  announce(AnalyticsEvents::SCREEN_MAIN_MENU, true);
  show(main_menu, PATH_MAIN_MENU, "[SceneCache] main_menu not cached — falling back to file");
}

void SceneCache::go_to_game() {
  announce(AnalyticsEvents::SCREEN_GAME, true);
  show(game_scene, PATH_GAME, "[SceneCache] game_scene not cached — falling back to file");
}

void SceneCache::go_to_achievements() {
  announce(AnalyticsEvents::SCREEN_ACHIEVEMENTS, true);
  show(achievements, PATH_ACHIEVEMENTS, "[SceneCache] achievements not cached — falling back to file");
}

void SceneCache::go_to_leaderboard() {
  announce(AnalyticsEvents::SCREEN_LEADERBOARD, true);
  show(nullptr, PATH_LEADERBOARD, nullptr);
}

int SceneCache::choose_season() const {
  auto* pending = singleton<PendingNextSeason>(this, PENDING_NEXT_SEASON_NAME);
  auto* nav = singleton<LevelSelectSeasonNav>(this, LEVEL_SELECT_SEASON_NAV_NAME);
  // A season waiting to be opened wins over the player's progress, but only when both singletons
  // are there to answer.
  if (pending && nav && pending->is_pending()) return nav->pending_season();
  int level = 1;
  if (auto* levels = singleton<LevelManager>(this, LEVELMANAGER_NAME)) level = levels->get_highest_reached_level();
  // A level of 0 or less from the level manager counts as unknown: the global's current level is
  // tried next, then level 1. Without a level manager, level is still 1 and the global is not
  // asked.
  if (level <= 0) {
    auto* global = singleton<Global>(this, GLOBAL);
    level = global ? static_cast<int>(global->current_level) : 0;
  }
  if (level <= 0) level = 1;
  return Global::season_of_level(level);
}

void SceneCache::go_to_level_select(int season) {
  announce(AnalyticsEvents::SCREEN_LEVEL_SELECT, false);
  if (season <= 0) season = choose_season();
  // Only season 1 has a kept template. Other seasons, and season 1 while the slot is empty, are
  // loaded by path below.
  if (season == 1 && level_select) {
    show(level_select, PATH_LEVEL_SELECT, nullptr);
    return;
  }
  // The path is a temporary string that lives until show returns, so show must not keep the
  // pointer.
  show(nullptr, Global::season_scene_path(season).c_str(), nullptr);
}

}  // namespace wobbin
