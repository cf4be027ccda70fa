// The in-game menu over a run: its pause and the pop, the sliders and sound toggles, and
// that closing it lifts only its own pause, over a game over and over a revive.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/io/config_file.h"
#include "engine/platform/rewarded_ads.h"
#include "src/board/game_screen_fixture.h"
#include "src/core/global.h"
#include "src/core/save_config.h"
#include "src/online/advert_manager.h"

namespace wobbin::testing_board {
namespace {

using engine::Vec2;
using engine::Vec2i;

// Fixture for the menu tests: it puts a recording analytics object and a scripted advert manager
// into the tree before any test opens the game. The tests then drive the screen by pointer and key
// and move the clock by hand, so each check falls at a chosen moment of an animation.
class MenuScreenTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    // The tree takes ownership of both singletons; the members keep borrowed pointers, usable only
    // while the tree holds the objects.
    analytics = test::replace_singleton(tree, ANALYTICS_NAME, std::make_unique<RecordingAnalytics>());
    ads = tree.add_singleton(std::make_unique<AdvertManager>([] { return std::make_unique<engine::ScriptedRewardedAds>(); }), "AdvertManager");
    tree.step(0.0);
  }

  // Looks the advert up again on every call instead of keeping a pointer. The result is null when
  // the plugin is not the scripted one or holds no advert.
  engine::ScriptedRewardedAd* ad() const {
    auto* plugin = dynamic_cast<engine::ScriptedRewardedAds*>(ads->plugin());
    return plugin ? plugin->ad() : nullptr;
  }

  engine::Control* menu() const { return probe().control("MenuPanel"); }

  // The 0.35 s outlasts the opening pop, so callers start with the menu at its full scale of 1.0.
  // A toggle sent earlier would count as another opening, not as a close.
  void open_menu_by_button() {
    tap(probe().button("MenuButton"));
    tree.advance(0.35);
  }
  // Waits out the closing animation as well, so callers can check the menu's visibility and the
  // run's state straight after it.
  void close_menu_by_resume() {
    tap(probe().button("MenuPanel/ResumeB"));
    tree.advance(0.3);
  }

  // Does not wait for the game-over panel. Callers choose how much of the darkening passes before
  // they act.
  void end_the_run() {
    set_up_last_move();
    drop_first_cell_at(0, LAST_MOVE_CELL);
  }

  RecordingAnalytics* analytics = nullptr;
  AdvertManager* ads = nullptr;
};

TEST_F(MenuScreenTest, TheMenuButtonPausesTheRunAndResumeGivesItBack) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  ASSERT_NE(probe().button("MenuButton"), nullptr);
  EXPECT_FALSE(menu()->is_visible());
  tap(probe().button("MenuButton"));
  EXPECT_TRUE(b->menu().is_visible());
  // Checked before the clock moves: the pause must come with the tap, not at the end of the pop.
  EXPECT_FALSE(b->run().game_running);
  // game_running reads as a bool but also keeps the reason for a stop, so this tells a menu pause
  // from a run that has ended.
  EXPECT_TRUE(b->run().game_running.is_paused(RunPause::menu));
  EXPECT_TRUE(probe().visible("OverLay"));
  EXPECT_EQ(count("menu_open"), 1);
  EXPECT_EQ(analytics->panels().back(), "open in_game_menu");
  tree.advance(0.2);
  EXPECT_GT(menu()->scale().x, 1.05);  // the pop overshoots, then settles
  // 0.2 + 0.15 = 0.35 s since the tap, the same wait that open_menu_by_button uses.
  tree.advance(0.15);
  EXPECT_DOUBLE_EQ(menu()->scale().x, 1.0);

  close_menu_by_resume();
  EXPECT_FALSE(b->menu().is_visible());
  EXPECT_TRUE(b->run().game_running);
  EXPECT_FALSE(probe().visible("OverLay"));
  EXPECT_EQ(count("menu_close"), 1);
  EXPECT_EQ(analytics->panels().back(), "close in_game_menu");

  // The back key opens it (and never closes it); a tap on the dim closes it.
  pointer.key(engine::Key::Escape);
  EXPECT_TRUE(b->menu().is_visible());
  tree.advance(0.35);
  // Sent after the pop has finished, when toggle() would close the menu, so the back key must be
  // taking a different path.
  pointer.key(engine::Key::Escape);
  EXPECT_TRUE(b->menu().is_visible());
  // A press on the tray under the dim lifts nothing; it closes the menu.
  pointer.press(slot_centre(0));
  EXPECT_FALSE(b->drag().dragging);
  pointer.release(slot_centre(0));
  tree.advance(0.3);
  EXPECT_FALSE(b->menu().is_visible());
  EXPECT_TRUE(b->run().game_running);
  // One close from the resume button and one from the tap on the dim; the second Escape added
  // none.
  EXPECT_EQ(count("menu_close"), 2);
}

