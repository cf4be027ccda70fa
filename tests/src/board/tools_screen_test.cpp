// The tools on the game screen, pressed as a player would: the no-fit end of a run, the
// bomb on stone, ice and blocks, rotation, undo with its fly-back, the tool shop and its
// purchase, and the tool buttons' looks.
#include <gtest/gtest.h>

#include "engine/io/config_file.h"
#include "engine/render/texture_library.h"
#include "engine/ui/texture_rect.h"
#include "src/board/game_screen_fixture.h"
#include "src/core/global.h"
#include "src/core/save_config.h"

namespace wobbin::testing_board {
namespace {

using engine::Vec2;
using engine::Vec2i;

class ToolsScreenTest : public GameScreenTest {
 protected:
  // The base SetUp comes first because the singletons are replaced in its tree. Each test calls
  // open_game itself, so the screen opens with the recorders already in place.
  void SetUp() override {
    GameScreenTest::SetUp();
    analytics = test::replace_singleton(tree, ANALYTICS_NAME, std::make_unique<RecordingAnalytics>());
    achievements = test::replace_singleton(tree, ACHIEVEMENTS_NAME, test::recording<RecordingAchievements>({"tool"}));
  }

  Global* global() const { return singleton<Global>(tree, GLOBAL); }

  // Loads the save afresh, so a match proves that the value was written and not just changed in
  // memory. An absent key gives -1, which no test here expects.
  int64_t saved(const char* section, const char* key) const {
    engine::ConfigFile cfg;
    SaveConfig().load(cfg);
    return cfg.get_value(section, key, -1).to_int();
  }

