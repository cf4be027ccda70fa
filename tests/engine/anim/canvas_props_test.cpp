/*
 * Checks the accessors through which a tween reads and writes an item's position, scale, rotation,
 * colour and opacity. An accessor can outlive its item: reads then give a default value and writes
 * do nothing. The last test drives two of them from a tween in a stepped scene tree.
 */
#include <gtest/gtest.h>

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/core/scene_tree.h"
#include "engine/render/rect_item.h"

namespace engine {
namespace {

TEST(CanvasPropsTest, AccessorsReadAndWriteTheItem) {
  RectItem item;
  prop::position(item).set({3, 4});
  prop::scale(item).set({2, 2});
  prop::rotation(item).set(1.5);
  prop::modulate(item).set(Color(1, 0, 0, 0.8));
  prop::opacity(item).set(0.25);
  EXPECT_EQ(item.position(), (Vec2{3, 4}));
  EXPECT_EQ(prop::scale(item).get(), (Vec2{2, 2}));
  EXPECT_DOUBLE_EQ(prop::rotation(item).get(), 1.5);
  // Opacity is the modulate's alpha and leaves its colour alone.
  EXPECT_EQ(item.modulate(), Color(1, 0, 0, 0.25));
  EXPECT_EQ(prop::position(item).target, &item);
}

TEST(CanvasPropsTest, AFreedItemReadsAsDefaultAndIgnoresWrites) {
  auto item = std::make_unique<RectItem>();
  item->set_position({5, 5});
  auto position = prop::position(*item);
  item.reset();
  EXPECT_EQ(position.get(), (Vec2{}));
  position.set({1, 1});  // must not touch freed memory
}

TEST(CanvasPropsTest, TweenMovesAnItemThroughItsAccessor) {
  SceneTree tree;
  auto* item = tree.root()->make_child<RectItem>("Item");
  auto tween = item->create_tween();
  // Both tweeners share the same second, so 0.5 s puts x at 50. The next step passes the end, and
  // the values stay at their targets.
  tween->set_parallel();
  tween->tween_property(prop::position(*item), Vec2{100, 0}, 1.0);
  tween->tween_property(prop::opacity(*item), 0.0, 1.0);
  tree.step(0.5);
  EXPECT_NEAR(item->position().x, 50, 1e-6);
  tree.step(1.0);
  EXPECT_NEAR(item->position().x, 100, 1e-6);
  EXPECT_NEAR(item->modulate().a, 0.0, 1e-6);
}

}  // namespace
}  // namespace engine