TEST_F(MenuScreenTest, APressDuringTheOpeningPopOpensAgainAndOpeningCancelsADrag) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  pointer.press(slot_centre(1));
  ASSERT_TRUE(b->drag().dragging);
  // Called directly because the pointer is still holding the piece from slot 1.
  b->menu().toggle();
  EXPECT_FALSE(b->drag().dragging);
  EXPECT_EQ(probe().drag_picture(), nullptr);
  // The cancelled drag must hand the piece back: its tray picture shows again as the dragged one
  // goes.
  EXPECT_TRUE(probe().tray_picture(1)->is_visible());
  tree.step(1.0 / 60);
  // Precondition for the next toggle: after one frame the menu is still visibly small, so the call
  // lands inside the opening pop.
  ASSERT_LT(menu()->scale().x, 0.9);
  b->menu().toggle();
  EXPECT_TRUE(b->menu().is_visible());
  EXPECT_EQ(count("menu_open"), 2);
  EXPECT_EQ(count("menu_close"), 0);
  tree.advance(0.35);
  // The same call now closes, because the pop has had its full 0.35 s.
  b->menu().toggle();
  tree.advance(0.3);
  EXPECT_FALSE(b->menu().is_visible());
  // Ends the press begun before the menu opened, so the pointer is not left down.
  pointer.release(slot_centre(1));
}

// Opening must stop the countdown in every row; closing may restart it only for a timed level that
// is not complete. The rows share one board, so each must finish closing before the next one opens
// the menu.
TEST_F(MenuScreenTest, ClosingTheMenuRestartsOnlyTheCountdownOfATimedLevelStillRunning) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  const struct Case {
    const char* win_condition;
    bool level_complete;
    bool countdown_after;
  } cases[] = {{"timed_score", false, true}, {"timed_score", true, false}, {"target_score", false, false}};
  for (const Case& c : cases) {
    b->run().win_condition = *parse_win_condition(c.win_condition);
    b->run().level_complete = c.level_complete;
    // Forced on even for the untimed row, so that the false read after open() is the menu's doing.
    b->run().countdown_active = true;
    b->menu().open();
    EXPECT_FALSE(b->run().countdown_active) << c.win_condition;
    tree.advance(0.35);
    b->menu().close();
    tree.advance(0.3);
    EXPECT_EQ(b->run().countdown_active, c.countdown_after) << c.win_condition << " " << c.level_complete;
  }
}

