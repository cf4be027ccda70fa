/*
 * Moves pixels between encoded bytes, SDL surfaces and a tightly packed RGBA buffer, and edits
 * that buffer with clipping. Decoded surfaces are converted to RGBA32 and copied row by row
 * through `from_rgba`, so an Image holds no SDL memory. Saving goes the other way: a temporary
 * surface borrows the buffer while SDL_image reads it, writing to a path or into a string through
 * a small custom stream. The rest relies on `pixels_` holding exactly width * height * 4 bytes,
 * which `create` sets up.
 */
#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "engine/core/log.h"

namespace engine {
namespace {

uint8_t to_byte(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

void init_decoders() {
  // The decoders are loaded on first use; asking once up front makes a missing one show in the log.
  static std::once_flag once;
  std::call_once(once, [] {
    int wanted = IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP;
    int got = IMG_Init(wanted);
    if ((got & wanted) != wanted) log::warnf("[Image] some decoders are missing: %s", IMG_GetError());
  });
}

// Takes ownership of `surface` and frees it on each path. Null is accepted, so a loader's result
// can be passed straight in and its failure is logged here, with `what` naming the source.
std::optional<Image> from_surface(SDL_Surface* surface, const std::string& what) {
  if (!surface) {
    log::warnf("[Image] cannot decode %s: %s", what.c_str(), IMG_GetError());
    return std::nullopt;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) {
    log::warnf("[Image] cannot convert %s to RGBA: %s", what.c_str(), SDL_GetError());
    return std::nullopt;
  }
  SDL_LockSurface(rgba);
  // The pitch is passed on because SDL may pad its rows beyond width * 4 bytes.
  Image image = Image::from_rgba(rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels), rgba->pitch);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

// An SDL stream writing into a growing string, for encoders that only know streams.
struct StringSink {
  std::string bytes;
  size_t position = 0;
};

Sint64 sink_size(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<StringSink*>(rw->hidden.unknown.data1)->bytes.size()); }

// Seeking past the end is allowed and leaves the string as it is; the next write fills the gap
// with zeros. Only a position before the start is refused.
Sint64 sink_seek(SDL_RWops* rw, Sint64 offset, int whence) {
  auto* sink = static_cast<StringSink*>(rw->hidden.unknown.data1);
  Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(sink->position)
                                                                   : static_cast<Sint64>(sink->bytes.size());
  Sint64 to = base + offset;
  if (to < 0) return SDL_SetError("seek before the start");
  sink->position = static_cast<size_t>(to);
  return to;
}

// The sink is write-only, so a read reports zero objects.
size_t sink_read(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t sink_write(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* sink = static_cast<StringSink*>(rw->hidden.unknown.data1);
  const size_t n = size * count;
  // Grows only when the write ends past the current size, so going back to patch earlier bytes
  // keeps what follows: 4 bytes written at position 8 of 20 leave the size at 20.
  if (sink->bytes.size() < sink->position + n) sink->bytes.resize(sink->position + n);
  std::memcpy(sink->bytes.data() + sink->position, data, n);
  sink->position += n;
  return count;
}

// Frees the stream object alone. The StringSink belongs to the caller and must outlive this call,
// because its bytes are collected after closing.
int sink_close(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

Image Image::create(int width, int height) {
  Image image;
  image.width_ = std::max(0, width);
  image.height_ = std::max(0, height);
  // The cast makes the whole product size_t, so a large image does not overflow int.
  image.pixels_.assign(static_cast<size_t>(image.width_) * image.height_ * 4, 0);
  return image;
}

// Null `rgba` yields a transparent image of the requested size. Otherwise the source must hold
// `height` rows spaced `stride` bytes apart; any padding is dropped because just width * 4 bytes
// of each row are copied.
Image Image::from_rgba(int width, int height, const uint8_t* rgba, int stride) {
  Image image = create(width, height);
  if (!rgba || image.empty()) return image;
  if (stride <= 0) stride = image.stride();
  for (int y = 0; y < image.height_; ++y) {
    std::memcpy(image.pixels_.data() + static_cast<size_t>(y) * image.stride(), rgba + static_cast<size_t>(y) * stride,
                image.stride());
  }
  return image;
}

std::optional<Image> Image::load(const std::string& path) {
  init_decoders();
  return from_surface(IMG_Load(path.c_str()), "'" + path + "'");
}

std::optional<Image> Image::load_from_memory(std::span<const uint8_t> bytes) {
  if (bytes.empty()) {
    log::warn("[Image] cannot decode an empty buffer");
    return std::nullopt;
  }
  init_decoders();
  // The stream reads `bytes` in place, so they must stay alive until decoding ends. The 1 passed
  // to IMG_Load_RW makes it close the stream, whatever the outcome.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return from_surface(IMG_Load_RW(rw, 1), log::format("%zu bytes", bytes.size()));
}

std::optional<Image> Image::decode(std::span<const uint8_t> bytes, Format format) {
  if (bytes.empty()) return std::nullopt;
  init_decoders();
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return std::nullopt;
  SDL_Surface* surface = nullptr;
  // Calling one format's own loader, instead of letting SDL_image detect the type, is what turns
  // away bytes of another format. These loaders leave the stream open, hence the close below on
  // success and failure alike.
  switch (format) {
    case Format::Png: surface = IMG_LoadPNG_RW(rw); break;
    case Format::Jpeg: surface = IMG_LoadJPG_RW(rw); break;
    case Format::Webp: surface = IMG_LoadWEBP_RW(rw); break;
  }
  SDL_RWclose(rw);
  if (!surface) return std::nullopt;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) return std::nullopt;
  SDL_LockSurface(rgba);
  Image image = Image::from_rgba(rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels), rgba->pitch);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

Rgba8 Image::get_pixel8(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  // Four bytes per pixel, rows back to back: in an image 10 wide, (3, 2) starts at byte (2 * 10 +
  // 3) * 4 = 92.
  const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

void Image::set_pixel8(int x, int y, Rgba8 v) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
  p[0] = v.r;
  p[1] = v.g;
  p[2] = v.b;
  p[3] = v.a;
}

// Dividing by 255 here and rounding in `set_pixel` brings an unchanged byte back to the same
// value.
Color Image::get_pixel(int x, int y) const {
  Rgba8 p = get_pixel8(x, y);
  return {p.r / 255.0, p.g / 255.0, p.b / 255.0, p.a / 255.0};
}

void Image::set_pixel(int x, int y, const Color& c) {
  set_pixel8(x, y, {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)});
}

void Image::fill(const Color& c) {
  Rgba8 v{to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)};
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = v.r;
    pixels_[i + 1] = v.g;
    pixels_[i + 2] = v.b;
    pixels_[i + 3] = v.a;
  }
}

