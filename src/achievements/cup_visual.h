#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace engine {
class TextureRect;
}

namespace wobbin {

// CupVisual: cup pictures cut to their visible part, so cups drawn with different
// transparent margins line up and scale alike. Each picture is cut once per run.
//
// A library picture is remembered by its path and the scale it was drawn at, so after a
// change of art scale the sharper redraw is cut anew (and so is a path registered again). A texture made at run time is
// remembered by its id and content version, never its address: a freed texture's address
// is taken by the next one, which must not get the old cut. Main loop only.
class CupVisual {
 public:
  CupVisual() = delete;

  // The picture to show for `tex` (none for none).
  static std::shared_ptr<engine::Texture> trimmed(const std::shared_ptr<engine::Texture>& tex);
  // Sets the trimmed picture on `cup` and its pivot at half of `pivot_size`, or at half of
  // the element's size when `pivot_size` is zero, so scale animations grow from the middle.
  static void apply(engine::TextureRect* cup, const std::shared_ptr<engine::Texture>& tex,
                    engine::Vec2 pivot_size = {});

  // The smallest rectangle holding every pixel of `image` whose alpha is above zero; empty
  // for a wholly transparent image.
  static engine::PixelRect used_rect(const engine::Image& image);
  // Pictures cut since the start; tests and benchmarks count with it.
  static uint64_t cuts_made();
};

}  // namespace wobbin
