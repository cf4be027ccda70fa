// Cup pictures cut to their visible part: margins go, each picture is cut once, a run-time
// texture is known by its id (never its address) and a library picture by its path and
// the scale it was drawn at.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"
#include "engine/ui/texture_rect.h"
#include "src/achievements/cup_visual.h"

namespace wobbin {
namespace {

using engine::Image;
using engine::PixelRect;
using engine::Rgba8;
using engine::Texture;

// A w by h picture, clear but for an opaque block over `solid`.
std::shared_ptr<Texture> picture(int w, int h, PixelRect solid, double scale = 1.0) {
  Image image = Image::create(w, h);
  // An empty `solid` runs neither loop, so {0, 0, 0, 0} leaves the picture wholly transparent,
  // which the table below uses as a case of its own.
  for (int y = solid.y; y < solid.y + solid.h; ++y) {
    for (int x = solid.x; x < solid.x + solid.w; ++x) image.set_pixel8(x, y, Rgba8{200, 120, 40, 255});
  }
  return Texture::from_image(std::move(image), scale);
}

// Each case is a 40 by 48 picture. Where nothing can be cut, either because the block fills the
// picture or because no pixel is visible, the same texture must come back, so the pointers are
// compared. Otherwise a new texture of exactly the block's size is expected.
TEST(CupVisual, CutsThePictureToItsVisiblePart) {
  struct Case {
    const char* what;
    PixelRect solid;
    bool itself;  // given back unchanged
  } cases[] = {
      {"margins on all sides", {10, 6, 20, 30}, false},
      {"margin on the left only", {5, 0, 35, 48}, false},
      {"a single pixel in a corner", {39, 47, 1, 1}, false},
      {"no margin", {0, 0, 40, 48}, true},
      {"wholly transparent", {0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto tex = picture(40, 48, c.solid);
    auto shown = CupVisual::trimmed(tex);
    ASSERT_NE(shown, nullptr);
    if (c.itself) {
      EXPECT_EQ(shown, tex);
      continue;
    }
    EXPECT_NE(shown, tex);
    EXPECT_EQ(shown->pixel_size(), (engine::Vec2i{c.solid.w, c.solid.h}));
    const Image& cut = shown->image();
    EXPECT_EQ(cut.get_pixel8(0, 0).a, 255);
    // Checking two opposite corners shows that the cut has the right position as well as the right
    // size. For the block {10, 6, 20, 30}, cut pixel (0, 0) is source pixel (10, 6) and cut pixel
    // (19, 29) is source pixel (29, 35). A cut shifted along either axis would bring a clear pixel
    // into one of the corners.
    EXPECT_EQ(cut.get_pixel8(c.solid.w - 1, c.solid.h - 1), (Rgba8{200, 120, 40, 255}));
  }
  EXPECT_EQ(CupVisual::trimmed(nullptr), nullptr);
}

TEST(CupVisual, KeepsTheCutOfAPartlyClearPixelAndItsScale) {
  Image image = Image::create(30, 30);
  image.set_pixel8(4, 7, Rgba8{255, 255, 255, 1});  // barely visible still counts
  image.set_pixel8(20, 12, Rgba8{0, 0, 0, 255});
  auto tex = Texture::from_image(std::move(image), 2.0);
  auto shown = CupVisual::trimmed(tex);
  // The cut spans both pixels inclusively: 20 - 4 + 1 = 17 wide and 12 - 7 + 1 = 6 high. If the
  // pixel of alpha 1 were ignored, the cut would be 1 by 1.
  EXPECT_EQ(shown->pixel_size(), (engine::Vec2i{17, 6}));
  EXPECT_DOUBLE_EQ(shown->scale(), 2.0);
  // The logical size is the pixel size over the scale, 17 / 2.0 = 8.5, so a cut that lost the
  // scale would show up twice as large.
  EXPECT_DOUBLE_EQ(shown->size().x, 8.5);
}

TEST(CupVisual, CutsTheSamePictureOnce) {
  auto tex = picture(64, 64, {8, 8, 40, 50});
  // The counter is static and other tests add to it, so only its growth from here is compared,
  // never its absolute value.
  const uint64_t before = CupVisual::cuts_made();
  auto first = CupVisual::trimmed(tex);
  auto second = CupVisual::trimmed(tex);
  EXPECT_EQ(first, second);
  EXPECT_EQ(CupVisual::cuts_made(), before + 1);
}

TEST(CupVisual, AFreedTextureWhoseAddressIsTakenAgainDoesNotGetTheOldCut) {
  const Texture* old_address = nullptr;
  {
    auto old_tex = picture(64, 64, {10, 10, 10, 10});
    // Kept only to be compared with later addresses; it dangles once the block ends and must not
    // be dereferenced.
    old_address = old_tex.get();
    EXPECT_EQ(CupVisual::trimmed(old_tex)->pixel_size(), (engine::Vec2i{10, 10}));
  }
  // The allocator most often hands the freed block to the next texture of the same size.
  std::shared_ptr<Texture> new_tex;
  // Tries up to eight pictures to land on the freed address. The check below holds whether or not
  // one does, so the allocator's choice cannot make the test fail. The block differs in size from
  // the old one, so an old cut handed out by address would measure 10 by 10 instead of 50 by 40.
  for (int i = 0; i < 8 && (!new_tex || new_tex.get() != old_address); ++i) new_tex = picture(64, 64, {4, 4, 50, 40});
  auto shown = CupVisual::trimmed(new_tex);
  EXPECT_EQ(shown->pixel_size(), (engine::Vec2i{50, 40}));
}

TEST(CupVisual, ATextureWithNewContentIsCutAgain) {
  auto tex = picture(64, 64, {10, 10, 10, 10});
  EXPECT_EQ(CupVisual::trimmed(tex)->pixel_size(), (engine::Vec2i{10, 10}));
  Image redrawn = Image::create(64, 64);
  redrawn.set_pixel8(2, 3, Rgba8{1, 2, 3, 255});
  redrawn.set_pixel8(30, 40, Rgba8{1, 2, 3, 255});
  // The texture object stays the same and only its image is replaced, so the cut kept for the old
  // content must not be found again. The two new pixels span 30 - 2 + 1 = 29 by 40 - 3 + 1 = 38.
  tex->set_image(std::move(redrawn));
  EXPECT_EQ(CupVisual::trimmed(tex)->pixel_size(), (engine::Vec2i{29, 38}));
}

TEST(CupVisual, AnUnreadablePictureIsGivenBackAndNotKept) {
  auto tex = Texture::from_image(Image());
  const uint64_t before = CupVisual::cuts_made();
  EXPECT_EQ(CupVisual::trimmed(tex), tex);
  // Asked a second time to show that the first answer left nothing behind that changes the next
  // one, and that neither call counts as a cut.
  EXPECT_EQ(CupVisual::trimmed(tex), tex);
  EXPECT_EQ(CupVisual::cuts_made(), before);
}

class CupVisualLibrary : public ::testing::Test {
 protected:
  // The library is shared by the whole test program, so scale and picture are set anew before each
  // test. Registering again also undoes the different drawing that the last test of this fixture
  // leaves under the same path.
  void SetUp() override {
    auto& library = engine::TextureLibrary::shared();
    library.set_scale(1.0);
    // A 100 by 80 picture with a 60 by 40 block 20 in from the left and 10 from the top.
    library.register_picture(kPath, {100, 80}, [](cairo_t* cr, engine::Vec2) {
      cairo_rectangle(cr, 20, 10, 60, 40);
      cairo_set_source_rgb(cr, 0.9, 0.6, 0.1);
      cairo_fill(cr);
    });
  }
  void TearDown() override { engine::TextureLibrary::shared().set_scale(1.0); }

  static constexpr const char* kPath = "assets/Tests/CupVisualMargins.webp";
};

TEST_F(CupVisualLibrary, ALibraryPictureIsCutOnceAndStaysPacked) {
  auto& library = engine::TextureLibrary::shared();
  auto tex = library.get(kPath);
  ASSERT_NE(tex, nullptr);
  // Must hold beforehand, or the same check after the cutting would say nothing about whether
  // cutting left the texture packed.
  ASSERT_TRUE(tex->is_packed());
  const uint64_t before = CupVisual::cuts_made();
  auto first = CupVisual::trimmed(tex);
  EXPECT_EQ(first->pixel_size(), (engine::Vec2i{60, 40}));
  EXPECT_EQ(CupVisual::trimmed(library.get(kPath)), first);
  EXPECT_EQ(CupVisual::cuts_made(), before + 1);
  // Cutting read the packed pixels where they lie.
  EXPECT_TRUE(tex->is_packed());
}

TEST_F(CupVisualLibrary, ANewArtScaleCutsTheSharperRedraw) {
  auto& library = engine::TextureLibrary::shared();
  auto old_tex = library.get(kPath);
  auto at_one = CupVisual::trimmed(old_tex);
  ASSERT_EQ(at_one->pixel_size(), (engine::Vec2i{60, 40}));

  // At scale 2 the 60 by 40 block covers 120 by 80 pixels. The logical size stays 120 / 2 = 60 by
  // 80 / 2 = 40, so an element showing the cut keeps its layout while the picture gets sharper.
  library.set_scale(2.0);
  auto at_two = CupVisual::trimmed(library.get(kPath));
  EXPECT_NE(at_two, at_one);
  EXPECT_EQ(at_two->pixel_size(), (engine::Vec2i{120, 80}));
  EXPECT_DOUBLE_EQ(at_two->scale(), 2.0);
  EXPECT_EQ(at_two->size(), at_one->size());
  EXPECT_EQ(CupVisual::trimmed(library.get(kPath)), at_two);
  // A holder of the picture drawn before gets a cut at that picture's own resolution.
  EXPECT_EQ(CupVisual::trimmed(old_tex)->pixel_size(), (engine::Vec2i{60, 40}));

  library.set_scale(1.0);
  EXPECT_EQ(CupVisual::trimmed(library.get(kPath))->pixel_size(), (engine::Vec2i{60, 40}));
}

TEST_F(CupVisualLibrary, APictureRegisteredAgainIsCutAgain) {
  auto& library = engine::TextureLibrary::shared();
  ASSERT_EQ(CupVisual::trimmed(library.get(kPath))->pixel_size(), (engine::Vec2i{60, 40}));
  // Path, size and scale all stay as they were and only the drawing differs, so a cut looked up by
  // path and scale alone would still be the old 60 by 40 one.
  library.register_picture(kPath, {100, 80}, [](cairo_t* cr, engine::Vec2) {
    cairo_rectangle(cr, 5, 5, 30, 30);
    cairo_set_source_rgb(cr, 0.2, 0.6, 0.9);
    cairo_fill(cr);
  });
  EXPECT_EQ(CupVisual::trimmed(library.get(kPath))->pixel_size(), (engine::Vec2i{30, 30}));
}

// The pivot is half of `pivot_size` when one is given, 84 / 2 = 42, whatever the element's own
// size. With an empty `pivot_size` it falls back to half the element's size: 200 / 2 = 100 and 120
// / 2 = 60.
TEST(CupVisualApply, SetsTheCutAndPutsThePivotInTheMiddle) {
  auto tex = picture(64, 64, {8, 8, 40, 40});
  struct Case {
    engine::Vec2 own_size, pivot_size, pivot;
  } cases[] = {
      {{200, 120}, {84, 84}, {42, 42}},
      {{30, 30}, {84, 84}, {42, 42}},
      {{200, 120}, {}, {100, 60}},
  };
  for (const Case& c : cases) {
    engine::TextureRect cup("Cup");
    cup.set_size(c.own_size);
    CupVisual::apply(&cup, tex, c.pivot_size);
    // Comparing pointers works because a repeated cut of the same texture returns the one already
    // made.
    EXPECT_EQ(cup.texture(), CupVisual::trimmed(tex));
    EXPECT_EQ(cup.pivot_offset(), c.pivot);
  }
  engine::TextureRect cup("Cup");
  CupVisual::apply(&cup, nullptr, {84, 84});
  EXPECT_EQ(cup.texture(), nullptr);
  CupVisual::apply(nullptr, tex);  // no element: nothing happens
}

}  // namespace
}  // namespace wobbin
