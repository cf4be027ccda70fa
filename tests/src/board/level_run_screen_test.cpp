// Level runs on the real game screen, from the intro to the panels, on the manual clock:
// a three-star win of level 1 with its progress, coins and the next level; a timed level
// that runs out, is continued through the stand-in advert and retried.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/platform/rewarded_ads.h"
#include "src/board/game_screen_fixture.h"
#include "src/core/global.h"
#include "src/levels/hud_level.h"
#include "src/levels/level_data.h"
#include "src/online/advert_manager.h"

namespace wobbin::testing_board {
namespace {

class LevelRunScreenTest : public GameScreenTest {
 protected:
  Game* open_level(int n) {
    auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
    levels->current_level_number = n;
    levels->current_level_data = LevelData::get_level(n);
    return open_game(GameMode::level);
  }
  bool visible(const char* path) const { return probe().visible(path); }
  // Waits for the intro to let the run go.
  void play_through_intro() {
    ASSERT_TRUE(visible("IntroPanel"));
    ASSERT_FALSE(board()->run().game_running);
    ASSERT_TRUE(test::step_until(tree, [this] { return static_cast<bool>(board()->run().game_running); }));
  }
  Game* current_game() const { return dynamic_cast<Game*>(tree.current_scene()); }
};

TEST_F(LevelRunScreenTest, LevelOneFromItsIntroToAThreeStarWinAndOnToLevelTwo) {
  Game* game = open_level(1);
  ASSERT_NE(game, nullptr);
  TileMap* b = board();
  int tutorial_starts = 0;
  b->events.intro_finished.connect(b, [&tutorial_starts] { ++tutorial_starts; });
  // The back key does nothing while the intro shows.
  pointer.key(engine::Key::Escape);
  tree.step(0.0);
  EXPECT_FALSE(b->menu().is_visible());
  play_through_intro();
  tree.advance(1.0);
  EXPECT_EQ(tutorial_starts, 1);
  auto* global = singleton<Global>(tree, GLOBAL);
  auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
  const int64_t coins_before = global->coins;

  // One cell short of a full top row, one point short of the goal: the single completes both.
  std::vector<engine::Vec2i> holes{{0, 0}};
  for (int r = 1; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) holes.push_back({c, r});
  }
  fill_all_but(holes, 1);
  b->presets().ob_set_deal({{"single", 0, 4, {}}, {"single", 0, 2, {}}, {"single", 0, 3, {}}});
  b->run().score = b->run().level_target_score - 1;
  drop_first_cell_at(0, BoardGrid::to_tile({0, 0}));

  ASSERT_TRUE(b->run().level_complete);
  ASSERT_TRUE(test::step_until(tree, [this] { return visible("WinPanel"); }));
  EXPECT_EQ(levels->get_stars(1), 3);
  EXPECT_TRUE(levels->is_level_unlocked(2));
  const auto saved = nlohmann::json::parse(data.read(LevelManager::PROGRESS_PATH));
  EXPECT_EQ(saved["1"]["stars"], 3);
  EXPECT_EQ(saved["2"]["unlocked"], true);
  EXPECT_GE(global->coins, coins_before + LevelManager::level_reward(1));

