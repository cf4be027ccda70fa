#include "src/achievements/cup_visual.h"

#include "engine/ui/texture_rect.h"

namespace wobbin {

// Stand-in until the trimming lands: the picture as it is.
std::shared_ptr<engine::Texture> CupVisual::trimmed(const std::shared_ptr<engine::Texture>& tex) { return tex; }

void CupVisual::apply(engine::TextureRect* cup, const std::shared_ptr<engine::Texture>& tex, engine::Vec2 pivot_size) {
  if (!cup) return;
  cup->set_texture(trimmed(tex));
  const engine::Vec2 size = (pivot_size.x == 0 && pivot_size.y == 0) ? cup->size() : pivot_size;
  cup->set_pivot_offset(size * 0.5);
}

}  // namespace wobbin
