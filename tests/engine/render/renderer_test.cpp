#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "engine/render/picture.h"
#include "engine/render/rect_item.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "render_fixture.h"

namespace engine {
namespace {

std::shared_ptr<Texture> solid(int w, int h, const Color& c) {
  Image image = Image::create(w, h);
  image.fill(c);
  return Texture::from_image(std::move(image));
}

class HeadlessRendererTest : public ::testing::Test {
 protected:
  Sprite* sprite(Node* parent, std::shared_ptr<Texture> texture, double x = 0) {
    auto* s = parent->make_child<Sprite>("Sprite", std::move(texture));
    s->set_position({x, 100});
    return s;
  }
  SceneTree tree;
  std::unique_ptr<Renderer> renderer = Renderer::create_headless(540, 960);
};

TEST_F(HeadlessRendererTest, ConsecutiveQuadsOfOneTextureShareADrawCall) {
  auto a = solid(10, 10, Color(1, 0, 0));
  auto b = solid(10, 10, Color(0, 1, 0));
  struct Case {
    const char* name;
    const char* textures;  // one letter per sprite in tree order; '-' is a plain fill
    int batches;
  } cases[] = {
      {"one_texture", "aaaaaaaaaa", 1},
      {"alternating", "ababababab", 10},
      {"runs", "aaaabbbbaa", 3},
      {"fill_between", "aa-aa", 3},
  };
  for (const Case& c : cases) {
    auto holder = std::make_unique<Node>("Holder");
    int n = 0;
    for (const char* t = c.textures; *t; ++t, ++n) {
      if (*t == '-') {
        holder->make_child<RectItem>("Fill", Vec2{5, 5});
      } else {
        sprite(holder.get(), *t == 'a' ? a : b, n * 20);
      }
    }
    Node* added = tree.root()->add_child(std::move(holder));
    renderer->draw_tree(tree);
    EXPECT_EQ(renderer->last_frame().batches, c.batches) << c.name;
    EXPECT_EQ(renderer->last_frame().quads, n) << c.name;
    EXPECT_EQ(renderer->last_frame().items, n) << c.name;
    tree.root()->remove_child(added);
  }
}

TEST_F(HeadlessRendererTest, ZSortingCanJoinBatchesThatTreeOrderSplits) {
  auto a = solid(10, 10, Color(1, 0, 0));
  auto b = solid(10, 10, Color(0, 1, 0));
  sprite(tree.root(), a);
  sprite(tree.root(), b)->set_z_index(1);
  sprite(tree.root(), a);
  renderer->draw_tree(tree);
  EXPECT_EQ(renderer->last_frame().batches, 2);
}

TEST_F(HeadlessRendererTest, ChangedContentIsUploadedOnceBeforeItsNextUse) {
  Picture picture({100, 40}, renderer->pixel_scale());
  auto label = Texture::from_picture(picture);
  sprite(tree.root(), label);
  sprite(tree.root(), label);
  tree.set_draw_callback([&] { renderer->draw_tree(tree); });

  tree.step(0.016);
  EXPECT_EQ(renderer->last_frame().uploads, 1);
  tree.step(0.016);
  EXPECT_EQ(renderer->last_frame().uploads, 0);
  label->set_picture(picture);
  tree.step(0.016);
  EXPECT_EQ(renderer->last_frame().uploads, 1);
}

class SdlRendererTest : public test::SdlCanvasTest {};

TEST_F(SdlRendererTest, TexturesMayDieBeforeOrAfterTheRenderer) {
  auto early = solid(8, 8, Color(1, 0, 0));
  auto late = solid(8, 8, Color(0, 1, 0));
  auto* s = add<Sprite>("Early", early);
  add<Sprite>("Late", late);
  frame();
  tree.root()->remove_child(s);
  early.reset();  // its upload goes back to the renderer, freed at the next frame
  frame();
  EXPECT_EQ(renderer->last_frame().uploads, 0);
  tree.root()->remove_child(tree.root()->child(0));
  renderer.reset();
  late.reset();  // the renderer is gone: nothing to give back
  SUCCEED();
}

TEST_F(SdlRendererTest, SubtreeRendersOffScreenWithStraightAlpha) {
  auto* card = add<RectItem>("Card", Vec2{200, 100}, Color(1, 0, 0, 0.5));
  card->set_position({1000, 1000});  // off the screen: only the off-screen picture shows it
  auto* mark = card->make_child<RectItem>("Mark", Vec2{20, 20}, Color(0, 0, 1));
  mark->set_position({10, 10});

  std::optional<Image> image = renderer->render_node_to_image(*card, {1000, 1000, 200, 100}, 2.0);
  ASSERT_TRUE(image.has_value());
  test::save_for_review(*image, "off_screen_card");
  EXPECT_EQ(image->size(), (Vec2i{400, 200}));
  EXPECT_TRUE(test::near(image->get_pixel8(300, 150), Rgba8{255, 0, 0, 128}, 2));
  EXPECT_EQ(test::bounds_of(*image, test::kBlue), (PixelRect{20, 20, 40, 40}));

  // The screen's frame is untouched by it.
  Image screen = frame();
  EXPECT_TRUE(test::bounds_of(screen, Rgba8{128, 0, 0, 255}).empty());
}

TEST_F(SdlRendererTest, ScreenshotOfARectMatchesTheScreen) {
  renderer->set_clear_color(Color(1, 1, 1));
  auto* box = add<RectItem>("Box", Vec2{100, 100}, Color(0, 1, 0));
  box->set_position({300, 500});
  std::optional<Image> shot = renderer->render_to_image(tree, {200, 400, 400, 400}, 1.0, Color(1, 1, 1));
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->size(), (Vec2i{400, 400}));
  EXPECT_EQ(test::bounds_of(*shot, test::kGreen), (PixelRect{100, 100, 100, 100}));
  EXPECT_FALSE(renderer->render_to_image(tree, {0, 0, 0, 10}, 1.0).has_value());
}

}  // namespace
}  // namespace engine
