// A frame redrawn in part must show the very pixels of the same frame redrawn whole, on the
// software renderer, whatever moves: copies 1:1 and scaled, turned, flipped, clipped, added,
// faded, and the ground under all of them changing colour now and then.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/render/material.h"
#include "engine/render/rect_item.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "support/picture_window.h"

namespace engine {
namespace {

// Colours and alphas that change from pixel to pixel, so a copy sampled one texel off shows.
Image pattern(int w, int h, int seed) {
  Image image = Image::create(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int n = (x * 37 + y * 91 + seed * 53) ^ (x * y + seed);
      const uint8_t a = (x + y + seed) % 7 == 0 ? 0 : static_cast<uint8_t>(120 + n % 136);
      image.set_pixel8(x, y, Rgba8{static_cast<uint8_t>(n * 7), static_cast<uint8_t>(n * 13 + y),
                                   static_cast<uint8_t>(x * 5 + seed), a});
    }
  }
  return image;
}

Image opaque_pattern(int w, int h) {
  Image image = pattern(w, h, 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Rgba8 p = image.get_pixel8(x, y);
      p.a = 255;
      image.set_pixel8(x, y, p);
    }
  }
  return image;
}

// The same scene in its own tree and window, moved the same way frame after frame.
struct Scene {
  SceneTree tree;
  wobbin::test::PictureWindow window{tree};
  Sprite* ground = nullptr;
  Sprite* mover = nullptr;
  Sprite* breather = nullptr;
  Sprite* spinner = nullptr;
  Sprite* flipped = nullptr;
  Sprite* adder = nullptr;
  Sprite* fader = nullptr;
  Sprite* framed = nullptr;
  Sprite* framed_scaled = nullptr;

  Scene(const char* title, bool partial) {
    window.open(title, 540, 960);
    window.renderer()->set_partial_redraws(partial);
    window.renderer()->set_clear_color(Color(0.2, 0.1, 0.3, 1.0));
    Node* root = tree.root();
    auto sprite = [](Node* parent, Image image, double scale, Vec2 at) {
      auto* s = parent->make_child<Sprite>("Sprite", Texture::from_image(std::move(image), scale));
      s->set_position(at);
      return s;
    };
    // At 0.75 pixels a unit, a picture made at 0.75 is copied 1:1.
    ground = sprite(root, opaque_pattern(540, 900), 0.75, {0, 0});
    ground->set_centered(false);
    sprite(root, pattern(150, 100, 1), 0.6, {360, 300});  // scaled, still
    // Still and drawn whole (flipped), under the mover's way.
    sprite(root, pattern(100, 70, 12), 0.75, {260, 265})->set_flip_h(true);
    mover = sprite(root, pattern(60, 40, 2), 0.75, {100, 200});
    breather = sprite(root, pattern(120, 90, 4), 0.75, {400, 330});
    spinner = sprite(root, pattern(80, 80, 5), 0.75, {200, 700});
    flipped = sprite(root, pattern(70, 50, 6), 0.75, {450, 420});
    flipped->set_flip_h(true);
    adder = sprite(root, pattern(50, 50, 7), 0.75, {600, 900});
    auto add = Material::make();
    add->set_blend_mode(BlendMode::Add);
    adder->set_material(add);
    fader = sprite(root, pattern(90, 60, 8), 0.75, {150, 1000});
    auto* frame = root->make_child<RectItem>("Frame", Vec2{300, 200}, Color(0.9, 0.8, 0.2, 0.5));
    frame->set_position({300, 1000});
    frame->set_clip_children(true);
    framed = sprite(frame, pattern(64, 64, 9), 0.75, {0, 100});
    framed_scaled = sprite(frame, pattern(100, 100, 10), 0.75, {280, 60});
  }

  void move(int f) {
    const double t = f;
    if (f % 9 == 0) ground->set_modulate(Color(1.0, 1.0 - 0.01 * (f % 5), 0.95, 1.0));
    mover->set_position({100 + 7.3 * t, 200 + 3.1 * t});
    breather->set_scale(Vec2{1.0 + 0.07 * std::sin(0.4 * t), 1.0 + 0.05 * std::cos(0.3 * t)});
    spinner->set_rotation(0.05 * t);
    flipped->set_position({450 + 2.0 * t, 420});
    adder->set_position({600 - 5.0 * t, 900 - 2.0 * t});
    fader->set_modulate(Color(1, 1, 1, 0.5 + 0.5 * std::cos(0.2 * t)));
    framed->set_position({-20 + 9.0 * t, 100});
    framed_scaled->set_scale(Vec2{1.0 + 0.02 * t, 1.0 + 0.02 * t});
    tree.step(1.0 / 30.0);
  }
};

