/*
 * Gives the boot screen's and main menu's pictures their path strings and their sizes in one
 * place, so that code which draws a picture and code which places it can share the same numbers.
 * The paths are plain C strings and the sizes are engine::Vec2 values, width first. Nothing here
 * ties a path to its size: the pairing is by name only, so a changed picture needs both looked at.
 * The two path lists come back as std::string copies, separate from these constants.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// Asset paths of the boot screen's and the main menu's pictures, drawn by our own code.
namespace menu_art {
// String literals live for the whole run, so these pointers can be kept without copying. Compare
// them by text, since an equal path built elsewhere has another address.
inline constexpr const char* BACKGROUND = "assets/Menu/Background.png";
inline constexpr const char* LOGO = "assets/Menu/Logo.png";
inline constexpr const char* PLAY_LEVELS = "assets/Menu/PlayLevels.png";
inline constexpr const char* PLAY_ENDLESS = "assets/Menu/PlayEndless.png";
inline constexpr const char* SETTINGS = "assets/Menu/Settings.png";
inline constexpr const char* ACCOUNT = "assets/Menu/Account.png";
inline constexpr const char* ACHIEVEMENTS = "assets/Menu/Achievements.png";
inline constexpr const char* LEADERBOARD = "assets/Menu/Leaderboard.png";
inline constexpr const char* BEST_PILL = "assets/Menu/BestPill.png";
inline constexpr const char* COIN_PILL = "assets/Menu/CoinPill.png";
inline constexpr const char* OVERLAY = "assets/Menu/Overlay.png";
inline constexpr const char* SETTINGS_PANEL = "assets/Menu/SettingsPanel.png";
inline constexpr const char* ACCOUNT_PANEL = "assets/Menu/AccountPanel.png";
inline constexpr const char* EXIT_PANEL = "assets/Menu/ExitPanel.png";
inline constexpr const char* CLOSE = "assets/Menu/Close.png";
inline constexpr const char* MUSIC_ON = "assets/Menu/MusicOn.png";
inline constexpr const char* MUSIC_OFF = "assets/Menu/MusicOff.png";
inline constexpr const char* SFX_ON = "assets/Menu/SfxOn.png";
inline constexpr const char* SFX_OFF = "assets/Menu/SfxOff.png";
inline constexpr const char* BUTTON_STAY = "assets/Menu/ButtonStay.png";
inline constexpr const char* BUTTON_EXIT = "assets/Menu/ButtonExit.png";
inline constexpr const char* BUTTON_MANAGE = "assets/Menu/ButtonManage.png";
inline constexpr const char* BUTTON_REFERRAL = "assets/Menu/ButtonReferral.png";
inline constexpr const char* AVATAR_FRAME = "assets/Menu/AvatarFrame.png";
inline constexpr const char* STAGE = "assets/Menu/Stage.png";
// The array's length follows from its initialiser: eight entries, valid indices 0 to 7. Position
// is the only key, so reordering changes what an index yields; TILES[2] is the teal path.
inline constexpr const char* TILES[] = {"assets/Menu/TileRed.png",  "assets/Menu/TileYellow.png", "assets/Menu/TileTeal.png",
                                        "assets/Menu/TilePurple.png", "assets/Menu/TileBlue.png", "assets/Menu/TilePink.png",
                                        "assets/Menu/TileGreen.png", "assets/Menu/TileOrange.png"};
inline constexpr const char* BOOT_BACKGROUND = "assets/Loading/Background.png";
inline constexpr const char* BAR_BACK = "assets/Loading/BarBack.png";

// Portrait, 9 to 16. Widths below can be checked against it: a centred 620 wide panel leaves (720
// - 620) / 2 = 50 on each side.
inline const engine::Vec2 SCREEN_SIZE{720, 1280};
inline const engine::Vec2 LOGO_SIZE{640, 300};
inline const engine::Vec2 PLAY_LEVELS_SIZE{560, 164};
inline const engine::Vec2 PLAY_ENDLESS_SIZE{520, 136};
inline const engine::Vec2 ROUND_BUTTON_SIZE{100, 100};
inline const engine::Vec2 SIDE_BUTTON_SIZE{150, 170};
inline const engine::Vec2 PILL_SIZE{220, 76};
inline const engine::Vec2 SETTINGS_PANEL_SIZE{620, 540};
inline const engine::Vec2 ACCOUNT_PANEL_SIZE{620, 620};
inline const engine::Vec2 EXIT_PANEL_SIZE{620, 440};
inline const engine::Vec2 CLOSE_SIZE{84, 84};
inline const engine::Vec2 SOUND_ICON_SIZE{96, 96};
inline const engine::Vec2 DIALOG_BUTTON_SIZE{240, 100};
// Two of these side by side need 680, more than the 620 of ACCOUNT_PANEL_SIZE, whereas two
// DIALOG_BUTTON_SIZE widths take 480 and fit.
inline const engine::Vec2 ACCOUNT_BUTTON_SIZE{340, 100};
inline const engine::Vec2 AVATAR_FRAME_SIZE{150, 150};
inline const engine::Vec2 BAR_SIZE{560, 60};
inline const engine::Vec2 STAGE_SIZE{440, 146};
inline const engine::Vec2 TILE_SIZE{80, 80};

// The pictures of the main menu and of the boot screen, for each screen's preparation.
std::vector<std::string> menu_paths();
std::vector<std::string> boot_paths();
}  // namespace menu_art

void register_menu_art();

}  // namespace wobbin
