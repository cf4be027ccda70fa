/*
 * Names the panel pictures by asset path and gives the size each is registered with. The paths tie
 * the parts together: register_panel_art attaches a painter to each, and all_paths returns the
 * same set as strings.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// Asset paths of the game screen's panels: the in-game menu, the endless game-over panel,
// the tool shop and the revive popup, with their buttons and sound toggles.
namespace panel_art {
// These paths serve as registration keys, so each must stay distinct from the others.
inline constexpr const char* MENU_PANEL = "assets/Panels/MenuPanel.png";
inline constexpr const char* OVER_PANEL = "assets/Panels/OverPanel.png";
inline constexpr const char* SHOP_PANEL = "assets/Panels/BuyToolPopup.png";
inline constexpr const char* REVIVE_CARD = "assets/Popups/ReviveCard.png";
inline constexpr const char* PRICE_PLATE = "assets/Panels/PricePlate.png";

inline constexpr const char* BUTTON_RESUME = "assets/Panels/ButtonResume.png";
inline constexpr const char* BUTTON_RESTART = "assets/Panels/ButtonRestart.png";
inline constexpr const char* BUTTON_MAIN = "assets/Panels/ButtonMain.png";
inline constexpr const char* BUTTON_PLAY_AGAIN = "assets/Panels/ButtonPlayAgain.png";
inline constexpr const char* BUTTON_HOME = "assets/Panels/ButtonHome.png";
inline constexpr const char* BUTTON_CONTINUE = "assets/Panels/ButtonContinue.png";
inline constexpr const char* BUTTON_BUY = "assets/Panels/ButtonBuy.png";
inline constexpr const char* BUTTON_BUY_DISABLED = "assets/Panels/ButtonBuyDisabled.png";
inline constexpr const char* BUTTON_MINUS = "assets/Panels/ButtonMinus.png";
inline constexpr const char* BUTTON_MINUS_DISABLED = "assets/Panels/ButtonMinusDisabled.png";
inline constexpr const char* BUTTON_PLUS = "assets/Panels/ButtonPlus.png";
inline constexpr const char* BUTTON_PLUS_DISABLED = "assets/Panels/ButtonPlusDisabled.png";
inline constexpr const char* BUTTON_CLOSE = "assets/Panels/ButtonClose.png";
inline constexpr const char* MUSIC_ON = "assets/Panels/MusicOn.png";
inline constexpr const char* MUSIC_OFF = "assets/Panels/MusicOff.png";
inline constexpr const char* SFX_ON = "assets/Panels/SfxOn.png";
inline constexpr const char* SFX_OFF = "assets/Panels/SfxOff.png";

// The panel painters place their wells at fixed heights, so these sizes can't shrink freely: the
// shop's well, for one, ends at y = 422.
inline const engine::Vec2 MENU_PANEL_SIZE{560, 760};
inline const engine::Vec2 OVER_PANEL_SIZE{600, 760};
inline const engine::Vec2 SHOP_PANEL_SIZE{540, 680};
inline const engine::Vec2 REVIVE_CARD_SIZE{520, 190};
inline const engine::Vec2 PRICE_PLATE_SIZE{230, 72};
// The header band every panel card carries, from its top edge.
inline constexpr double HEADER_HEIGHT = 104.0;

// Captions have a fixed text size and are not shrunk to fit. At 400 by 100 a button with a glyph
// leaves about 295 units for its text, at 250 by 100 about 145.
inline const engine::Vec2 WIDE_BUTTON_SIZE{400, 100};
inline const engine::Vec2 HALF_BUTTON_SIZE{250, 100};
inline const engine::Vec2 CONTINUE_BUTTON_SIZE{420, 108};
inline const engine::Vec2 BUY_BUTTON_SIZE{320, 100};
// The round pictures are square because their painter takes the radius from the width and the lip
// from the height.
inline const engine::Vec2 ROUND_BUTTON_SIZE{84, 84};
inline const engine::Vec2 CLOSE_BUTTON_SIZE{76, 76};
// The note and speaker are drawn with fixed offsets, so changing this size resizes the disc but
// not the symbol.
inline const engine::Vec2 SOUND_ICON_SIZE{88, 88};

// Builds a new vector on each call.
std::vector<std::string> all_paths();
}  // namespace panel_art

void register_panel_art();

}  // namespace wobbin
