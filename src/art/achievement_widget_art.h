#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// The achievement list widgets' pictures, drawn by our own code: the round toggle that
// opens a list, the drop-down it opens, the cards of its rows, the picture a row shows
// before it has its own, and the level-progress panel. Rects are in each picture's own
// units; the widgets' templates and this art share them. Persian rows read from the right:
// picture at the right end, the status mark at the left.
namespace achievement_widget_art {
inline constexpr const char* TOGGLE = "assets/Achievements/Widgets/Toggle.png";
inline constexpr const char* DROPDOWN = "assets/Achievements/Widgets/Dropdown.png";
inline constexpr const char* ROW_CARD = "assets/Achievements/Widgets/RowCard.png";
inline constexpr const char* HUD_ROW_CARD = "assets/Achievements/Widgets/HudRowCard.png";
inline constexpr const char* ROW_ICON = "assets/Achievements/Widgets/RowIcon.png";
inline constexpr const char* LEVEL_PANEL = "assets/Achievements/Widgets/LevelPanel.png";

inline const engine::Vec2 TOGGLE_SIZE{112, 112};
// Where the chalice stands on the toggle's face.
inline const engine::Rect2 TOGGLE_CUP_RECT{28, 22, 56, 62};

// The drop-down opens under the toggle, its notch under the toggle's middle.
inline const engine::Vec2 DROPDOWN_SIZE{680, 820};
inline constexpr double DROPDOWN_NOTCH_X = 624;
inline const engine::Rect2 DROPDOWN_SCROLL_RECT{20, 44, 640, 756};
inline constexpr double ROW_GAP = 10;

// A row of the badge button's list.
inline const engine::Vec2 ROW_SIZE{640, 132};
inline const engine::Rect2 ROW_ICON_RECT{526, 18, 96, 96};
inline const engine::Rect2 ROW_TITLE_RECT{112, 12, 404, 42};
inline const engine::Rect2 ROW_DESC_RECT{112, 54, 404, 34};
inline const engine::Rect2 ROW_BAR_RECT{196, 98, 320, 18};
inline const engine::Rect2 ROW_PROGRESS_RECT{108, 90, 84, 34};
inline const engine::Rect2 ROW_STATUS_RECT{18, 30, 72, 72};

// A row of the dropdown: picture, title and one status line.
inline const engine::Vec2 HUD_ROW_SIZE{640, 96};
inline const engine::Rect2 HUD_ROW_ICON_RECT{544, 10, 76, 76};
inline const engine::Rect2 HUD_ROW_TITLE_RECT{40, 8, 490, 42};
inline const engine::Rect2 HUD_ROW_STATUS_RECT{40, 50, 490, 36};

// The level-progress panel: the percentage in its header, the bar in a well and four
// milestone plates, each with its mark at the right, title and status at the left.
inline const engine::Vec2 LEVEL_PANEL_SIZE{640, 500};
inline const engine::Rect2 PANEL_PERCENT_RECT{40, 22, 500, 64};
inline const engine::Rect2 PANEL_BAR_RECT{44, 106, 552, 30};
inline constexpr double PANEL_ROWS_TOP = 168;
inline constexpr double PANEL_ROW_STEP = 78;
inline const engine::Vec2 PANEL_ROW_SIZE{560, 66};
inline constexpr double PANEL_ROW_X = 40;
// In a plate's units.
inline const engine::Rect2 PANEL_MARK_RECT{494, 6, 56, 54};
inline const engine::Rect2 PANEL_TITLE_RECT{90, 0, 396, 66};
inline const engine::Rect2 PANEL_STATUS_RECT{12, 6, 64, 54};

std::vector<std::string> all_paths();
}  // namespace achievement_widget_art

void register_achievement_widget_art();

}  // namespace wobbin