Image Image::get_region(PixelRect rect) const {
  PixelRect r = rect.intersection(bounds());
  if (r.empty()) return create(0, 0);
  // This image's stride is passed as the source stride, so each copied row starts one full image
  // row below the last, not one region row.
  return from_rgba(r.w, r.h, pixels_.data() + (static_cast<size_t>(r.y) * width_ + r.x) * 4, stride());
}

void Image::blit_rect(const Image& src, PixelRect rect, Vec2i dst_pos) {
  // Cutting the source's left or top edge must shift the target equally. A rect at x = -2, 5 wide,
  // sent to x = 10 becomes source x = 0, 3 wide, landing at x = 12.
  PixelRect from = rect.intersection(src.bounds());
  if (from.empty()) return;
  // Where the clipped source lands, then clipped again by this image.
  PixelRect to{dst_pos.x + (from.x - rect.x), dst_pos.y + (from.y - rect.y), from.w, from.h};
  PixelRect clipped = to.intersection(bounds());
  if (clipped.empty()) return;
  // Whatever the target clip removed on the left or top is skipped in the source too, so the
  // remaining pixels keep their places.
  int sx = from.x + (clipped.x - to.x), sy = from.y + (clipped.y - to.y);
  // A copy of the source rows first, so blitting an image onto itself is safe.
  Image part = src.get_region({sx, sy, clipped.w, clipped.h});
  for (int y = 0; y < clipped.h; ++y) {
    std::memcpy(pixels_.data() + (static_cast<size_t>(clipped.y + y) * width_ + clipped.x) * 4,
                part.pixels_.data() + static_cast<size_t>(y) * part.stride(), part.stride());
  }
}

Error Image::save_png(const std::string& path) const {
  if (empty()) {
    log::warnf("[Image] not saving an empty image to '%s'", path.c_str());
    return Error::ERR_INVALID_PARAMETER;
  }
  init_decoders();
  // The surface borrows `pixels_` without copying, and freeing it leaves them alone. The
  // const_cast only satisfies SDL's signature, as saving just reads.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_,
                                                            32, stride(), SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log::warnf("[Image] cannot wrap pixels for '%s': %s", path.c_str(), SDL_GetError());
    return Error::FAILED;
  }
  int rc = IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (rc != 0) {
    log::warnf("[Image] cannot save '%s': %s", path.c_str(), IMG_GetError());
    return Error::ERR_FILE_CANT_WRITE;
  }
  return Error::OK;
}

std::string Image::encode_png() const {
  if (empty()) return {};
  init_decoders();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_,
                                                            32, stride(), SDL_PIXELFORMAT_RGBA32);
  if (!surface) return {};
  StringSink sink;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    SDL_FreeSurface(surface);
    return {};
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &sink;
  rw->size = sink_size;
  rw->seek = sink_seek;
  rw->read = sink_read;
  rw->write = sink_write;
  rw->close = sink_close;
  // The 1 has the encoder close the stream, which runs `sink_close`; `rw` must not be touched
  // afterwards, while `sink` still holds the bytes.
  const int rc = IMG_SavePNG_RW(surface, rw, 1);
  SDL_FreeSurface(surface);
  if (rc != 0) return {};
  return std::move(sink.bytes);
}

}  // namespace engine
