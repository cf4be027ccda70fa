/*
 * Checks how a window size turns into a scale and a visible rect around the 720 by 1280 design
 * area. The same window cases run first through the plain fit calculation and then through a real
 * renderer, whose drawn pixels must agree. The remaining tests cover pointer conversion, an empty
 * window, and the signal sent when the size changes, with a window and headless.
 */
#include <gtest/gtest.h>

#include "engine/render/rect_item.h"
#include "engine/render/viewport.h"
#include "render_fixture.h"

namespace engine {
namespace {

struct WindowCase {
  const char* name;
  int width, height;
  double scale;
  Rect2 visible;
};

// gtest prints the case by its name, not as raw bytes.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

// The short side fits; the rest of the window shows more world, half on each side.
const WindowCase kWindows[] = {
    {"design_shape_540x960", 540, 960, 0.75, {0, 0, 720, 1280}},
    {"design_shape_1080x1920", 1080, 1920, 1.5, {0, 0, 720, 1280}},
    {"wide_1280x720", 1280, 720, 0.5625, {(720 - 1280 / 0.5625) / 2, 0, 1280 / 0.5625, 1280}},
    {"tall_phone_1080x2400", 1080, 2400, 1.5, {0, -160, 720, 1600}},
};

void expect_rect_near(const Rect2& got, const Rect2& want, const char* name) {
  EXPECT_NEAR(got.position.x, want.position.x, 1e-6) << name;
  EXPECT_NEAR(got.position.y, want.position.y, 1e-6) << name;
  EXPECT_NEAR(got.size.x, want.size.x, 1e-6) << name;
  EXPECT_NEAR(got.size.y, want.size.y, 1e-6) << name;
}

TEST(ViewportTest, FitsTheShortSideAndShowsMoreWorldAround) {
  for (const WindowCase& c : kWindows) {
    // The smaller ratio wins: 1080×2400 gives 1080 / 720 = 1.5 against 2400 / 1280 = 1.875, so
    // 2400 / 1.5 = 1600 units show vertically, starting at (1280 - 1600) / 2 = -160.
    Viewport v = Viewport::fit({c.width, c.height}, Vec2(c.width, c.height));
    EXPECT_DOUBLE_EQ(v.scale, c.scale) << c.name;
    expect_rect_near(v.visible, c.visible, c.name);
    // The design rect's corners land where the window centres it.
    Vec2 origin = v.to_pixel({0, 0});
    // For 1280×720 the design area is 720 × 0.5625 = 405 pixels wide, so it starts at (1280 - 405)
    // / 2 = 437.5.
    EXPECT_NEAR(origin.x, (c.width - 720 * c.scale) / 2, 1e-6) << c.name;
    EXPECT_NEAR(origin.y, (c.height - 1280 * c.scale) / 2, 1e-6) << c.name;
  }
}

TEST(ViewportTest, PointerConversionsRoundTripAndFollowHighDpi) {
  // A window of 540×960 points backed by twice the pixels.
  Viewport v = Viewport::fit({1080, 1920}, {540, 960});
  EXPECT_DOUBLE_EQ(v.scale, 1.5);
  // Points become pixels before units: 270 × 2 / 1.5 = 360 and 480 × 2 / 1.5 = 640.
  Vec2 logical = v.window_to_logical({270, 480});
  EXPECT_NEAR(logical.x, 360, 1e-9);
  EXPECT_NEAR(logical.y, 640, 1e-9);
  Vec2 back = v.logical_to_window({100, 200});
  Vec2 again = v.window_to_logical(back);
  EXPECT_NEAR(again.x, 100, 1e-9);
  EXPECT_NEAR(again.y, 200, 1e-9);
}

TEST(ViewportTest, MinimisedWindowKeepsASaneScale) {
  // A zero size would give a scale of 0 and a division by it; the expected result is scale 1 with
  // the plain design rect.
  Viewport v = Viewport::fit({0, 0}, {0, 0});
  EXPECT_DOUBLE_EQ(v.scale, 1.0);
  EXPECT_EQ(v.visible, (Rect2{0, 0, 720, 1280}));
}

class WindowViewportTest : public test::SdlCanvasTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowViewportTest, RendererReportsTheVisibleRectAndDrawsToIt) {
  const WindowCase& c = GetParam();
  open(c.width, c.height);
  EXPECT_DOUBLE_EQ(renderer->pixel_scale(), c.scale);
  expect_rect_near(renderer->visible_rect(), c.visible, c.name);
  // An item filling the visible rect covers the whole window, whatever its shape.
  Rect2 vis = renderer->visible_rect();
  auto* fill = add<RectItem>("Fill", vis.size, Color(0, 1, 0));
  fill->set_position(vis.position);
  Image image = frame();
  EXPECT_EQ(test::bounds_of(image, test::kGreen), (PixelRect{0, 0, c.width, c.height})) << c.name;
  if (c.width == 1280) test::save_for_review(image, "wide_window");
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowViewportTest, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

class ResizeTest : public test::SdlCanvasTest {};

TEST_F(ResizeTest, WindowResizeRescalesAndTellsOnce) {
  int told = 0;
  renderer->viewport_changed.connect([&] { ++told; });
  // The first frame at an unchanged size must not count as a resize.
  frame();
  EXPECT_EQ(told, 0);
  SDL_SetWindowSize(window(), 1080, 1920);
  // The count is read after a frame has run, and the later frame at the same size must leave it at
  // one.
  Image image = frame();
  EXPECT_EQ(told, 1);
  EXPECT_EQ(image.width(), 1080);
  EXPECT_DOUBLE_EQ(renderer->pixel_scale(), 1.5);
  frame();
  EXPECT_EQ(told, 1);
}

TEST(HeadlessViewportTest, ResizeFollowsTheSameRules) {
  auto renderer = Renderer::create_headless(540, 960);
  EXPECT_DOUBLE_EQ(renderer->pixel_scale(), 0.75);
  int told = 0;
  renderer->viewport_changed.connect([&] { ++told; });
  // Here the signal arrives during the call itself, with no frame in between.
  renderer->resize_headless(1280, 720);
  EXPECT_EQ(told, 1);
  EXPECT_DOUBLE_EQ(renderer->pixel_scale(), 0.5625);
  // Headless rendering has no pixels to hand back, so the optional is empty.
  EXPECT_FALSE(renderer->read_back().has_value());
}

}  // namespace
}  // namespace engine
