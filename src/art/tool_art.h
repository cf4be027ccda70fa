#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace wobbin {

// Asset paths of the tool bar's pictures: the four tool icons (which the tool shop shows
// too), the count badge, the bar itself, the in-game menu button and a small coin.
namespace tool_art {
inline constexpr const char* ROTATE_LEFT = "assets/Tools/RotateLeft.webp";
inline constexpr const char* ROTATE_RIGHT = "assets/Tools/RotateRight.webp";
inline constexpr const char* BOMB = "assets/Tools/Bomb.webp";
inline constexpr const char* UNDO = "assets/Tools/Undo.webp";
inline constexpr const char* COUNT_BADGE = "assets/Tools/CountBadge.png";
inline constexpr const char* TOOL_BAR = "assets/Tools/ToolBar.png";
inline constexpr const char* MENU_BUTTON = "assets/HUD/MenuButton.png";
inline constexpr const char* COIN_ICON = "assets/HUD/CoinIcon.png";

// Icons are drawn larger than the bar shows them, so the shop's bigger copy stays sharp.
inline const engine::Vec2 ICON_SIZE{128, 128};
inline const engine::Vec2 BADGE_SIZE{56, 34};
inline const engine::Vec2 TOOL_BAR_SIZE{680, 124};
inline const engine::Vec2 MENU_BUTTON_SIZE{84, 84};
inline const engine::Vec2 COIN_ICON_SIZE{48, 48};

std::vector<std::string> all_paths();

// The rotate indicator, set pixel by pixel: a transparent square of side 2 × radius + 4
// with a 270° arc from -135° to +135° (clockwise on screen) as 181 points, each covering
// the radii radius - thickness / 2 to that + thickness - 1, and an arrowhead of two
// strokes of arrow_size pixels at the arc's end.
engine::Image arrow_ring_image(int radius, int thickness, int arrow_size, const engine::Color& color);
// A disc filling a square of side 2 × radius: the pixels within radius of (radius, radius).
engine::Image circle_image(int radius, const engine::Color& color);
}  // namespace tool_art

void register_tool_art();

}  // namespace wobbin
