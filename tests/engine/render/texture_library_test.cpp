#include "engine/render/texture_library.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine {
namespace {

TEST(TextureLibrary, DrawsOncePerScaleAndWarnsOncePerUnknownPath) {
  TextureLibrary library;
  int draws = 0;
  library.register_picture("assets/dot.png", Vec2{10, 20}, [&](cairo_t* cr, Vec2 size) {
    ++draws;
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, size.x, size.y);
    cairo_fill(cr);
  });
  auto a = library.get("assets/dot.png");
  auto b = library.get("assets/dot.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(a->pixel_size().x, 10);
  EXPECT_EQ(a->image().get_pixel(5, 5), Color(1, 0, 0, 1));

  library.set_scale(1.5);
  auto sharp = library.get("assets/dot.png");
  EXPECT_EQ(draws, 2);
  EXPECT_EQ(sharp->pixel_size().x, 15);
  EXPECT_EQ(sharp->pixel_size().y, 30);
  EXPECT_NEAR(sharp->size().x, 10.0, 1e-9);

  int warnings = 0;
  auto previous = log::set_sink([&](log::Level level, const std::string&) { warnings += level == log::Level::Warning; });
  EXPECT_EQ(library.get("assets/none.png"), nullptr);
  EXPECT_EQ(library.get("assets/none.png"), nullptr);
  EXPECT_FALSE(library.prepare({"assets/dot.png", "assets/none.png"}));
  log::set_sink(previous);
  EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace engine
