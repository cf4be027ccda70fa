#include "src/app/placeholder_scenes.h"

#include <gtest/gtest.h>

#include "engine/core/scene_templates.h"
#include "engine/ui/control.h"
#include "src/app/register_singletons.h"
#include "src/app/scene_cache.h"
#include "src/core/singletons.h"
#include "src/levels/level_manager.h"
#include "support/game_harness.h"

namespace wobbin {
namespace {

TEST(PlaceholderScenes, BackKeyLeadsFromAScreenStillToComeToTheMenu) {
  test::DataFolder data;
  engine::SceneTemplates::shared().clear();
  engine::SceneTemplates::shared().register_template(SceneCache::PATH_MAIN_MENU,
                                                     [] { return std::make_unique<engine::Node>("Menu"); });
  register_placeholder_scenes();
  engine::SceneTree tree;
  register_singletons(tree);
  test::Pointer pointer{tree};
  singleton<SceneCache>(tree, SCENE_CACHE)->go_to_leaderboard();
  tree.advance(0.1);
  ASSERT_NE(tree.current_scene(), nullptr);
  EXPECT_EQ(tree.current_scene()->name(), "Leaderboard");
  pointer.key(engine::Key::Escape);
  tree.step(0.0);
  ASSERT_NE(tree.current_scene(), nullptr);
  EXPECT_EQ(tree.current_scene()->name(), "Menu");
  engine::SceneTemplates::shared().clear();
}

TEST(PlaceholderScenes, TheSeasonMapOffersItsOpenLevelsAndStartsTheChosenOne) {
  test::DataFolder data;
  engine::SceneTemplates::shared().clear();
  register_placeholder_scenes();
  engine::SceneTree tree;
  register_singletons(tree);
  tree.step(0.0);
  auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
  levels->complete_level(1, 2, 300);
  test::Pointer pointer{tree};
  singleton<SceneCache>(tree, SCENE_CACHE)->go_to_level_select(1);
  tree.advance(0.1);
  engine::Node* map = tree.current_scene();
  ASSERT_NE(map, nullptr);
  EXPECT_NE(map->find_child("Level1"), nullptr);
  EXPECT_NE(map->find_child("Level2"), nullptr);
  EXPECT_EQ(map->find_child("Level3"), nullptr);
  auto* second = map->find_child_as<engine::Control>("Level2");
  ASSERT_NE(second, nullptr);
  pointer.tap(test::Pointer::centre(*second, second->size()));
  tree.advance(0.1);
  ASSERT_NE(tree.current_scene(), nullptr);
  EXPECT_EQ(tree.current_scene()->name(), "Game");
  EXPECT_EQ(levels->game_mode, GameMode::level);
  EXPECT_EQ(levels->current_level_number, 2);
  ASSERT_TRUE(levels->current_level_data.has_value());
  EXPECT_EQ(levels->current_level_data->level_number, 2);
  engine::SceneTemplates::shared().clear();
}

}  // namespace
}  // namespace wobbin
