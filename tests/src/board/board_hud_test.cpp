// The board's HUD labels: the level clock and colour goals, and a coin count that a second
// change restarts from what the label shows.
#include <gtest/gtest.h>

#include <string>

#include "src/board/game_screen_fixture.h"
#include "src/core/global.h"

namespace wobbin::testing_board {
namespace {

// Differs from the warning red 0xff4444, so the clock test can tell the label's own colour from
// the warning.
const engine::Color kOwnTimerColour(0.2, 0.9, 0.3, 1.0);

class BoardHudTest : public GameScreenTest {
 protected:
  // The endless HUD has no level panels; a timer and an objective panel added to it are
  // bound like the level HUD's.
  TileMap* open_with_level_panels() {
    if (!open_game()) return nullptr;
    TileMap* b = board();
    engine::Control* root = b->_get_active_hud_control();
    auto* timer = root->make_child<engine::Control>("TimerPanel")->make_child<engine::Label>("TimerLabel", "");
    engine::TextStyle style = timer->style();
    style.color = kOwnTimerColour;
    timer->set_style(style);
    root->make_child<engine::Control>("ObjectivePanel")->make_child<engine::Label>("ObjectiveLabel", "");
    // Binding comes last, when both labels exist and the timer label already has its own colour.
    b->hud().bind();
    return b;
  }
};

TEST_F(BoardHudTest, TheClockRoundsUpAndTurnsRedFromFifteenSecondsLeft) {
  TileMap* b = open_with_level_panels();
  ASSERT_NE(b, nullptr);
  // 14.2 rounds up to 15 and 125.1 to 126, which is 2:06. The colour goes by the time left: 15.0
  // is still red, 15.5 is not. Since 15.5 follows a red case on the same label, it also proves
  // that the own colour comes back.
  const struct Case {
    double left;
    const char* text;
    bool red;
  } cases[] = {{14.2, "0:15", true}, {15.0, "0:15", true}, {15.5, "0:16", false}, {60.0, "1:00", false},
               {0.0, "0:00", true},  {125.1, "2:06", false}};
  for (const Case& c : cases) {
    b->run().time_remaining = c.left;
    b->hud().update_timer_label();
    EXPECT_EQ(probe().text("TimerPanel/TimerLabel"), c.text) << c.left;
    const auto* label = probe().element<engine::Label>("TimerPanel/TimerLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->style().color, c.red ? engine::Color::hex(0xff4444) : kOwnTimerColour) << c.left;
  }
}

TEST_F(BoardHudTest, TheObjectiveShowsOneLinePerGoalColourOnlyForColourRows) {
  TileMap* b = open_with_level_panels();
  ASSERT_NE(b, nullptr);
  // The first number is a colour index, shown counting from 1, the second a count. Colour 0 has 1
  // of 2 and reads 1/2; colour 3 has no progress entry and reads 0/1 under the number 4.
  b->run().color_goals = {{0, 2}, {3, 1}};
  b->run().color_progress = {{0, 1}};

  b->run().win_condition = WinCondition::target_score;
  b->hud().update_objective_label();
  EXPECT_EQ(probe().text("ObjectivePanel/ObjectiveLabel"), "");

  b->run().win_condition = WinCondition::color_rows;
  b->hud().update_objective_label();
  EXPECT_EQ(probe().text("ObjectivePanel/ObjectiveLabel"), "رنگ 1: 1/2\nرنگ 4: 0/1");
}

TEST_F(BoardHudTest, ASecondCoinChangeCountsOnFromTheValueOnScreen) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  b->store().set_coins(0);
  b->hud().update_coin_label();
  ASSERT_EQ(probe().text("Coin"), "0");

  b->hud().animate_coin_to(100, 1.0);
  tree.advance(0.5);
  const int shown = std::stoi(probe().text("Coin"));
  ASSERT_GT(shown, 0);
  ASSERT_LT(shown, 100);

  // The first count is still running here. The lower bound below catches a restart from 0, the
  // upper one a jump to the old target of 100.
  b->hud().animate_coin_to(200, 1.0);
  tree.advance(0.01);
  const int next = std::stoi(probe().text("Coin"));
  EXPECT_GE(next, shown);
  EXPECT_LT(next, 100);
  // With the 0.01 above, this outlasts the one-second count, so the final value must be exact.
  tree.advance(1.1);
  EXPECT_EQ(probe().text("Coin"), "200");
}

}  // namespace
}  // namespace wobbin::testing_board
