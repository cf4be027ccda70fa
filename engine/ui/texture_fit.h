#pragma once

#include "engine/core/math.h"

namespace engine {

// How a texture fills a control's rect. Scale stretches it over the rect; Keep draws it at
// its size from the top-left, KeepCentered in the middle; KeepAspect fits it whole (from the
// top-left, or centred), KeepAspectCovered fills the rect and cuts what overflows.
enum class StretchMode { Scale, Keep, KeepCentered, KeepAspect, KeepAspectCentered, KeepAspectCovered };

struct TextureFit {
  Rect2 dest;    // in the rect's units
  Rect2 source;  // in the texture's logical units
};

TextureFit fit_texture(StretchMode mode, Vec2 texture_size, Vec2 area);

}  // namespace engine
