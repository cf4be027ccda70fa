// The player state the game screen sends to the server, through the game's own start-up:
// leaving a run, and the saves of its coins and tool uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/board/game_screen_fixture.h"
#include "src/core/global.h"
#include "src/levels/level_data.h"
#include "src/online/api.h"

namespace wobbin::testing_board {
namespace {

using Strings = std::vector<std::string>;

class BoardPushesTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    api = test::replace_singleton(tree, API_NAME, test::recording<test::RecordingApi>({"push"}));
  }
  Global* global() const { return singleton<Global>(tree, GLOBAL); }
  // Each push as "<skip score> <skip extra>".
  Strings pushes() const { return api->args_of("push"); }

  test::RecordingApi* api = nullptr;
};

TEST_F(BoardPushesTest, LeavingARunForTheMenuPushesOnce) {
  for (GameMode mode : {GameMode::endless, GameMode::level}) {
    SCOPED_TRACE(static_cast<int>(mode));
    if (mode == GameMode::level) {
      auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
      levels->current_level_number = 1;
      levels->current_level_data = LevelData::get_level(1);
    }
    ASSERT_NE(open_game(mode), nullptr);
    api->clear();
    board()->_go_to_main_menu();
    EXPECT_EQ(pushes(), (Strings{"0 0"}));
  }
}

TEST_F(BoardPushesTest, BackToTheLevelListFromTheLevelPopupPushesOnce) {
  auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
  levels->current_level_number = 1;
  levels->current_level_data = LevelData::get_level(1);
  ASSERT_NE(open_game(GameMode::level), nullptr);
  board()->level_run()._show_level_complete_popup(false);
  tree.step(0.0);
  api->clear();

  tap(probe().button("LevelCompletePopup/ListButton"));

  EXPECT_EQ(pushes(), (Strings{"0 0"}));
  EXPECT_EQ(levels->game_mode, GameMode::none);
}

// A purchase saves the coins and then the tool uses, each pushed.
TEST_F(BoardPushesTest, APurchaseInARunPushesItsCoinsAndItsToolUses) {
  ASSERT_NE(open_game(), nullptr);
  global()->set_coins(500);
  api->clear();
  ASSERT_TRUE(board()->tool_bar().purchase_tool_uses(Tool::bomb, 1));
  EXPECT_EQ(pushes(), (Strings{"0 0", "0 0"}));
}

TEST_F(BoardPushesTest, AToolUsePushesOnce) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  global()->bomb_uses = 3;
  const engine::Vec2i local{4, 4};
  b->presets().ob_fill_cells({local}, 5);
  api->clear();

  tap(probe().button("BigPanel/GranadeB"));
  ASSERT_TRUE(b->run().pending_bomb);
  pointer.tap(cell_centre(BoardGrid::to_tile(local)));

  EXPECT_EQ(b->store().bomb_uses(), 2);
  EXPECT_EQ(pushes(), (Strings{"0 0"}));
}

}  // namespace
}  // namespace wobbin::testing_board