  // These only point at the recorders; ownership was handed over in SetUp.
  RecordingAnalytics* analytics = nullptr;
  RecordingAchievements* achievements = nullptr;
};

// ---------------------------------------------------------------------------------------
// The end of a run

TEST_F(ToolsScreenTest, ARunEndsOnlyWhenNoTrayPieceFitsInItsCurrentRotation) {
  struct Case {
    const char* name;
    int rotation;
    bool ends;
  };
  // One free column of three: "three" fits standing (rotation 1), not lying (rotation 0),
  // and rotate uses in stock keep nothing alive.
  const Case cases[] = {{"lying", 0, true}, {"standing", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(open_game(), nullptr);
    TileMap* b = board();
    fill_all_but({{4, 2}, {4, 3}, {4, 4}});
    b->presets().ob_set_deal({{"three", c.rotation, 1, {}}});
    // Left uses must be in stock, or the "lying" case would prove nothing: the run has to end even
    // though one turn would make the piece fit.
    ASSERT_GT(b->store().rotate_left_uses(), 0);
    // The check runs as a task, so one frame is stepped before its result is read.
    engine::start_task(b, b->game_over_flow()._check_and_handle_game_over());
    tree.step(1.0 / 60);
    EXPECT_EQ(!b->run().game_running, c.ends);
    EXPECT_EQ(b->run().game_running.has_ended(), c.ends);
  }
}

TEST_F(ToolsScreenTest, TheEndDarkensTheBoardAndShowsThePanelWithoutAnAdvert) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  b->run().best_score = 40;
  // Both best scores are 40, above the run's 25, so this end sets no record and the panel must
  // show the two numbers unchanged.
  b->run()._best_at_game_start = 40;
  b->run().score = 25;
  // The board has 81 cells, so leaving one free gives the 80 blocks that darken below, and the
  // single gap can't take the "o" piece.
  fill_all_but({{0, 0}}, 3);
  b->presets().ob_set_deal({{"o", 0, 1, {}}});
  // A bomb is armed on purpose: the end of the run has to disarm it, or it would stay pending
  // behind the panel.
  b->run().pending_bomb = true;
  engine::start_task(b, b->game_over_flow()._check_and_handle_game_over());
  tree.step(1.0 / 60);
  EXPECT_FALSE(b->run().game_running);
  EXPECT_FALSE(b->run().pending_bomb);
  EXPECT_EQ(count("gameover"), 1);
  EXPECT_EQ(count("duck"), 1);
  EXPECT_EQ(analytics->of("run_end lose_no_moves").size(), 1u);
  // 80 blocks darken one after another; the panel waits for the last.
  EXPECT_EQ(probe().all("GameOverCell").size(), 80u);
  EXPECT_FALSE(probe().visible("OverPanel"));
  // The blocks start 0.03 seconds apart, which makes 80 * 0.03 = 2.4 seconds; the extra half
  // second lets the last one finish darkening and the panel appear.
  tree.advance(80 * 0.03 + 0.5);
  for (engine::Node* cell : probe().all("GameOverCell")) {
    auto* s = dynamic_cast<engine::Sprite*>(cell);
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->modulate().r, 0.25, 1e-6);
  }
  EXPECT_TRUE(probe().visible("OverPanel"));
  EXPECT_TRUE(probe().visible("OverLay"));
  tree.advance(1.0);
  EXPECT_EQ(probe().text("OverPanel/MenuScoreLabel"), "25");
  EXPECT_EQ(probe().text("OverPanel/BestScoreLabel"), "40");
  // No advert manager: the second text and a disabled, dimmed button.
  EXPECT_EQ(probe().text("OverPanel/ContinueLabel"), GameOverFlow::NO_CONTINUE_TEXT);
  EXPECT_TRUE(probe().disabled("OverPanel/ContinueB"));
  EXPECT_EQ(probe().tint("OverPanel/ContinueB"), GameOverFlow::AD_BUTTON_DISABLED_MODULATE);
  // A tap on the dim does nothing; the panel's start button begins a new run.
  pointer.tap({360, 1250});
  EXPECT_TRUE(probe().visible("OverPanel"));
  // Starting again must also remove the 80 darkened cells, which lie over the board as nodes of
  // their own.
  tap(probe().button("OverPanel/StartButton"));
  tree.advance(0.5);
  EXPECT_TRUE(b->run().game_running);
  EXPECT_FALSE(probe().visible("OverPanel"));
  EXPECT_TRUE(probe().all("GameOverCell").empty());
}

// ---------------------------------------------------------------------------------------
// Bomb

TEST_F(ToolsScreenTest, TheBombOnStoneIceAndBlocks) {
  struct Case {
    const char* name;
    bool stone;
    bool ice;
    int presses;
    int64_t uses_left;
    int source_after;  // -1: empty
  };
  // All cases start with three uses. Cracking ice costs a use just as breaking it does, so two
  // presses leave 3 - 2 = 1, while a refused press on stone leaves all three.
  const Case cases[] = {
      {"stone_disarms_and_costs_nothing", true, false, 1, 3, BoardGrid::stone_tile_id},
      {"ice_cracks_first", false, true, 1, 2, BoardGrid::ice_broken_tile_id},
      {"ice_breaks_on_the_second", false, true, 2, 1, -1},
      {"a_block_is_cleared", false, false, 1, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sounds and achievements pile up over the whole test, so they are cleared for every case;
    // otherwise the counts below would include earlier bombs.
    sounds.clear();
    ASSERT_NE(open_game(), nullptr);
    TileMap* b = board();
    global()->bomb_uses = 3;
    const Vec2i local{4, 4}, cell = BoardGrid::to_tile(local);
    b->_init_cell_types(c.stone ? nlohmann::json::array({"4,4"}) : nlohmann::json::array(),
                        c.ice ? nlohmann::json::array({"4,4"}) : nlohmann::json::array());
    if (!c.stone && !c.ice) b->presets().ob_fill_cells({local}, 5);
    // One of three singles is dropped to give the undo history a record that the bomb can empty or
    // spare. It goes to tile {0, 4}, well away from the target at {4, 8}. Dropping all three would
    // empty the history by itself.
    b->presets().ob_set_deal({{"single", 0, 1, {}}, {"single", 0, 2, {}}, {"single", 0, 3, {}}});
    drop_first_cell_at(0, {0, 4});
    ASSERT_EQ(b->run().undo_stack.size(), 1u);
    for (int i = 0; i < c.presses; ++i) {
      tap(probe().button("BigPanel/GranadeB"));
      EXPECT_EQ(b->run().pending_bomb, true);
      pointer.tap(cell_centre(cell));
      // The bomb is disarmed as soon as the tap lands, whether or not the target accepts it, so a
      // second hit on ice needs the button again.
      EXPECT_FALSE(b->run().pending_bomb);
      tree.advance(0.5);
    }
    EXPECT_EQ(b->store().bomb_uses(), c.uses_left);
    EXPECT_EQ(saved("tools", "bomb"), c.uses_left);
    if (c.source_after < 0) {
      // _damage_ice leaves the tile of broken ice to its caller, so this also checks that the
      // bomb's own path removes it.
      EXPECT_FALSE(b->grid().is_filled(cell));
    } else {
      EXPECT_EQ(b->get_cell_source_id(cell), c.source_after);
    }
    // A fired bomb empties the undo history; a refused one leaves it.
    EXPECT_EQ(b->run().undo_stack.empty(), !c.stone);
    EXPECT_EQ(count("bomb"), c.stone ? 0 : c.presses);
    EXPECT_EQ(static_cast<int>(achievements->args_of("tool").size()), c.stone ? 0 : c.presses);
    EXPECT_TRUE(b->run().game_running);
    achievements->clear();
  }
}

TEST_F(ToolsScreenTest, TheBombButtonTogglesAndAPressOffTargetDisarms) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  tap(probe().button("BigPanel/GranadeB"));
  EXPECT_TRUE(b->run().pending_bomb);
  EXPECT_EQ(probe().tint("BigPanel/GranadeB"), ToolBar::TOOL_ARMED);
  tap(probe().button("BigPanel/GranadeB"));
  EXPECT_FALSE(b->run().pending_bomb);
  tap(probe().button("BigPanel/GranadeB"));
  // An armed bomb keeps a press on the tray from lifting a piece.
  pointer.press(slot_centre(0));
  // The press is used up by disarming: it neither lifts the piece under it nor keeps the bomb
  // armed for another try.
  EXPECT_FALSE(b->drag().dragging);
  EXPECT_FALSE(b->run().pending_bomb);
  pointer.release(slot_centre(0));
  // Arming three times, cancelling once and missing once have spent nothing.
  EXPECT_EQ(b->store().bomb_uses(), 3);
}

// ---------------------------------------------------------------------------------------
// Rotate

TEST_F(ToolsScreenTest, RotationTurnsTheChosenPieceAndStaysWithinFour) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  // The steps below turn right four times, more than the three uses a game starts with, so the
  // stock is raised first.
  global()->rotate_left_uses = 10;
  global()->rotate_right_uses = 10;
  b->presets().ob_set_deal({{"l", 0, 1, {}}, {"t", 2, 2, {}}, {"s", 0, 3, {}}});
  struct Step {
    engine::BaseButton* button;
    int rotation_after;
  };
  // Slot 1 starts at rotation 2. Left takes one away and right adds one, modulo four: 2, 1, 0,
  // then 1, 2, 3, and the last turn wraps 3 + 1 back to 0.
  const Step steps[] = {{probe().button("BigPanel/LeftB"), 1}, {probe().button("BigPanel/LeftB"), 0},
                        {probe().button("BigPanel/RightB"), 1}, {probe().button("BigPanel/RightB"), 2},
                        {probe().button("BigPanel/RightB"), 3}, {probe().button("BigPanel/RightB"), 0}};
  int used = 0;
  for (const Step& step : steps) {
    tap(step.button);
    ASSERT_NE(b->run().pending_rotation, 0);
    EXPECT_EQ(probe().count("RotateIndicator"), 3);
    pointer.press(slot_centre(1));
    // The turn begins on the press and not on the release, and it must keep the same press from
    // starting a drag.
    EXPECT_TRUE(b->tool_bar().is_rotating);
    EXPECT_FALSE(b->drag().dragging);
    pointer.release(slot_centre(1));
    tree.advance(0.2);
    EXPECT_FALSE(b->tool_bar().is_rotating);
    EXPECT_EQ(b->run().pending_rotation, 0);
    EXPECT_EQ(b->run().tray.block_rotations[1], step.rotation_after);
    ++used;
  }
  // Both stocks are summed because the steps mix the directions: six turns leave 20 - 6 = 14.
  EXPECT_EQ(b->store().rotate_left_uses() + b->store().rotate_right_uses(), 20 - used);
  EXPECT_EQ(count("rotate"), used);
  // Only the pressed slot turns; its neighbour keeps the rotation it was dealt.
  EXPECT_EQ(b->run().tray.block_rotations[0], 0);
  // Left and right both report one rotate achievement.
  EXPECT_EQ(achievements->args_of("tool"), std::vector<std::string>(static_cast<size_t>(used), "rotate"));
  // A press off the tray disarms without spending or turning.
  tap(probe().button("BigPanel/LeftB"));
  pointer.tap(cell_centre({4, 8}));
  EXPECT_EQ(b->run().pending_rotation, 0);
  EXPECT_EQ(b->store().rotate_left_uses() + b->store().rotate_right_uses(), 20 - used);
  tree.advance(0.2);
  EXPECT_EQ(probe().count("RotateIndicator"), 0);
}

