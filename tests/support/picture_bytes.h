#pragma once

#include <string>

#include "engine/core/math.h"

namespace wobbin::test {

// Pictures as a server would send them, made in the test: a flat colour of `size` pixels.
std::string png_bytes(engine::Vec2i size, engine::Color color);
std::string jpeg_bytes(engine::Vec2i size, engine::Color color);
// A 1x1 lossless WebP: the engine's decoder reads it, a picture download must not.
std::string webp_bytes();

}  // namespace wobbin::test
