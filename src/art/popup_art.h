#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// Asset paths and layout of the menu's start-up popups (the promotional popup and the
// update popup), drawn by our own code. Rects are in each panel's units; the popups'
// templates and their art share them.
namespace popup_art {
// The promotional popup.
inline constexpr const char* PROMO_PANEL = "assets/Popups/PromoPanel.png";
// Stands in the video area: there is no video player on the desktop.
inline constexpr const char* VIDEO_STANDIN = "assets/Popups/VideoStandIn.png";
inline constexpr const char* ACTION_BUTTON = "assets/Popups/ActionButton.png";
inline constexpr const char* ACTION_BUTTON_OFF = "assets/Popups/ActionButtonOff.png";
inline constexpr const char* CHECK_OFF = "assets/Popups/CheckOff.png";
inline constexpr const char* CHECK_ON = "assets/Popups/CheckOn.png";
// The update popup.
inline constexpr const char* UPDATE_PANEL = "assets/Popups/UpdatePanel.png";
inline constexpr const char* BUTTON_DOWNLOAD = "assets/Popups/ButtonDownload.png";
inline constexpr const char* BUTTON_LATER = "assets/Popups/ButtonLater.png";

inline const engine::Vec2 PROMO_PANEL_SIZE{620, 1060};
inline const engine::Rect2 PICTURE_RECT{56, 128, 508, 635};
inline constexpr double PICTURE_RADIUS = 30.0;
inline const engine::Rect2 ACTION_RECT{150, 800, 320, 104};
inline const engine::Rect2 CHECK_RECT{486, 936, 64, 64};
inline const engine::Rect2 CHECK_LABEL_RECT{110, 932, 366, 72};

inline const engine::Vec2 UPDATE_PANEL_SIZE{620, 780};
inline const engine::Rect2 UPDATE_MESSAGE_RECT{60, 430, 500, 150};
inline const engine::Rect2 DOWNLOAD_RECT{326, 620, 250, 100};
inline const engine::Rect2 LATER_RECT{44, 620, 250, 100};

std::vector<std::string> promo_paths();
std::vector<std::string> update_paths();
}  // namespace popup_art

void register_popup_art();

}  // namespace wobbin