// ---------------------------------------------------------------------------------------
// Undo

TEST_F(ToolsScreenTest, UndoGivesBackTheBoardTrayAndScoreExactlyLessItsPenalty) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  // Two blocks in opposite corners make sure that undo restores the earlier board rather than just
  // emptying it.
  b->presets().ob_fill_cells({{0, 0}, {8, 8}}, 4);
  b->presets().ob_set_deal({{"l", 1, 6, {}}, {"single", 0, 2, {}}, {"o", 0, 3, {}}});
  b->run().score = 40;
  const int filled_before = b->grid().filled_count();
  const int rotation_before = b->run().tray.block_rotations[0];
  const auto color_before = b->run().tray.block_colors[0];
  const auto shape_before = b->run().tray.block_shape_types[0];
  // The rotations are copied by value, since the slot is empty after the drop and there would be
  // nothing left to compare with.
  const ShapeRotations piece_before = *b->run().tray.block_pieces[0];

  drop_first_cell_at(0, {3, 7});
  // Placing the four cells of "l" takes the score from 40 to 48. Undo has to take back exactly
  // these 8 points, which is also the "-8" shown at the end.
  ASSERT_EQ(b->run().score, 48);
  ASSERT_EQ(b->grid().filled_count(), filled_before + 4);
  ASSERT_FALSE(b->run().tray.has_piece(0));
  EXPECT_FALSE(probe().disabled("BigPanel/BackB"));

  tap(probe().button("BigPanel/BackB"));
  // The use is spent and the cells are cleared right at the press, while the piece is still
  // flying. The tray and the score are compared only after the flight.
  EXPECT_TRUE(b->tool_bar()._undo_in_progress);
  EXPECT_EQ(b->store().undo_uses(), 2);
  EXPECT_EQ(b->grid().filled_count(), filled_before);
  // While the piece flies home, the tray takes no press.
  pointer.press(slot_centre(1));
  EXPECT_FALSE(b->drag().dragging);
  pointer.release(slot_centre(1));
  tree.advance(0.5);

  EXPECT_FALSE(b->tool_bar()._undo_in_progress);
  EXPECT_EQ(b->run().score, 40);
  EXPECT_EQ(probe().text("BoxContainer5/ScoreLabel"), "40");
  ASSERT_TRUE(b->run().tray.has_piece(0));
  EXPECT_EQ(*b->run().tray.block_pieces[0], piece_before);
  EXPECT_EQ(b->run().tray.block_rotations[0], rotation_before);
  EXPECT_EQ(b->run().tray.block_colors[0], color_before);
  EXPECT_EQ(b->run().tray.block_shape_types[0], shape_before);
  ASSERT_NE(probe().tray_picture(0), nullptr);
  // The picture must hang under its own slot again after the fly-back, not under whatever carried
  // it during the flight.
  EXPECT_EQ(probe().tray_picture(0)->parent(), probe().tray_slot(0));
  EXPECT_TRUE(b->run().undo_stack.empty());
  EXPECT_EQ(saved("tools", "undo"), 2);
  // Nothing left to undo: the button is disabled and grey while uses remain.
  EXPECT_TRUE(probe().disabled("BigPanel/BackB"));
  EXPECT_EQ(probe().tint("BigPanel/BackB"), ToolBar::TOOL_GREY);
  EXPECT_EQ(achievements->args_of("tool"), std::vector<std::string>{"undo"});
  auto* floating = b->_get_active_hud_control()->find_child_as<engine::Label>("FloatingText");
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(floating->text(), "-8");
}

