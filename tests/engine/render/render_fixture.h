/*
 * Draws a scene tree into a hidden SDL window and hands the result back as an Image, so tests can
 * check real pixels. SdlCanvasTest opens window and renderer before each test; add puts nodes
 * under the root, and frame draws the tree and reads it back. The free helpers work on that Image
 * alone, with bounds_of building on near and bounds_where. LogLines stands apart and replaces the
 * log sink while it lives.
 */
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"

namespace engine::test {

// Console lines printed while it lives.
class LogLines {
 public:
  LogLines() {
    // The sink captures this, so nested instances must end in reverse order; otherwise a sink
    // pointing at a dead object would be put back.
    previous_ = log::set_sink([this](log::Level, const std::string& line) { lines.push_back(line); });
  }
  ~LogLines() { log::set_sink(std::move(previous_)); }
  // Counts lines, not occurrences: a line holding the text twice adds one.
  int count(const std::string& part) const {
    int n = 0;
    for (const std::string& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  std::vector<std::string> lines;

 private:
  log::Sink previous_;
};

// Bounding box of the pixels that `match` accepts; empty when none does.
template <class Match>
PixelRect bounds_where(const Image& image, Match match) {
  // Starts inside out, so the first match sets all four edges and x1 stays -1 when nothing
  // matches.
  int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!match(image.get_pixel8(x, y))) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {};
  // Both edges are inclusive, hence the + 1: columns 100 to 199 are 100 wide.
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The tolerance holds per channel, alpha included: against red 255, 252 passes by default and 251
// does not.
inline bool near(Rgba8 p, Rgba8 want, int tolerance = 3) {
  auto d = [](int a, int b) { return a > b ? a - b : b - a; };
  return d(p.r, want.r) <= tolerance && d(p.g, want.g) <= tolerance && d(p.b, want.b) <= tolerance &&
         d(p.a, want.a) <= tolerance;
}

inline PixelRect bounds_of(const Image& image, Rgba8 colour, int tolerance = 3) {
  return bounds_where(image, [&](Rgba8 p) { return near(p, colour, tolerance); });
}

// Saves a picture under the test output folder for a look by eye; failures only warn.
inline void save_for_review(const Image& image, const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(WOBBIN_TEST_OUTPUT_DIR) / "render";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  image.save_png((dir / (name + ".png")).string());
}

inline std::string output_path(const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(WOBBIN_TEST_OUTPUT_DIR) / "render";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return (dir / name).string();
}

// A hidden window with SDL's software renderer (the test main picks the dummy video driver)
// and a tree on the manual clock. 540×960 is 0.75 pixels per logical unit.
class SdlCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override { open(540, 960); }
  void TearDown() override { close(); }

  void open(int width, int height) {
    // Lets a test call open again for another size; the tree and its nodes are kept.
    close();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Set before the window is made, so close still balances the init if a later assertion leaves
    // early.
    video_ = true;
    window_ = SDL_CreateWindow("render test", 0, 0, width, height, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    renderer = Renderer::create_sdl(window_, false);
    ASSERT_NE(renderer, nullptr);
  }

  void close() {
    // The renderer draws into the window, so it goes first, then the window, then the video
    // subsystem. The resets make a second close harmless.
    renderer.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_ = false;
  }

  Image frame() {
    renderer->draw_tree(tree);
    std::optional<Image> image = renderer->read_back();
    // A failed read-back is recorded, and the test carries on with an empty image.
    EXPECT_TRUE(image.has_value());
    return image ? std::move(*image) : Image{};
  }

  template <class T, class... A>
  T* add(A&&... args) {
    return tree.root()->make_child<T>(std::forward<A>(args)...);
  }

  SDL_Window* window() const { return window_; }

  SceneTree tree;
  std::unique_ptr<Renderer> renderer;

 private:
  SDL_Window* window_ = nullptr;
  bool video_ = false;
};

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};
constexpr Rgba8 kBlack{0, 0, 0, 255};
constexpr Rgba8 kWhite{255, 255, 255, 255};

}  // namespace engine::test
