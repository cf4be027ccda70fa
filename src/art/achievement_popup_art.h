#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// The unlock popups' pictures, drawn by our own code: the glow that lies behind a cup (the
// big popup's halo and the legend cups' turning ray), the big popup's celebration card and
// close button, and the small near-hint card. Rects are in each card's units; the popups'
// templates and their art share them.
namespace achievement_popup_art {
inline constexpr const char* GLOW = "assets/Achievements/ElementBackGlow.png";
inline constexpr const char* BIG_PANEL = "assets/Achievements/Popup/BigPanel.png";
inline constexpr const char* CLOSE_BUTTON = "assets/Achievements/Popup/Close.png";
inline constexpr const char* SMALL_PANEL = "assets/Achievements/Popup/SmallPanel.png";

inline const engine::Vec2 GLOW_SIZE{256, 256};
inline const engine::Vec2 BIG_PANEL_SIZE{600, 760};
inline const engine::Rect2 BIG_ICON_RECT{160, 70, 280, 280};
inline const engine::Rect2 BIG_TITLE_RECT{50, 392, 500, 90};
inline const engine::Rect2 BIG_DESC_RECT{60, 500, 480, 190};
inline const engine::Vec2 CLOSE_SIZE{84, 84};
inline const engine::Vec2 SMALL_PANEL_SIZE{600, 176};
inline const engine::Rect2 SMALL_ICON_RECT{452, 22, 124, 124};
inline const engine::Rect2 SMALL_TITLE_RECT{40, 26, 400, 58};
inline const engine::Rect2 SMALL_DESC_RECT{40, 86, 400, 58};

std::vector<std::string> big_paths();
std::vector<std::string> small_paths();
}  // namespace achievement_popup_art

void register_achievement_popup_art();

}  // namespace wobbin
