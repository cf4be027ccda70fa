/*
 * Draws sprites and filled rects with materials and compares the rendered pixels with values
 * worked out by hand. The tests change a material's parameters, render a frame and sample it, so a
 * later frame shows whether the change reached the items already using that material. Positions
 * are in logical units and the frame is at 0.75 of that scale, so exact bounds are given in scaled
 * pixels. The last test needs no canvas and checks how parameters are validated.
 */
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/rect_item.h"
#include "engine/render/sprite.h"
#include "render_fixture.h"

namespace engine {
namespace {

std::shared_ptr<Texture> solid(int w, int h, const Color& c) {
  Image image = Image::create(w, h);
  image.fill(c);
  return Texture::from_image(std::move(image));
}

class MaterialDrawTest : public test::SdlCanvasTest {
 protected:
  Sprite* sprite(std::shared_ptr<Texture> texture, Vec2 position = {0, 0}) {
    auto* s = add<Sprite>("Sprite", std::move(texture));
    // Without centring, the position is the top left corner, which the expected bounds count on.
    s->set_centered(false);
    s->set_position(position);
    return s;
  }
  Rgba8 at(const Image& image, double x, double y) {
    // Scales to pixels and drops the fraction: (50, 50) reads pixel (37, 37).
    return image.get_pixel8(static_cast<int>(x * 0.75), static_cast<int>(y * 0.75));
  }
};

TEST_F(MaterialDrawTest, GreyscaleDrawsACachedGreyCopy) {
  auto red = solid(100, 100, Color(1, 0, 0));
  auto material = Material::make();
  material->set_param("greyscale", 1.0);
  auto* s = sprite(red);
  s->set_material(material);
  auto* fill = add<RectItem>("Fill", Vec2{100, 100}, Color(1, 0, 0));
  fill->set_position({200, 0});
  // The sprite and the fill share one material, so a single set_param changes both the textured
  // and the untextured path.
  fill->set_material(material);

  Image image = frame();
  test::save_for_review(image, "greyscale");
  // Pure red weighs 0.299 in the grey: 0.299 × 255 is about 76.
  EXPECT_TRUE(test::near(at(image, 50, 50), Rgba8{76, 76, 76, 255}));
  EXPECT_TRUE(test::near(at(image, 250, 50), Rgba8{76, 76, 76, 255}));

  // Half way: the grey copy at half strength over the colour.
  material->set_param("greyscale", 0.5);
  image = frame();
  // Red is midway between 255 and 76, about 166; green and blue are midway between 0 and 76, which
  // is 38.
  EXPECT_TRUE(test::near(at(image, 50, 50), Rgba8{166, 38, 38, 255}));
  EXPECT_TRUE(test::near(at(image, 250, 50), Rgba8{166, 38, 38, 255}));

  // One copy per content; new content makes a new one.
  const Texture* grey = &red->greyscale();
  // The same address means the copy was kept and not built again.
  EXPECT_EQ(&red->greyscale(), grey);
  uint64_t grey_version = grey->version();
  Image blue = Image::create(100, 100);
  blue.fill(Color(0, 0, 1));
  red->set_image(std::move(blue));
  // The grey copy must follow set_image; a stale one would keep its old version and still show the
  // 76 of red instead of blue's 29.
  EXPECT_GT(red->greyscale().version(), grey_version);
  EXPECT_EQ(red->greyscale().image().get_pixel8(0, 0), (Rgba8{29, 29, 29, 255}));
}

TEST_F(MaterialDrawTest, OpacityAndTintMultiplyIntoTheItemsColour) {
  auto* s = sprite(solid(100, 100, Color(1, 1, 1)));
  auto material = Material::make();
  s->set_material(material);
  material->set_param("opacity", 0.5);
  EXPECT_TRUE(test::near(at(frame(), 50, 50), Rgba8{128, 128, 128, 255}));
  // Opacity goes back to full first, or it would also halve the tinted result.
  material->set_param("opacity", 1.0);
  material->set_param("tint", Color(0, 1, 0.5));
  EXPECT_TRUE(test::near(at(frame(), 50, 50), Rgba8{0, 255, 128, 255}));
}

TEST_F(MaterialDrawTest, ClipRectCutsTheQuadInLocalUnits) {
  // Left half red, right half green: the cut must keep the texture where it was.
  Image halves = Image::create(200, 200);
  halves.fill(Color(1, 0, 0));
  for (int y = 0; y < 200; ++y)
    for (int x = 100; x < 200; ++x) halves.set_pixel(x, y, Color(0, 1, 0));
  auto* s = sprite(Texture::from_image(std::move(halves)), {100, 100});
  auto material = Material::make();
  // The cut runs from 60 to 140 in the sprite's own units, so 160 to 240 on the canvas and 120 to
  // 180 in pixels. The colours meet at local x = 100, pixel 150, which leaves 30 pixels of each.
  // Squeezing the whole texture into the cut would give the same split, so the bounds alone fix
  // the place and size of the cut.
  material->set_param("clip_position", Vec2{60, 0});
  material->set_param("clip_size", Vec2{80, 200});
  s->set_material(material);
  Image image = frame();
  EXPECT_EQ(test::bounds_of(image, test::kRed, 10), (PixelRect{120, 75, 30, 150}));
  EXPECT_EQ(test::bounds_of(image, test::kGreen, 10), (PixelRect{150, 75, 30, 150}));
}

TEST_F(MaterialDrawTest, ShineBrightensABandWithinTheItemsShape) {
  // Mid grey, with a transparent left quarter the band must not light up.
  Image grey = Image::create(200, 100);
  grey.fill(Color(0.5, 0.5, 0.5));
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 50; ++x) grey.set_pixel8(x, y, {0, 0, 0, 0});
  auto* s = sprite(Texture::from_image(std::move(grey)));
  auto material = Material::make();
  material->set_param("shine_width", 0.5);  // 100 units wide
  material->set_param("shine_color", Color(1, 1, 1, 0.5));
  s->set_material(material);

