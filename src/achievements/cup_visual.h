#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {
class TextureRect;
}

namespace wobbin {

// CupVisual: cup pictures cut to their visible part, so cups drawn with different
// transparent margins line up and scale alike. Each picture is cut once per run.
class CupVisual {
 public:
  CupVisual() = delete;

  // The picture to show for `tex` (none for none).
  static std::shared_ptr<engine::Texture> trimmed(const std::shared_ptr<engine::Texture>& tex);
  // Sets the trimmed picture on `cup` and its pivot at half of `pivot_size`, or at half of
  // the element's size when `pivot_size` is zero, so scale animations grow from the middle.
  static void apply(engine::TextureRect* cup, const std::shared_ptr<engine::Texture>& tex,
                    engine::Vec2 pivot_size = {});
};

}  // namespace wobbin
