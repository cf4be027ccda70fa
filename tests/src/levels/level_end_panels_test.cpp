// The level HUD's win and lost panels on the game screen, on the manual clock.
#include <gtest/gtest.h>

#include "level_panels_fixture.h"
#include "src/levels/level_end_panels.h"

namespace wobbin::testing_levels {
namespace {

// Achievements whose level report unlocks the case's cup, and whose popup layer then stays
// busy until told.
std::unique_ptr<test::RecordingAchievements> popup_achievements() {
  return test::recording<test::RecordingAchievements>({"level_completed"});
}

TEST_F(LevelPanelsTest, WinStarsSlamOnTimeAndOnlyThreeRainConfetti) {
  struct Case {
    int stars;
    std::vector<double> landings;  // after show_win
    int rains;
  };
  // Star 1 lands 0.79 s after show_win and each further star 0.17 s later: 0.96, then 1.13. The
  // confetti follows at 1.38, a quarter of a second after the third landing, and only a full three
  // stars bring it.
  const Case cases[] = {
      {1, {0.79}, 0},
      {2, {0.79, 0.96}, 0},
      {3, {0.79, 0.96, 1.13}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    HUDLevel* hud = open_level();
    ASSERT_NE(hud, nullptr);
    // The recorders carry over from one row to the next, so they are emptied before each win.
    slam_sounds->clear();
    particles->bursts.clear();
    particles->rains = 0;
    // The clock runs on across the rows, so the landings are measured from this moment and not
    // from zero.
    const double start = tree.time();
    hud->show_win(420, 4, c.stars);
    EXPECT_TRUE(visible("WinPanel"));
    EXPECT_EQ(text("WinPanel", "LevelLabel"), "مرحله 4");
    EXPECT_EQ(text("WinPanel", "MenuScoreLabel"), "420");
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(button("WinPanel", ("Star" + std::to_string(i + 1)).c_str())->is_disabled()) << i;
    }
    // Star 2 is lit when its slam starts, 0.17 s after star 1's.
    run_for(0.56);
    // Star 1 lands only at 0.79 s, so being lit at 0.56 s means that it lights up while still
    // falling.
    EXPECT_FALSE(button("WinPanel", "Star1")->is_disabled());
    EXPECT_TRUE(button("WinPanel", "Star2")->is_disabled());
    run_for(2.0);
    const std::vector<double> slams = times_of("slam");
    // Fatal, because the loop below uses the index of a slam to read landings.
    ASSERT_EQ(slams.size(), c.landings.size());
    for (size_t i = 0; i < slams.size(); ++i) EXPECT_NEAR(slams[i] - start, c.landings[i], 0.02) << i;
    EXPECT_EQ(particles->bursts.size(), c.landings.size());
    EXPECT_EQ(particles->rains, c.rains);
    const std::vector<double> pops = times_of("confetti_pop");
    ASSERT_EQ(pops.size(), static_cast<size_t>(c.rains));
    if (c.rains) {
      EXPECT_NEAR(pops[0] - start, 1.38, 0.02);
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(button("WinPanel", ("Star" + std::to_string(i + 1)).c_str())->is_disabled(), i >= c.stars) << i;
    }
  }
}

TEST_F(LevelPanelsTest, LeavingMidSlamDropsTheRestAndTheConfetti) {
  HUDLevel* hud = open_level();
  ASSERT_NE(hud, nullptr);
  // The reference turns null once the HUD is destroyed; the raw pointer could not show that and
  // must not be used after leaving.
  engine::Ref<engine::Node> hud_ref(hud);
  slam_sounds->clear();
  hud->show_win(500, 4, 3);
  run_for(0.85);  // star 1 has landed, star 2 is falling, star 3 not started
  button("WinPanel", "MainB")->pressed.emit();
  // Runs well past 0.96, 1.13 and 1.38 s, when the other two slams and the confetti would have
  // come, so their absence means they were dropped and not just late.
  run_for(3.0);
  EXPECT_EQ(hud_ref.get(), nullptr);
  EXPECT_EQ(dynamic_cast<Game*>(tree.current_scene()), nullptr);
  EXPECT_EQ(times_of("slam").size(), 1u);
  EXPECT_TRUE(times_of("confetti_pop").empty());
  EXPECT_EQ(particles->rains, 0);
  // Cutting the sequence short must still restore the sound, and exactly once.
  EXPECT_EQ(times_of("restore").size(), 1u);
}

TEST_F(LevelPanelsTest, TwoNextTapsInOneFrameGoOnOneLevel) {
  HUDLevel* hud = open_level(4);
  ASSERT_NE(hud, nullptr);
  hud->show_win(500, 4, 3);
  run_for(2.0);
  auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
  engine::BaseButton* next = button("WinPanel", "NextButton");
  engine::BaseButton* retry = button("WinPanel", "StartButton");
  ASSERT_FALSE(next->is_disabled());
  // Emitting the signal directly, with no step in between, puts both taps in the same frame. If
  // the second one counted as well, the level would go from 4 to 6 instead of 5.
  next->pressed.emit();
  next->pressed.emit();
  // A retry that follows in the same frame does nothing either.
  retry->pressed.emit();
  EXPECT_EQ(levels->current_level_number, 5);
  ASSERT_TRUE(levels->current_level_data.has_value());
  EXPECT_EQ(levels->current_level_data->level_number, 5);
  EXPECT_EQ(levels->game_mode, GameMode::level);
  EXPECT_EQ(times_of("restore").size(), 1u);
  tree.step(0.0);
  EXPECT_NE(dynamic_cast<Game*>(tree.current_scene()), nullptr);
}

TEST_F(LevelPanelsTest, TheLastLevelsNextIsDisabledAndLeadsNowhere) {
  HUDLevel* hud = open_level(100);
  ASSERT_NE(hud, nullptr);
  hud->show_win(500, 100, 2);
  run_for(2.0);
  engine::BaseButton* next = button("WinPanel", "NextButton");
  EXPECT_TRUE(next->is_disabled());
  // Even a press that got through leaves the panel's other ways open.
  hud->_on_next_pressed();
  auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
  EXPECT_EQ(levels->current_level_number, 100);
  // Gives a scene change that was wrongly asked for the chance to happen before the panel is
  // checked.
  tree.step(0.0);
  EXPECT_TRUE(visible("WinPanel"));
  button("WinPanel", "MainB")->pressed.emit();
  tree.step(0.0);
  tree.step(0.0);
  EXPECT_EQ(dynamic_cast<Game*>(tree.current_scene()), nullptr);
}

// A big cup holds the panel back until one of three things ends the wait: the signal that the
// popups are done, the service no longer being busy, or the service being gone. A small cup does
// not hold it back at all.
TEST_F(LevelPanelsTest, TheWinPanelWaitsForABigCupsPopupsButNotForever) {
  enum class End { sequence_finished, found_idle, service_gone, small_cup };
  struct Case {
    const char* name;
    std::string unlock;
    End end;
  };
  const Case cases[] = {
      {"sequence", "season_cup", End::sequence_finished},
      {"idle without the signal", "season_2_cup", End::found_idle},
      {"service gone", "legend_wobbin", End::service_gone},
      {"small cup", "level_1_cup", End::small_cup},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new service for each row, since one of the rows destroys it, and in place before the level
    // opens.
    auto* achievements = test::replace_singleton(tree, ACHIEVEMENTS_NAME, popup_achievements());
    achievements->unlock_on_level_completed = c.unlock;
    HUDLevel* hud = open_level(7);
    ASSERT_NE(hud, nullptr);
    slam_sounds->clear();
    hud->show_win(500, 7, 3);
    // The win is reported within show_win itself, before any frame has passed, with the level
    // number and then the stars.
    EXPECT_EQ(achievements->lines(), std::vector<std::string>{"level_completed 7 3 100"});
    if (c.end == End::small_cup) {
      EXPECT_TRUE(visible("WinPanel"));
      continue;
    }
    // A big popup lasts some 7 s; the panel waits all of it.
    run_for(7.5, 1.0 / 30.0);
    EXPECT_FALSE(visible("WinPanel"));
    // The sound must not be ducked while the panel is still waiting; that belongs to its opening.
    EXPECT_TRUE(times_of("duck").empty());
    switch (c.end) {
      case End::sequence_finished:
        achievements->popup_busy = false;
        achievements->popup_sequence_finished.emit();
        break;
      case End::found_idle:
        // No signal is sent here, so the wait has to look at the busy state itself; one that only
        // listened would never end.
        achievements->popup_busy = false;
        break;
      case End::service_gone:
        achievements->queue_free();
        break;
      case End::small_cup:
        break;
    }
    run_for(0.1);
    EXPECT_TRUE(visible("WinPanel"));
    run_for(2.0);
    // The star timing starts when the panel opens, not at show_win, so 2 s after the wait all
    // three have landed.
    EXPECT_EQ(times_of("slam").size(), 3u);
  }
}

// Level number 0 means there is no numbered level to report, so the achievements hear nothing and
// the panel has no popup to wait for.
TEST_F(LevelPanelsTest, ALevelWithoutANumberEarnsNoCups) {
  auto* achievements = test::replace_singleton(tree, ACHIEVEMENTS_NAME, popup_achievements());
  HUDLevel* hud = open_level(0);
  ASSERT_NE(hud, nullptr);
  hud->show_win(500, 0, 3);
  EXPECT_TRUE(achievements->lines().empty());
  EXPECT_TRUE(visible("WinPanel"));
}

TEST_F(LevelPanelsTest, TheLostPanelOpensAndClosesForARevive) {
  HUDLevel* hud = open_level(9);
  ASSERT_NE(hud, nullptr);
  TileMap* b = board();
  hud->show_game_over(120, 9, 800);
  EXPECT_TRUE(visible("OverPanel"));
  EXPECT_EQ(text("OverPanel", "Level"), "مرحله 9");
  EXPECT_EQ(text("OverPanel", "MenuScoreLabel"), "120");
  // Showing the panel stops the run at once, with no frame needed.
  EXPECT_FALSE(b->run().game_running);
  // Stopped as an ended run, which a revive gives back; no hold it would have to lift.
  EXPECT_FALSE(b->run().game_running.any_pause());
  // The bomb keeps its look under the panel but takes no touch.
  engine::BaseButton* bomb = button("BigPanel", "GranadeB");
  ASSERT_NE(bomb, nullptr);
  EXPECT_FALSE(bomb->is_disabled());
  EXPECT_EQ(bomb->mouse_filter(), engine::MouseFilter::Ignore);
  run_for(0.5);
  // True tells the caller that the panel was open and is now closing; the 0.3 s that follow are
  // enough for it to disappear.
  EXPECT_TRUE(hud->close_game_over_for_revive(0.15));
  run_for(0.3);
  EXPECT_FALSE(visible("OverPanel"));
  // Closing must give the bomb its touch back, or it would look usable in the revived run and not
  // react.
  EXPECT_EQ(bomb->mouse_filter(), engine::MouseFilter::Stop);
}

}  // namespace
}  // namespace wobbin::testing_levels