TEST_F(ToolsScreenTest, UndoIsRefusedWhileAPlacementOrATurnRuns) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  b->presets().ob_set_deal({{"single", 0, 1, {}}, {"single", 0, 2, {}}, {"single", 0, 3, {}}});
  drop_first_cell_at(0, {0, 4});
  ASSERT_EQ(b->run().undo_stack.size(), 1u);

  // The second piece is let go; during its fly-in the undo button is pressed.
  pointer.press(slot_centre(1));
  tree.advance(0.25);
  const Vec2 over = pointer_for_first_cell({8, 12});
  pointer.move(over, true);
  pointer.release(over);
  // Asserted rather than expected: if the placement were already over, the undo press below would
  // be a legal one and the test would check the wrong thing.
  ASSERT_TRUE(b->move().is_placing);
  tap(probe().button("BigPanel/BackB"));
  tree.advance(0.5);
  // A refused undo costs nothing and isn't queued for later: half a second on, both placements
  // still stand.
  EXPECT_EQ(b->store().undo_uses(), 3);
  EXPECT_FALSE(b->tool_bar()._undo_in_progress);
  // The third placement of the tray empties the history; the second kept both records.
  EXPECT_EQ(b->run().undo_stack.size(), 2u);
  EXPECT_TRUE(b->grid().is_filled({8, 12}));
  EXPECT_TRUE(b->grid().is_filled({0, 4}));

  // Nor while a turn runs.
  tap(probe().button("BigPanel/LeftB"));
  // Slot 2 holds the only piece left in the tray, so it is the one that can be turned. Its release
  // comes before the undo press, which therefore meets a running turn and not a held pointer.
  pointer.press(slot_centre(2));
  ASSERT_TRUE(b->tool_bar().is_rotating);
  pointer.release(slot_centre(2));
  tap(probe().button("BigPanel/BackB"));
  EXPECT_FALSE(b->tool_bar()._undo_in_progress);
  EXPECT_EQ(b->store().undo_uses(), 3);
  tree.advance(0.2);
  EXPECT_FALSE(b->tool_bar().is_rotating);

  // Undone in reverse order, each piece to its own slot.
  tap(probe().button("BigPanel/BackB"));
  tree.advance(0.5);
  tap(probe().button("BigPanel/BackB"));
  tree.advance(0.5);
  EXPECT_TRUE(b->run().tray.has_piece(0));
  EXPECT_TRUE(b->run().tray.has_piece(1));
  EXPECT_EQ(b->grid().filled_count(), 0);
  EXPECT_EQ(b->store().undo_uses(), 1);
}

