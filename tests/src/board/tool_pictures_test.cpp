// The drawn pictures of the tools: the rotate indicator's arrow ring and the flash disc,
// both set pixel by pixel in one colour. Each is also saved, enlarged, for a look by eye.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/render/image.h"
#include "src/board/tile_map.h"

namespace wobbin {
namespace {

using engine::Rgba8;

const engine::Color kRing(1.0, 0.9, 0.1, 0.85);

Rgba8 as_pixel(const engine::Color& color) {
  engine::Image one = engine::Image::create(1, 1);
  one.set_pixel(0, 0, color);
  return one.get_pixel8(0, 0);
}

bool is_clear(Rgba8 p) { return p == Rgba8{}; }

// Every pixel is either fully transparent or exactly the colour: no smoothing, no rim.
void expect_one_colour(const engine::Image& image, Rgba8 colour) {
  int odd = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const Rgba8 p = image.get_pixel8(x, y);
      odd += !(is_clear(p) || p == colour);
    }
  }
  EXPECT_EQ(odd, 0);
}

// Nearest-neighbour enlargement, so single pixels stay visible in the saved picture.
void save_enlarged(const engine::Image& image, int factor, const std::string& name) {
  engine::Image big = engine::Image::create(image.width() * factor, image.height() * factor);
  big.fill(engine::Color(0.2, 0.2, 0.3, 1));
  for (int y = 0; y < big.height(); ++y) {
    for (int x = 0; x < big.width(); ++x) {
      const Rgba8 p = image.get_pixel8(x / factor, y / factor);
      if (!is_clear(p)) big.set_pixel8(x, y, Rgba8{p.r, p.g, p.b, 255});
    }
  }
  const std::filesystem::path dir = std::filesystem::path(WOBBIN_TEST_OUTPUT_DIR) / "board";
  std::filesystem::create_directories(dir);
  EXPECT_EQ(big.save_png((dir / name).string()), engine::Error::OK);
}

TEST(ToolPicturesTest, TheArrowRingIsTheRasterOfItsArcAndArrowhead) {
  const auto texture = ToolBar::_make_arrow_ring_texture(28, 4, 10, kRing);
  ASSERT_NE(texture, nullptr);
  const engine::Image& ring = texture->image();
  ASSERT_EQ(ring.size(), engine::Vec2i(60, 60));
  EXPECT_EQ(texture->size(), engine::Vec2(60, 60));
  save_enlarged(ring, 8, "rotate_indicator_ring.png");
  const Rgba8 colour = as_pixel(kRing);
  expect_one_colour(ring, colour);

  struct Case {
    const char* where;
    int x, y;
    bool set;
  };
  // The centre is (30, 30); the arc covers the radii 26 to 29.
  const Case cases[] = {
      {"arc at 0°, radius 26", 56, 30, true},   {"arc at 0°, radius 29", 59, 30, true},
      {"inside the band at 0°", 54, 30, false}, {"arc at -90°, radius 29", 30, 1, true},
      {"arc at -90°, radius 26", 30, 4, true},  {"above the band at -90°", 30, 0, false},
      {"below the band at -90°", 30, 5, false}, {"arc at 90°, radius 29", 30, 59, true},
      {"the centre", 30, 30, false},            {"the open quarter at 180°", 2, 30, false},
      {"the open quarter, radius 28", 3, 30, false},
      // The tip at radius 28 and 135° is (10.2, 49.8); the strokes run 9 pixels toward
      // 95° and 175°, the directions opposite 135° ± 140°.
      {"the tip", 10, 49, true},                 {"the stroke toward 95°, its end", 9, 58, true},
      {"past the stroke toward 95°", 9, 59, false}, {"the stroke toward 175°, its end", 1, 50, true},
      {"past the stroke toward 175°", 0, 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(!is_clear(ring.get_pixel8(c.x, c.y)), c.set) << c.x << "," << c.y;
  }

  // Nothing lies off the band but the arrowhead's strokes below and left of the tip.
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) {
      if (is_clear(ring.get_pixel8(x, y))) continue;
      const double dx = x + 0.5 - 30, dy = y + 0.5 - 30;
      const double d = std::sqrt(dx * dx + dy * dy);
      const bool on_band = d > 25 && d < 31;
      const bool in_head = x <= 11 && y >= 48;
      EXPECT_TRUE(on_band || in_head) << x << "," << y;
    }
  }
}

TEST(ToolPicturesTest, TheFlashDiscIsEveryPixelWithinItsRadius) {
  const engine::Color orange(1.0, 0.5, 0.0, 0.9);
  const auto texture = ToolBar::_make_circle_texture(16, orange);
  ASSERT_NE(texture, nullptr);
  const engine::Image& disc = texture->image();
  ASSERT_EQ(disc.size(), engine::Vec2i(32, 32));
  save_enlarged(disc, 8, "flash_disc.png");
  const Rgba8 colour = as_pixel(orange);
  int set = 0, wrong = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool inside = (x - 16) * (x - 16) + (y - 16) * (y - 16) <= 16 * 16;
      wrong += disc.get_pixel8(x, y) != (inside ? colour : Rgba8{});
      set += inside;
    }
  }
  EXPECT_EQ(wrong, 0);
  // The edges touch the square at the top and left only: (0, 16) and (16, 0) are in.
  EXPECT_FALSE(is_clear(disc.get_pixel8(0, 16)));
  EXPECT_FALSE(is_clear(disc.get_pixel8(16, 0)));
  EXPECT_TRUE(is_clear(disc.get_pixel8(0, 0)));
  EXPECT_GT(set, 700);
}

}  // namespace
}  // namespace wobbin
