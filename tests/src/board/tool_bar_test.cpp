// The tool bar's arming across the shop and a new run.
#include <gtest/gtest.h>

#include "src/board/game_screen_fixture.h"
#include "src/board/tool_bar.h"
#include "src/core/global.h"

namespace wobbin::testing_board {
namespace {

// Counts the entries that still lead to a marker; an entry whose get() is null counts as not
// shown.
int shown_markers(const ToolBar& tools) {
  int n = 0;
  for (const auto& marker : tools.rotate_indicators()) n += marker.get() ? 1 : 0;
  return n;
}

TEST_F(GameScreenTest, AnEmptyStockOpensTheShopAndLeavesTheArmedToolArmed) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  tap(probe().button("BigPanel/GranadeB"));
  ASSERT_TRUE(b->run().pending_bomb);
  // The stock is emptied only after the bomb is armed, so the left press meets zero uses while
  // another tool is pending. It must open the shop for left without arming a rotation.
  singleton<Global>(tree, GLOBAL)->rotate_left_uses = 0;
  tap(probe().button("BigPanel/LeftB"));
  EXPECT_TRUE(b->endless_tool_shop().is_buy_popup_visible());
  EXPECT_EQ(b->endless_tool_shop().current_tool(), Tool::left);
  EXPECT_TRUE(b->run().pending_bomb);
  EXPECT_EQ(b->run().pending_rotation, 0);
  EXPECT_EQ(shown_markers(b->tool_bar()), 0);
}

TEST_F(GameScreenTest, ANewRunDisarmsTheRotationAndTakesItsMarkersAway) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  tap(probe().button("BigPanel/RightB"));
  ASSERT_EQ(b->run().pending_rotation, 1);
  EXPECT_EQ(shown_markers(b->tool_bar()), 3);
  b->_on_restart_button_pressed();
  // The markers are given up at once on restart, but their nodes are looked for only after 0.3
  // seconds. Arming alone costs nothing, so all three uses remain.
  EXPECT_EQ(shown_markers(b->tool_bar()), 0);
  tree.advance(0.3);
  EXPECT_EQ(b->run().pending_rotation, 0);
  EXPECT_EQ(probe().count("RotateIndicator"), 0);
  EXPECT_EQ(b->store().rotate_right_uses(), 3);
}

}  // namespace
}  // namespace wobbin::testing_board
