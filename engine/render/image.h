#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/math.h"

namespace engine {

// A rectangle of whole pixels.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  constexpr bool empty() const { return w <= 0 || h <= 0; }
  constexpr bool operator==(const PixelRect&) const = default;
  constexpr PixelRect intersection(const PixelRect& o) const {
    int x0 = x > o.x ? x : o.x, y0 = y > o.y ? y : o.y;
    int x1 = x + w < o.x + o.w ? x + w : o.x + o.w, y1 = y + h < o.y + o.h ? y + h : o.y + o.h;
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba8&) const = default;
};

// RGBA8 pixels with straight (not premultiplied) alpha, rows top to bottom, bytes in
// R, G, B, A order. Decoding and PNG saving go through SDL2_image; every failure comes
// back as a value and a "[Image]" line, never an exception.
class Image {
 public:
  Image() = default;
  // A transparent image; sizes below zero count as zero.
  static Image create(int width, int height);
  static std::optional<Image> load(const std::string& path);
  // PNG, JPEG or WebP bytes.
  static std::optional<Image> load_from_memory(std::span<const uint8_t> bytes);
  enum class Format { Png, Jpeg, Webp };
  // Bytes of that one format only, and without a log line: for bytes from outside, whose
  // failure the caller reports in its own words (or not at all).
  static std::optional<Image> decode(std::span<const uint8_t> bytes, Format format);
  // Wraps rows of RGBA8 bytes, `stride` bytes apart (0 means tightly packed).
  static Image from_rgba(int width, int height, const uint8_t* rgba, int stride = 0);

  int width() const { return width_; }
  int height() const { return height_; }
  Vec2i size() const { return {width_, height_}; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  PixelRect bounds() const { return {0, 0, width_, height_}; }

  uint8_t* data() { return pixels_.data(); }
  const uint8_t* data() const { return pixels_.data(); }
  int stride() const { return width_ * 4; }

  // Outside the image reads as transparent and writes are ignored.
  Rgba8 get_pixel8(int x, int y) const;
  void set_pixel8(int x, int y, Rgba8 value);
  Color get_pixel(int x, int y) const;
  void set_pixel(int x, int y, const Color& color);
  void fill(const Color& color);

  // The part of `rect` inside the image (empty when they do not meet).
  Image get_region(PixelRect rect) const;
  // Copies `rect` of `src` to `dst_pos` here, replacing pixels (no blending); both ends clipped.
  void blit_rect(const Image& src, PixelRect rect, Vec2i dst_pos);

  Error save_png(const std::string& path) const;
  // The image as PNG bytes, for a caller that writes the file its own way; empty on failure.
  std::string encode_png() const;

  bool operator==(const Image&) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace engine
