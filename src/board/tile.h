#pragma once

#include "engine/core/math.h"

namespace wobbin {

// What one cell of a tile layer holds: the tile set's source number and the atlas
// coordinate inside it. Colour blocks are source 0 at (colour, 0); stone and both ice
// looks sit at (0, 0) of their own sources, which is why a colour test that reads only
// atlas coordinates takes them for colour 0.
struct Tile {
  int source = 0;
  engine::Vec2i atlas;

  constexpr bool operator==(const Tile&) const = default;
};

}  // namespace wobbin
