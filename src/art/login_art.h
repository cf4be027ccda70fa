#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// Asset paths and layout of the web login panel's pictures, drawn by our own code. The
// rects are in the panel's units; the panel's screen template and its art share them.
namespace login_art {
// The card behind everything: the title ribbon, the web area's well, the status strip.
inline constexpr const char* PANEL = "assets/LoginPanel/Panel.png";
// The rim around the web area, transparent inside: drawn over the page too.
inline constexpr const char* FRAME = "assets/LoginPanel/Frame.png";
inline constexpr const char* SPINNER = "assets/LoginPanel/Spinner.png";
inline constexpr const char* ERROR_ICON = "assets/LoginPanel/ErrorIcon.png";
inline constexpr const char* GLOBE = "assets/LoginPanel/Globe.png";

inline const engine::Vec2 PANEL_SIZE{660, 1110};
inline const engine::Rect2 RIBBON{140, 4, 380, 88};
inline const engine::Rect2 WEB_FRAME{42, 132, 576, 826};
inline const engine::Rect2 STATUS_STRIP{42, 976, 576, 84};
// The web area's corner radius, as the page's own.
inline constexpr double WEB_RADIUS = 28.0;
inline const engine::Vec2 SPINNER_SIZE{132, 132};
inline const engine::Vec2 ERROR_ICON_SIZE{190, 150};
inline const engine::Vec2 GLOBE_SIZE{44, 44};

std::vector<std::string> all_paths();
}  // namespace login_art

void register_login_art();

}  // namespace wobbin