  material->set_param("shine_progress", 0.5);  // centred at x = 100
  Image image = frame();
  test::save_for_review(image, "shine");
  EXPECT_GT(at(image, 100, 50).r, 180);
  EXPECT_GT(at(image, 80, 50).r, at(image, 130, 50).r - 40);  // soft on both sides
  EXPECT_LT(at(image, 130, 50).r, at(image, 100, 50).r);
  // The band reaches 50 units to each side of x = 100, so x = 190 keeps its plain grey.
  EXPECT_TRUE(test::near(at(image, 190, 50), Rgba8{128, 128, 128, 255}));
  EXPECT_TRUE(test::near(at(image, 40, 50), test::kBlack, 2));

  material->set_param("shine_progress", 0.0);  // still left of the item
  image = frame();
  EXPECT_TRUE(test::near(at(image, 100, 50), Rgba8{128, 128, 128, 255}));
}

TEST_F(MaterialDrawTest, AddBlendAddsLightToWhatLiesBelow) {
  // Dark red below; a half-transparent green on top, drawn both ways.
  auto* below = add<RectItem>("Below", Vec2{400, 100}, Color(0.5, 0, 0));
  below->set_position({0, 0});
  add<RectItem>("Mixed", Vec2{100, 100}, Color(0, 1, 0, 0.5));
  auto* added = add<RectItem>("Added", Vec2{100, 100}, Color(0, 1, 0, 0.5));
  added->set_position({200, 0});
  auto additive = Material::make();
  additive->set_blend_mode(BlendMode::Add);
  added->set_material(additive);
  // A texture quad takes the same mode.
  auto* sprite_added = sprite(solid(100, 100, Color(0, 0, 1)), {300, 0});
  sprite_added->set_material(additive);

  Image image = frame();
  // Ordinary blending halves the red below, 128 to 64, while the two additive results keep it at
  // 128.
  EXPECT_TRUE(test::near(at(image, 50, 50), Rgba8{64, 128, 0, 255}));
  EXPECT_TRUE(test::near(at(image, 250, 50), Rgba8{128, 128, 0, 255}));
  EXPECT_TRUE(test::near(at(image, 350, 50), Rgba8{128, 0, 255, 255}));
}

TEST(MaterialParamTest, NamesAndTypesAreChecked) {
  test::LogLines log;
  Material m;
  EXPECT_TRUE(m.set_param("opacity", 0.25));
  EXPECT_TRUE(m.set_param("opacity", 1));  // an int literal is a real
  // The integer must be stored as a double, or std::get would throw here.
  EXPECT_DOUBLE_EQ(std::get<double>(*m.get_param("opacity")), 1.0);
  EXPECT_FALSE(m.has_clip());
  EXPECT_FALSE(m.get_param("clip_size").has_value());
  EXPECT_FALSE(m.set_param("opacty", 0.5));
  EXPECT_FALSE(m.set_param("tint", 0.5));
  EXPECT_FALSE(m.set_param("clip_size", Color(1, 1, 1)));
  // The rejected colour must leave the clip unset, not half applied.
  EXPECT_FALSE(m.has_clip());
  // One line for each rejected call: a misspelt name and two values of the wrong type.
  EXPECT_EQ(log.count("[Material]"), 3);
  EXPECT_EQ(log.count("unknown parameter 'opacty'"), 1);
}

}  // namespace
}  // namespace engine
