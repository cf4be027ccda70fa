// Coins and tool uses the board adds (milestones, achievement rewards, purchases) stop at
// the cap, whatever a damaged file or the server put in the core state.
#include <limits>

#include <gtest/gtest.h>

#include "src/board/game_screen_fixture.h"
#include "src/core/counts.h"
#include "src/core/global.h"

namespace wobbin::testing_board {
namespace {

constexpr int64_t kHuge = std::numeric_limits<int64_t>::max();

TEST_F(GameScreenTest, AdditionsToCoinsAndToolUsesSaturate) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  Global* g = singleton<Global>(tree, GLOBAL);

  g->coins = kHuge;  // set in memory, as a file of an older build could leave it
  b->run().score = 1000;
  b->run().last_coin_milestone = 0;
  b->move()._check_coin_milestone();
  EXPECT_EQ(b->store().coins(), MAX_COUNT);

  AchievementTier tier;
  tier.reward_coins = 40;
  b->store()._on_achievement_unlocked("combo", 0, tier);
  EXPECT_EQ(b->store().coins(), MAX_COUNT);

  for (int64_t Global::*field : {&Global::rotate_left_uses, &Global::rotate_right_uses, &Global::bomb_uses,
                                 &Global::undo_uses}) {
    g->*field = kHuge;
  }
  for (const char* tool : Global::TOOL_IDS) {
    EXPECT_TRUE(b->tool_bar().purchase_tool_uses(tool, 5)) << tool;
    EXPECT_EQ(g->tool_uses()[tool], MAX_COUNT) << tool;
  }
  EXPECT_GT(b->store().coins(), 0);
}

}  // namespace
}  // namespace wobbin::testing_board
