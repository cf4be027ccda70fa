#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// The season maps' pictures, drawn by our own code, and the road they share with the
// screen templates: where the road runs and where its 50 stops lie.
namespace level_map_art {
inline constexpr const char* BTN_COMPLETED = "assets/LevelSelectScene/LevelButtons/btn_completed.png";
inline constexpr const char* BTN_COMPLETED_PRESSED = "assets/LevelSelectScene/LevelButtons/btn_completed_pressed.png";
inline constexpr const char* BTN_CURRENT = "assets/LevelSelectScene/LevelButtons/btn_current.png";
inline constexpr const char* BTN_CURRENT_PRESSED = "assets/LevelSelectScene/LevelButtons/btn_current_pressed.png";
inline constexpr const char* BTN_LOCKED = "assets/LevelSelectScene/LevelButtons/btn_locked.png";
inline constexpr const char* STAR_ON = "assets/LevelSelectScene/LevelButtons/star_on.png";
inline constexpr const char* STAR_OFF = "assets/LevelSelectScene/LevelButtons/star_off.png";
inline constexpr const char* BAR_FRAME = "assets/LevelSelectScene/SeasonBar.png";
inline constexpr const char* CUP_15 = "assets/LevelSelectScene/Cup15.png";
inline constexpr const char* CUP_65 = "assets/LevelSelectScene/Cup65.png";
inline constexpr const char* CUP_100 = "assets/LevelSelectScene/Cup100.png";
inline constexpr const char* MARKER = "assets/LevelSelectScene/Blinking.png";
inline constexpr const char* PORTAL_FORWARD = "assets/LevelSelectScene/DragonForward.png";
inline constexpr const char* PORTAL_BACKWARD = "assets/LevelSelectScene/DragonBackward.png";
inline constexpr const char* BACK = "assets/LevelSelectScene/Back.png";
inline constexpr const char* INTRO_PANEL = "assets/LevelSelectScene/IntroPanel.png";
inline constexpr const char* INTRO_PICTURE = "assets/LevelSelectScene/DragonCup.png";
inline constexpr const char* INTRO_NEXT = "assets/LevelSelectScene/IntroNext.png";
inline constexpr const char* OVERLAY = "assets/LevelSelectScene/Overlay.png";

inline constexpr int LEVELS = 50;
// The road's world: 720 wide in the design, drawn wider so a stretched wide screen still
// shows ground at its sides.
inline constexpr double DESIGN_WIDTH = 720;
inline constexpr double ART_WIDTH = 1200;
inline constexpr double TILE_HEIGHT = 1280;
inline constexpr int TILES = 6;
inline constexpr double MAP_HEIGHT = TILE_HEIGHT * TILES;
inline constexpr double FIRST_STOP_Y = 7300;
inline constexpr double STOP_SPACING = 136;
inline constexpr double PORTAL_Y = 390;

// The season header's opaque band, from the top of the screen down to this height.
inline constexpr double HEADER_HEIGHT = 186;
inline constexpr double HEADER_BAND_BLEED = 40;

inline const engine::Vec2 BUTTON_SIZE{112, 112};
inline const engine::Vec2 STAR_SIZE{36, 36};
inline const engine::Vec2 BAR_SIZE{520, 44};
inline const engine::Vec2 CUP_SIZE{70, 80};
inline const engine::Vec2 MARKER_SIZE{96, 96};
inline const engine::Vec2 PORTAL_SIZE{230, 230};
inline const engine::Vec2 BACK_SIZE{104, 104};
inline const engine::Vec2 INTRO_PANEL_SIZE{620, 760};
inline const engine::Vec2 INTRO_PICTURE_SIZE{300, 260};
inline const engine::Vec2 INTRO_NEXT_SIZE{340, 110};

// The road's middle at height y of the world.
double road_x(double y);
// Stop k (1..50, counted from the bottom) of the road.
engine::Vec2 stop_position(int k);

// The background tiles of a season, top to bottom, each ART_WIDTH by TILE_HEIGHT.
std::string background_path(int season, int tile);
// Every picture of a season's map, for its preparation.
std::vector<std::string> map_paths(int season);
// How many map pictures were painted so far (a still or moving map paints none).
int paint_count();

void register_level_map_art();
}  // namespace level_map_art

}  // namespace wobbin
