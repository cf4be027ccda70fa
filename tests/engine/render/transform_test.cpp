#include <gtest/gtest.h>

#include "engine/render/canvas_item.h"
#include "engine/render/rect_item.h"
#include "engine/render/transform2d.h"
#include "render_fixture.h"

namespace engine {
namespace {

using test::bounds_of;
using test::kRed;

void expect_near(Vec2 got, Vec2 want, double eps = 1e-9) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
}

TEST(Transform2DTest, ComposesRightToLeftAndInverts) {
  Transform2D t = Transform2D::translation({10, 20}) * Transform2D::rotation(PI / 2) * Transform2D::scaling({2, 3});
  // (1, 1) scaled to (2, 3), turned a quarter to (-3, 2), moved to (7, 22).
  expect_near(t.xform({1, 1}), {7, 22});
  expect_near(t.affine_inverse().xform({7, 22}), {1, 1});
  expect_near((t * t.affine_inverse()).xform({5, -4}), {5, -4});
  EXPECT_FALSE(t.is_axis_aligned());
  EXPECT_TRUE((Transform2D::translation({3, 4}) * Transform2D::scaling({-1, 2})).is_axis_aligned());
  // A zero scale cannot be undone; it gives the identity rather than infinities.
  EXPECT_EQ(Transform2D::scaling({0, 1}).affine_inverse(), Transform2D::identity());
}

TEST(CanvasItemTransformTest, PivotIsTheOriginOfRotationAndScale) {
  CanvasItem item;
  item.set_position({100, 50});
  item.set_pivot({10, 10});
  item.set_scale({2, 2});
  // The pivot stays where it was: position + pivot.
  expect_near(item.local_transform().xform({10, 10}), {110, 60});
  expect_near(item.local_transform().xform({20, 10}), {130, 60});
  item.set_scale({1, 1});
  item.set_rotation(PI / 2);
  expect_near(item.local_transform().xform({20, 10}), {110, 70});
}

TEST(CanvasItemTransformTest, GlobalFollowsEveryChangeAboveIt) {
  CanvasItem root;
  auto* mid = root.make_child<CanvasItem>();
  auto* leaf = mid->make_child<CanvasItem>();
  mid->set_position({10, 0});
  leaf->set_position({1, 2});
  expect_near(leaf->global_position(), {11, 2});

  root.set_position({100, 100});
  expect_near(leaf->global_position(), {111, 102});
  mid->set_scale({2, 2});
  expect_near(leaf->global_position(), {112, 104});

  // Moved under another parent, with no tree around it: the cache must notice.
  CanvasItem other;
  other.set_position({-5, -5});
  auto owned = mid->remove_child(leaf);
  other.add_child(std::move(owned));
  expect_near(leaf->global_position(), {-4, -3});

  // A plain node in between breaks the chain, so the leaf is relative to the canvas.
  Node plain;
  auto* below = plain.make_child<CanvasItem>();
  below->set_position({7, 7});
  expect_near(below->global_position(), {7, 7});
  EXPECT_EQ(below->parent_item(), nullptr);
}

TEST(CanvasItemTransformTest, ScreenTransformMapsPointerPointsToLocal) {
  CanvasItem item;
  item.set_position({200, 300});
  item.set_rotation(PI);
  expect_near(item.to_local({190, 290}), {10, 10}, 1e-9);
}

struct DrawnRectCase {
  const char* name;
  Vec2 position, scale;
  double rotation;
  Vec2 pivot;
  PixelRect expected;  // device pixels at 0.75 pixels per unit
};

// gtest prints the case by its name, not as raw bytes.
void PrintTo(const DrawnRectCase& c, std::ostream* os) { *os << c.name; }

class DrawnRectTest : public test::SdlCanvasTest, public ::testing::WithParamInterface<DrawnRectCase> {};

TEST_P(DrawnRectTest, LandsOnTheExpectedPixels) {
  const DrawnRectCase& c = GetParam();
  auto* rect = add<RectItem>("Rect", Vec2{200, 120}, Color(1, 0, 0));
  rect->set_position(c.position);
  rect->set_scale(c.scale);
  rect->set_rotation(c.rotation);
  rect->set_pivot(c.pivot);
  Image image = frame();
  PixelRect got = bounds_of(image, kRed);
  // Rotated quads go through the rasteriser, whose edges may differ by a pixel.
  int slack = c.rotation != 0.0 ? 1 : 0;
  EXPECT_NEAR(got.x, c.expected.x, slack) << c.name;
  EXPECT_NEAR(got.y, c.expected.y, slack) << c.name;
  EXPECT_NEAR(got.w, c.expected.w, 2 * slack) << c.name;
  EXPECT_NEAR(got.h, c.expected.h, 2 * slack) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawnRectTest,
    ::testing::Values(
        DrawnRectCase{"moved", {120, 200}, {1, 1}, 0.0, {}, {90, 150, 150, 90}},
        // Doubled about its centre (120+100, 200+60): (20, 140)-(420, 380).
        DrawnRectCase{"scaled_about_pivot", {120, 200}, {2, 2}, 0.0, {100, 60}, {15, 105, 300, 180}},
        // A quarter turn about its centre: 120 wide, 200 high around (220, 260).
        DrawnRectCase{"turned_about_pivot", {120, 200}, {1, 1}, PI / 2, {100, 60}, {120, 120, 90, 150}},
        // Mirrored by a negative scale about its left edge: (−80, 200)-(120, 320).
        DrawnRectCase{"mirrored", {120, 200}, {-1, 1}, 0.0, {}, {0, 150, 90, 90}}),
    [](const auto& info) { return std::string(info.param.name); });

class ItemTreeDrawTest : public test::SdlCanvasTest {};

TEST_F(ItemTreeDrawTest, ChildComposesWithItsParentAndFollowsItNextFrame) {
  auto* parent = add<CanvasItem>("Parent");
  parent->set_position({100, 100});
  parent->set_scale({2, 2});
  auto* child = parent->make_child<RectItem>("Child", Vec2{50, 40}, Color(1, 0, 0));
  child->set_position({10, 20});
  // (120, 140)-(220, 220) in units.
  EXPECT_EQ(bounds_of(frame(), kRed), (PixelRect{90, 105, 75, 60}));

  parent->set_position({200, 100});
  EXPECT_EQ(bounds_of(frame(), kRed), (PixelRect{165, 105, 75, 60}));
}

}  // namespace
}  // namespace engine
