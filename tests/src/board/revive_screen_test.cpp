// A run that ends, the rewarded advert (scripted) and the revive, on the manual clock:
// the continue offer as the advert loads, is denied and is granted, the opened cells, the
// tray that fits, play going on, and what is in the settings file afterwards.
#include <gtest/gtest.h>

#include "engine/io/config_file.h"
#include "engine/platform/rewarded_ads.h"
#include "src/board/game_screen_fixture.h"
#include "src/board/revive_popup.h"
#include "src/core/global.h"
#include "src/core/save_config.h"
#include "src/online/advert_manager.h"

namespace wobbin::testing_board {
namespace {

using engine::Vec2i;

// Fixture for the revive tests: it adds an advert manager whose adverts load and finish when a
// test says so. With the manual clock this lets a test stop between the end of a run, the advert's
// answer and the end of the revive.
class ReviveScreenTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    ads = tree.add_singleton(std::make_unique<AdvertManager>([] { return std::make_unique<engine::ScriptedRewardedAds>(); }), "AdvertManager");
    tree.step(0.0);
  }

  // Null when the plugin is not the scripted one or has no advert; fetched anew on each call, so a
  // test does not hold on to an old advert.
  engine::ScriptedRewardedAd* ad() const {
    auto* plugin = dynamic_cast<engine::ScriptedRewardedAds*>(ads->plugin());
    return plugin ? plugin->ad() : nullptr;
  }

  // Plays the last move and waits for the game-over panel.
  void play_to_game_over() {
    // The caller must have called set_up_last_move() first. A failed ASSERT here leaves only this
    // helper, so the test itself would carry on.
    drop_first_cell_at(0, LAST_MOVE_CELL);
    ASSERT_FALSE(board()->run().game_running);
    ASSERT_TRUE(test::step_until(tree, [this] { return probe().visible("OverPanel"); }));
    // Gives the panel time to settle before a test reads its texts or taps its buttons.
    tree.advance(1.0);
  }

  // Places any tray piece that fits, where it clears nothing if it can.
  void place_any_piece() {
    // Makes one placement at most and returns. The preset search is asked first; if it finds no
    // spot, the first origin where the piece fits is used, even if that clears a line.
    TileMap* b = board();
    for (int i = 0; i < Tray::SLOTS; ++i) {
      if (!b->tray_view()._can_block_be_placed(i)) continue;
      std::vector<Vec2i> spot = b->presets().ob_find_spot(i);
      Vec2i first;
      if (!spot.empty()) {
        first = BoardGrid::to_tile(spot.front());
      } else {
        const ShapeCells& piece = *b->run().tray.current_piece(i);
        for (int y = 4; y <= 12 && spot.empty(); ++y) {
          for (int x = 0; x <= 8 && spot.empty(); ++x) {
            if (b->grid().can_place_piece(piece, {x, y})) {
              // can_place_piece takes the piece's origin, but the drop helper wants the tile of
              // its first cell. With origin {2, 5} and a first cell of {0, 1} the target is {2,
              // 6}.
              first = Vec2i{x, y} + piece.front();
              // Filling spot also ends both loops, since each tests spot.empty().
              spot.push_back(first);
            }
          }
        }
      }
      const int moves = b->run().move_count;
      drop_first_cell_at(i, first);
      // Shows that the board accepted the drop; a refused piece would leave the count as it was.
      EXPECT_EQ(b->run().move_count, moves + 1);
      return;
    }
    ADD_FAILURE() << "no tray piece fits";
  }

  // Loads the settings file anew on each call, so it sees what was written and not the live
  // values. −1 marks a missing key, which keeps it apart from a stored 0.
  int64_t saved(const char* section, const char* key) const {
    engine::ConfigFile cfg;
    SaveConfig().load(cfg);
    return cfg.get_value(section, key, -1).to_int();
  }

  AdvertManager* ads = nullptr;
};

