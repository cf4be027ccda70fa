#pragma once

namespace wobbin {

// Registers every screen template under its path, and the pictures they use.
void register_scenes();

}  // namespace wobbin