TEST_F(MenuScreenTest, ClosingTheMenuNeverResumesAnEndedRun) {
  struct Case {
    const char* name;
    // When the menu opens and closes, in seconds after the last move's drop.
    double open_at;
    double close_at;
    bool panel_under_menu;
  };
  // The darkening of 71 blocks lasts 71 × 0.03 + 0.45 s; the panel follows it.
  const Case cases[] = {{"opened_and_closed_during_the_darkening", 0.2, 0.8, false},
                        {"still_open_when_the_panel_comes", 0.2, 3.5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(open_game(), nullptr);
    TileMap* b = board();
    end_the_run();  // the drop helper lets 1 s pass
    ASSERT_FALSE(b->run().game_running);
    open_menu_by_button();
    EXPECT_TRUE(b->menu().is_visible());
    // Only the difference between the two times reaches the clock: 0.8 − 0.2 − 0.35 = 0.25 s in
    // the first row, 3.5 − 0.2 − 0.35 = 2.95 s in the second. With the 1 s spent by the drop, the
    // menu closes at about 1.6 s, inside the 2.58 s darkening, or at about 4.3 s, after it.
    tree.advance(c.close_at - c.open_at - 0.35);
    EXPECT_EQ(probe().visible("OverPanel"), c.panel_under_menu);
    close_menu_by_resume();
    EXPECT_FALSE(b->run().game_running);
    // Closing the menu lifts its own pause, but the end of the run is kept apart from the pauses
    // and has to survive it.
    EXPECT_TRUE(b->run().game_running.has_ended());
    // Long enough for the first row's darkening to finish and bring its panel.
    tree.advance(3.0);
    EXPECT_FALSE(b->run().game_running);
    EXPECT_TRUE(probe().visible("OverPanel"));
    // The panel keeps its dim, and a tap on it does nothing.
    EXPECT_TRUE(probe().visible("OverLay"));
    EXPECT_DOUBLE_EQ(probe().tint("OverLay").a, 1.0);
    pointer.tap({20, 1260});
    EXPECT_TRUE(probe().visible("OverPanel"));
    pointer.press(slot_centre(1));
    EXPECT_FALSE(b->drag().dragging);
    pointer.release(slot_centre(1));
  }
}

TEST_F(MenuScreenTest, ARestartFromTheMenuDuringTheDarkeningLeavesTheNewRunsDragAlone) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  end_the_run();  // 1 s of the darkening of 71 blocks (2.6 s) has passed
  ASSERT_FALSE(b->run().game_running);
  open_menu_by_button();
  tap(probe().button("MenuPanel/RestartB"));
  tree.advance(0.3);
  ASSERT_TRUE(b->run().game_running);
  EXPECT_EQ(b->grid().filled_count(), 0);

  // A piece of the new run is lifted and held while the old run's darkening ends.
  pointer.press(slot_centre(0));
  tree.advance(0.25);
  ASSERT_TRUE(b->drag().dragging);
  // About 1.9 s had passed since the last move, so this carries the clock to about 3.4 s, beyond
  // the 2.58 s at which the old darkening would have finished. Leftover work from the old run
  // would show up here as a dropped drag or a game-over panel.
  tree.advance(1.5);
  EXPECT_TRUE(b->drag().dragging);
  EXPECT_EQ(b->drag().active_piece_index, 0);
  ASSERT_NE(probe().drag_picture(), nullptr);
  EXPECT_TRUE(probe().drag_picture()->is_visible());
  EXPECT_FALSE(probe().tray_picture(0)->is_visible());
  EXPECT_FALSE(probe().visible("OverPanel"));

  // Let go off the board: the piece goes home and nothing is left hanging.
  const Vec2 off_board = slot_centre(0) + Vec2(0, 60);
  pointer.move(off_board, true);
  pointer.release(off_board);
  tree.advance(0.5);
  EXPECT_FALSE(b->drag().dragging);
  // −1 stands for no active piece; 0 would be the first slot.
  EXPECT_EQ(b->drag().active_piece_index, -1);
  EXPECT_EQ(probe().drag_picture(), nullptr);
  EXPECT_TRUE(probe().tray_picture(0)->is_visible());
  EXPECT_TRUE(b->run().game_running);
}

TEST_F(MenuScreenTest, ARestartFromTheGameOverPanelFadesItsDimOut) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  end_the_run();
  ASSERT_TRUE(test::step_until(tree, [this] { return probe().visible("OverPanel"); }));
  tree.advance(0.5);
  // The dim must be fully opaque first, or the partial alpha checked below could belong to its
  // fade in.
  ASSERT_DOUBLE_EQ(probe().tint("OverLay").a, 1.0);

  tap(probe().button("OverPanel/StartButton"));
  EXPECT_TRUE(b->run().game_running);
  EXPECT_FALSE(probe().visible("OverPanel"));
  // The game-over panel reports its closing under the same name as the menu, though the menu was
  // not opened in this test.
  EXPECT_EQ(analytics->panels().back(), "close in_game_menu");
  tree.step(0.1);
  ASSERT_TRUE(probe().visible("OverLay"));
  EXPECT_GT(probe().tint("OverLay").a, 0.0);
  // Strictly between 0 and 1, which rules out both a dim that vanishes at once and one that has
  // not begun to fade.
  EXPECT_LT(probe().tint("OverLay").a, 1.0);
  // The fading dim lets the new run's touches through.
  pointer.press(slot_centre(1));
  EXPECT_TRUE(b->drag().dragging);
  pointer.release(slot_centre(1));
  tree.advance(0.2);
  EXPECT_FALSE(probe().visible("OverLay"));
}

