#pragma once

#include "engine/core/scene_tree.h"
#include "src/app/services.h"

namespace wobbin {

// Makes the start-up singletons in the game's order, before the first screen, on the
// backends in `services`.
void register_singletons(engine::SceneTree& tree, const Services& services = {});

}  // namespace wobbin
