// The menu logo's ribbon caption, "پازل بلوکی", at the scales of a 720x1280 and a
// 1080x1920 window; each logo is saved for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/texture_library.h"
#include "src/art/menu_art.h"
#include "support/picture_window.h"

namespace wobbin {
namespace {

using engine::Image;
using engine::Rgba8;

// Areas of the small white shapes (the dots) in a box of the picture, white meaning
// nearer the letters' white than the rim's dark pink: what the eye tells apart.
std::vector<int> dot_areas(const Image& image, int x0, int y0, int w, int h, int largest) {
  std::vector<int> label(static_cast<size_t>(w * h), 0);
  auto white = [&](int x, int y) {
    const Rgba8 p = image.get_pixel8(x0 + x, y0 + y);
    return std::min({p.r, p.g, p.b}) >= 170;
  };
  std::vector<int> areas;
  int next = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (label[y * w + x] || !white(x, y)) continue;
      label[y * w + x] = ++next;
      std::vector<int> stack{y * w + x};
      int area = 0;
      while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        ++area;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = i % w + dx, ny = i / w + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || label[ny * w + nx] || !white(nx, ny)) continue;
            label[ny * w + nx] = next;
            stack.push_back(ny * w + nx);
          }
        }
      }
      if (area <= largest) areas.push_back(area);
    }
  }
  return areas;
}

TEST(MenuArt, TheRibbonKeepsTheThreeDotsOfPeApart) {
  struct Case {
    double scale;
    const char* file;
  } cases[] = {{1.0, "logo_720.png"}, {1.5, "logo_1080.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto& library = engine::TextureLibrary::shared();
    library.set_scale(c.scale);
    register_menu_art();
    auto texture = library.get(menu_art::LOGO);
    ASSERT_NE(texture, nullptr);
    const Image& logo = texture->image();
    test::save_picture(logo, "menu", c.file);
    // Inside the ribbon (330 by 66 at (155, 226) of the 640 by 300 logo), clear of its
    // round ends and its edges.
    const int x0 = static_cast<int>(185 * c.scale), y0 = static_cast<int>(230 * c.scale);
    const int w = static_cast<int>(270 * c.scale), h = static_cast<int>(60 * c.scale);
    ASSERT_LE(x0 + w, logo.width());
    ASSERT_LE(y0 + h, logo.height());
    // Three dots under پ, one over ز, one under ب; a letter's body is far larger.
    const double px = 40 * c.scale;
    const std::vector<int> dots = dot_areas(logo, x0, y0, w, h, static_cast<int>(px * px * 0.05));
    EXPECT_EQ(dots.size(), 5u);
    for (int a : dots) EXPECT_GE(a, 2) << "a dot too small to see";
  }
  engine::TextureLibrary::shared().set_scale(1.0);
}

}  // namespace
}  // namespace wobbin
