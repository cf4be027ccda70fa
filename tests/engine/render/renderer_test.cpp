#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "engine/render/picture.h"
#include "engine/render/rect_item.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/color_rect.h"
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

// Every byte differs from its neighbours, and some pixels are clear but coloured: straight
// alpha must come back as it went.
Image patterned(int w, int h) {
  Image image = Image::create(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      image.set_pixel8(x, y, Rgba8{static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 13),
                                   static_cast<uint8_t>((x + y) * 5), static_cast<uint8_t>((x * y * 3) % 256)});
    }
  }
  return image;
}

TEST_F(SdlRendererTest, AnUploadedPictureIsKeptOnceAndComesBackExactly) {
  open(720, 1280);  // one pixel per unit: a sprite is copied 1:1 from its upload
  const Image original = patterned(37, 23);
  auto texture = Texture::from_image(original);
  auto twin = Texture::from_image(original);  // not uploaded: keeps its own pixels
  auto* shown = add<Sprite>("Shown", texture);
  shown->set_centered(false);
  shown->set_position({100, 100});
  frame();
  EXPECT_FALSE(texture->has_own_pixels()) << "the renderer's upload is the one copy";
  EXPECT_TRUE(twin->has_own_pixels());

  // Derived copies and a scaled copy read the upload without taking the pixels back.
  EXPECT_EQ(texture->greyscale().image(), twin->greyscale().image());
  EXPECT_EQ(texture->silhouette().image(), twin->silhouette().image());
  shown->set_scale({2.0, 2.0});
  const Image scaled = frame();
  shown->set_texture(twin);
  EXPECT_EQ(frame(), scaled);
  EXPECT_TRUE(twin->has_own_pixels());
  shown->set_texture(texture);
  shown->set_scale({1.0, 1.0});
  EXPECT_FALSE(texture->has_own_pixels());

  // Asked for, the pixels come back byte for byte and stay while the content holds.
  EXPECT_EQ(texture->image(), original);
  EXPECT_TRUE(texture->has_own_pixels());
  frame();
  EXPECT_TRUE(texture->has_own_pixels());

  // New content is given away again after its upload, and the old never shows through.
  Image changed = patterned(37, 23);
  changed.set_pixel8(0, 0, Rgba8{1, 2, 3, 4});
  texture->set_image(changed);
  frame();
  EXPECT_FALSE(texture->has_own_pixels());
  EXPECT_EQ(texture->image(), changed);
}

TEST_F(SdlRendererTest, PixelsHeldByARendererComeHomeWhenItCloses) {
  open(720, 1280);
  const Image original = patterned(16, 9);
  auto texture = Texture::from_image(original);
  add<Sprite>("Shown", texture)->set_centered(false);
  frame();
  ASSERT_FALSE(texture->has_own_pixels());
  renderer.reset();
  EXPECT_TRUE(texture->has_own_pixels());
  EXPECT_EQ(texture->image(), original);
}

// Rows of runs and single pixels, each kind ending a row somewhere, over patterned rows.
Image runs_and_singles(int w, int h) {
  Image image = patterned(w, h);
  for (int y = 0; y < h; y += 2) {
    const int run = (y / 2) % 5;  // 0 to 4 equal pixels, at the row's start and end
    for (int x = 0; x < run && x < w; ++x) {
      image.set_pixel8(x, y, Rgba8{10, 20, 30, 40});
      image.set_pixel8(w - 1 - x, y, Rgba8{0, 0, 0, 0});
    }
  }
  for (int x = 0; x < w; ++x) image.set_pixel8(x, h - 1, Rgba8{200, 100, 50, 128});
  return image;
}

