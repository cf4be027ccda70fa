/*
 * Holds the names and sizes under which the level end panels' pictures are registered, with the
 * functions that list and register them.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// Asset paths of the level HUD's end panels and the buttons of its panels and menu.
namespace level_panels_art {
// The paths look like files, but they are keys: the matching pictures are painted in code and
// registered under these exact strings.
inline constexpr const char* WIN_PANEL = "assets/LevelPanels/WinPanel.png";
inline constexpr const char* LOSE_PANEL = "assets/LevelPanels/LosePanel.png";
inline constexpr const char* WIN_STAR = "assets/LevelPanels/WinStar.png";
inline constexpr const char* WIN_STAR_EMPTY = "assets/LevelPanels/WinStarEmpty.png";
inline constexpr const char* RIBBON = "assets/LevelPanels/Ribbon.png";
inline constexpr const char* BUTTON_NEXT = "assets/LevelPanels/ButtonNext.png";
inline constexpr const char* BUTTON_NEXT_DISABLED = "assets/LevelPanels/ButtonNextDisabled.png";
inline constexpr const char* BUTTON_RETRY = "assets/LevelPanels/ButtonRetry.png";
inline constexpr const char* BUTTON_MAP = "assets/LevelPanels/ButtonMap.png";
inline constexpr const char* BUTTON_MAP_WIDE = "assets/LevelPanels/ButtonMapWide.png";

// The painters work in these units and mix them with fixed offsets, such as the win card's burst
// at y 250, so a new height does not move everything in proportion.
inline const engine::Vec2 WIN_PANEL_SIZE{620, 800};
inline const engine::Vec2 LOSE_PANEL_SIZE{600, 800};
inline const engine::Vec2 WIN_STAR_SIZE{150, 150};
inline const engine::Vec2 RIBBON_SIZE{380, 76};
inline const engine::Vec2 NEXT_BUTTON_SIZE{420, 108};
inline const engine::Vec2 HALF_BUTTON_SIZE{250, 100};
inline const engine::Vec2 WIDE_BUTTON_SIZE{400, 100};

std::vector<std::string> all_paths();
}  // namespace level_panels_art

void register_level_panels_art();

}  // namespace wobbin
