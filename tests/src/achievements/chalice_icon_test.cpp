// The drawn chalice: its five looks, what each call of set_state resets, and where its
// parts land in a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine/render/image.h"
#include "engine/render/picture.h"
#include "src/achievements/chalice_icon.h"

namespace wobbin {
namespace {

using engine::Color;
using engine::Image;
using engine::Rgba8;

// Paints straight into a picture, without a tree. At scale 1.0 one unit is one pixel, so the tests
// can read pixels at the icon's own coordinates.
Image painted(const ChaliceIcon& icon, engine::Vec2 size) {
  engine::Picture picture(size, 1.0);
  icon.paint(picture.cr(), size);
  return picture.to_image();
}

// Meant for the question mark. Silver's highlight, 0xf2f6fb, passes these limits too, so a count
// says something about the mark only in a look whose own colours are darker, such as mystery.
bool near_white(Rgba8 p) { return p.a > 200 && p.r > 220 && p.g > 220 && p.b > 225; }

int near_white_count(const Image& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += near_white(image.get_pixel8(x, y));
  }
  return n;
}

Rgba8 rgba8(const Color& c, double alpha) {
  // Adding 0.5 before the cast rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128.
  auto b = [](double v) { return static_cast<uint8_t>(v * 255.0 + 0.5); };
  return {b(c.r), b(c.g), b(c.b), b(alpha)};
}

void expect_near(Rgba8 got, Rgba8 want) {
  // Two steps of tolerance per channel leave room for rounding when the picture is painted and
  // read back.
  EXPECT_NEAR(got.r, want.r, 2);
  EXPECT_NEAR(got.g, want.g, 2);
  EXPECT_NEAR(got.b, want.b, 2);
  EXPECT_NEAR(got.a, want.a, 2);
}

// The look before any set_state() is one of its own: it has different greys from the locked look
// and is not dimmed.
TEST(ChaliceIcon, StartsInThePlainGreyLook) {
  ChaliceIcon icon;
  EXPECT_EQ(icon.base_color(), Color::hex(0x565b67));
  EXPECT_EQ(icon.highlight_color(), Color::hex(0x767c8a));
  EXPECT_EQ(icon.shadow_color(), Color::hex(0x3a3e48));
  EXPECT_FALSE(icon.mystery());
  EXPECT_DOUBLE_EQ(icon.dim(), 1.0);
}

TEST(ChaliceIcon, EachStateChoosesItsLook) {
  struct Case {
    const char* state;
    unsigned base, highlight, shadow;
    bool mystery;
    double dim;
  } cases[] = {
      {"bronze", 0xc77b3b, 0xf2bd86, 0x8a4f22, false, 1.0},
      {"silver", 0xaeb6c2, 0xf2f6fb, 0x7f8794, false, 1.0},
      {"gold", 0xe7b008, 0xffe680, 0xa97c00, false, 1.0},
      {"mystery", 0x474c58, 0x6a707e, 0x31353d, true, 1.0},
      {"locked", 0x4d525d, 0x6b7180, 0x34383f, false, 0.9},
      {"Gold", 0x4d525d, 0x6b7180, 0x34383f, false, 0.9},
      {"", 0x4d525d, 0x6b7180, 0x34383f, false, 0.9},
  };
  // Each case gets a new icon, so no look can lean on the one before it. The name "Gold" shows
  // that matching is case sensitive and that an unknown name falls back to the locked look at 0.9.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    ChaliceIcon icon;
    icon.set_state(c.state);
    EXPECT_EQ(icon.base_color(), Color::hex(c.base));
    EXPECT_EQ(icon.highlight_color(), Color::hex(c.highlight));
    EXPECT_EQ(icon.shadow_color(), Color::hex(c.shadow));
    EXPECT_EQ(icon.mystery(), c.mystery);
    EXPECT_DOUBLE_EQ(icon.dim(), c.dim);
  }
}

