/*
 * Checks that the helpers which build screens keep controls at the rectangles a design gives them,
 * whatever the size of the picture, the text or the parent. Each test builds a bare parent control
 * with no scene tree, adds children through the helpers, then resizes the parent or changes the
 * text and reads the geometry back. The last test covers the text styles, whose rims and shadows
 * are derived from the font size.
 */
#include "src/ui/screen_kit.h"

#include <gtest/gtest.h>

#include "engine/render/texture_library.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"

namespace wobbin {
namespace {

using engine::Control;
using engine::Rect2;
using engine::Vec2;

// A picture much larger than any rect the tests give it.
constexpr const char* kBig = "assets/Test/kit_big.png";
constexpr const char* kBigGrey = "assets/Test/kit_big_grey.png";

// The library is shared between tests, so a path is registered only once. The drawing callback
// does nothing, because only the declared size of 400 by 300 matters here.
void register_big_pictures() {
  auto& library = engine::TextureLibrary::shared();
  for (const char* path : {kBig, kBigGrey}) {
    if (!library.has(path)) library.register_picture(path, Vec2{400, 300}, [](cairo_t*, Vec2) {});
  }
}

TEST(ScreenKit, PicturesKeepTheirRectWhateverThePictureSize) {
  register_big_pictures();
  Control parent("Parent");
  parent.set_size({720, 1280});
  auto* rect = screen_kit::picture(&parent, "Logo", kBig, {10, 20, 100, 50});
  EXPECT_EQ(rect->position(), Vec2(10, 20));
  EXPECT_EQ(rect->size(), Vec2(100, 50)) << "the picture's own size must not widen the rect";
  EXPECT_EQ(rect->mouse_filter(), engine::MouseFilter::Ignore);

  auto* button = screen_kit::picture_button(&parent, "Play", kBig, {30, 40, 120, 60}, kBigGrey);
  EXPECT_EQ(button->size(), Vec2(120, 60));
  ASSERT_NE(button->texture_disabled(), nullptr);
  EXPECT_NE(button->texture_disabled(), button->texture_normal());
  // The grey picture is optional: without it the button has no disabled texture, rather than
  // falling back on the normal one.
  EXPECT_EQ(screen_kit::picture_button(&parent, "Plain", kBig, {0, 0, 10, 10})->texture_disabled(), nullptr);

  auto* backdrop = screen_kit::cover_picture(&parent, "BG", kBig);
  // Resized after the backdrop was added, so a size merely copied from the parent at creation
  // would fail.
  parent.set_size({1000, 1400});
  EXPECT_EQ(backdrop->size(), Vec2(1000, 1400)) << "a backdrop follows its parent";
}

TEST(ScreenKit, ALabelGoesBackToItsRectWhenItsTextShrinks) {
  Control parent("Parent");
  parent.set_size({720, 1280});
  auto* label = screen_kit::label(&parent, "Score", "۱۲۳۴۵۶۷۸۹۰۱۲۳۴۵۶۷۸۹۰", {10, 10, 40, 80},
                                  screen_kit::number_style(40, screen_kit::palette::kDeepInk));
  // The label may grow past its 40 units for twenty digits, but it has to remember the given rect
  // to return to it once the text is short.
  EXPECT_GT(label->size().x, 40) << "a long text widens what is shown";
  label->set_text("1");
  EXPECT_EQ(label->size(), Vec2(40, 80)) << "but never the rect the design gave";
  EXPECT_EQ(label->vertical_alignment(), engine::VerticalAlignment::Center);
}

TEST(ScreenKit, DesignPlacementFollowsTheMiddleOfTheVisibleArea) {
  const struct {
    Vec2 parent;
    Vec2 position;
  } cases[] = {
      {{720, 1280}, {30, 62}},     // the design itself
      {{1000, 1280}, {170, 62}},   // wider: half the extra width on each side
      {{720, 1600}, {30, 222}},    // taller
      {{600, 1000}, {-30, -78}},   // smaller: it may leave the area, as the design is cut
  };
  for (const auto& c : cases) {
    Control parent("Parent");
    parent.set_size(c.parent);
    auto* panel = screen_kit::add<Control>(&parent, "Panel", {});
    // The rect keeps its offset from the centre of the design. In a parent 1000 wide, x is 30 +
    // (1000 - 720) / 2 = 170; in one 600 wide it is 30 - 60 = -30.
    screen_kit::place_in_design(panel, Rect2(30, 62, 200, 80));
    EXPECT_EQ(panel->position(), c.position) << c.parent.x << "x" << c.parent.y;
    EXPECT_EQ(panel->size(), Vec2(200, 80));
    // The panel is not placed again: the resize alone must bring it back.
    parent.set_size({720, 1280});
    EXPECT_EQ(panel->position(), Vec2(30, 62)) << "back in the design frame";
  }
}

TEST(ScreenKit, OutlinedStylesScaleTheirRimAndShadowWithTheSize) {
  const engine::TextStyle title = screen_kit::outlined(screen_kit::text_style(50), screen_kit::palette::kInk, 0.08);
  // The rim is the size times the given ratio: 50 × 0.08 = 4.
  EXPECT_DOUBLE_EQ(title.outline.width, 4.0);
  ASSERT_TRUE(title.shadow.has_value());
  EXPECT_DOUBLE_EQ(title.shadow->offset.y, 3.0);
  EXPECT_EQ(title.shadow->color, screen_kit::palette::kLabelShadow);
  EXPECT_EQ(title.color, screen_kit::palette::kInk);

  const engine::TextStyle figures = screen_kit::number_style(100, screen_kit::palette::kDeepInk);
  EXPECT_DOUBLE_EQ(figures.outline.width, 9.0);
  // The colour passed in is not the fill: figures stay white although kDeepInk was given.
  EXPECT_EQ(figures.color, screen_kit::palette::kWhite);
  EXPECT_EQ(figures.direction, engine::TextDirection::LeftToRight) << "figures read left to right";
  EXPECT_EQ(figures.align, engine::TextAlign::Center);
}

}  // namespace
}  // namespace wobbin