  pointer.key(engine::Key::Escape);
  tree.step(0.0);
  EXPECT_FALSE(b->menu().is_visible());
  EXPECT_EQ(tutorial_starts, 1);
  tree.advance(2.0);  // the stars have slammed in
  tap(probe().button("WinPanel/NextButton"));
  ASSERT_TRUE(test::step_until(tree, [this, game] {
    Game* now = current_game();
    return now && now != game && now->is_started();
  }));
  EXPECT_EQ(levels->current_level_number, 2);
  ASSERT_TRUE(board()->run().current_level_data.has_value());
  EXPECT_EQ(board()->run().current_level_data->level_number, 2);
  EXPECT_TRUE(visible("IntroPanel"));
}

// Whether `a` is drawn before (under) `b`: both on one layer, by their summed z and then
// by their order in the tree.
bool draws_under(const engine::CanvasItem& a, const engine::CanvasItem& b) {
  auto chain = [](const engine::Node* n) {
    std::vector<const engine::Node*> up;
    for (; n; n = n->parent()) up.insert(up.begin(), n);
    return up;
  };
  auto z_of = [](const engine::Node* n) {
    int z = 0;
    for (; n; n = n->parent()) {
      if (auto* item = dynamic_cast<const engine::CanvasItem*>(n)) z += item->z_index();
    }
    return z;
  };
  if (z_of(&a) != z_of(&b)) return z_of(&a) < z_of(&b);
  const auto ca = chain(&a), cb = chain(&b);
  size_t i = 0;
  while (i < ca.size() && i < cb.size() && ca[i] == cb[i]) ++i;
  if (i == 0 || i == ca.size() || i == cb.size()) return i == ca.size();
  const auto& siblings = ca[i - 1]->children();
  for (const auto& child : siblings) {
    if (child.get() == ca[i]) return true;
    if (child.get() == cb[i]) return false;
  }
  return false;
}

// The panel opens while the winning move's numbers still fly: the HUD behind it already
// shows the whole score, its stars and the coins the win paid, and what is still drawn
// of the numbers lies beneath the panel.
TEST_F(LevelRunScreenTest, TheWinPanelOpensOverTheWholeScoreItsStarsAndTheReward) {
  ASSERT_NE(open_level(1), nullptr);
  play_through_intro();
  tree.advance(1.0);
  TileMap* b = board();
  auto* global = singleton<Global>(tree, GLOBAL);
  const int64_t coins_before = global->coins;
  ASSERT_EQ(probe().text("CoinBox/Coin"), std::to_string(coins_before));

  std::vector<engine::Vec2i> holes{{0, 0}};
  for (int r = 1; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) holes.push_back({c, r});
  }
  fill_all_but(holes, 1);
  b->presets().ob_set_deal({{"single", 0, 4, {}}, {"single", 0, 2, {}}, {"single", 0, 3, {}}});
  const int target = b->run().level_target_score;
  b->run().score = target - 1;
  drop_first_cell_at(0, BoardGrid::to_tile({0, 0}), 0.0);
  ASSERT_TRUE(test::step_until(tree, [this] { return visible("WinPanel"); }, 600, 1.0 / 240));
  ASSERT_GE(b->run().score, target);

  // The score box and the three live stars, at once.
  auto* hud = dynamic_cast<HUDLevel*>(&b->hud());
  ASSERT_NE(hud, nullptr);
  auto* score_box = hud->find_child_as<engine::Label>("ScoreLabel");
  ASSERT_NE(score_box, nullptr);
  EXPECT_EQ(score_box->text(), std::to_string(b->run().score) + "/" + std::to_string(target));
  for (const char* star : {"StarsBox/Star1", "StarsBox/Star2", "StarsBox/Star3"}) {
    EXPECT_FALSE(probe().disabled(star)) << star;
  }
  // The bonus row was still in the air; beneath the panel now.
  const engine::Control* panel = probe().control("WinPanel");
  ASSERT_NE(panel, nullptr);
  int drawn = 0;
  for (engine::Node* n : probe().all("AbsorbNumber")) {
    auto* number = dynamic_cast<engine::Label*>(n);
    if (!number || !number->is_visible_in_tree()) continue;
    ++drawn;
    EXPECT_TRUE(draws_under(*number, *panel)) << number->text();
  }
  EXPECT_GT(drawn, 0);

  // Level 1's first win pays its coins, and the coin label counts up to them.
  tree.advance(1.0);
  EXPECT_EQ(global->coins, coins_before + LevelManager::level_reward(1));
  EXPECT_EQ(probe().text("CoinBox/Coin"), std::to_string(global->coins));
  // The numbers that land later change nothing.
  tree.advance(1.5);
  EXPECT_EQ(score_box->text(), std::to_string(b->run().score) + "/" + std::to_string(target));
}

