/*
 * Checks the press animation of buttons and the rounded-corner picture. The animation is driven by
 * emitting the button's signals and stepping a scene tree, while the corner shape is computed by
 * the material's `coverage` and needs no rendering. The last test ties the two halves of the
 * picture together: settings and size changes on the control must arrive in its material.
 */
#include "src/ui/ui_kit.h"

#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "engine/ui/texture_button.h"
#include "src/ui/rounded_texture_react.h"

namespace wobbin {
namespace {

using engine::Vec2;

TEST(UIKit, PressFeedbackShrinksAboutTheCentreAndOvershootsOnRelease) {
  engine::SceneTree tree;
  auto* button = tree.root()->make_child<engine::TextureButton>("OkB");
  button->set_size({200, 80});
  UIKit::add_press_feedback(button);
  // Resized after the feedback was attached, so a pivot computed only once would still be (100,
  // 40).
  button->set_size({300, 100});
  EXPECT_EQ(button->pivot_offset(), Vec2(150, 50)) << "the pivot follows a resize";
  button->button_down.emit();
  tree.advance(0.07);
  EXPECT_NEAR(button->scale().x, 0.94, 1e-6);
  button->button_up.emit();
  double peak = 0;
  // Twelve frames make 0.2 s. The scale is sampled in each one, since the overshoot lies between
  // the pressed size and the final 1.0 and the end value alone would not show it.
  for (int i = 0; i < 12; ++i) {
    tree.step(1.0 / 60);
    peak = std::max(peak, button->scale().x);
  }
  EXPECT_GT(peak, 1.0) << "a slight overshoot";
  EXPECT_NEAR(button->scale().x, 1.0, 1e-6);
}

TEST(RoundedPicture, CoverageFollowsTheRoundedBox) {
  struct Case {
    Vec2 size;
    double radius, aa;
    Vec2 point;  // from the centre
    double min, max;
  };
  // The radius is limited to half the shorter side: 500 on a 200 by 100 box acts as 50. For the
  // circle, (35.4, 35.4) lies about 50.06 from the centre, right at the rim of radius 50, so its
  // coverage is near one half. Soft edges are given as ranges, which leaves the exact falloff
  // free.
  const Case cases[] = {
      {{200, 100}, 24, 1.5, {0, 0}, 1.0, 1.0},                 // inside
      {{200, 100}, 24, 1.5, {99.5, 49.5}, 0.0, 0.0},           // the cut corner
      {{200, 100}, 24, 1.5, {99, 0}, 0.5, 1.0},                // on a straight edge, soft
      {{200, 100}, 500, 1.5, {-100 + 50, 49}, 0.5, 1.0},       // pill: radius limited to 50
      {{200, 100}, 500, 1.5, {-99, 40}, 0.0, 0.0},             // outside the pill's round end
      {{100, 100}, 80, 1.5, {35.4, 35.4}, 0.45, 0.55},         // a circle of radius 50
      {{100, 100}, 0, 1.5, {49.5, 0}, 0.6, 0.9},               // square corners, edge still soft
      {{100, 100}, 0, 0, {49.9999, 0}, 0.5, 0.7},              // aa 0 softens over 0.001
      {{100, 100}, 0, 0, {50.01, 0}, 0.0, 0.0},
      {{0, 0}, 24, 1.5, {0, 0}, 0.0, 1.0},                     // zero size counts as 1 by 1
  };
  for (const Case& c : cases) {
    RoundedCornersMaterial m;
    // The size is raised to at least 1 by 1 here, before it reaches the material, so the zero-size
    // row exercises a box of 1 by 1.
    m.rect_size = {std::max(c.size.x, 1.0), std::max(c.size.y, 1.0)};
    m.corner_radius = c.radius;
    m.aa = c.aa;
    double cov = m.coverage(c.point);
    EXPECT_GE(cov, c.min) << c.size.x << "x" << c.size.y << " r" << c.radius << " at " << c.point.x << "," << c.point.y;
    EXPECT_LE(cov, c.max) << c.size.x << "x" << c.size.y << " r" << c.radius << " at " << c.point.x << "," << c.point.y;
  }
}

TEST(RoundedPicture, SettingsAndResizeReachTheMaterial) {
  engine::SceneTree tree;
  auto* pic = tree.root()->make_child<Rounded_texture_react>("Avatar");
  ASSERT_NE(pic->rounded_material(), nullptr);
  // A control that has no size yet already gives its material 1 by 1, not zero.
  EXPECT_EQ(pic->rounded_material()->rect_size, Vec2(1, 1));
  pic->set_size({120, 80});
  EXPECT_EQ(pic->rounded_material()->rect_size, Vec2(120, 80));
  pic->set_corner_radius(10);
  pic->set_anti_aliasing(0);
  EXPECT_DOUBLE_EQ(pic->rounded_material()->corner_radius, 10);
  EXPECT_DOUBLE_EQ(pic->rounded_material()->aa, 0);
  // The radius stays in pixels when the control grows.
  pic->set_size({400, 300});
  EXPECT_DOUBLE_EQ(pic->rounded_material()->corner_radius, 10);
}

}  // namespace
}  // namespace wobbin
