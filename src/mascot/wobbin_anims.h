#pragma once

#include <map>
#include <string>

#include "engine/anim/animation.h"

namespace wobbin::wobbin_anims {

// The 14 emotions (keyed by name) and `blink`, as keyframe tables on paths under the skeleton.
std::map<std::string, engine::Animation> emotions();
engine::Animation blink();

}  // namespace wobbin::wobbin_anims
