/*
 * Checks PNG encoding and Lanczos resizing on generated images. Encoding must be lossless through
 * a decode, and resizing must neither alter an image kept at its own size nor let colour hidden
 * under transparent pixels bleed into visible ones.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/image.h"
#include "engine/render/image_ops.h"

namespace engine {
namespace {

// Every pixel differs and the alpha varies, so a lossy or shuffled copy shows.
Image varied(int w, int h) {
  // Red and green alone identify a pixel while x * 7 fits in a byte, which holds up to a width of
  // 37 (36 * 7 = 252).
  Image image = Image::create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.set_pixel8(x, y, {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(x ^ y),
                              static_cast<uint8_t>((x + y) * 3 % 256)});
  return image;
}

TEST(ImageOps, PngBytesDecodeToTheSamePixels) {
  const Image image = varied(37, 23);
  const std::vector<uint8_t> png = encode_png(image);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  EXPECT_EQ(png[2], 'N');
  EXPECT_EQ(png[3], 'G');
  std::optional<Image> back = Image::load_from_memory(png);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, image);
  EXPECT_TRUE(encode_png(Image{}).empty());
}

TEST(ImageOps, LanczosKeepsAnImageAtItsOwnSizeAndLeavesNoFringeAtTransparentEdges) {
  const Image image = varied(12, 9);
  EXPECT_EQ(resize_lanczos(image, 12, 9), image);
  EXPECT_TRUE(resize_lanczos(image, 0, 9).empty());
  EXPECT_TRUE(resize_lanczos(Image{}, 4, 4).empty());

  // A violet ring on nothing: scaled up and down, whatever is not transparent stays violet,
  // never darkened by the transparent black beside it.
  Image ring = Image::create(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if (x < 6 || x >= 34 || y < 6 || y >= 24) ring.set_pixel8(x, y, {120, 84, 220, 255});
  // One clear enlargement, one reduction and one size just a pixel larger, where the samples fall
  // between the source pixels.
  for (Vec2i size : {Vec2i{60, 45}, Vec2i{27, 20}, Vec2i{41, 31}}) {
    const Image out = resize_lanczos(ring, size.x, size.y);
    ASSERT_EQ(out.size(), size);
    int clear_middle = 0;
    for (int y = 0; y < out.height(); ++y) {
      for (int x = 0; x < out.width(); ++x) {
        const Rgba8 p = out.get_pixel8(x, y);
        // Nearly transparent pixels count as part of the window, and their colour is not judged.
        if (p.a < 40) {
          clear_middle += 1;
          continue;
        }
        // The limit is on the three channels together. An even mix with transparent black that
        // ignored alpha would give (60, 42, 110), which is 212 away.
        EXPECT_LE(std::abs(p.r - 120) + std::abs(p.g - 84) + std::abs(p.b - 220), 12) << size.x << " at " << x << "," << y;
      }
    }
    EXPECT_GT(clear_middle, size.x * size.y / 4) << "the window stays clear";
    EXPECT_EQ(out.get_pixel8(0, 0).a, 255);
  }
}

}  // namespace
}  // namespace engine