TEST_F(ReviveScreenTest, PlayToAGameOverWatchTheAdvertReviveAndPlayOn) {
  test::LogCapture log;
  ASSERT_NE(ad(), nullptr);
  ASSERT_TRUE(ad()->complete_load());
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  auto* global = singleton<Global>(tree, GLOBAL);
  global->set_coins(300);
  // The last move adds 2 points, which gives the 502 expected as best score, saved score and panel
  // text.
  b->run().score = 500;
  set_up_last_move();
  play_to_game_over();

  EXPECT_EQ(b->run().best_score, 502);
  EXPECT_EQ(saved("save", "player_score"), 502);
  EXPECT_EQ(probe().text("OverPanel/MenuScoreLabel"), "502");
  EXPECT_EQ(probe().text("OverPanel/ContinueLabel"), GameOverFlow::CONTINUE_TEXT);
  ASSERT_FALSE(probe().disabled("OverPanel/ContinueB"));
  EXPECT_EQ(probe().tint("OverPanel/ContinueB"), engine::Color(1, 1, 1, 1));
  EXPECT_EQ(log.count_containing("[REVIVE] ad option: ad_ready=true used=false"), 1);

  tap(probe().button("OverPanel/ContinueB"));
  EXPECT_EQ(ad()->shows(), 1);
  EXPECT_TRUE(b->run()._revive_waiting_ad);
  // The button is off from the moment the advert shows, so a second tap cannot ask for another.
  EXPECT_TRUE(probe().disabled("OverPanel/ContinueB"));
  EXPECT_EQ(log.count_containing("[REVIVE] showing rewarded ad"), 1);
  tree.advance(2.0);  // the advert plays; the board waits
  EXPECT_FALSE(b->run().game_running);

  // Counted before the reward, because the revive opens cells and the later check needs the old
  // total.
  const int filled = b->grid().filled_count();
  ASSERT_EQ(filled, 71);
  ASSERT_TRUE(ad()->finish(true));
  // The answer travels from advert to manager to board within finish(); no step is needed before
  // these checks.
  EXPECT_EQ(log.count_containing("[ADS] rewarded CLOSED, is_rewarded=true"), 1);
  EXPECT_EQ(log.count_containing("[REVIVE] reward granted, game_running=false"), 1);
  EXPECT_TRUE(b->run()._revive_in_progress);
  EXPECT_TRUE(b->run()._revive_used);
  tree.advance(0.3);
  EXPECT_FALSE(probe().visible("OverPanel"));
  EXPECT_NE(b->_get_active_hud_control()->find_child("RevivePopup"), nullptr);
  ASSERT_TRUE(test::step_until(tree, [&] { return log.count_containing("[REVIVE] done") > 0; }));

  EXPECT_EQ(log.count_containing("[REVIVE] done, game_running=true"), 1);
  EXPECT_EQ(log.count_containing("[REVIVE] opening cells: ["), 1);
  EXPECT_TRUE(b->run().game_running);
  EXPECT_FALSE(b->run()._revive_in_progress);
  EXPECT_EQ(b->grid().filled_count(), filled - ReviveRules::REVIVE_CELLS_TO_OPEN);
  // The pictures of the darkened cells must be gone, or they would cover the board that play goes
  // on with.
  EXPECT_TRUE(probe().all("GameOverCell").empty());
  EXPECT_TRUE(b->tray_view()._at_least_one_placeable());
  for (int i = 0; i < Tray::SLOTS; ++i) {
    ASSERT_NE(probe().tray_picture(i), nullptr) << i;
    EXPECT_NEAR(probe().tray_picture(i)->scale().x, TrayView::TRAY_PIECE_SCALE * b->view_scale(), 1e-6) << i;
  }
  // An undo across the revive would bring back the board that had ended the run, so the history
  // starts empty.
  EXPECT_TRUE(b->run().undo_stack.empty());
  EXPECT_EQ(b->_get_active_hud_control()->find_child("RevivePopup"), nullptr);
  tree.advance(0.3);
  EXPECT_FALSE(probe().visible("OverLay"));
  // The one revive of the run is spent.
  EXPECT_EQ(probe().text("OverPanel/ContinueLabel"), GameOverFlow::NO_CONTINUE_TEXT);
  EXPECT_EQ(count("restore"), 1);

  // Play on: a placement, a bomb and a purchase, each saved.
  place_any_piece();
  EXPECT_TRUE(b->run().game_running);
  // A negative x means not found yet and stops both loops once a filled cell is taken.
  Vec2i target{-1, -1};
  for (int y = 4; y <= 12 && target.x < 0; ++y) {
    for (int x = 0; x <= 8 && target.x < 0; ++x) {
      if (b->grid().is_filled({x, y})) target = {x, y};
    }
  }
  tap(probe().button("BigPanel/GranadeB"));
  pointer.tap(cell_centre(target));
  tree.advance(0.5);
  EXPECT_FALSE(b->grid().is_filled(target));
  // With no undo left, the tap on BackB opens the purchase popup instead of undoing a move.
  global->undo_uses = 0;
  tree.step(1.0 / 60);
  tap(probe().button("BigPanel/BackB"));
  ASSERT_TRUE(b->endless_tool_shop().is_buy_popup_visible());
  tree.advance(0.4);
  tap(probe().button("BuyToolPopup/BuyButton"));
  tree.advance(0.7);

  EXPECT_EQ(saved("save", "player_score"), b->run().best_score);
  // The purchase costs 100 of the 300 coins. It brings undo from 0 to 1, while the bomb has lost
  // one use and the two unused tools stay at 3.
  EXPECT_EQ(saved("shop", "coins"), 200);
  EXPECT_EQ(saved("tools", "bomb"), 2);
  EXPECT_EQ(saved("tools", "undo"), 1);
  EXPECT_EQ(saved("tools", "left"), 3);
  EXPECT_EQ(saved("tools", "right"), 3);
  EXPECT_EQ(probe().text("CoinBox/Coin"), "200");
}

