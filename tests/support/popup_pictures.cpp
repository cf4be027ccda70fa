/*
 * Paints test pictures as RGBA bytes, encodes them as PNG, JPEG or WebP and hands them to the test
 * server for a popup to show. PNG and JPEG go through SDL_image; the lossless WebP stream is
 * written here bit by bit, without compression. A test serves a picture first and then passes its
 * address to set_promo_popup.
 */
#include "support/popup_pictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "support/game_test_server.h"

namespace wobbin::test {

namespace {

struct Rgb {
  double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Bits written from the lowest up, as the lossless WebP stream reads them.
class BitWriter {
 public:
  // `used_` counts the bits taken in the last byte, and 0 means a new byte is due. On an empty
  // writer put(5, 3) sets bits 0 and 2, giving the byte 0x05.
  void put(uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) {
      if (used_ == 0) bytes_.push_back(0);
      if ((value >> i) & 1u) bytes_.back() = static_cast<char>(bytes_.back() | (1 << used_));
      used_ = (used_ + 1) % 8;
    }
  }
  // A prefix code's bits go first-bit-first.
  void put_code(uint32_t code, int length) {
    // The highest bit goes out first: code 6 of length 3 is written 1, 1, 0, which an empty writer
    // stores as 0x03, where put(6, 3) would store 0x06.
    for (int i = length - 1; i >= 0; --i) put((code >> i) & 1u, 1);
  }
  std::string bytes() const { return bytes_; }

 private:
  std::string bytes_;
  int used_ = 0;
};

// A prefix code in which symbols [0, used) have length 8 and the rest of `alphabet` none:
// its code lengths, told with a code-length code of two one-bit symbols, 0 and 8.
void put_flat_code(BitWriter& w, int alphabet, int used) {
  // With `used` at 256, the 256 codes of 8 bits fill the code space exactly, so the format's
  // canonical numbering gives symbol s the code s. That is why webp_of can write a colour byte as
  // its own code.
  w.put(0, 1);  // a normal code
  // The code-length code's lengths in the format's order: 17, 18, 0, 1, 2, 3, 4, 5, 16, 6, 7, 8.
  w.put(12 - 4, 4);
  const int lengths[12] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  for (int l : lengths) w.put(static_cast<uint32_t>(l), 3);
  w.put(0, 1);  // every symbol's length follows
  for (int s = 0; s < alphabet; ++s) w.put_code(s < used ? 1 : 0, 1);  // "8" is code 1, "0" code 0
}

// Lowest byte first, as RIFF sizes are stored: 174 becomes AE 00 00 00.
void put_le32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string through_sdl(const Pixels& p, bool jpeg, int quality) {
  if (p.width <= 0 || p.height <= 0) return {};
  // The surface points into `p.rgba`, which must hold width * height * 4 bytes and outlive it. SDL
  // asks for a mutable pointer, hence the cast.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(p.rgba.data()), p.width, p.height,
                                                            32, p.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return {};
  // Room for the raw pixels plus 64 KiB, since PNG headers and poorly compressing data can exceed
  // the raw size of a tiny picture.
  std::vector<char> buffer(static_cast<size_t>(p.width) * p.height * 4 + (1 << 16));
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  std::string out;
  const int rc = !rw ? -1 : jpeg ? IMG_SaveJPG_RW(surface, rw, 0, quality) : IMG_SavePNG_RW(surface, rw, 0);
  if (rc == 0) out.assign(buffer.data(), static_cast<size_t>(SDL_RWtell(rw)));
  if (rw) SDL_RWclose(rw);
  SDL_FreeSurface(surface);
  return out;
}

}  // namespace

Pixels flat_pixels(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  Pixels p{width, height, {}};
  p.rgba.reserve(static_cast<size_t>(width) * height * 4);
  for (int i = 0; i < width * height; ++i) p.rgba.insert(p.rgba.end(), {r, g, b, 255});
  return p;
}

Pixels promo_pixels(int width, int height) {
  Pixels p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
  const Rgb top{1.0, 0.72, 0.32}, middle{1.0, 0.42, 0.6}, bottom{0.36, 0.2, 0.8};
  const Rgb candy[] = {{1.0, 0.35, 0.4}, {1.0, 0.62, 0.18}, {1.0, 0.82, 0.25}, {0.31, 0.81, 0.39},
                       {0.18, 0.78, 0.75}, {0.3, 0.55, 1.0}, {0.6, 0.4, 1.0},  {1.0, 0.44, 0.72}};
  // A heap of blocks, in cells of a grid along the foot: column, row from the bottom, colour.
  const int heap[][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 5}, {3, 0, 5}, {4, 0, 3}, {5, 0, 2}, {6, 0, 2}, {7, 0, 6},
                         {1, 1, 0}, {2, 1, 5}, {3, 1, 7}, {4, 1, 3}, {5, 1, 3}, {6, 1, 6}, {2, 2, 4}, {3, 2, 7},
                         {4, 2, 7}, {5, 2, 1}, {3, 3, 4}, {4, 3, 1}};
  // Eight columns span the width, so the blocks scale with the width alone, whatever the height.
  const double cell = width / 8.0;
  const double sun_x = width * 0.7, sun_y = height * 0.24, sun_r = width * 0.13;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double v = static_cast<double>(y) / height;
      Rgb c = v < 0.5 ? mix(top, middle, v / 0.5) : mix(middle, bottom, (v - 0.5) / 0.5);
      // Rays from the sun.
      const double angle = std::atan2(y - sun_y, x - sun_x);
      // Adding two full turns keeps fmod's argument positive, as atan2 goes down to -pi. A ray
      // starts every 30 degrees and is about 13 degrees wide, which makes twelve.
      if (std::fmod(angle + 4 * M_PI, M_PI / 6) < M_PI / 14) c = mix(c, {1, 1, 1}, 0.08);
      const double d = std::hypot(x - sun_x, y - sun_y);
      if (d < sun_r * 2.2) c = mix(c, {1.0, 0.95, 0.7}, std::max(0.0, 0.35 * (1 - d / (sun_r * 2.2))));
      if (d < sun_r) c = mix({1.0, 0.97, 0.75}, {1.0, 0.85, 0.35}, d / sun_r);
      // The blocks.
      for (const auto& b : heap) {
        // Row 0 is the lowest, while y grows downwards. In a 400x600 picture a cell is 50, so a
        // block in column 2, row 1 starts at x 100, y 492.5.
        const double bx = b[0] * cell, by = height - (b[1] + 1) * cell - cell * 0.15;
        const double lx = x - bx, ly = y - by, m = cell * 0.06;
        if (lx < m || ly < m || lx > cell - m || ly > cell - m) continue;
        // Rounded corners.
        const double r = cell * 0.18;
        // How far the pixel lies past the corner circle's centre on each axis, 0 between the
        // centres, so straight edges stay whole. With a cell of 50, m is 3 and r is 9: at (4, 4)
        // both are 8, and 128 > 81 cuts the pixel; at (4, 25) only 64 remains and it is kept.
        const double qx = std::max({m + r - lx, lx - (cell - m - r), 0.0});
        const double qy = std::max({m + r - ly, ly - (cell - m - r), 0.0});
        if (qx * qx + qy * qy > r * r) continue;
        const Rgb base = candy[b[2]];
        const double shade = ly / cell;
        c = mix({std::min(1.0, base.r + 0.25), std::min(1.0, base.g + 0.25), std::min(1.0, base.b + 0.25)},
                {base.r * 0.8, base.g * 0.8, base.b * 0.8}, shade);
        if (ly < cell * 0.38 && lx > cell * 0.16 && lx < cell * 0.84) c = mix(c, {1, 1, 1}, 0.35);
      }
      uint8_t* px = &p.rgba[(static_cast<size_t>(y) * width + x) * 4];
      px[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0, 1.0) * 255);
      px[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0, 1.0) * 255);
      px[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0, 1.0) * 255);
      px[3] = 255;
    }
  }
  return p;
}

