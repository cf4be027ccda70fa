// The level HUD's in-game menu and tool shop over a level run, on the manual clock.
#include <gtest/gtest.h>

#include "level_panels_fixture.h"
#include "src/levels/level_tool_shop.h"

namespace wobbin::testing_levels {
namespace {

// Runs once with the level still open and once with it completed behind the menu, since closing
// the menu must bring back the countdown only in the first case.
TEST_F(LevelPanelsTest, TheMenuHoldsTheRunAndGivesTheCountdownBackOnlyToAnOpenLevel) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    HUDLevel* hud = open_level(3, /*timed=*/true);
    ASSERT_NE(hud, nullptr);
    TileMap* b = board();
    // Switched on by hand so that the menu has something to hold and give back.
    b->run().countdown_active = true;
    hud->_on_menu_pressed();
    EXPECT_TRUE(visible("MenuPanel"));
    EXPECT_TRUE(b->run().game_running.is_paused(RunPause::menu));
    EXPECT_FALSE(b->run().countdown_active);
    run_for(0.5);
    if (complete) {
      b->run().level_complete = true;
      // Ends the run while the menu's pause is still held, so that closing the menu lifts the
      // pause on a finished run.
      b->run().game_running.end_run();
    }
    hud->_on_resume_pressed();
    hud->_on_resume_pressed();  // a second tap on the dim while it shrinks
    run_for(0.1);
    // The run waits for the menu to have shrunk away.
    EXPECT_TRUE(b->run().game_running.is_paused(RunPause::menu));
    // 0.3 seconds after the tap the panel has gone, and only then is the pause lifted.
    run_for(0.2);
    EXPECT_FALSE(visible("MenuPanel"));
    EXPECT_FALSE(b->run().game_running.is_paused(RunPause::menu));
    EXPECT_EQ(b->run().countdown_active, !complete);
    // The run reads as false after end_run even with no pause left, so a completed level does not
    // start moving again.
    EXPECT_EQ(static_cast<bool>(b->run().game_running), !complete);
  }
}

TEST_F(LevelPanelsTest, RetryFromTheMenuOpensANewGameScreen) {
  HUDLevel* hud = open_level(3);
  ASSERT_NE(hud, nullptr);
  // Kept only to compare addresses after the retry; the old scene must not be used through it.
  engine::Node* first = tree.current_scene();
  hud->_on_menu_pressed();
  run_for(0.4);
  button("MenuPanel", "RestartB")->pressed.emit();
  // Steps of zero length let the scene change take effect without moving the game clock.
  tree.step(0.0);
  tree.step(0.0);
  auto* game = dynamic_cast<Game*>(tree.current_scene());
  ASSERT_NE(game, nullptr);
  EXPECT_NE(static_cast<engine::Node*>(game), first);
  EXPECT_EQ(singleton<LevelManager>(tree, LEVELMANAGER_NAME)->current_level_number, 3);
}

