// The level HUD drawn by the software renderer and saved for a look by eye: the intro and
// a run with two stars lit at 1080x1920, and the win panel over a winning move's numbers
// at 1080x1920 and 1920x1080.
#include <gtest/gtest.h>

#include "src/board/game_screen_fixture.h"
#include "src/levels/hud_level.h"
#include "src/levels/level_data.h"
#include "support/picture_window.h"

namespace wobbin::testing_board {
namespace {

class HudLevelPictureTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(window_.open("level hud", 1080, 1920));
  }
  void TearDown() override { window_.close(); }

  HUDLevel* open_level() {
    LevelRecord level;
    level.level_number = 7;
    level.target_score = 1000;
    level.max_score = 2000;
    level.max_moves = 25;
    auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
    levels->current_level_data = level;
    levels->current_level_number = 7;
    Game* game = open_game(GameMode::level);
    return game ? dynamic_cast<HUDLevel*>(game->hudl()) : nullptr;
  }

  void save(const std::string& name) { test::save_picture(window_.frame(), "levels", name); }

 private:
  test::PictureWindow window_{tree};
};

TEST_F(HudLevelPictureTest, TheIntroAt1080x1920) {
  HUDLevel* hud = open_level();
  ASSERT_NE(hud, nullptr);
  tree.advance(1.4);  // the screen's own intro, faded in and holding
  EXPECT_TRUE(hud->intro_playing());
  save("level_intro_1080x1920.png");
}

TEST_F(HudLevelPictureTest, ARunWithTwoStarsAt1080x1920) {
  HUDLevel* hud = open_level();
  ASSERT_NE(hud, nullptr);
  tree.advance(6.0);  // past the intro
  TileMap* b = board();
  b->run().score = 1560;
  b->run().move_count = 9;
  b->hud().animate_score_to(1560, 0.01);
  hud->_update_star_thresholds(2000);
  hud->update_progress(1560, 2000);
  hud->update_resource_label();
  tree.advance(1.0);
  save("level_two_stars_1080x1920.png");
}

// Level 1 won by a single that completes the top row: the panel opens while the move's
// numbers still fly, over a HUD that already shows the whole score and its three stars.
class WinningMovePictureTest : public GameScreenTest {
 protected:
  void TearDown() override { window_.close(); }

  void win_level_one(int width, int height, const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(window_.open("winning move", width, height));
    auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
    levels->current_level_number = 1;
    levels->current_level_data = LevelData::get_level(1);
    ASSERT_NE(open_game(GameMode::level), nullptr);
    TileMap* b = board();
    ASSERT_TRUE(test::step_until(tree, [b] { return static_cast<bool>(b->run().game_running); }));
    tree.advance(1.0);
    std::vector<engine::Vec2i> holes{{0, 0}};
    for (int r = 1; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) holes.push_back({c, r});
    }
    fill_all_but(holes, 1);
    b->presets().ob_fill_cells({{2, 5}, {3, 5}, {6, 7}}, 4);
    b->presets().ob_set_deal({{"single", 0, 4, {}}, {"single", 0, 2, {}}, {"single", 0, 3, {}}});
    b->run().score = b->run().level_target_score - 1;
    drop_first_cell_at(0, BoardGrid::to_tile({0, 0}), 0.0);
    ASSERT_TRUE(test::step_until(tree, [this] { return probe().visible("WinPanel"); }, 600, 1.0 / 60));
    // The panel has popped; the stars not yet slammed; the bonus still on its way.
    tree.advance(0.35);
    const engine::Image shot = window_.frame();
    test::save_picture(shot, "levels", name);
    EXPECT_FALSE(probe().disabled("StarsBox/Star3"));
  }

 private:
  test::PictureWindow window_{tree};
};

TEST_F(WinningMovePictureTest, TheWinPanelOverAWinningMoveAt1080x1920) {
  win_level_one(1080, 1920, "winning_move_1080x1920.png");
}

TEST_F(WinningMovePictureTest, TheWinPanelOverAWinningMoveAt1920x1080) {
  win_level_one(1920, 1080, "winning_move_1920x1080.png");
}

}  // namespace
}  // namespace wobbin::testing_board
