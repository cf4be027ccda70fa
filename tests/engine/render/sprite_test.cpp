/*
 * Draws one two-coloured sprite on the fixture's canvas and checks where each colour lands in the
 * captured frame. Setup places the sprite at (400, 400) and each test then changes it; the
 * differing halves make a flip or a cut-out region visible.
 */
#include <gtest/gtest.h>

#include "engine/render/sprite.h"
#include "render_fixture.h"

namespace engine {
namespace {

class SpriteTest : public test::SdlCanvasTest {
 protected:
  void SetUp() override {
    test::SdlCanvasTest::SetUp();
    // Left half red, right half green; 80×40 units.
    Image image = Image::create(80, 40);
    image.fill(Color(1, 0, 0));
    for (int y = 0; y < 40; ++y)
      for (int x = 40; x < 80; ++x) image.set_pixel(x, y, Color(0, 1, 0));
    sprite = add<Sprite>("Sprite", Texture::from_image(std::move(image)));
    sprite->set_position({400, 400});
  }
  Sprite* sprite = nullptr;
};

TEST_F(SpriteTest, CentredByDefaultAndFlipsInPlace) {
  EXPECT_EQ(sprite->get_rect(), (Rect2{-40, -20, 80, 40}));
  Image image = frame();
  // At 0.75 pixels a unit, the left edge is (400 - 40) × 0.75 = 270 and the top (400 - 20) × 0.75
  // = 285.
  EXPECT_EQ(test::bounds_of(image, test::kRed, 10), (PixelRect{270, 285, 30, 30}));
  EXPECT_EQ(test::bounds_of(image, test::kGreen, 10), (PixelRect{300, 285, 30, 30}));

  sprite->set_flip_h(true);
  image = frame();
  EXPECT_EQ(test::bounds_of(image, test::kGreen, 10), (PixelRect{270, 285, 30, 30}));
  EXPECT_EQ(test::bounds_of(image, test::kRed, 10), (PixelRect{300, 285, 30, 30}));
}

TEST_F(SpriteTest, RegionShowsOnlyItsPart) {
  sprite->set_centered(false);
  sprite->set_region({40, 0, 40, 40});
  EXPECT_EQ(sprite->get_rect(), (Rect2{0, 0, 40, 40}));
  Image image = frame();
  EXPECT_TRUE(test::bounds_of(image, test::kRed, 10).empty());
  // Uncentred, the region's corner sits on the position itself: 400 × 0.75 = 300.
  EXPECT_EQ(test::bounds_of(image, test::kGreen, 10), (PixelRect{300, 300, 30, 30}));
}

}  // namespace
}  // namespace engine