// Both menus announce through the board, so a listener hears the level HUD's as it hears
// the board's own, each at its own point: the run already held, the dim still up at the
// close; the level's closes as resumed. Analytics hears each once.
TEST_F(LevelPanelsTest, BothMenusAnnounceThroughTheBoardInTheirOwnOrder) {
  struct Case {
    const char* name;
    GameMode mode;
    bool covered_when_opened;  // the endless menu dims before it reports, the level's after
    std::vector<std::string> heard, panels;
  };
  const Case cases[] = {
      {"endless", GameMode::endless, true, {"opened", "closed "}, {"open in_game_menu", "close in_game_menu"}},
      {"level", GameMode::level, false, {"opened", "closed resumed"},
       {"open in_game_menu", "close in_game_menu resumed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Installed before the game opens and anew for each case, so the panels compared below belong
    // to this case alone.
    auto* analytics =
        test::replace_singleton(tree, ANALYTICS_NAME, std::make_unique<testing_board::RecordingAnalytics>());
    // Stays null for the endless mode and later decides which menu is opened.
    HUDLevel* hud = nullptr;
    if (c.mode == GameMode::level) {
      hud = open_level(3);
      ASSERT_NE(hud, nullptr);
    } else {
      ASSERT_NE(open_game(GameMode::endless), nullptr);
    }
    TileMap* b = board();
    // Both listeners hold this vector by reference, so the menu has to be opened and closed within
    // this pass of the loop.
    std::vector<std::string> heard;
    b->events.menu_opened.connect(b, [&] {
      heard.push_back("opened");
      EXPECT_TRUE(b->run().game_running.is_paused(RunPause::menu));
      EXPECT_EQ(probe().visible("OverLay"), c.covered_when_opened);
    });
    // The outcome is empty for the endless menu, which is why its expected text ends in a space.
    // At this moment the pause and the dim must both still be there; the pause is gone only after
    // the wait below.
    b->events.menu_closed.connect(b, [&](const std::string& outcome) {
      heard.push_back("closed " + outcome);
      EXPECT_TRUE(b->run().game_running.is_paused(RunPause::menu));
      EXPECT_TRUE(probe().visible("OverLay"));
    });
    if (hud) {
      hud->_on_menu_pressed();
    } else {
      b->menu().toggle();
    }
    run_for(0.4);
    tap(probe().button("MenuPanel/ResumeB"));
    run_for(0.4);
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(analytics->panels(), c.panels);
    EXPECT_FALSE(b->run().game_running.is_paused(RunPause::menu));
  }
}

// Adds short lookups into the shop popup. They read the labels and buttons again on each call, so
// the checks see what the player sees, not the shop's inner state.
class LevelShopTest : public LevelPanelsTest {
 protected:
  engine::BaseButton* shop(const char* name) const { return button("BuyToolPopup", name); }
  std::string qty() const { return text("BuyToolPopup", "QtyLabel"); }
  std::string cost() const { return text("BuyToolPopup", "CostCoin"); }
};

TEST_F(LevelShopTest, ABombOfferedWith150Coins) {
  HUDLevel* hud = open_level();
  ASSERT_NE(hud, nullptr);
  board()->store().set_coins(150);
  // A bomb costs 100, so 150 coins pay for one but not for two. At x2 the price shows 200 and
  // buying is disabled, yet the quantity may still be raised.
  ASSERT_TRUE(hud->open_buy_tool_popup(Tool::bomb, 150));
  EXPECT_TRUE(visible("BuyToolPopup"));
  EXPECT_EQ(qty(), "x1");
  EXPECT_EQ(cost(), "100");
  EXPECT_FALSE(shop("BuyButton")->is_disabled());
  EXPECT_TRUE(shop("MinusButton")->is_disabled());
  shop("PlusButton")->pressed.emit();
  EXPECT_EQ(qty(), "x2");
  EXPECT_EQ(cost(), "200");
  EXPECT_TRUE(shop("BuyButton")->is_disabled());
  shop("MinusButton")->pressed.emit();
  EXPECT_EQ(cost(), "100");
  EXPECT_FALSE(shop("BuyButton")->is_disabled());
  // The quantity stays within 1..5 whatever is pressed.
  for (int i = 0; i < 7; ++i) shop("PlusButton")->pressed.emit();
  // Seven presses from 1 stop at 5. The signal is emitted directly, also once the button is
  // disabled, so the limit has to hold in the handler and not only in the button.
  EXPECT_EQ(qty(), "x5");
  EXPECT_TRUE(shop("PlusButton")->is_disabled());
  for (int i = 0; i < 7; ++i) shop("MinusButton")->pressed.emit();
  EXPECT_EQ(qty(), "x1");
  // Choosing a quantity spends nothing.
  EXPECT_EQ(board()->store().coins(), 150);
}

TEST_F(LevelShopTest, ARefusedPurchaseRereadsTheBalanceAndStaysOpen) {
  HUDLevel* hud = open_level();
  ASSERT_NE(hud, nullptr);
  TileMap* b = board();
  // The coins fell after the shop took its balance.
  b->store().set_coins(150);
  ASSERT_TRUE(hud->open_buy_tool_popup(Tool::bomb, 150));
  // The shop was opened with 150 and still offers the purchase, but 60 no longer covers the price
  // of 100.
  b->store().set_coins(60);
  const int64_t bombs = b->store().bomb_uses();
  shop("BuyButton")->pressed.emit();
  run_for(0.5);
  EXPECT_TRUE(visible("BuyToolPopup"));
  // The refusal makes the shop read the balance again, and at 60 coins even one bomb is out of
  // reach.
  EXPECT_TRUE(shop("BuyButton")->is_disabled());
  EXPECT_EQ(b->store().coins(), 60);
  // A refused purchase changes neither side: no coins are taken and no bomb is given.
  EXPECT_EQ(b->store().bomb_uses(), bombs);
}

TEST_F(LevelShopTest, ClosingTellsTheTutorialFirstAndResumesOnlyAnOpenLevel) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    HUDLevel* hud = open_level(5, /*timed=*/true);
    ASSERT_NE(hud, nullptr);
    TileMap* b = board();
    b->store().set_coins(500);
    ASSERT_TRUE(hud->open_buy_tool_popup(Tool::left, 500));
    EXPECT_TRUE(b->run().game_running.is_paused(RunPause::shop));
    // The level ends while the shop is open, so closing it has no running game to resume.
    if (complete) {
      b->run().level_complete = true;
      b->run().countdown_active = false;
      b->run().game_running.end_run();
    }
    // Two flags, so that a signal that never came is not mistaken for one that came after the
    // pause was lifted.
    bool told = false, paused_when_told = false;
    b->events.shop_closed.connect([&] {
      told = true;
      paused_when_told = b->run().game_running.is_paused(RunPause::shop);
    });
    // A successful purchase closes the shop by itself. The signal arrives within this call, before
    // the clock moves and while the pause is still held, so listeners can act before the run goes
    // on.
    shop("BuyButton")->pressed.emit();
    EXPECT_TRUE(told);
    EXPECT_TRUE(paused_when_told);
    run_for(0.3);
    EXPECT_FALSE(visible("BuyToolPopup"));
    // One tool of this kind costs 50, taken from the 500.
    EXPECT_EQ(b->store().coins(), 450);
    EXPECT_FALSE(b->run().game_running.is_paused(RunPause::shop));
    EXPECT_EQ(static_cast<bool>(b->run().game_running), !complete);
    EXPECT_EQ(b->run().countdown_active, !complete);
  }
}

}  // namespace
}  // namespace wobbin::testing_levels
