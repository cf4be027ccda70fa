#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// Asset paths of the game screen's pictures, all drawn by our own code.
namespace board_art {
// The nine candy blocks side by side, one CELL_SIZE square each, colour index = atlas x.
inline constexpr const char* BLOCKS = "assets/Blocks.png";
inline constexpr const char* GREEN = "assets/Tiles/Green.png";
inline constexpr const char* STONE = "assets/Tiles/Stone.png";
inline constexpr const char* ICE = "assets/Tiles/Ice.png";
inline constexpr const char* ICE_BROKEN = "assets/Tiles/IceBroken.png";
// The board's frame with its 81 cell wells; the play area starts FRAME_MARGIN in.
inline constexpr const char* BOARD_FRAME = "assets/Board/Frame.png";
inline constexpr double FRAME_MARGIN = 30.0;
inline constexpr const char* TRAY_SLOT = "assets/Board/TraySlot.png";
inline constexpr const char* GAME_BACKGROUND = "assets/Backgrounds/Game.png";
inline constexpr const char* SCORE_PANEL = "assets/HUD/ScorePanel.png";
inline constexpr const char* BEST_PILL = "assets/HUD/BestPill.png";
inline constexpr const char* COIN_PILL = "assets/HUD/CoinPill.png";
// A soft white disc, one cell across, for flashes over cells.
inline constexpr const char* FLASH = "assets/FX/WhiteDisc.png";

inline const engine::Vec2 TRAY_SLOT_SIZE{212, 190};
inline const engine::Vec2 SCORE_PANEL_SIZE{300, 96};
inline const engine::Vec2 PILL_SIZE{224, 66};

// Every picture above, for a screen's preparation.
std::vector<std::string> all_paths();
// The base colour of block colour `index` (0..8).
engine::Color block_color(int index);
}  // namespace board_art

void register_board_art();

}  // namespace wobbin