// The intro holds the run from before its start: when the new run's board is ready, no
// move can get in before the intro shows.
TEST_F(LevelRunScreenTest, TheIntroHoldsTheRunFromItsStart) {
  auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
  levels->current_level_number = 1;
  levels->current_level_data = LevelData::get_level(1);
  levels->game_mode = GameMode::level;
  auto* game = dynamic_cast<Game*>(test::open_screen(tree, Game::SCENE_PATH));
  ASSERT_NE(game, nullptr);
  TileMap* b = game->board();
  ASSERT_NE(b, nullptr);
  int ready = 0;
  bool running_when_ready = true;
  b->events.board_ready.connect(b, [&] {
    ++ready;
    running_when_ready = static_cast<bool>(b->run().game_running);
  });
  ASSERT_TRUE(test::step_until(tree, [game] { return game->is_started(); }));
  EXPECT_EQ(ready, 1);
  EXPECT_FALSE(running_when_ready);
  EXPECT_TRUE(b->run().game_running.is_paused(RunPause::intro));
  play_through_intro();
  EXPECT_FALSE(b->run().game_running.is_paused(RunPause::intro));
}

class TimedLevelScreenTest : public LevelRunScreenTest {
 protected:
  void SetUp() override {
    LevelRunScreenTest::SetUp();
    ads = tree.add_singleton(
        std::make_unique<AdvertManager>([] { return std::make_unique<engine::ScriptedRewardedAds>(); }),
        "AdvertManager");
    tree.step(0.0);
  }
  engine::ScriptedRewardedAd* ad() const {
    auto* plugin = dynamic_cast<engine::ScriptedRewardedAds*>(ads->plugin());
    return plugin ? plugin->ad() : nullptr;
  }
  static int first_timed_level() {
    for (int n = 1; n <= LevelData::TOTAL_LEVELS; ++n) {
      if (LevelData::get_level(n)->win_condition == WinCondition::timed_score) return n;
    }
    return 0;
  }
  AdvertManager* ads = nullptr;
};

TEST_F(TimedLevelScreenTest, RunsOutContinuesWithTenSecondsAndRetriesFromTheIntro) {
  test::LogCapture log;
  const int n = first_timed_level();
  ASSERT_GT(n, 0);
  ASSERT_NE(ad(), nullptr);
  ASSERT_TRUE(ad()->complete_load());
  Game* game = open_level(n);
  ASSERT_NE(game, nullptr);
  play_through_intro();
  TileMap* b = board();
  ASSERT_TRUE(b->run().countdown_active);

  b->run().time_remaining = 1.0;
  tree.advance(1.1);
  ASSERT_TRUE(b->run().level_complete);
  EXPECT_EQ(b->run().time_remaining, 0.0);
  EXPECT_EQ(log.count_containing("reason=timeout"), 1);
  ASSERT_TRUE(test::step_until(tree, [this] { return visible("OverPanel"); }));
  EXPECT_FALSE(visible("WinPanel"));
  // The time that ran out, not its last second.
  EXPECT_EQ(probe().text("BoxContainer2/Resource"), "0:00");
  ASSERT_TRUE(test::step_until(tree, [this] { return visible("OverPanel/ContinueB"); }));
  ASSERT_FALSE(probe().disabled("OverPanel/ContinueB"));

  tree.advance(0.6);
  tap(probe().button("OverPanel/ContinueB"));
  EXPECT_EQ(ad()->shows(), 1);
  ASSERT_TRUE(ad()->finish(true));
  ASSERT_TRUE(test::step_until(tree, [&] { return log.count_containing("[REVIVE] done") > 0; }));
  EXPECT_FALSE(b->run().level_complete);
  EXPECT_TRUE(b->run().game_running);
  EXPECT_TRUE(b->run().countdown_active);
  EXPECT_NEAR(b->run().time_remaining, 10.0, 0.1);

  // The ten seconds run out as well; the second lost panel's retry opens the level again.
  tree.advance(10.5);
  ASSERT_TRUE(b->run().level_complete);
  ASSERT_TRUE(test::step_until(tree, [this] { return visible("OverPanel"); }));
  tree.advance(0.6);
  tap(probe().button("OverPanel/StartButton"));
  ASSERT_TRUE(test::step_until(tree, [this, game] {
    Game* now = current_game();
    return now && now != game && now->is_started();
  }));
  EXPECT_EQ(board()->run().current_level_data->level_number, n);
  EXPECT_TRUE(visible("IntroPanel"));
  EXPECT_FALSE(board()->run().game_running);
}

}  // namespace
}  // namespace wobbin::testing_board
