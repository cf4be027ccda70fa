// The endless HUD's tool shop: the buy button judged on the balance the popup took, and a
// popup opened anew that starts over.
#include <gtest/gtest.h>

#include "src/board/game_screen_fixture.h"
#include "src/board/endless_tool_shop.h"
#include "src/core/global.h"

namespace wobbin::testing_board {
namespace {

TEST_F(GameScreenTest, TheShopJudgesTheBalanceItTookUntilABuyFailsAndStartsOverWhenReopened) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  Global* global = singleton<Global>(tree, GLOBAL);
  global->bomb_uses = 0;
  global->set_coins(250);
  tap(probe().button("BigPanel/GranadeB"));
  ASSERT_TRUE(b->endless_tool_shop().is_buy_popup_visible());
  tree.advance(0.4);
  EXPECT_EQ(b->endless_tool_shop().current_tool(), Tool::bomb);
  EXPECT_FALSE(probe().disabled("BuyToolPopup/BuyButton"));

  // Coins spent elsewhere while the shop is up leave its button as it was.
  tap(probe().button("BuyToolPopup/PlusButton"));
  global->set_coins(150);
  tree.advance(0.1);
  EXPECT_FALSE(probe().disabled("BuyToolPopup/BuyButton"));

  // The failed buy takes the balance again: two bombs are out of reach now.
  tap(probe().button("BuyToolPopup/BuyButton"));
  EXPECT_TRUE(b->endless_tool_shop().is_buy_popup_visible());
  EXPECT_EQ(b->store().coins(), 150);
  EXPECT_EQ(b->store().bomb_uses(), 0);
  EXPECT_EQ(probe().text("BuyToolPopup/QtyLabel"), "x2");
  EXPECT_TRUE(probe().disabled("BuyToolPopup/BuyButton"));
  EXPECT_EQ(count("cost_coin"), 0);

  tap(probe().button("BuyToolPopup/CloseButton"));
  tree.advance(0.3);
  ASSERT_FALSE(b->endless_tool_shop().is_buy_popup_visible());

  // Reopened: one bomb, the fresh balance, the minus button back at its bound.
  tap(probe().button("BigPanel/GranadeB"));
  ASSERT_TRUE(b->endless_tool_shop().is_buy_popup_visible());
  tree.advance(0.4);
  EXPECT_EQ(b->endless_tool_shop().current_quantity(), 1);
  EXPECT_EQ(probe().text("BuyToolPopup/QtyLabel"), "x1");
  EXPECT_EQ(probe().text("BuyToolPopup/CostCoin"), "100");
  EXPECT_TRUE(probe().disabled("BuyToolPopup/MinusButton"));
  EXPECT_FALSE(probe().disabled("BuyToolPopup/PlusButton"));
  EXPECT_FALSE(probe().disabled("BuyToolPopup/BuyButton"));
  tap(probe().button("BuyToolPopup/BuyButton"));
  EXPECT_EQ(b->store().coins(), 50);
  EXPECT_EQ(b->store().bomb_uses(), 1);
}

}  // namespace
}  // namespace wobbin::testing_board