TEST_F(ToolsScreenTest, TheUndoButtonsLookFollowsItsUsesAndHistory) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  struct Case {
    int64_t uses;
    bool history;
    bool disabled;
    engine::Color tint;
  };
  // The button is disabled only when uses remain but there is nothing to undo. With no uses it
  // stays enabled, whatever the history, because a press then opens the shop. It is grey unless
  // both a use and a record are there.
  const Case cases[] = {{0, false, false, ToolBar::TOOL_GREY},
                        {0, true, false, ToolBar::TOOL_GREY},
                        {2, false, true, ToolBar::TOOL_GREY},
                        {2, true, false, engine::Color(1, 1, 1, 1)}};
  for (const Case& c : cases) {
    global()->undo_uses = c.uses;
    b->run().undo_stack.clear();
    // A blank record is enough, since the look depends only on whether the history is empty. It
    // must not be undone, and the last line of the test clears it away.
    if (c.history) b->run().undo_stack.push_back(UndoRecord{});
    b->tool_bar()._update_back_button_state();
    EXPECT_EQ(probe().disabled("BigPanel/BackB"), c.disabled) << c.uses << c.history;
    EXPECT_EQ(probe().tint("BigPanel/BackB"), c.tint) << c.uses << c.history;
    EXPECT_EQ(probe().text("BackB/count_label_U"), std::to_string(c.uses));
  }
  b->run().undo_stack.clear();
}

