#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// Asset paths of the level HUD: the top bar's resource pill, score pill and progress
// plaque with its stars, and the level intro's card, badge and chips.
namespace level_hud_art {
inline constexpr const char* RESOURCE_PILL = "assets/LevelHUD/ResourcePill.png";
inline constexpr const char* SCORE_PILL = "assets/LevelHUD/ScorePill.png";
inline constexpr const char* MOVES_ICON = "assets/LevelHUD/MovesIcon.png";
inline constexpr const char* TIME_ICON = "assets/LevelHUD/TimeIcon.png";
inline constexpr const char* PROGRESS_PLAQUE = "assets/LevelHUD/ProgressPlaque.png";
inline constexpr const char* STAR_ON = "assets/LevelHUD/StarOn.png";
inline constexpr const char* STAR_OFF = "assets/LevelHUD/StarOff.png";
inline constexpr const char* LANDING_BADGE = "assets/LevelHUD/LandingBadge.png";
inline constexpr const char* INTRO_PANEL = "assets/LevelHUD/IntroPanel.png";
inline constexpr const char* LEVEL_BADGE = "assets/LevelHUD/LevelBadge.png";
inline constexpr const char* INTRO_CHIP = "assets/LevelHUD/IntroChip.png";
inline constexpr const char* INTRO_TARGET = "assets/LevelHUD/IntroTarget.png";
inline constexpr const char* INTRO_TIME = "assets/LevelHUD/IntroTime.png";
inline constexpr const char* INTRO_MOVES = "assets/LevelHUD/IntroMoves.png";

inline const engine::Vec2 PILL_SIZE{224, 66};
inline const engine::Vec2 SCORE_PILL_SIZE{196, 66};
inline const engine::Vec2 ICON_SIZE{44, 44};
inline const engine::Vec2 PLAQUE_SIZE{560, 124};
inline const engine::Vec2 STAR_SIZE{58, 58};
inline const engine::Vec2 LANDING_SIZE{62, 62};
inline const engine::Vec2 INTRO_PANEL_SIZE{600, 600};
inline const engine::Vec2 LEVEL_BADGE_SIZE{300, 92};
inline const engine::Vec2 INTRO_CHIP_SIZE{250, 120};
inline const engine::Vec2 INTRO_ICON_SIZE{60, 60};
// The header band of the intro card, from its top edge.
inline constexpr double INTRO_HEADER = 104.0;

std::vector<std::string> all_paths();
}  // namespace level_hud_art

void register_level_hud_art();

}  // namespace wobbin
