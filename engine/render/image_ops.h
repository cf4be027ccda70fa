#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/image.h"

namespace engine {

// A copy of `image` at `width` by `height` through a Lanczos filter (three lobes), with
// the colours weighted by their alpha so transparent pixels leave no dark fringe. Empty
// when either size is below 1 or the image is empty.
Image resize_lanczos(const Image& image, int width, int height);

// The image as PNG bytes; empty (with an "[Image]" line) when it cannot be encoded.
std::vector<uint8_t> encode_png(const Image& image);

}  // namespace engine
