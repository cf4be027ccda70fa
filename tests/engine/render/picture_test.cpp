#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/picture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "render_fixture.h"

namespace engine {
namespace {

TEST(PictureTest, PixelSizeIsLogicalSizeTimesScale) {
  struct Case {
    Vec2 size;
    double scale;
    int w, h;
  } cases[] = {
      {{100, 60}, 1.5, 150, 90},
      {{200.0 / 3.0, 200.0 / 3.0}, 1.5, 100, 100},  // no rounding up past a whole pixel
      {{10.1, 0.2}, 1.0, 11, 1},                    // part pixels round up; at least one
      {{0, 0}, 2.0, 1, 1},
  };
  for (const Case& c : cases) {
    Picture picture(c.size, c.scale);
    EXPECT_TRUE(picture.ok());
    EXPECT_EQ(picture.pixel_width(), c.w);
    EXPECT_EQ(picture.pixel_height(), c.h);
  }
}

TEST(PictureTest, DrawsInLogicalUnitsAndUnpremultiplies) {
  Picture picture({20, 10}, 2.0);
  cairo_set_source_rgba(picture.cr(), 1, 0, 0, 0.5);
  cairo_rectangle(picture.cr(), 0, 0, 10, 10);  // the left half, in units
  cairo_fill(picture.cr());
  Image image = picture.to_image();
  ASSERT_EQ(image.width(), 40);
  // Cairo holds (128, 0, 0, 128); the image has straight alpha.
  EXPECT_TRUE(test::near(image.get_pixel8(5, 5), Rgba8{255, 0, 0, 128}, 1));
  EXPECT_EQ(image.get_pixel8(19, 19).a, 128);
  EXPECT_EQ(image.get_pixel8(20, 0), (Rgba8{0, 0, 0, 0}));

  picture.clear();
  EXPECT_EQ(picture.to_image().get_pixel8(5, 5), (Rgba8{0, 0, 0, 0}));
}

TEST(PictureTest, TextureKeepsLogicalSizeAndCountsContentChanges) {
  Picture picture({100, 60}, 1.5);
  auto texture = Texture::from_picture(picture);
  EXPECT_EQ(texture->pixel_size(), (Vec2i{150, 90}));
  EXPECT_NEAR(texture->size().x, 100, 1e-9);
  EXPECT_NEAR(texture->size().y, 60, 1e-9);
  uint64_t before = texture->version();
  texture->set_picture(picture);
  EXPECT_GT(texture->version(), before);
}

class PictureUploadTest : public test::SdlCanvasTest {};

// Half-transparent red over white must read back as pink (255, 128, 128). Uploading Cairo's
// premultiplied bytes as they are would give (191, 128, 128), and anti-aliased edges would
// go dark, redder-than-nothing: every pixel of red over white keeps its red channel full.
TEST_F(PictureUploadTest, PremultipliedPictureBlendsWithoutDarkFringes) {
  renderer->set_clear_color(Color(1, 1, 1));
  const double s = renderer->pixel_scale();
  Picture picture({200, 200}, s);
  cairo_t* cr = picture.cr();
  cairo_set_source_rgba(cr, 1, 0, 0, 0.5);
  cairo_rectangle(cr, 0, 0, 200, 100);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 1, 0, 0, 1);
  cairo_arc(cr, 100, 150, 40, 0, 2 * PI);  // anti-aliased rim
  cairo_fill(cr);
  auto texture = Texture::from_picture(picture);
  auto* sprite = add<Sprite>("Picture", texture);
  sprite->set_centered(false);
  sprite->set_position({100, 100});

  Image image = frame();
  test::save_for_review(image, "premultiplied_upload");
  EXPECT_TRUE(test::near(image.get_pixel8(150, 100), Rgba8{255, 128, 128, 255}, 2));
  int rim_pixels = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      Rgba8 p = image.get_pixel8(x, y);
      ASSERT_GE(p.r, 253) << "dark fringe at " << x << "," << y;
      if (p.g > 10 && p.g < 245 && y > 175) ++rim_pixels;
    }
  }
  EXPECT_GT(rim_pixels, 20);  // the rim was really blended, not cut hard
}

}  // namespace
}  // namespace engine
