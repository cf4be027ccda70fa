#pragma once

#include "engine/platform/share.h"

namespace wobbin {

// What the player is told when a share went to the clipboard (the desktop has no sheet).
inline constexpr const char* SHARE_COPIED_NOTE = "کپی شد! حالا هر جا خواستی بچسبونش.";

// Makes `screen`'s share node ("Share"), its notes in the game's words and shown as a
// toast over the screen.
engine::Share* add_share_node(engine::Node* screen);

}  // namespace wobbin
