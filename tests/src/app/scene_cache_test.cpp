#include "src/app/scene_cache.h"

#include <gtest/gtest.h>

#include "src/analytics/analytics.h"
#include "src/app/register_singletons.h"
#include "src/audio/sounds.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/levels/level_manager.h"
#include "support/game_harness.h"
#include "support/recording_services.h"

namespace wobbin {
namespace {

using Journal = std::vector<std::string>;

class SceneCacheTest : public ::testing::Test {
 protected:
  SceneCacheTest() {
    engine::SceneTemplates::shared().clear();
    for (const char* path : {SceneCache::PATH_MAIN_MENU, SceneCache::PATH_GAME, SceneCache::PATH_LEVEL_SELECT,
                             "scenes/LevelSelect2", SceneCache::PATH_ACHIEVEMENTS, SceneCache::PATH_LEADERBOARD}) {
      // The path doubles as the label, so a scene opened from its path carries that path as its
      // node name.
      register_screen(path, path);
    }
    register_singletons(tree);
    replace(ANALYTICS_NAME, test::recording<test::RecordingAnalytics>({"screen"}, &journal));
    replace(SOUNDAUTOLOAD_NAME, test::recording<test::RecordingSounds>({"menu_open"}, &journal));
    cache = singleton<SceneCache>(tree, SCENE_CACHE);
    levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
  }
  // The registered templates capture this fixture; clearing them keeps a later test from calling
  // into a destroyed one.
  ~SceneCacheTest() override { engine::SceneTemplates::shared().clear(); }

  // A template whose instancing is noted, so the journal shows when the change happened.
  void register_screen(const std::string& path, const std::string& label) {
    engine::SceneTemplates::shared().register_template(path, [this, label] {
      journal.push_back("change " + label);
      return std::make_unique<engine::Node>(label);
    });
  }
  template <class T>
  void replace(const char* name, std::unique_ptr<T> node) {
    // The old singleton is freed and a frame stepped before its successor is added under the same
    // name.
    tree.singleton(name)->queue_free();
    tree.step(0.0);
    tree.add_singleton(std::move(node), name);
  }
  // Steps a zero-length frame before reading, so a change just requested can take effect; empty
  // when there is no scene.
  std::string current() {
    tree.step(0.0);
    return tree.current_scene() ? tree.current_scene()->name() : "";
  }

  test::DataFolder data;
  engine::SceneTree tree;
  Journal journal;
  SceneCache* cache = nullptr;
  LevelManager* levels = nullptr;
};

TEST_F(SceneCacheTest, EachChangeReportsThenSoundsThenChanges) {
  test::LogCapture log;
  cache->go_to_main_menu();
  EXPECT_EQ(current(), "scenes/MainMenu");
  EXPECT_EQ(journal, (Journal{"screen main_menu", "menu_open", "change scenes/MainMenu"}));
  EXPECT_EQ(log.count_containing("[SceneCache] main_menu not cached — falling back to file"), 1);

  journal.clear();
  cache->go_to_level_select(1);
  EXPECT_EQ(journal, (Journal{"screen level_select", "change scenes/LevelSelectScene"})) << "no sound for the map";

  journal.clear();
  cache->go_to_leaderboard();
  EXPECT_EQ(journal, (Journal{"screen leaderboard", "menu_open", "change scenes/Leaderboard"}));
  // Called twice because the fallback does not fill the slot: the second call logs the message
  // again, giving 2.
  cache->go_to_achievements();
  cache->go_to_achievements();
  EXPECT_EQ(log.count_containing("[SceneCache] achievements not cached"), 2);
  EXPECT_EQ(log.count_containing("leaderboard not cached"), 0);
}

TEST_F(SceneCacheTest, CachedSlotsNeedNoLoadingAndNoWarning) {
  // Labels differ from the fixture's paths, so the node name tells a cached scene from one loaded
  // by path.
  register_screen("cached/menu", "cached menu");
  register_screen("cached/game", "cached game");
  register_screen("cached/map", "cached map");
  cache->main_menu = engine::SceneTemplates::shared().load("cached/menu");
  cache->game_scene = engine::SceneTemplates::shared().load("cached/game");
  cache->level_select = engine::SceneTemplates::shared().load("cached/map");
  test::LogCapture log;
  cache->go_to_main_menu();
  EXPECT_EQ(current(), "cached menu");
  cache->go_to_game();
  EXPECT_EQ(current(), "cached game");
  cache->go_to_level_select(1);
  EXPECT_EQ(current(), "cached map");
  // Season 2 always comes from its path, even with season 1 cached.
  cache->go_to_level_select(2);
  EXPECT_EQ(current(), "scenes/LevelSelect2");
  cache->go_to_level_select(5);
  EXPECT_EQ(current(), "scenes/LevelSelect2");
  EXPECT_TRUE(log.warnings.empty());
}

TEST_F(SceneCacheTest, SeasonOfAMapOpenedWithoutOne) {
  struct Case {
    int highest_open;  // 0: nothing beyond level 1's fresh entry
    int64_t global_level;
    int season;
  };
  // Season 1 ends at level 50: 50 gives season 1, 51 gives season 2. In the last case progress is
  // fresh, and the global level of 75 alone selects season 2.
  for (Case c : {Case{50, 0, 1}, Case{51, 0, 2}, Case{100, 0, 2}, Case{0, 0, 1}, Case{0, 75, 2}}) {
    // Starts afresh for each case; otherwise level 100, unlocked by the third, would still give
    // season 2 in the fourth.
    levels->progress = LevelManager::fresh_progress();
    if (c.highest_open > 0) levels->progress[c.highest_open].unlocked = true;
    singleton<Global>(tree, GLOBAL)->current_level = c.global_level;
    EXPECT_EQ(cache->choose_season(), c.season) << c.highest_open << " / " << c.global_level;
  }
}

}  // namespace
}  // namespace wobbin
