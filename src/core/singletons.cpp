/*
 * Builds the game's long-lived services and hands each to the scene tree, which takes ownership
 * through the unique_ptr. Each goes in under a name constant, the one singleton<T>() is later
 * called with.
 */
#include "src/core/singletons.h"

#include "src/achievements/achievement_manager.h"
#include "src/analytics/analytics.h"
#include "src/audio/sounds.h"
#include "src/core/global.h"
#include "src/core/scene_cache.h"
#include "src/core/version_code.h"
#include "src/levels/level_manager.h"
#include "src/online/advert_manager.h"
#include "src/online/api.h"
#include "src/online/game_manager.h"
#include "src/onboarding/wobbin_onboarding.h"

namespace wobbin {

void register_singletons(engine::SceneTree& tree) {
  // Type and name must stay paired: singleton<T>() casts the node it finds to T, so a service
  // filed under another's name would read as absent.
  tree.add_singleton(std::make_unique<Global>(), GLOBAL);
  tree.add_singleton(std::make_unique<SceneCache>(), SCENE_CACHE);
  tree.add_singleton(std::make_unique<VersionCode>(), VERSION_CODE_NAME);
  tree.add_singleton(std::make_unique<GameManager>(), GAME_MANAGER);
  tree.add_singleton(std::make_unique<Api>(), API_NAME);
  tree.add_singleton(std::make_unique<Analytics>(), ANALYTICS_NAME);
  tree.add_singleton(std::make_unique<AdvertManager>(), ADVERT_MANAGER);
  tree.add_singleton(std::make_unique<LevelManager>(), LEVELMANAGER_NAME);
  tree.add_singleton(std::make_unique<AchievementManager>(), ACHIEVEMENTS_NAME);
  tree.add_singleton(std::make_unique<Sounds>(), SOUNDAUTOLOAD_NAME);
  tree.add_singleton(std::make_unique<WobbinOnboarding>(), WOBBIN_ONBOARDING_NAME);
}

}  // namespace wobbin