// The menu and the revive each hold the run, and it goes on only when both have let go. The rows
// cover both orders: the menu closes first, or the revive ends first beneath it.
TEST_F(MenuScreenTest, AMenuOverARevivePausesItUntilBothAreDone) {
  struct Case {
    const char* name;
    double close_after;  // seconds after the menu opened
    bool closed_before_the_end;
  };
  const Case cases[] = {{"closed_during_the_revive", 0.6, true}, {"open_when_the_revive_ends", 8.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::LogCapture log;
    ASSERT_NE(open_game(), nullptr);
    TileMap* b = board();
    // Needed by the first row only: the last step of each row loads the next advert, so the second
    // row starts with one ready.
    if (ad()->state() != engine::RewardedAd::State::Loaded) {
      ASSERT_TRUE(ad()->complete_load());
    }
    end_the_run();
    ASSERT_TRUE(test::step_until(tree, [this] { return probe().visible("OverPanel"); }));
    tree.advance(0.5);
    tap(probe().button("OverPanel/ContinueB"));
    ASSERT_TRUE(ad()->finish(true));
    tree.advance(0.4);  // the panel has closed; the popup is up
    ASSERT_FALSE(probe().visible("OverPanel"));
    ASSERT_TRUE(b->run()._revive_in_progress);
    pointer.key(engine::Key::Escape);
    ASSERT_TRUE(b->menu().is_visible());
    tree.advance(c.close_after);
    EXPECT_FALSE(b->run().game_running);
    close_menu_by_resume();
    if (c.closed_before_the_end) {
      EXPECT_TRUE(b->run()._revive_in_progress);
      // The menu's pause is gone, yet the revive alone still keeps the run stopped.
      EXPECT_FALSE(b->run().game_running);
      ASSERT_TRUE(test::step_until(tree, [&] { return log.count_containing("[REVIVE] done") > 0; }));
      EXPECT_EQ(log.count_containing("[REVIVE] done, game_running=true"), 1);
    } else {
      // The revive ended under the open menu, so it logged a run still paused; closing the menu is
      // what starts play again.
      EXPECT_EQ(log.count_containing("[REVIVE] done, game_running=false"), 1);
    }
    EXPECT_FALSE(b->run()._revive_in_progress);
    EXPECT_TRUE(b->run().game_running);
    ASSERT_TRUE(ad()->complete_load());
  }
}

TEST_F(MenuScreenTest, SlidersSetTheVolumesAndToggleBetweenSilenceAndSixtyFive) {
  auto* global = singleton<Global>(tree, GLOBAL);
  auto* sounds = singleton<Sounds>(tree, SOUNDAUTOLOAD_NAME);
  // Set before the game opens, because the sliders take their first values from these volumes.
  sounds->music_volume = -10.0;
  sounds->sfx_volume = 0.0;
  ASSERT_NE(open_game(), nullptr);
  auto* music = probe().element<engine::HSlider>("MenuPanel/SoundBox/SoundSlider");
  auto* sfx = probe().element<engine::HSlider>("MenuPanel/SoundBox2/SoundSlider");
  ASSERT_NE(music, nullptr);
  ASSERT_NE(sfx, nullptr);
  // The sliders start from the live volumes, and each first value is reported.
  EXPECT_NEAR(music->value(), 31.62, 0.01);
  EXPECT_DOUBLE_EQ(sfx->value(), 100.0);
  EXPECT_EQ(analytics->args_of("setting"),
            (std::vector<std::string>{"music_volume=32 in_game", "sfx_volume=100 in_game"}));

  music->set_value(50);
  // Half the slider is 20 × log10(0.5), about −6.02 dB.
  EXPECT_NEAR(sounds->music_volume, 20 * std::log10(0.5), 1e-9);
  tree.advance(0.5);
  engine::ConfigFile cfg;
  SaveConfig().load(cfg);
  // A missing key would give the default of 0.0, which is far enough from −6.02 to fail.
  EXPECT_NEAR(cfg.get_value("audio", "music_volume", 0.0).to_real(), 20 * std::log10(0.5), 1e-6);
  EXPECT_NEAR(global->saved_music_volume_db, 20 * std::log10(0.5), 1e-9);

  // The effects toggle: silence, then back to 65; its picture follows.
  open_menu_by_button();
  auto* toggle = probe().element<engine::TextureButton>("MenuPanel/SoundBox2/SoundIcon");
  ASSERT_NE(toggle, nullptr);
  const auto on_picture = toggle->texture_normal();
  tap(toggle);
  EXPECT_DOUBLE_EQ(sfx->value(), 0.0);
  // The logarithm of zero is minus infinity; the sign is tested too because isinf also accepts
  // plus infinity.
  EXPECT_TRUE(std::isinf(sounds->sfx_volume) && sounds->sfx_volume < 0);
  EXPECT_EQ(toggle->texture_normal(), toggle->texture_disabled());
  tree.advance(0.2);
  tap(toggle);
  // The toggle returns to a fixed 65, not to the 100 the slider held before it was silenced.
  EXPECT_DOUBLE_EQ(sfx->value(), 65.0);
  EXPECT_EQ(toggle->texture_normal(), on_picture);
  EXPECT_EQ(count("button"), 2);
}

}  // namespace
}  // namespace wobbin::testing_board
