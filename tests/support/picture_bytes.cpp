/*
 * Encodes small in-memory pictures for tests: PNG and JPEG start from the same flat image, PNG
 * through the engine's encoder and JPEG through SDL_image, while the WebP is a fixed byte table.
 */
#include "support/picture_bytes.h"

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

#include "engine/render/image.h"

namespace wobbin::test {

namespace {

engine::Image flat(engine::Vec2i size, engine::Color color) {
  engine::Image image = engine::Image::create(size.x, size.y);
  image.fill(color);
  return image;
}

}  // namespace

std::string png_bytes(engine::Vec2i size, engine::Color color) { return flat(size, color).encode_png(); }

std::string jpeg_bytes(engine::Vec2i size, engine::Color color) {
  engine::Image image = flat(size, color);
  // The surface borrows the image's pixels instead of copying them, so `image` must outlive it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.data(), image.width(), image.height(), 32,
                                                            image.stride(), SDL_PIXELFORMAT_RGBA32);
  if (!surface) return {};
  // Far more than a flat test picture takes.
  std::vector<char> buffer(size_t{1} << 20);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  std::string out;
  // The stream's position after saving is the JPEG's length, so it is read before the close; a
  // failed save leaves `out` empty.
  if (rw && IMG_SaveJPG_RW(surface, rw, 0, 95) == 0) out.assign(buffer.data(), static_cast<size_t>(SDL_RWtell(rw)));
  if (rw) SDL_RWclose(rw);
  SDL_FreeSurface(surface);
  return out;
}

std::string webp_bytes() {
  static const unsigned char kBytes[] = {0x52, 0x49, 0x46, 0x46, 0x1a, 0x00, 0x00, 0x00, 0x57, 0x45, 0x42, 0x50,
                                         0x56, 0x50, 0x38, 0x4c, 0x0d, 0x00, 0x00, 0x00, 0x2f, 0x00, 0x00, 0x00,
                                         0x10, 0x07, 0x10, 0x11, 0x11, 0x88, 0x88, 0xfe, 0x07, 0x00};
  // The length is passed because the table holds zero bytes, at which a plain C string would end.
  return std::string(reinterpret_cast<const char*>(kBytes), sizeof(kBytes));
}

}  // namespace wobbin::test