TEST_F(ReviveScreenTest, TheOfferFollowsTheAdvertLoadingBeingDeniedAndLoadingAgain) {
  test::LogCapture log;
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  set_up_last_move();
  play_to_game_over();
  // Nothing loaded yet.
  EXPECT_EQ(probe().text("OverPanel/ContinueLabel"), GameOverFlow::NO_CONTINUE_TEXT);
  EXPECT_TRUE(probe().disabled("OverPanel/ContinueB"));
  tap(probe().button("OverPanel/ContinueB"));
  EXPECT_EQ(ad()->shows(), 0);

  // An advert that loads while the panel is open turns the offer on.
  ASSERT_TRUE(ad()->complete_load());
  // The open panel follows the advert's load signal directly; the clock has not moved since.
  EXPECT_EQ(probe().text("OverPanel/ContinueLabel"), GameOverFlow::CONTINUE_TEXT);
  EXPECT_FALSE(probe().disabled("OverPanel/ContinueB"));

  tap(probe().button("OverPanel/ContinueB"));
  ASSERT_TRUE(ad()->finish(false));
  EXPECT_EQ(log.count_containing("[REVIVE] ad closed WITHOUT reward"), 1);
  EXPECT_FALSE(b->run()._revive_waiting_ad);
  // A refused reward does not spend the run's one revive, which is why the next advert can be
  // offered below.
  EXPECT_FALSE(b->run()._revive_used);
  EXPECT_FALSE(b->run().game_running);
  EXPECT_EQ(probe().text("OverPanel/ContinueLabel"), GameOverFlow::NO_CONTINUE_TEXT);
  EXPECT_TRUE(probe().disabled("OverPanel/ContinueB"));
  // A late second answer is ignored.
  ads->revive_granted.emit();
  EXPECT_FALSE(b->run()._revive_in_progress);

  // The next advert arrives; this time it is watched to the end.
  ASSERT_TRUE(ad()->complete_load());
  EXPECT_EQ(probe().text("OverPanel/ContinueLabel"), GameOverFlow::CONTINUE_TEXT);
  tap(probe().button("OverPanel/ContinueB"));
  ASSERT_TRUE(ad()->finish(true));
  ASSERT_TRUE(test::step_until(tree, [&] { return log.count_containing("[REVIVE] done") > 0; }));
  EXPECT_TRUE(b->run().game_running);

  // A second end in the same run offers nothing, advert or not.
  ASSERT_TRUE(ad()->complete_load());
  set_up_last_move();
  drop_first_cell_at(0, LAST_MOVE_CELL);
  ASSERT_FALSE(b->run().game_running) << b->run().move_count << " " << b->grid().filled_count();
  ASSERT_TRUE(test::step_until(tree, [&] { return probe().visible("OverPanel"); }));
  EXPECT_EQ(probe().text("OverPanel/ContinueLabel"), GameOverFlow::NO_CONTINUE_TEXT);
  EXPECT_TRUE(probe().disabled("OverPanel/ContinueB"));
}