// ---------------------------------------------------------------------------------------
// Shop

TEST_F(ToolsScreenTest, AnEmptyStockOpensTheShopAndAPurchaseFillsItWithoutArming) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  global()->bomb_uses = 0;
  global()->set_coins(250);
  // Coins and stock were written straight into Global, so the label and the buttons are refreshed
  // by hand before the tint is read.
  b->hud().update_coin_label();
  b->tool_bar()._update_tool_buttons_state();
  EXPECT_EQ(probe().tint("BigPanel/GranadeB"), ToolBar::TOOL_GREY);

  tap(probe().button("BigPanel/GranadeB"));
  EXPECT_FALSE(b->run().pending_bomb);
  ASSERT_TRUE(b->endless_tool_shop().is_buy_popup_visible());
  // The shop opens over a live run; the game is not ended or stopped by it.
  EXPECT_TRUE(b->run().game_running);
  EXPECT_EQ(probe().text("BuyToolPopup/QtyLabel"), "x1");
  EXPECT_EQ(probe().text("BuyToolPopup/CostCoin"), "100");
  EXPECT_TRUE(probe().disabled("BuyToolPopup/MinusButton"));
  EXPECT_FALSE(probe().disabled("BuyToolPopup/BuyButton"));
  EXPECT_EQ(probe().element<engine::TextureRect>("BuyToolPopup/ToolIcon")->texture(),
            engine::TextureLibrary::shared().get(EndlessToolShop::TOOL_ICONS.at(Tool::bomb)));
  EXPECT_EQ(analytics->panels().back(), "open buy_bomb");
  tree.advance(0.4);

  // Up to five and no further; the price follows.
  for (int i = 0; i < 5; ++i) tap(probe().button("BuyToolPopup/PlusButton"));
  // From x1 only four presses count, and the price is 100 apiece, so x5 costs 500.
  EXPECT_EQ(probe().text("BuyToolPopup/QtyLabel"), "x5");
  EXPECT_EQ(probe().text("BuyToolPopup/CostCoin"), "500");
  EXPECT_TRUE(probe().disabled("BuyToolPopup/PlusButton"));
  // The buy button follows the price as well as the popup: at 500 it is disabled because only 250
  // coins are there, though it was enabled at 100.
  EXPECT_TRUE(probe().disabled("BuyToolPopup/BuyButton"));
  for (int i = 0; i < 3; ++i) tap(probe().button("BuyToolPopup/MinusButton"));
  EXPECT_EQ(probe().text("BuyToolPopup/CostCoin"), "200");
  // The fifth press found the plus button disabled: four steps up, three down.
  EXPECT_EQ(count("minus_plus"), 7);

  tap(probe().button("BuyToolPopup/BuyButton"));
  // Three steps down leave x2, so 250 - 2 * 100 = 50. Coins, stock and save change with the tap
  // itself; the closing of the popup and the coin label are checked 0.7 seconds later.
  EXPECT_EQ(b->store().coins(), 50);
  EXPECT_EQ(b->store().bomb_uses(), 2);
  EXPECT_FALSE(b->run().pending_bomb);
  EXPECT_EQ(count("cost_coin"), 1);
  EXPECT_EQ(saved("shop", "coins"), 50);
  EXPECT_EQ(saved("tools", "bomb"), 2);
  EXPECT_EQ(analytics->panels().back(), "close buy_bomb bought");
  ASSERT_EQ(analytics->of("coins_spent").size(), 1u);
  EXPECT_EQ(analytics->of("coins_spent")[0]["amount"], 200);
  tree.advance(0.7);
  EXPECT_FALSE(b->endless_tool_shop().is_buy_popup_visible());
  EXPECT_EQ(probe().text("CoinBox/Coin"), "50");
  EXPECT_EQ(probe().tint("BigPanel/GranadeB"), engine::Color(1, 1, 1, 1));

  // Now the press arms it.
  tap(probe().button("BigPanel/GranadeB"));
  EXPECT_TRUE(b->run().pending_bomb);
}

