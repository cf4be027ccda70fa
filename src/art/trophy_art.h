#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// The trophy screen's pictures, drawn by our own code: the background, the featured boxes,
// the carousel's frame, arrows and name pill, the shelf with its cells, the glow behind a
// cell that takes a cup, and the shadow under a shelf cup. Sizes are in screen units.
namespace trophy_art {
inline constexpr const char* BACKGROUND = "assets/Achievements/Background.webp";
inline constexpr const char* FEATURED_BOX = "assets/Achievements/FeaturedBox.webp";
inline constexpr const char* CAROUSEL_FRAME = "assets/Achievements/CarouselFrame.webp";
inline constexpr const char* ARROW_LEFT = "assets/Achievements/ArrowLeft.webp";
inline constexpr const char* ARROW_RIGHT = "assets/Achievements/ArrowRight.webp";
inline constexpr const char* NAME_PILL = "assets/Achievements/NamePill.webp";
inline constexpr const char* CELL_PILL = "assets/Achievements/CellPill.webp";
inline constexpr const char* SHELF = "assets/Achievements/Shelf.webp";
inline constexpr const char* CELL = "assets/Achievements/Cell.webp";
inline constexpr const char* SHARE_BUTTON = "assets/Achievements/ShareButton.webp";
inline constexpr const char* BACK_BUTTON = "assets/Achievements/BackButton.webp";
inline constexpr const char* GLOW = "assets/Achievements/bglight.webp";
inline constexpr const char* SHADOW = "assets/Achievements/Shadow.webp";

inline const engine::Vec2 FEATURED_BOX_SIZE{300, 340};
inline const engine::Vec2 CAROUSEL_FRAME_SIZE{640, 420};
inline const engine::Vec2 ARROW_SIZE{88, 88};
inline const engine::Vec2 NAME_PILL_SIZE{420, 84};
inline const engine::Vec2 CELL_PILL_SIZE{180, 44};
inline const engine::Vec2 SHELF_SIZE{660, 760};
inline const engine::Vec2 CELL_SIZE{190, 220};
inline const engine::Vec2 SHARE_BUTTON_SIZE{300, 96};
inline const engine::Vec2 BACK_BUTTON_SIZE{110, 110};
inline const engine::Vec2 GLOW_SIZE{256, 256};
inline const engine::Vec2 SHADOW_SIZE{200, 48};

std::vector<std::string> all_paths();
}  // namespace trophy_art

void register_trophy_art();

}  // namespace wobbin
