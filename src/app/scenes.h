#pragma once

#include <memory>

namespace engine {
class PackedScene;
}

namespace wobbin {

// Registers every screen template under its path, and the pictures they use.
void register_scenes();

// The boot screen's pictures drawn in the background, at the pixel scale a window of
// `window_pixels` gets, while the window and its renderer start (after register_scenes).
void start_boot_pictures(int window_width, int window_height);
// The boot screen's template, once start_boot_pictures has finished (or at once without it);
// pictures for another scale (the window came out otherwise) are drawn here.
std::shared_ptr<engine::PackedScene> load_boot_screen();

}  // namespace wobbin
