#pragma once

#include "engine/ui/control.h"

namespace wobbin {

// The level HUD's panels in the game screen's template, under the HUD's root element
// `root`: the win and lost panels, the in-game menu and the tool shop, each hidden until
// the HUD opens it. Built after the HUD's bars, so they are drawn above them.
void build_level_panels(engine::Control* root);

}  // namespace wobbin
