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

inline const engine::Vec2 SCREEN_SIZE{720, 1280};
inline const engine::Vec2 FEATURED_BOX_SIZE{300, 340};
inline const engine::Vec2 CAROUSEL_FRAME_SIZE{640, 420};
inline const engine::Vec2 ARROW_SIZE{88, 88};
inline const engine::Vec2 NAME_PILL_SIZE{420, 84};
inline const engine::Vec2 CELL_PILL_SIZE{178, 40};
inline const engine::Vec2 SHELF_SIZE{660, 760};
inline const engine::Vec2 CELL_SIZE{190, 196};
inline const engine::Vec2 SHARE_BUTTON_SIZE{300, 96};
inline const engine::Vec2 BACK_BUTTON_SIZE{110, 110};
inline const engine::Vec2 GLOW_SIZE{256, 256};
inline const engine::Vec2 SHADOW_SIZE{200, 48};

// Where each picture expects what stands on it, in the picture's own units.
// Featured box: the cup on its pedestal, the name on the band, the description in the well.
inline const engine::Rect2 FEATURED_CUP_RECT{60, 22, 180, 180};
inline const engine::Rect2 FEATURED_NAME_RECT{14, 204, 272, 48};
inline const engine::Rect2 FEATURED_DESC_RECT{22, 256, 256, 64};
// Carousel frame: the centre cup on the middle pedestal, the side cups on theirs with their
// name pills under them, the name pill and the description below.
inline const engine::Rect2 CAROUSEL_CENTER_CUP_RECT{220, 14, 200, 200};
inline const engine::Rect2 CAROUSEL_LEFT_CUP_RECT{46, 96, 120, 140};
inline const engine::Rect2 CAROUSEL_RIGHT_CUP_RECT{474, 96, 120, 140};
inline const engine::Rect2 CAROUSEL_LEFT_PILL_RECT{40, 242, 132, 42};
inline const engine::Rect2 CAROUSEL_RIGHT_PILL_RECT{468, 242, 132, 42};
inline const engine::Rect2 CAROUSEL_NAME_PILL_RECT{180, 218, 280, 56};
inline const engine::Rect2 CAROUSEL_DESC_RECT{170, 284, 300, 112};
// Shelf: three rows of three cells, each row standing on a plank; a cell's name pill sits
// on the plank's front, at CELL_PILL_OFFSET in the cell.
inline const engine::Vec2 CELL_PILL_OFFSET{6, 200};
inline constexpr int SHELF_ROWS = 3;
inline constexpr int SHELF_COLUMNS = 3;
// The cell at `row` (0 at the top) and `column` (0 at the left) in the shelf picture.
engine::Rect2 shelf_cell_rect(int row, int column);

std::vector<std::string> all_paths();
}  // namespace trophy_art

void register_trophy_art();

}  // namespace wobbin
