/*
 * Checks that Escape on the placeholder game screen leads to the main menu, using a bare node
 * named "Menu" as the destination so that the final scene name shows where the key went.
 */
#include "src/app/placeholder_scenes.h"

#include <gtest/gtest.h>

#include "engine/core/scene_templates.h"
#include "engine/ui/control.h"
#include "src/app/register_singletons.h"
#include "src/app/scene_cache.h"
#include "src/core/singletons.h"
#include "support/game_harness.h"

namespace wobbin {
namespace {

TEST(PlaceholderScenes, BackKeyLeadsFromAScreenStillToComeToTheMenu) {
  test::DataFolder data;
  engine::SceneTemplates::shared().clear();
  // Registered before the placeholders: the last check finds "Menu" only if
  // register_placeholder_scenes leaves an already registered path alone.
  engine::SceneTemplates::shared().register_template(SceneCache::PATH_MAIN_MENU,
                                                     [] { return std::make_unique<engine::Node>("Menu"); });
  register_placeholder_scenes();
  engine::SceneTree tree;
  register_singletons(tree);
  test::Pointer pointer{tree};
  singleton<SceneCache>(tree, SCENE_CACHE)->go_to_game();
  tree.advance(0.1);
  ASSERT_NE(tree.current_scene(), nullptr);
  EXPECT_EQ(tree.current_scene()->name(), "Game");
  pointer.key(engine::Key::Escape);
  tree.step(0.0);
  ASSERT_NE(tree.current_scene(), nullptr);
  EXPECT_EQ(tree.current_scene()->name(), "Menu");
  // The template registry is shared by the whole process, so this menu must not outlast the test.
  engine::SceneTemplates::shared().clear();
}

}  // namespace
}  // namespace wobbin