// The advert manager outlives the board: its answers after the screen has gone reach no
// game-over flow.
TEST_F(ReviveScreenTest, AnAdvertThatAnswersAfterTheBoardLeftReachesNoBoard) {
  test::LogCapture log;
  ASSERT_TRUE(ad()->complete_load());
  ASSERT_NE(open_game(), nullptr);
  set_up_last_move();
  play_to_game_over();
  tap(probe().button("OverPanel/ContinueB"));
  // The board has to be waiting for the answer when it goes, or the silence checked below would
  // prove nothing.
  ASSERT_TRUE(board()->run()._revive_waiting_ad);

  tree.current_scene()->queue_free();
  // queue_free() only marks the scene; this step of zero length removes it without moving the
  // clock.
  tree.step(0.0);
  ASSERT_EQ(board(), nullptr);
  ASSERT_TRUE(ad()->finish(true));
  ASSERT_TRUE(ad()->complete_load());
  tree.advance(1.0);
  EXPECT_EQ(log.count_containing("[REVIVE] reward granted"), 0);
  // The one line comes from the panel opening. A board still listening would add another when the
  // next advert loads.
  EXPECT_EQ(log.count_containing("[REVIVE] ad option"), 1);
}

// Tries 40 fixed seeds on the same nearly full board. Seeds whose own picks already fit are
// skipped after the common check, and the count at the end makes sure the forced path ran at least
// once.
TEST_F(ReviveScreenTest, TheRevivesDealForcesTheLargestShapeThatFitsWhenItsPicksMiss) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  // A one-wide upright gap of three, which the endless pool's picks often miss at 50000.
  const std::vector<Vec2i> gap{{4, 3}, {4, 4}, {4, 5}};
  int forced = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    test::LogCapture log;
    engine::rng().seed(seed);
    fill_all_but(gap);
    b->run().score = 50000;
    bool done = false;
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine frame. Captures would live in the temporary lambda, which is gone by the time the
    // task resumes.
    engine::start_task(b, [](TileMap* board, bool* flag) -> engine::Task<void> {
      co_await board->game_over_flow()._revive_deal_new_pieces();
      *flag = true;
    }(b, &done));
    ASSERT_TRUE(test::step_until(tree, [&] { return done; }));
    EXPECT_TRUE(b->tray_view()._at_least_one_placeable());
    if (log.count_containing("[REVIVE] forced placeable piece: ") == 0) continue;
    ++forced;
    EXPECT_EQ(log.count_containing("[REVIVE] forced placeable piece: three"), 1);
    // The forced piece goes into slot 0, and its type number must agree with the shape named in
    // the log.
    EXPECT_EQ(b->run().tray.block_shape_types[0], 2);
    EXPECT_TRUE(b->tray_view()._can_block_be_placed(0));
    ASSERT_NE(probe().tray_picture(0), nullptr);
  }
  EXPECT_GT(forced, 0);
}

TEST_F(ReviveScreenTest, TheRevivePopupPopsHoldsAndRemovesItself) {
  auto popup_owner = RevivePopup::build();
  // Taken before ownership moves to the HUD. The popup later frees itself, so this pointer must
  // not be used after the final step.
  RevivePopup* popup = popup_owner.get();
  ASSERT_NE(open_game(), nullptr);
  board()->_get_active_hud_control()->add_child(std::move(popup_owner));
  ASSERT_NE(popup->box(), nullptr);
  EXPECT_FALSE(popup->box()->is_visible());
  // The popup lets touches pass to whatever lies beneath it.
  EXPECT_EQ(popup->mouse_filter(), engine::MouseFilter::Ignore);
  int finished = 0;
  popup->finished.connect([&] { ++finished; });
  bool done = false;
  engine::start_task(board(), [](RevivePopup* p, bool* flag) -> engine::Task<void> {
    co_await p->play("دوباره!");
    *flag = true;
  }(popup, &done));
  tree.step(1.0 / 60);
  EXPECT_TRUE(popup->box()->is_visible());
  EXPECT_EQ(popup->find_child_as<engine::Label>("Label")->text(), "دوباره!");
  EXPECT_EQ(count("menu_open"), 1);
  // 1/60 + 1.2 is about 1.22 s, with the popup still holding; 0.1 s later, at about 1.32 s, play()
  // has returned. The two checks pin its length between those times.
  tree.advance(1.2);
  EXPECT_FALSE(done);
  tree.advance(0.1);
  EXPECT_TRUE(done);
  EXPECT_EQ(finished, 1);
  tree.step(0.0);
  // Looked up by name because the popup object may no longer exist.
  EXPECT_EQ(board()->_get_active_hud_control()->find_child("RevivePopup"), nullptr);
}

}  // namespace
}  // namespace wobbin::testing_board
