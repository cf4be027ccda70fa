#pragma once

#include <functional>
#include <vector>

#include "engine/core/node.h"
#include "engine/ui/control.h"

namespace wobbin {

class TileMap;

// What the level HUD's panels, menu and shop do alike. `hud` is the level HUD's node: its
// elements are found below it by name, and the board on the game screen around it.
namespace level_panel_kit {

// The element `name` anywhere below `parent` when it is a T; null for a null parent.
template <class T>
T* below(const engine::Node* parent, const char* name) {
  return parent ? parent->find_child_as<T>(name, true) : nullptr;
}

// The board of the game screen that holds the HUD, or null.
TileMap* board_of(const engine::Node& hud);
// The dimming overlay `OverLay`, or null.
engine::Control* overlay_of(const engine::Node& hud);
// The controls every panel disables while it is open, those present, in this order:
// GranadeB, BackB, MenuButton, LeftB, RightB, the tool bar BigPanel and the top bar Panel2.
std::vector<engine::Control*> background_nodes(const engine::Node& hud);

// The panel grows from nothing about its centre, with a little overshoot, once a frame
// has laid it out. Nothing for a null panel.
void pop_panel(engine::Node& hud, engine::Control* panel, double duration = 0.3);
// Shrinks it about its centre (ease in, with overshoot), then hides it at full size and
// calls `then`.
void shrink_panel(engine::Control* panel, double duration, std::function<void()> then = {});

// The overlay over the play, the background disabled; the bomb and undo buttons keep
// their look but take no touches. `on_tap` is the overlay's tap, or none.
void cover_play(engine::Node& hud, std::function<void()> on_tap = {});
// The overlay goes (over `fade` seconds) and the background takes touches again.
void uncover_play(engine::Node& hud, double fade = 0.2);

}  // namespace level_panel_kit
}  // namespace wobbin