TEST_F(ToolsScreenTest, TooFewCoinsOrABadQuantityBuyNothing) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  global()->undo_uses = 0;
  global()->set_coins(80);
  tree.step(1.0 / 60);  // the button's state follows on the next frame
  tap(probe().button("BigPanel/BackB"));
  ASSERT_TRUE(b->endless_tool_shop().is_buy_popup_visible());
  tree.advance(0.4);  // the pop-in
  EXPECT_TRUE(probe().disabled("BuyToolPopup/BuyButton"));
  // The purchase is called directly, past the disabled button, to show that it checks the coins
  // itself. The refusal is reported as the second purchase_popup event.
  EXPECT_FALSE(b->tool_bar().purchase_tool_uses("undo", 1));
  EXPECT_EQ(b->store().coins(), 80);
  EXPECT_EQ(b->store().undo_uses(), 0);
  ASSERT_EQ(analytics->of("purchase_popup").size(), 2u);
  EXPECT_EQ(analytics->of("purchase_popup")[1]["outcome"], "insufficient");

  global()->set_coins(1000);
  // Quantities from 1 to 5 are accepted. 0 and -2 lie below the range and 6 just above it; a
  // negative one let through could pay coins out. The unknown tool name after the loop is refused
  // as well.
  for (int qty : {0, 6, -2}) {
    EXPECT_FALSE(b->tool_bar().purchase_tool_uses("left", qty)) << qty;
    EXPECT_FALSE(b->tool_bar().purchase_tool_uses("undo", qty)) << qty;
  }
  EXPECT_FALSE(b->tool_bar().purchase_tool_uses("hammer", 1));
  EXPECT_EQ(b->store().coins(), 1000);
  EXPECT_EQ(b->store().rotate_left_uses(), 3);
  EXPECT_EQ(b->store().undo_uses(), 0);
  EXPECT_EQ(analytics->of("coins_spent").size(), 0u);
  // With exactly the price the purchase leaves nothing.
  global()->set_coins(500);
  // Five bombs cost 5 * 100 = 500, so having exactly the price is enough. The stock grows from 3
  // to 8.
  EXPECT_TRUE(b->tool_bar().purchase_tool_uses("bomb", 5));
  EXPECT_EQ(b->store().coins(), 0);
  EXPECT_EQ(b->store().bomb_uses(), 8);

  // The close button shuts the shop; the tray takes presses again.
  tap(probe().button("BuyToolPopup/CloseButton"));
  tree.advance(0.3);
  EXPECT_FALSE(b->endless_tool_shop().is_buy_popup_visible());
  EXPECT_EQ(count("menu_close"), 1);
  pointer.press(slot_centre(0));
  // A drag that starts again shows that the closed shop no longer holds back presses on the tray.
  EXPECT_TRUE(b->drag().dragging);
}

// ---------------------------------------------------------------------------------------
// Achievement coins

TEST_F(ToolsScreenTest, AchievementTiersPayTheirCoins) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  global()->set_coins(10);
  struct Case {
    int64_t reward;
    int64_t coins_after;
  };
  // Only a positive reward changes the coins: 10 + 40 = 50, then 0 and -5 leave 50, then 50 + 12 =
  // 62 and 62 + 15 = 77. The cases build on each other, so their order matters.
  const Case cases[] = {{40, 50}, {0, 50}, {-5, 50}, {12, 62}, {15, 77}};
  for (const Case& c : cases) {
    AchievementTier tier;
    tier.reward_coins = c.reward;
    // The unlock is emitted by the recorder itself, so the coins arrive only if the screen listens
    // to the achievements singleton placed in SetUp.
    achievements->achievement_unlocked.emit("combo", 0, tier);
    EXPECT_EQ(b->store().coins(), c.coins_after) << c.reward;
  }
  EXPECT_EQ(saved("shop", "coins"), 77);
  // The coins are credited at once, but the label is read a second later, when it must show the
  // final sum.
  tree.advance(1.0);
  EXPECT_EQ(probe().text("CoinBox/Coin"), "77");
}

}  // namespace
}  // namespace wobbin::testing_board
