#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// The achievement pictures: a chalice per achievement (its base look, and for the counted
// achievements a copper, a platinum and a gold one) and a round badge per achievement for
// the list rows. Cups keep a transparent margin around them, as the trophy screen trims.
namespace cup_art {
inline constexpr const char* DIR = "assets/Achievements/";

inline const engine::Vec2 CUP_SIZE{256, 256};
inline const engine::Vec2 ICON_SIZE{128, 128};

// Every cup and badge path, each "assets/Achievements/" and a file name.
std::vector<std::string> all_paths();
}  // namespace cup_art

void register_cup_art();

}  // namespace wobbin
