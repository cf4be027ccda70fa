/*
 * Checks that registered draw callbacks become cached textures, first through the library alone
 * and then through rendered frames. Counters held by the tests show when a picture is drawn again,
 * a warning is logged or a texture is uploaded. The on-screen test compares whole frames around a
 * release, so a picture still in use must come through unchanged.
 */
#include "engine/render/texture_library.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "render_fixture.h"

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
  // The new scale makes the next get draw again, at 10 × 1.5 = 15 by 20 × 1.5 = 30 pixels, while
  // the size in units stays 10.
  EXPECT_EQ(draws, 2);
  EXPECT_EQ(sharp->pixel_size().x, 15);
  EXPECT_EQ(sharp->pixel_size().y, 30);
  EXPECT_NEAR(sharp->size().x, 10.0, 1e-9);

  int warnings = 0;
  auto previous = log::set_sink([&](log::Level level, const std::string&) { warnings += level == log::Level::Warning; });
  EXPECT_EQ(library.get("assets/none.png"), nullptr);
  EXPECT_EQ(library.get("assets/none.png"), nullptr);
  EXPECT_FALSE(library.prepare({"assets/dot.png", "assets/none.png"}));
  // The sink captures a local counter by reference, so the earlier one must be back before this
  // test returns.
  log::set_sink(previous);
  EXPECT_EQ(warnings, 1);
}

class TextureLibraryOnScreen : public test::SdlCanvasTest {};

TEST_F(TextureLibraryOnScreen, PicturesNoOneShowsLetGoOfTheirUploads) {
  open(720, 1280);  // one pixel a unit: copied 1:1 from their uploads
  TextureLibrary library;
  for (const char* path : {"assets/kept.png", "assets/gone.png"}) {
    library.register_picture(path, Vec2{60, 40}, [](cairo_t* cr, Vec2 size) {
      cairo_set_source_rgb(cr, 0, 0.5, 1);
      cairo_rectangle(cr, 0, 0, size.x / 2, size.y);
      cairo_fill(cr);
    });
  }
  auto kept = library.get("assets/kept.png");
  auto gone = library.get("assets/gone.png");
  EXPECT_TRUE(kept->is_packed()) << "kept ahead of use, packed";
  add<Sprite>("Kept", kept);
  auto* gone_sprite = add<Sprite>("Gone", gone);
  gone_sprite->set_position({200, 200});
  const Image before = frame();
  ASSERT_EQ(renderer->last_frame().uploads, 2);
  tree.root()->remove_child(gone_sprite);
  // Both the sprite and this handle have to go before release_unheld, or the picture would still
  // count as held.
  gone.reset();
  // Taken before the release, as the reference that shows the release itself changes nothing on
  // screen.
  const Image without = frame();
  library.release_unheld();
  EXPECT_EQ(frame(), without);
  auto again = library.get("assets/gone.png");
  EXPECT_TRUE(again->is_packed());
  add<Sprite>("Gone", again)->set_position({200, 200});
  EXPECT_EQ(frame(), before);
  EXPECT_EQ(renderer->last_frame().uploads, 1) << "the one no one showed was let go of; the one shown was not";
}

}  // namespace
}  // namespace engine