TEST(ChaliceIcon, EveryCallStartsFromNoMarkAndFullAlpha) {
  ChaliceIcon icon;
  // An unknown state leaves the dim at 0.9, so the 1.0 after "gold" must come from a reset.
  icon.set_state("something else");
  icon.set_state("gold");
  EXPECT_DOUBLE_EQ(icon.dim(), 1.0);

  icon.set_state("mystery");
  // Makes sure the mark was really drawn, or its absence later would prove nothing.
  EXPECT_GT(near_white_count(painted(icon, {120, 160})), 20);
  icon.set_state("silver");
  EXPECT_FALSE(icon.mystery());
  // Silver's highlight is itself near white, so counting cannot show that the mark is gone. The
  // picture is compared with one from an icon that never had it.
  ChaliceIcon fresh;
  fresh.set_state("silver");
  EXPECT_EQ(painted(icon, {120, 160}), painted(fresh, {120, 160}));
}

TEST(ChaliceIcon, DrawsNothingAtFourUnitsOrLess) {
  ChaliceIcon icon;
  icon.set_state("gold");
  // One side of four units is enough to stop the drawing, however long the other is. At five units
  // it starts.
  for (engine::Vec2 size : {engine::Vec2{4, 100}, engine::Vec2{100, 4}, engine::Vec2{3, 3}}) {
    const Image image = painted(icon, size);
    int visible = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) visible += image.get_pixel8(x, y).a > 0;
    }
    EXPECT_EQ(visible, 0) << size.x << " x " << size.y;
  }
  const Image five = painted(icon, {5, 100});
  EXPECT_GT(five.get_pixel8(2, 30).a, 0);
}

TEST(ChaliceIcon, PartsLandWhereTheyBelongInTheirColours) {
  // 200 by 200: bowl 0.15h..0.47h, stem to 0.69h, foot to 0.78h, all about x = 100.
  ChaliceIcon icon;
  icon.set_state("bronze");
  const Image image = painted(icon, {200, 200});
  const Color base = icon.base_color(), light = icon.highlight_color(), shadow = icon.shadow_color();
  // With h = 200 the bowl spans y 30 to 94, the stem reaches 138 and the foot 156. Each sample
  // lies inside one part, away from its edges where the part allows it.
  expect_near(image.get_pixel8(100, 70), rgba8(base, 1.0));      // bowl, right of its light strip
  expect_near(image.get_pixel8(64, 50), rgba8(light, 1.0));      // the bowl's light strip
  expect_near(image.get_pixel8(100, 30), rgba8(shadow, 1.0));    // inside the mouth
  expect_near(image.get_pixel8(50, 30), rgba8(light, 1.0));      // the rim beside the mouth
  expect_near(image.get_pixel8(91, 136), rgba8(light, 1.0));     // the stem's left light
  expect_near(image.get_pixel8(105, 136), rgba8(base, 1.0));     // the stem
  expect_near(image.get_pixel8(100, 116), rgba8(light, 1.0));    // the knot
  expect_near(image.get_pixel8(100, 148), rgba8(base, 1.0));     // the foot
  expect_near(image.get_pixel8(100, 156), rgba8(light, 1.0));    // the foot's rim
  // Four points around the chalice, including one below the foot and one beside the stem, must
  // stay fully transparent.
  for (auto [x, y] : {std::pair{5, 5}, {195, 100}, {100, 180}, {40, 120}}) EXPECT_EQ(image.get_pixel8(x, y).a, 0);
}

TEST(ChaliceIcon, TheLockedLookIsDimmedButTheMarkIsNot) {
  ChaliceIcon icon;
  icon.set_state("locked");
  // Dimming changes the alpha and not the colour: 0.9 of 255 is about 230.
  expect_near(painted(icon, {200, 200}).get_pixel8(100, 70), rgba8(icon.base_color(), 0.9));

  icon.set_state("mystery");
  const Image image = painted(icon, {200, 200});
  // The question mark: near white, opaque as given, centred on the middle, sitting on
  // its baseline at 0.15h + 0.78 x 0.32h (about y = 80).
  int count = 0, lowest = 0;
  double sum_x = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      const Rgba8 p = image.get_pixel8(x, y);
      if (!near_white(p)) continue;
      ++count;
      sum_x += x;
      // y grows downwards, so the largest y is the lowest pixel, the one nearest the baseline.
      lowest = std::max(lowest, y);
    }
  }
  // Stops the test before the average is taken, which would otherwise divide by zero if no mark
  // was drawn.
  ASSERT_GT(count, 30);
  EXPECT_NEAR(sum_x / count, 100, 8);
  EXPECT_NEAR(lowest, 80, 5);
}

}  // namespace
}  // namespace wobbin
