#pragma once

#include <string>

#include "engine/core/math.h"
#include "src/mascot/wobbin.h"

namespace engine {
class Control;
class Node;
}  // namespace engine

namespace wobbin {

// Where the screens hold him outside the menu, and how they find him again: the HUDs keep him
// in a leg-cut clip under the top bar, the level map under its forward portal. The callers
// look him up at every cue and never keep him.
namespace wobbin_holders {

inline constexpr const char* HUD_PATH_TAIL = "MarginContainer/HBoxContainer/Dragon/WobbinClip/Wobbin";
inline constexpr const char* ENDLESS_BAR = "Panel";
inline constexpr const char* LEVEL_BAR = "Panel2";

// The boxes down to him under `bar`, the holder `Dragon` at `dragon` in the bar's units; he
// stands with his feet on the holder's lower edge, as high as the holder, and takes no input.
Wobbin* build_hud(engine::Control* bar, const engine::Rect2& dragon);
// The HUD's character below the HUD's root element: the level bar's or the endless bar's.
Wobbin* find_in_hud(engine::Node* hud_root, bool level);
// The reaction for the HUD's character when he is there; nothing otherwise.
void react_in_hud(engine::Node* hud_root, bool level, ReactionSteps steps, int priority = 0, std::string then = "idle");

// Him under the forward portal, feet at `feet` in the portal's units, `height` units tall.
Wobbin* build_portal(engine::Node* portal, engine::Vec2 feet, double height);

}  // namespace wobbin_holders
}  // namespace wobbin