TEST_F(SdlRendererTest, APackedPictureDrawsAndComesBackExactly) {
  open(720, 1280);
  Image flat = Image::create(40, 30);
  flat.fill(Color(0.2, 0.6, 1.0, 0.5));
  const struct {
    const char* name;
    Image image;
  } cases[] = {
      {"no_runs", patterned(37, 23)},
      {"flat", flat},
      {"runs_at_row_ends", runs_and_singles(29, 17)},
      {"one_column", runs_and_singles(1, 9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto packed = Texture::from_image(c.image);
    auto plain = Texture::from_image(c.image);
    packed->keep_packed();
    ASSERT_TRUE(packed->is_packed());
    // Derived copies read the packed pixels.
    EXPECT_EQ(packed->greyscale().image(), plain->greyscale().image());

    auto* shown = add<Sprite>("Shown", plain);
    shown->set_centered(false);
    shown->set_position({100, 100});
    auto* scaled = add<Sprite>("Scaled", plain);  // through a scaled copy too
    scaled->set_centered(false);
    scaled->set_position({300, 100});
    scaled->set_scale({1.5, 1.5});
    const Image want = frame();
    shown->set_texture(packed);
    scaled->set_texture(packed);
    EXPECT_EQ(frame(), want);
    EXPECT_TRUE(packed->is_packed()) << "the packed copy stays beside the upload";

    // Let go of, it comes home packed and draws the same again.
    packed->release_uploads();
    EXPECT_TRUE(packed->has_own_pixels());
    EXPECT_TRUE(packed->is_packed());
    EXPECT_EQ(frame(), want);
    packed->release_uploads();

    // Asked for, the pixels are unpacked byte for byte and stay so.
    EXPECT_EQ(packed->image(), c.image);
    EXPECT_FALSE(packed->is_packed());
    frame();
    packed->release_uploads();
    EXPECT_FALSE(packed->is_packed());
    EXPECT_EQ(packed->image(), c.image);
    tree.root()->remove_child(shown);
    tree.root()->remove_child(scaled);
  }
}

TEST_F(SdlRendererTest, AQuadThatDrawsNothingIsNotUploaded) {
  open(720, 1280);
  auto place = [&](const char* name, Node* parent, Vec2 at) {
    auto texture = solid(50, 40, Color(1, 0, 0));
    auto* s = parent->make_child<Sprite>(name, texture);
    s->set_centered(false);
    s->set_position(at);
    return texture;
  };
  auto left = place("Left", tree.root(), {-60, 100});
  auto below = place("Below", tree.root(), {100, 1290});
  auto edge = place("Edge", tree.root(), {-45, 1250});  // its last five columns show
  auto* clipper = tree.root()->make_child<ColorRect>("Clipper");
  clipper->set_position({300, 300});
  clipper->set_size({100, 100});
  clipper->set_color(Color(0, 0, 0, 0));
  clipper->set_clip_children(true);
  auto clipped = place("Clipped", clipper, {150, 0});
  const Image drawn = frame();
  EXPECT_TRUE(left->has_own_pixels());
  EXPECT_TRUE(below->has_own_pixels());
  EXPECT_TRUE(clipped->has_own_pixels());
  EXPECT_FALSE(edge->has_own_pixels());
  EXPECT_EQ(test::bounds_of(drawn, test::kRed), (PixelRect{0, 1250, 5, 30}));
}

TEST_F(SdlRendererTest, ScaledCopiesAreKeptWithinTheirBudget) {
  open(720, 1280);
  Image big = Image::create(1024, 1024);
  big.fill(Color(0, 0.5, 1));
  auto texture = Texture::from_image(big);
  auto* s = add<Sprite>("Breathing", texture);
  s->set_centered(false);
  // Each copy is about 4 MB: the budget holds four of the six.
  const int sides[] = {960, 970, 980, 990, 995, 1010};
  auto show = [&](int side) {
    s->set_scale({side / 1024.0, side / 1024.0});
    frame();
    return renderer->last_frame().uploads;
  };
  for (int side : sides) show(side);
  EXPECT_EQ(show(sides[4]), 0) << "a recent size is still kept";
  EXPECT_EQ(show(sides[0]), 1) << "the oldest went for the budget";
}

TEST(SdlDriverProbeTest, AChildProcessAnswersBeforeSdlStarts) {
  ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
  test::LogLines log;
  Renderer::probe_sdl_driver(false);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("probe test", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  auto renderer = Renderer::create_sdl(window, false);
  EXPECT_NE(renderer, nullptr);
  renderer.reset();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  EXPECT_EQ(log.count("probe found nothing"), 0);
  EXPECT_EQ(log.count("renderer 'software'"), 1);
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

// Colours and alphas that change from texel to texel, so a texel sampled off shows.
Image busy_pattern(int w, int h, bool opaque) {
  Image image = Image::create(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int n = (x * 37 + y * 91) ^ (x * y);
      const uint8_t a = opaque ? 255 : static_cast<uint8_t>((x + y) % 5 == 0 ? 0 : 100 + n % 156);
      image.set_pixel8(x, y, Rgba8{static_cast<uint8_t>(n * 7), static_cast<uint8_t>(n * 13 + y), static_cast<uint8_t>(x * 5), a});
    }
  }
  return image;
}

// Opaque pictures are copied without blending where their colour is fully opaque: the
// pixels must be those of a blended copy. The same scene is drawn with a ground that has one
// see-through texel kept off the screen, which the renderer must blend as before.
TEST_F(SdlRendererTest, OpaquePicturesLookTheSameCopiedAsBlended) {
  auto scene = [this](bool all_opaque) {
    for (const auto& child : tree.root()->children()) child->queue_free();
    tree.step(0.0);
    renderer->set_clear_color(Color(0.2, 0.3, 0.4));
    Image ground = busy_pattern(540, 970, true);
    // Below the screen in the 1:1 copy, right of it in the scaled one.
    if (!all_opaque) ground.set_pixel8(539, 969, Rgba8{1, 2, 3, 254});
    // At 0.75 pixels a unit, a picture made at 0.75 is copied 1:1; one made at 1 is scaled.
    for (double scale : {0.75, 1.0}) {
      auto* s = add<Sprite>("Ground", Texture::from_image(ground, scale));
      s->set_centered(false);
      s->set_position({scale == 1.0 ? 200.0 : 0.0, 0});
      s->set_modulate(Color(1.0, 0.9, 0.95));  // a tint is a colour, not a blend
    }
    // Faded, it is blended whatever its pixels.
    auto* faded = add<Sprite>("Faded", Texture::from_image(ground, 0.75));
    faded->set_centered(false);
    faded->set_position({-300, 100});
    faded->set_opacity(0.5);
    auto* glass = add<Sprite>("Glass", Texture::from_image(busy_pattern(120, 90, false), 0.75));
    glass->set_position({150, 400});
    return frame();
  };
  const Image blended = scene(false);
  const Image copied = scene(true);
  ASSERT_EQ(blended.size(), copied.size());
  int differ = 0;
  for (int y = 0; y < blended.height(); ++y) {
    for (int x = 0; x < blended.width(); ++x) differ += blended.get_pixel8(x, y) != copied.get_pixel8(x, y);
  }
  EXPECT_EQ(differ, 0);
}

// A turned quad goes to the window as a picture turned ahead and copied (several times
// cheaper than the renderer's triangles); an off-screen picture still takes the triangles.
// Both must look alike: the same texels, in the same colour, at the same place.
TEST_F(SdlRendererTest, ATurnedPictureLooksAsTheRenderersOwnTriangles) {
  const Color ground(0.1, 0.2, 0.3);
  renderer->set_clear_color(ground);
  // Smooth colours: a texel boundary falling a pixel over changes a pixel only a little.
  Image picture = Image::create(160, 120);
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 160; ++x) {
      picture.set_pixel8(x, y, Rgba8{static_cast<uint8_t>(x * 255 / 159), static_cast<uint8_t>(y * 2),
                                     static_cast<uint8_t>(255 - x), static_cast<uint8_t>(80 + x)});
    }
  }
  auto* s = add<Sprite>("Turned", Texture::from_image(std::move(picture), 0.75));
  s->set_position({360, 480});
  s->set_rotation(0.35);
  s->set_scale({1.3, 0.9});
  s->set_modulate(Color(1.0, 0.8, 0.9, 0.85));
  auto* fill = add<RectItem>("Fill", Vec2{80, 40}, Color(0, 1, 0, 0.6));
  fill->set_position({100, 200});
  fill->set_rotation(-0.5);
  const Image screen = frame();
  std::optional<Image> shot = renderer->render_to_image(tree, {0, 0, 720, 1280}, 0.75, ground);
  ASSERT_TRUE(shot.has_value());
  ASSERT_EQ(shot->size(), screen.size());
  test::save_for_review(screen, "turned_on_screen");
  test::save_for_review(*shot, "turned_off_screen");
  // Only where an edge or a texel boundary falls a little differently, and never far off.
  int covered = 0, off = 0;
  const Rgba8 bg = screen.get_pixel8(0, 0);
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) {
      const Rgba8 a = screen.get_pixel8(x, y), b = shot->get_pixel8(x, y);
      if (a == bg && b == bg) continue;
      ++covered;
      off += !test::near(a, b, 6);
    }
  }
  EXPECT_GT(covered, 10000);
  EXPECT_LT(off, covered / 12) << off << " of " << covered;
}

}  // namespace
}  // namespace engine
