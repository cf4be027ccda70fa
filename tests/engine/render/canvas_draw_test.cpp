#include <gtest/gtest.h>

#include "engine/render/camera_2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/draw_context.h"
#include "engine/render/rect_item.h"
#include "render_fixture.h"

namespace engine {
namespace {

using test::bounds_of;
using test::kBlack;
using test::kBlue;
using test::kGreen;
using test::kRed;

class CanvasDrawTest : public test::SdlCanvasTest {
 protected:
  // A rect at logical (x, y) of w×h; multiples of 4 land on whole pixels at 0.75.
  template <class Parent>
  RectItem* rect(Parent* parent, double x, double y, double w, double h, const Color& c) {
    auto* r = parent->template make_child<RectItem>("Rect", Vec2{w, h}, c);
    r->set_position({x, y});
    return r;
  }
  RectItem* rect(double x, double y, double w, double h, const Color& c) { return rect(tree.root(), x, y, w, h, c); }
  Rgba8 at(const Image& image, double x, double y) {
    return image.get_pixel8(static_cast<int>(x * 0.75), static_cast<int>(y * 0.75));
  }
};

TEST_F(CanvasDrawTest, ModulateMultipliesDownTheTreeAndSelfModulateStaysHome) {
  auto* parent = rect(0, 0, 400, 400, Color(1, 1, 1));
  auto* child = rect(parent, 200, 200, 100, 100, Color(1, 1, 1));
  parent->set_modulate(Color(1, 0.5, 1));
  parent->set_self_modulate(Color(1, 1, 0));
  child->set_modulate(Color(0.5, 1, 1));
  Image image = frame();
  EXPECT_TRUE(test::near(at(image, 100, 100), Rgba8{255, 128, 0, 255}));
  EXPECT_TRUE(test::near(at(image, 250, 250), Rgba8{128, 128, 255, 255}));

  // Alpha is inherited too: (0.5, 1, 1) at half strength over the parent's (0.5, 0.5, 0).
  parent->set_modulate(Color(1, 1, 1, 0.5));
  image = frame();
  EXPECT_TRUE(test::near(at(image, 250, 250), Rgba8{128, 191, 128, 255}));
}

TEST_F(CanvasDrawTest, HiddenItemHidesItsSubtreeButNotWhatIsBelowAPlainNode) {
  auto* parent = rect(0, 0, 100, 100, Color(1, 0, 0));
  auto* child = rect(parent, 200, 0, 100, 100, Color(0, 1, 0));
  auto* plain = parent->make_child<Node>("Plain");
  rect(plain, 400, 0, 100, 100, Color(0, 0, 1));

  parent->hide();
  Image image = frame();
  EXPECT_TRUE(bounds_of(image, kRed).empty());
  EXPECT_TRUE(bounds_of(image, kGreen).empty());
  // Like the game's original engine: an item under a plain node starts a new chain.
  EXPECT_FALSE(bounds_of(image, kBlue).empty());
  EXPECT_FALSE(child->is_visible_in_tree());

  parent->show();
  image = frame();
  EXPECT_FALSE(bounds_of(image, kRed).empty());
  EXPECT_FALSE(bounds_of(image, kGreen).empty());
  EXPECT_TRUE(child->is_visible_in_tree());
}

struct OrderCase {
  const char* name;
  int z_first, z_second, z_child_of_first;
  Rgba8 on_top;
};

// gtest prints the case by its name, not as raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class DrawOrderTest : public CanvasDrawTest, public ::testing::WithParamInterface<OrderCase> {};

// Three rects over the same spot: red, green after it, and blue as red's child.
TEST_P(DrawOrderTest, ZThenTreeOrderDecides) {
  const OrderCase& c = GetParam();
  auto* first = rect(0, 0, 200, 200, Color(1, 0, 0));
  auto* second = rect(0, 0, 200, 200, Color(0, 1, 0));
  auto* child = rect(first, 0, 0, 100, 100, Color(0, 0, 1));
  first->set_z_index(c.z_first);
  second->set_z_index(c.z_second);
  child->set_z_index(c.z_child_of_first);
  EXPECT_TRUE(test::near(at(frame(), 40, 40), c.on_top)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawOrderTest,
                         ::testing::Values(
                             // Same z: the later in tree order wins, a child after its parent.
                             OrderCase{"tree_order", 0, 0, 0, kGreen},
                             OrderCase{"child_raised_over_sibling", 0, 0, 1, kBlue},
                             OrderCase{"parent_raised_carries_child", 1, 0, 0, kBlue},
                             // z is relative: −1 + 1 ties with the sibling's 0 and loses on order.
                             OrderCase{"relative_z_ties", -1, 0, 1, kGreen},
                             OrderCase{"child_below_its_parent", 0, -5, -1, kRed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasDrawTest, AnAbsoluteZLeavesItsParentsOut) {
  // As relative_z_ties, but the child's 1 is its own: it draws over the sibling's 0.
  auto* first = rect(0, 0, 200, 200, Color(1, 0, 0));
  rect(0, 0, 200, 200, Color(0, 1, 0));
  auto* child = rect(first, 0, 0, 100, 100, Color(0, 0, 1));
  first->set_z_index(-1);
  child->set_z_index(1);
  child->set_z_as_relative(false);
  EXPECT_TRUE(test::near(at(frame(), 40, 40), kBlue));
  child->set_z_as_relative(true);
  EXPECT_TRUE(test::near(at(frame(), 40, 40), kGreen));
}

TEST_F(CanvasDrawTest, ClipChildrenKeepsDescendantsInsideEvenAtAnotherZ) {
  auto* frame_item = rect(100, 100, 200, 200, Color(0, 0, 1));
  frame_item->set_clip_children(true);
  auto* child = rect(frame_item, -100, -100, 400, 400, Color(1, 0, 0));
  auto* grandchild = rect(child, 0, 100, 600, 40, Color(0, 1, 0));
  grandchild->set_z_index(10);
  // An outside sibling is untouched by the clip.
  rect(400, 400, 40, 40, Color(1, 0, 0));
  Image image = frame();
  test::save_for_review(image, "clip_children");
  // Red from the clip's corner to the sibling's, less the rows the green band covers.
  EXPECT_EQ(bounds_of(image, kRed), (PixelRect{75, 105, 255, 225}));
  EXPECT_TRUE(test::near(at(image, 200, 200), kRed));
  EXPECT_TRUE(test::near(at(image, 50, 50), kBlack));
  EXPECT_EQ(bounds_of(image, kGreen), (PixelRect{75, 75, 150, 30}));

  // Nested clips meet: a clipping child inside the clip narrows it further.
  child->set_clip_children(true);
  child->set_size({250, 250});  // (0, 0)-(250, 250) in units, cut to (100, 100)-(250, 250)
  image = frame();
  EXPECT_EQ(bounds_of(image, kGreen), (PixelRect{75, 75, 113, 30}));
}

TEST_F(CanvasDrawTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
  // 30×30: a red 10-unit border around a green centre.
  Image pixels = Image::create(30, 30);
  pixels.fill(Color(1, 0, 0));
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) pixels.set_pixel(x, y, Color(0, 1, 0));
  auto texture = Texture::from_image(std::move(pixels));

  struct Panel : CanvasItem {
    std::shared_ptr<Texture> texture;
    Rect2 dest;
    void draw(DrawContext& context) override { context.draw_nine_slice(*texture, dest, {10, 10, 10, 10}); }
  };
  auto* panel = add<Panel>();
  panel->texture = texture;
  panel->dest = {40, 40, 400, 200};
  Image image = frame();
  test::save_for_review(image, "nine_slice");
  // Borders stay 10 units (7.5 px) wide; the centre fills the rest.
  PixelRect centre = bounds_of(image, kGreen, 10);
  EXPECT_NEAR(centre.x, 37.5, 1);
  EXPECT_NEAR(centre.y, 37.5, 1);
  EXPECT_NEAR(centre.w, 285, 2);
  EXPECT_NEAR(centre.h, 135, 2);
  EXPECT_EQ(bounds_of(image, kRed, 10), (PixelRect{30, 30, 300, 150}));

  // Smaller than its borders: they shrink in proportion and nothing spills out.
  panel->dest = {40, 40, 12, 12};
  image = frame();
  EXPECT_TRUE(bounds_of(image, kGreen, 10).empty());
  EXPECT_EQ(bounds_of(image, kRed, 10), (PixelRect{30, 30, 9, 9}));
}

TEST_F(CanvasDrawTest, LayersDrawInIndexOrderAroundTheWorld) {
  auto* above = add<CanvasLayer>("Hud", 1);
  auto* below = add<CanvasLayer>("Back", -1);
  rect(above, 0, 0, 100, 100, Color(1, 0, 0));
  rect(below, 0, 0, 300, 300, Color(0, 0, 1));
  // The world comes last in the tree but draws between the two layers.
  rect(0, 0, 200, 200, Color(0, 1, 0));
  Image image = frame();
  EXPECT_TRUE(test::near(at(image, 40, 40), kRed));
  EXPECT_TRUE(test::near(at(image, 150, 150), kGreen));
  EXPECT_TRUE(test::near(at(image, 250, 250), kBlue));

  above->set_layer(-2);
  image = frame();
  EXPECT_TRUE(test::near(at(image, 40, 40), kGreen));

  above->set_layer(1);
  above->set_offset({400, 0});
  above->set_scale({2, 2});
  image = frame();
  EXPECT_EQ(bounds_of(image, kRed), (PixelRect{300, 0, 150, 150}));

  above->set_visible(false);
  EXPECT_TRUE(bounds_of(frame(), kRed).empty());
}

TEST_F(CanvasDrawTest, CameraScrollsTheWorldButNotTheLayers) {
  auto* hud = add<CanvasLayer>("Hud", 1);
  rect(hud, 0, 0, 40, 40, Color(1, 0, 0));
  rect(0, 2000, 720, 40, Color(0, 1, 0));  // far below the first screen
  auto* camera = add<Camera2D>("Camera");
  camera->set_anchor_mode(Camera2D::AnchorMode::TopLeft);

  EXPECT_TRUE(bounds_of(frame(), kGreen).empty());
  camera->set_position({0, 1200});
  Image image = frame();
  EXPECT_EQ(bounds_of(image, kGreen), (PixelRect{0, 600, 540, 30}));  // (2000 − 1200) units down
  EXPECT_EQ(bounds_of(image, kRed), (PixelRect{0, 0, 30, 30}));

  // The centre anchor puts the position in the middle of the view.
  camera->set_anchor_mode(Camera2D::AnchorMode::Center);
  camera->set_position({360, 2000});
  EXPECT_EQ(bounds_of(frame(), kGreen).y, 480);
}

struct LimitCase {
  const char* name;
  double position_y, limit_top, limit_bottom;
  double scroll_y;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class CameraLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(CameraLimitTest, KeepsTheVisibleAreaInside) {
  const LimitCase& c = GetParam();
  Camera2D camera;
  camera.set_anchor_mode(Camera2D::AnchorMode::TopLeft);
  camera.set_position({0, c.position_y});
  camera.set_limit_top(c.limit_top);
  camera.set_limit_bottom(c.limit_bottom);
  // A taller window: 1280 design units plus 160 above and below.
  Rect2 visible{0, -160, 720, 1600};
  EXPECT_DOUBLE_EQ(camera.scroll_for(visible).y, c.scroll_y) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraLimitTest,
                         ::testing::Values(LimitCase{"inside", 1000, 0, 4000, 1000},
                                           LimitCase{"above_top", 0, 0, 4000, 160},
                                           LimitCase{"below_bottom", 3900, 0, 4000, 2560},
                                           LimitCase{"too_short_top_wins", 500, 0, 1000, 160}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasDrawTest, LatestMadeCurrentCameraWins) {
  auto* first = add<Camera2D>("First");
  auto* second = add<Camera2D>("Second");
  EXPECT_TRUE(first->is_current());
  second->make_current();
  EXPECT_TRUE(second->is_current());
  EXPECT_FALSE(first->is_current());
  first->make_current();
  EXPECT_EQ(Camera2D::current_in(tree), first);
}

}  // namespace
}  // namespace engine
