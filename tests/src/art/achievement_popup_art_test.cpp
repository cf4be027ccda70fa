// The unlock popups' pictures: registered under the paths the popups load, each with art
// to show, and the glow a soft light that fades to nothing before its edge.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/image.h"
#include "engine/render/texture_library.h"
#include "src/art/achievement_popup_art.h"

namespace wobbin {
namespace {

namespace art = achievement_popup_art;
using engine::Image;
using engine::Vec2;

// Checks the unlock popups' pictures straight from the shared texture library, without building a
// popup. SetUp puts the library at scale 1.0 before registering, so that a picture's logical size
// and its pixel size can be compared as the same numbers. Each test then fetches pictures by path
// through picture() and reads their pixels.
class AchievementPopupArtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::TextureLibrary::shared().set_scale(1.0);
    register_achievement_popup_art();
  }
  // A path without a texture gives a default Image, so a missing picture shows up as a failed size
  // check and not as a null dereference.
  static Image picture(const std::string& path) {
    auto texture = engine::TextureLibrary::shared().get(path);
    return texture ? texture->image() : Image();
  }
};

TEST_F(AchievementPopupArtTest, EveryPictureIsRegisteredAtItsSizeWithArtOnIt) {
  const struct {
    const char* path;
    Vec2 size;
  } expected[] = {{art::GLOW, art::GLOW_SIZE},
                  {art::BIG_PANEL, art::BIG_PANEL_SIZE},
                  {art::CLOSE_BUTTON, art::CLOSE_SIZE},
                  {art::SMALL_PANEL, art::SMALL_PANEL_SIZE}};
  // Ties the table to the two path lists: a path added to either one without a row here fails.
  EXPECT_EQ(art::big_paths().size() + art::small_paths().size(), std::size(expected));
  for (const auto& e : expected) {
    SCOPED_TRACE(e.path);
    EXPECT_EQ(engine::TextureLibrary::shared().logical_size(e.path), e.size);
    const Image image = picture(e.path);
    ASSERT_EQ(image.width(), static_cast<int>(e.size.x));
    int solid = 0;
    for (int y = 0; y < image.height(); ++y) {
      // Counts pixels with alpha above 24, so a faint haze is not taken for art; a 100 by 50
      // picture needs more than 500 of them.
      for (int x = 0; x < image.width(); ++x) solid += image.get_pixel8(x, y).a > 24;
    }
    EXPECT_GT(solid, image.width() * image.height() / 10) << "too little art";
  }
  EXPECT_EQ(std::string(art::GLOW), "assets/Achievements/ElementBackGlow.png");
}

TEST_F(AchievementPopupArtTest, TheGlowIsAWarmLightFadingOutBeforeItsEdge) {
  const Image glow = picture(art::GLOW);
  ASSERT_EQ(glow.width(), 256);
  const auto centre = glow.get_pixel8(128, 128);
  EXPECT_GT(centre.a, 200);
  EXPECT_GE(centre.r, centre.b) << "warm, not cold";
  EXPECT_LT(glow.get_pixel8(128, 60).a, centre.a);
  // The four corners, and the middle of the top edge, where a round light centred in the picture
  // comes nearest to the border.
  for (const auto& [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}, {128, 1}}) {
    EXPECT_LT(glow.get_pixel8(x, y).a, 8) << x << "," << y;
  }
}

}  // namespace
}  // namespace wobbin
