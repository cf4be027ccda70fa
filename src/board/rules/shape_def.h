#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// One rotation: cell offsets (x right, y down), min x and min y both 0, in ascending x
// then y. The first cell anchors snapping and the clear fade.
using ShapeCells = std::vector<engine::Vec2i>;

// Rotation i + 1 is rotation i turned a quarter turn clockwise on screen; 0 follows 3.
using ShapeRotations = std::array<ShapeCells, 4>;

// One entry of a shape table. The rotations are shared, read-only, by every definition
// and tray slot that refers to the shape; copy them only where a private copy is needed.
struct ShapeDef {
  std::shared_ptr<const ShapeRotations> shape;
  int min_score = 0;
  std::string name;
  // Mirror group: definitions sharing a base are never dealt together.
  std::string base;
};

}  // namespace wobbin
