#include "engine/ui/avatar_style.h"

#include <memory>

#include <gtest/gtest.h>

#include "../render/render_fixture.h"
#include "engine/ui/panel.h"

namespace engine::test {
namespace {

// Twice as wide as high, in four bands: `edge`, `left`, `right`, `edge`.
Image columns(const Color& edge, const Color& left, const Color& right) {
  Image image = Image::create(40, 20);
  const Color colours[] = {edge, left, right, edge};
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) image.set_pixel(x, y, colours[x / 10]);
  }
  return image;
}

class AvatarStyleTest : public SdlCanvasTest {
 protected:
  void SetUp() override {
    // One logical unit per pixel.
    open(720, 1280);
    panel = add<Panel>("avatar");
    panel->set_position({100, 100});
    panel->set_size({100, 100});
    picture = Texture::from_image(columns(Color(0, 1, 0), Color(1, 0, 0), Color(0, 0, 1)));
    panel->set_avatar_style(AvatarStyle{picture, true, 50});
  }
  Image shot() {
    tree.step(1.0 / 60);
    return frame();
  }

  Panel* panel = nullptr;
  std::shared_ptr<Texture> picture;
};

TEST_F(AvatarStyleTest, ThePictureCoversTheRectInsideTheRoundCornersOnly) {
  const Image bare = [&] {
    panel->hide();
    Image i = shot();
    panel->show();
    return i;
  }();
  const Image drawn = shot();
  ASSERT_FALSE(drawn.empty());
  // Covered, not squeezed: the wide picture loses its outer columns and keeps its middle.
  EXPECT_TRUE(near(drawn.get_pixel8(105, 150), {255, 0, 0, 255}, 40));
  EXPECT_TRUE(near(drawn.get_pixel8(120, 150), {255, 0, 0, 255}, 40));
  EXPECT_TRUE(near(drawn.get_pixel8(180, 150), {0, 0, 255, 255}, 40));
  EXPECT_TRUE(near(drawn.get_pixel8(195, 150), {0, 0, 255, 255}, 40));
  // Outside the circle what lies under the panel shows, not a square picture and not the
  // panel's own card.
  for (auto [x, y] : {std::pair{102, 102}, std::pair{197, 102}, std::pair{102, 197}, std::pair{197, 197}}) {
    EXPECT_EQ(drawn.get_pixel8(x, y), bare.get_pixel8(x, y)) << x << "," << y;
  }
}

TEST_F(AvatarStyleTest, NoPictureOrNoCentreDrawsNothing) {
  panel->hide();
  const Image bare = shot();
  panel->show();
  for (int step = 0; step < 2; ++step) {
    AvatarStyle* style = panel->avatar_style();
    ASSERT_NE(style, nullptr);
    if (step == 0) style->draw_center = false;
    if (step == 1) *style = AvatarStyle{nullptr, true, 50};
    const Image drawn = shot();
    EXPECT_EQ(drawn.get_pixel8(150, 150), bare.get_pixel8(150, 150)) << step;
  }
}

TEST_F(AvatarStyleTest, TheCutPictureIsMadeAgainOnlyWhenThePictureOrTheRectChanges) {
  shot();
  shot();
  panel->set_position({40, 60});
  shot();
  EXPECT_EQ(panel->redraw_count(), 1);
  // New content in the same texture, as a finished download may bring.
  picture->set_image(columns(Color(0, 1, 0), Color(0, 1, 0), Color(0, 1, 0)));
  const Image green = shot();
  EXPECT_EQ(panel->redraw_count(), 2);
  EXPECT_TRUE(near(green.get_pixel8(90, 110), {0, 255, 0, 255}, 40));
  panel->set_size({80, 80});
  shot();
  EXPECT_EQ(panel->redraw_count(), 3);
}

}  // namespace
}  // namespace engine::test
