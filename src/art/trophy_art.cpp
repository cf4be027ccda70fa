#include "src/art/trophy_art.h"

#include "engine/render/texture_library.h"
#include "src/art/paint.h"

namespace wobbin {

namespace trophy_art {
std::vector<std::string> all_paths() {
  return {BACKGROUND, FEATURED_BOX, CAROUSEL_FRAME, ARROW_LEFT, ARROW_RIGHT, NAME_PILL, CELL_PILL,
          SHELF,      CELL,         SHARE_BUTTON,   BACK_BUTTON, GLOW,      SHADOW};
}
}  // namespace trophy_art

// Plain cards until the screen's own art lands.
void register_trophy_art() {
  using namespace trophy_art;
  auto& library = engine::TextureLibrary::shared();
  const struct {
    const char* path;
    engine::Vec2 size;
  } pictures[] = {{BACKGROUND, {720, 1280}}, {FEATURED_BOX, FEATURED_BOX_SIZE}, {CAROUSEL_FRAME, CAROUSEL_FRAME_SIZE},
                  {ARROW_LEFT, ARROW_SIZE},  {ARROW_RIGHT, ARROW_SIZE},        {NAME_PILL, NAME_PILL_SIZE},
                  {CELL_PILL, CELL_PILL_SIZE}, {SHELF, SHELF_SIZE},            {CELL, CELL_SIZE},
                  {SHARE_BUTTON, SHARE_BUTTON_SIZE}, {BACK_BUTTON, BACK_BUTTON_SIZE}, {GLOW, GLOW_SIZE},
                  {SHADOW, SHADOW_SIZE}};
  for (const auto& p : pictures) {
    if (library.has(p.path)) continue;
    library.register_picture(p.path, p.size, [](cairo_t* cr, engine::Vec2 size) { paint::card(cr, size, 24); });
  }
}

}  // namespace wobbin
