/*
 * Names the game's singletons and looks them up by name and type. Callers ask with a node or with
 * the tree itself, and both ways return a borrowed pointer that may be null.
 */
#pragma once

#include <string>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"

namespace wobbin {

// The singletons' names, as every script reaches them.
inline constexpr const char* GLOBAL = "Global";
inline constexpr const char* SCENE_CACHE = "SceneCache";
inline constexpr const char* VERSION_CODE_NAME = "VersionCode";
inline constexpr const char* GAME_MANAGER = "GameManager";
inline constexpr const char* HTTP_CLIENT_NAME = "HttpClient";
inline constexpr const char* API_NAME = "API";
inline constexpr const char* ANALYTICS_NAME = "ANALYTICS";
inline constexpr const char* ADVERT_MANAGER = "AdvertManager";
inline constexpr const char* LEVELMANAGER_NAME = "LEVELMANAGER";
inline constexpr const char* ACHIEVEMENTS_NAME = "ACHIEVEMENTS";
inline constexpr const char* SOUNDAUTOLOAD_NAME = "SOUNDAUTOLOAD";
inline constexpr const char* WOBBIN_ONBOARDING_NAME = "WobbinOnboarding";
inline constexpr const char* PARTICLES_NAME = "Particles";
inline constexpr const char* FX_NAME = "fx";
inline constexpr const char* PENDING_NEXT_SEASON_NAME = "PendingNextSeason";
inline constexpr const char* LEVEL_SELECT_SEASON_NAV_NAME = "LevelSelectSeasonNav";

// A singleton by name, or null when it is absent (callers skip their call then).
template <class T>
T* singleton(const engine::Node* from, const char* name) {
  // A null node, or one that is in no tree, has nowhere to search and gets the same null as an
  // absent name.
  if (!from || !from->tree()) return nullptr;
  // The cast also gives null for a node of another type; T may be an interface that the node's
  // class implements.
  return dynamic_cast<T*>(from->tree()->singleton(name));
}
template <class T>
T* singleton(const engine::SceneTree& tree, const char* name) {
  return dynamic_cast<T*>(tree.singleton(name));
}

}  // namespace wobbin