TEST(PartialRedrawTest, APartlyRedrawnFrameEqualsTheWholeRedraw) {
  Scene partial("partial", true);
  Scene whole("whole", false);
  const int64_t area = 540 * 960;
  int partial_frames = 0;
  for (int f = 0; f < 45; ++f) {
    partial.move(f);
    whole.move(f);
    Image a = partial.window.frame();
    Image b = whole.window.frame();
    const FrameStats& stats = partial.window.renderer()->last_frame();
    if (stats.redrawn_pixels < area) {
      ++partial_frames;
      EXPECT_EQ(stats.redrawn_pixels, stats.changed_pixels);
    }
    EXPECT_EQ(whole.window.renderer()->last_frame().redrawn_pixels, area);
    ASSERT_EQ(a.size(), b.size());
    if (std::memcmp(a.data(), b.data(), static_cast<size_t>(a.stride()) * a.height()) != 0) {
      int first = -1;
      for (int i = 0; i < a.width() * a.height() && first < 0; ++i) {
        if (std::memcmp(a.data() + 4 * i, b.data() + 4 * i, 4) != 0) first = i;
      }
      wobbin::test::save_picture(a, "render", "partial_redraw_partial.png");
      wobbin::test::save_picture(b, "render", "partial_redraw_whole.png");
      FAIL() << "frame " << f << " differs first at pixel (" << first % a.width() << ", " << first / a.width() << ")";
    }
  }
  // The ground changes colour every ninth frame; most other frames change a little only.
  EXPECT_GE(partial_frames, 30);
}

// A scaled copy goes through a texture scaled ahead: it must look as SDL's own scaled copy,
// on the screen and across its edge.
TEST(PartialRedrawTest, AResampledCopyLooksAsTheRenderersOwnScaling) {
  const Image picture = pattern(120, 80, 11);
  const Color tint(1.0, 0.8, 0.6, 0.6);
  const SDL_Rect places[] = {{100, 200, 96, 64}, {680, 1250, 96, 64}};

  SceneTree tree;
  wobbin::test::PictureWindow window(tree);
  window.open("resampled", 720, 1280);  // one pixel a unit
  window.renderer()->set_clear_color(Color(0.2, 0.3, 0.4, 1.0));
  auto texture = Texture::from_image(picture, 1.0);
  for (const SDL_Rect& at : places) {
    auto* s = tree.root()->make_child<Sprite>("Scaled", texture);
    s->set_centered(false);
    s->set_position({static_cast<double>(at.x), static_cast<double>(at.y)});
    s->set_scale({0.8, 0.8});
    s->set_modulate(tint);
  }
  Image ours = window.frame();

  SDL_Window* raw_window = SDL_CreateWindow("raw", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN);
  ASSERT_NE(raw_window, nullptr) << SDL_GetError();
  SDL_Renderer* raw = SDL_CreateRenderer(raw_window, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(raw, nullptr) << SDL_GetError();
  SDL_Texture* t = SDL_CreateTexture(raw, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 120, 80);
  std::vector<uint32_t> words;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 120; ++x) {
      Rgba8 p = picture.get_pixel8(x, y);
      words.push_back((uint32_t{p.a} << 24) | (uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | p.b);
    }
  }
  SDL_UpdateTexture(t, nullptr, words.data(), 120 * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  SDL_SetTextureColorMod(t, 255, 204, 153);
  SDL_SetTextureAlphaMod(t, 153);
  SDL_SetRenderDrawColor(raw, 51, 77, 102, 255);
  SDL_RenderClear(raw);
  for (const SDL_Rect& at : places) SDL_RenderCopy(raw, t, nullptr, &at);
  Image theirs = Image::create(720, 1280);
  ASSERT_EQ(SDL_RenderReadPixels(raw, nullptr, SDL_PIXELFORMAT_RGBA32, theirs.data(), theirs.stride()), 0);
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(raw);
  SDL_DestroyWindow(raw_window);

  int differing = 0, drawn = 0;
  const Rgba8 clear = theirs.get_pixel8(5, 5);
  for (int y = 0; y < 1280; ++y) {
    for (int x = 0; x < 720; ++x) {
      differing += !(ours.get_pixel8(x, y) == theirs.get_pixel8(x, y));
      drawn += !(ours.get_pixel8(x, y) == clear);
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(drawn, 96 * 64);  // both copies are there at all
}

}  // namespace
}  // namespace engine
