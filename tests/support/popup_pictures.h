#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wobbin::test {

class GameTestServer;

// Straight RGBA8 pixels, rows top to bottom.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// A promotional picture as a server would have one: a sunny sky over a heap of the
// game's blocks, drawn pixel by pixel.
Pixels promo_pixels(int width, int height);
// One colour all over.
Pixels flat_pixels(int width, int height, uint8_t r, uint8_t g, uint8_t b);

std::string png_of(const Pixels& pixels);
std::string jpeg_of(const Pixels& pixels, int quality = 90);
// A lossless WebP holding every pixel as it is (no compression to speak of: four bytes a
// pixel), so a test picture needs no encoder library.
std::string webp_of(const Pixels& pixels);
// "png", "jpeg" or "webp"; empty for another name.
std::string encode_as(const std::string& format, const Pixels& pixels);
std::string content_type_of(const std::string& format);

// The popup's picture served by `server` in `format` under "/avatars/promo.<format>"; its address.
std::string serve_promo_picture(GameTestServer& server, const std::string& format, int width = 512, int height = 640);
// What GET /popup answers: the popup `id` of `type` ("img", "video") with `action`
// ("link", "scene", anything else for none), its `anchor` (the link or the screen name)
// and its picture's address.
void set_promo_popup(GameTestServer& server, int id, const std::string& type, const std::string& action,
                     const std::string& anchor, const std::string& image);

}  // namespace wobbin::test
