/*
 * Checks the image type's pixel access, region copies, blits and PNG input and output. Most cases
 * start from a small image whose pixels carry their own coordinates, so a wrong offset shows up as
 * a wrong colour. The last two tests separate two ways of failing: decode and encode_png stay
 * silent and leave the report to the caller, while the load and save functions each log their
 * failure.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/image.h"
#include "render_fixture.h"

namespace engine {
namespace {

// A 4×3 image whose every pixel differs: r = x, g = y.
Image numbered() {
  Image image = Image::create(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) image.set_pixel8(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255});
  return image;
}

TEST(ImageTest, CreateIsTransparentAndOutsideIsIgnored) {
  Image image = Image::create(3, 2);
  EXPECT_EQ(image.get_pixel8(2, 1), (Rgba8{0, 0, 0, 0}));
  image.set_pixel(1, 1, Color(1, 0.5, 0, 1));
  // A half becomes 127.5 of 255 and is rounded up to 128.
  EXPECT_EQ(image.get_pixel8(1, 1), (Rgba8{255, 128, 0, 255}));
  // Column 3 is one past the end of a row; the write is dropped, and the read below gives
  // transparent black.
  image.set_pixel8(3, 0, {1, 1, 1, 1});
  image.set_pixel8(-1, 0, {1, 1, 1, 1});
  EXPECT_EQ(image.get_pixel8(3, 0), (Rgba8{0, 0, 0, 0}));
  // A negative size yields an empty image instead of an error.
  EXPECT_TRUE(Image::create(-5, 4).empty());
}

// The second case asks for x -2 to 2 and y 2 to 7; the image has only x 0 to 2 and y 2 to 3 of
// that, so the region is 2 × 1 and starts with pixel (0, 2). A rect wholly outside gives an empty
// region, whose pixels read as zero.
TEST(ImageTest, RegionIsClippedToTheImage) {
  struct Case {
    PixelRect rect;
    Vec2i size;
    Rgba8 first;
  } cases[] = {
      {{1, 1, 2, 2}, {2, 2}, {1, 1, 7, 255}},
      {{-2, 2, 4, 5}, {2, 1}, {0, 2, 7, 255}},
      {{3, 0, 10, 10}, {1, 3}, {3, 0, 7, 255}},
      {{4, 0, 1, 1}, {0, 0}, {}},
  };
  Image image = numbered();
  for (const Case& c : cases) {
    Image region = image.get_region(c.rect);
    EXPECT_EQ(region.size(), c.size);
    EXPECT_EQ(region.get_pixel8(0, 0), c.first);
  }
}

TEST(ImageTest, BlitCopiesAndClipsBothEnds) {
  struct Case {
    PixelRect rect;
    Vec2i dst;
    Vec2i probe;
    Rgba8 want;
  } cases[] = {
      {{0, 0, 2, 2}, {1, 1}, {2, 2}, {1, 1, 7, 255}},
      // Source partly outside: only the real pixels move, to where they would have gone.
      {{-1, -1, 2, 2}, {0, 0}, {1, 1}, {0, 0, 7, 255}},
      {{-1, -1, 2, 2}, {0, 0}, {0, 0}, {}},
      // Destination partly outside.
      {{0, 0, 4, 3}, {3, 2}, {3, 2}, {0, 0, 7, 255}},
  };
  for (const Case& c : cases) {
    // A new transparent target for each case, so a probe that nothing was copied to reads as zero.
    Image dst = Image::create(4, 3);
    dst.blit_rect(numbered(), c.rect, c.dst);
    EXPECT_EQ(dst.get_pixel8(c.probe.x, c.probe.y), c.want);
  }
  // Onto itself, overlapping: the source is read before it is overwritten.
  Image self = numbered();
  // Moves pixels 0 to 2 one step right. Copying from left to right in place would smear pixel 0
  // along the row, and pixel 3 would end up with red 0 instead of 2.
  self.blit_rect(self, {0, 0, 3, 1}, {1, 0});
  EXPECT_EQ(self.get_pixel8(3, 0), (Rgba8{2, 0, 7, 255}));
}

TEST(ImageTest, PngRoundTripThroughFileAndMemory) {
  Image image = numbered();
  // At alpha 60, a trip through premultiplied bytes would turn the green 100 into 24 and back into
  // 102.
  image.set_pixel8(0, 0, {200, 100, 50, 60});  // straight alpha survives
  const std::string path = test::output_path("image_round_trip.png");
  ASSERT_EQ(image.save_png(path), Error::OK);

  std::optional<Image> loaded = Image::load(path);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(*loaded, image);

  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<Image> from_memory = Image::load_from_memory(bytes);
  ASSERT_TRUE(from_memory.has_value());
  EXPECT_EQ(*from_memory, image);
}

TEST(ImageTest, EncodedPngDecodesAsPngOnlyAndQuietly) {
  Image image = numbered();
  image.set_pixel8(0, 0, {200, 100, 50, 60});
  const std::string png = image.encode_png();
  ASSERT_FALSE(png.empty());
  // The span only views the string's bytes, so png must outlive it.
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(png.data()), png.size());
  std::optional<Image> back = Image::decode(bytes, Image::Format::Png);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, image);

  test::LogLines log;
  EXPECT_FALSE(Image::decode(bytes, Image::Format::Jpeg).has_value()) << "PNG bytes are no JPEG";
  const uint8_t junk[] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(Image::decode(junk, Image::Format::Png).has_value());
  EXPECT_FALSE(Image::decode({}, Image::Format::Png).has_value());
  EXPECT_TRUE(Image().encode_png().empty());
  EXPECT_EQ(log.count("[Image]"), 0) << "the caller says what failed";
}

TEST(ImageTest, FailuresComeBackAsValues) {
  test::LogLines log;
  EXPECT_FALSE(Image::load("/nonexistent/none.png").has_value());
  const uint8_t junk[] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(Image::load_from_memory(junk).has_value());
  EXPECT_FALSE(Image::load_from_memory({}).has_value());
  EXPECT_NE(Image().save_png(test::output_path("empty.png")), Error::OK);
  EXPECT_NE(numbered().save_png("/nonexistent/dir/x.png"), Error::OK);
  // One line for each of the five failures above: three loads and two saves.
  EXPECT_EQ(log.count("[Image]"), 5);
}

}  // namespace
}  // namespace engine
