#pragma once

#include <memory>
#include <optional>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace wobbin {

// Where the tutorial's pointer may point: a screen rectangle and, for a tray piece on
// show, its picture. Without a rectangle there is nothing to point at.
struct AnchorInfo {
  std::optional<engine::Rect2> rect;
  std::shared_ptr<engine::Texture> texture;

  bool empty() const { return !rect.has_value(); }
};

}  // namespace wobbin
