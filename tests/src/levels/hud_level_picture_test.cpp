// The level HUD drawn by the software renderer at 1080x1920 and saved for a look by eye:
// the intro, and a run with two stars lit.
#include <gtest/gtest.h>

#include "src/board/game_screen_fixture.h"
#include "src/levels/hud_level.h"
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

}  // namespace
}  // namespace wobbin::testing_board
