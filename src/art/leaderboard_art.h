#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// Asset paths and layout of the leaderboard screen's pictures, drawn by our own code. The
// rects are in the 720x1280 design (the podium's and the row's in their own units); the
// screen's template and its art share them.
namespace leaderboard_art {
inline constexpr const char* TITLE = "assets/LeaderBoard/title.png";
inline constexpr const char* BACK = "assets/LeaderBoard/back.png";
inline constexpr const char* PANEL = "assets/LeaderBoard/panel.png";
// The three steps, second place on the right where a Persian line starts.
inline constexpr const char* PODIUM = "assets/LeaderBoard/podium.png";
inline constexpr const char* FIGURES[] = {"assets/LeaderBoard/fig1.png", "assets/LeaderBoard/fig2.png",
                                          "assets/LeaderBoard/fig3.png"};
inline constexpr const char* ROW = "assets/LeaderBoard/row.png";
inline constexpr const char* ROW_MINE = "assets/LeaderBoard/sabz-abi.webp";
inline constexpr const char* AVATAR = "assets/LeaderBoard/user.png";
inline constexpr const char* AVATAR_MINE = "assets/LeaderBoard/user-blue.webp";
// The ring over a row's avatar picture, clear inside.
inline constexpr const char* AVATAR_FRAME = "assets/LeaderBoard/frame.png";
// Behind the place number of the first three rows.
inline constexpr const char* MEDALS[] = {"assets/LeaderBoard/medal1.png", "assets/LeaderBoard/medal2.png",
                                         "assets/LeaderBoard/medal3.png"};

inline const engine::Rect2 TITLE_RECT{160, 34, 400, 96};
inline const engine::Rect2 BACK_RECT{604, 32, 92, 92};
inline const engine::Rect2 PODIUM_RECT{0, 138, 720, 396};
inline const engine::Rect2 PANEL_RECT{20, 540, 680, 724};
// Inside the panel.
inline const engine::Rect2 SCROLL_RECT{26, 24, 628, 672};
inline const engine::Rect2 STATUS_RECT{70, 720, 580, 320};

// In the podium's units: the steps, each place's figure standing on its step and its
// name on the step's face, places 1, 2, 3.
inline const engine::Rect2 STEPS_RECT{36, 206, 648, 190};
inline const engine::Rect2 FIGURE_RECTS[] = {{266, 4, 188, 204}, {486, 70, 168, 184}, {66, 100, 168, 184}};
inline const engine::Rect2 NAME_RECTS[] = {{258, 216, 204, 58}, {472, 260, 196, 54}, {52, 290, 196, 54}};

// A row, and its parts in its own units (the place at the right end, where a Persian
// line starts; the score at the left).
inline const engine::Vec2 ROW_SIZE{628, 100};
inline constexpr double ROW_GAP = 10.0;
inline const engine::Rect2 RANK_RECT{548, 10, 74, 80};
inline const engine::Rect2 MEDAL_RECT{551, 16, 68, 68};
inline const engine::Rect2 AVATAR_RECT{456, 8, 84, 84};
// Inside the avatar backdrop.
inline const engine::Rect2 AVATAR_PICTURE_RECT{7, 7, 70, 70};
inline const engine::Rect2 NAME_RECT{206, 0, 240, 100};
inline const engine::Rect2 SCORE_RECT{22, 22, 170, 56};

std::vector<std::string> all_paths();
}  // namespace leaderboard_art

void register_leaderboard_art();

}  // namespace wobbin
