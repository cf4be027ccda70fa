#pragma once

namespace wobbin {

// Registers an empty screen under each template path that has no screen yet.
void register_placeholder_scenes();

}  // namespace wobbin
