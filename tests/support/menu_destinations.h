#pragma once

#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/scene_templates.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"

namespace wobbin::test {

// The game's templates afresh, with the places the main menu leads to as plain screens
// named after their paths, so a menu test sees where a button went without building it.
inline void register_scenes_with_plain_destinations() {
  engine::SceneTemplates::shared().clear();
  register_scenes();
  for (const char* path : {SceneCache::PATH_GAME, SceneCache::PATH_LEVEL_SELECT, SceneCache::PATH_ACHIEVEMENTS,
                           SceneCache::PATH_LEADERBOARD}) {
    std::string name = path;
    engine::SceneTemplates::shared().register_template(path, [name] { return std::make_unique<engine::Node>(name); });
  }
}

}  // namespace wobbin::test