std::string png_of(const Pixels& pixels) { return through_sdl(pixels, false, 0); }

std::string jpeg_of(const Pixels& pixels, int quality) { return through_sdl(pixels, true, quality); }

std::string webp_of(const Pixels& p) {
  // The header stores each side less one in 14 bits, which limits a side to 1 through 16384.
  if (p.width <= 0 || p.height <= 0 || p.width > 16384 || p.height > 16384) return {};
  BitWriter w;
  w.put(0x2F, 8);
  w.put(static_cast<uint32_t>(p.width - 1), 14);
  w.put(static_cast<uint32_t>(p.height - 1), 14);
  w.put(1, 1);  // alpha is used
  w.put(0, 3);  // version
  w.put(0, 1);  // no transform
  w.put(0, 1);  // no colour cache
  w.put(0, 1);  // one group of prefix codes for the whole picture
  put_flat_code(w, 256 + 24, 256);  // green, and the unused length prefixes
  put_flat_code(w, 256, 256);       // red
  put_flat_code(w, 256, 256);       // blue
  put_flat_code(w, 256, 256);       // alpha
  // The distances: a simple code of one symbol, never read.
  w.put(1, 1);
  w.put(0, 1);
  w.put(0, 1);
  w.put(0, 1);
  for (size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
    // Green comes first because the stream orders a literal as green, red, blue, alpha, the same
    // order as the codes above.
    w.put_code(p.rgba[i + 1], 8);
    w.put_code(p.rgba[i], 8);
    w.put_code(p.rgba[i + 2], 8);
    w.put_code(p.rgba[i + 3], 8);
  }
  std::string data = w.bytes();
  if (data.size() % 2) data.push_back('\0');
  std::string out = "RIFF";
  // Counts "WEBP" (4), the chunk header (8) and the data with its padding; the chunk's own size
  // below leaves the padding out. A 1x1 picture takes 1295 bits, so 162 bytes of data and a RIFF
  // size of 174.
  put_le32(out, static_cast<uint32_t>(4 + 8 + data.size()));
  out += "WEBPVP8L";
  put_le32(out, static_cast<uint32_t>(w.bytes().size()));
  return out + data;
}

std::string encode_as(const std::string& format, const Pixels& pixels) {
  if (format == "png") return png_of(pixels);
  if (format == "jpeg") return jpeg_of(pixels);
  if (format == "webp") return webp_of(pixels);
  // An unknown format gives an empty string, while content_type_of falls back to PNG for it.
  return {};
}

std::string content_type_of(const std::string& format) {
  if (format == "jpeg") return "image/jpeg";
  if (format == "webp") return "image/webp";
  return "image/png";
}

std::string serve_promo_picture(GameTestServer& server, const std::string& format, int width, int height) {
  // The name depends on the format alone, so pictures of different formats can be served side by
  // side.
  return server.serve_picture("promo." + format, encode_as(format, promo_pixels(width, height)), content_type_of(format));
}

void set_promo_popup(GameTestServer& server, int id, const std::string& type, const std::string& action,
                     const std::string& anchor, const std::string& image) {
  // `image` goes into the answer as it is, so it should be a full address such as
  // serve_promo_picture returns.
  server.set_popup({{"popup_id", id}, {"popup_type", type}, {"action_type", action}, {"anchor", anchor}, {"src", image}});
}

}  // namespace wobbin::test
