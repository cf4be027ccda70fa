// The level HUD: its texts, and on the game screen its progress bar, stars, resource
// warnings and intro on the manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/board/game_screen_fixture.h"
#include "src/effects/fx.h"
#include "src/levels/hud_level.h"
#include "src/levels/hud_level_texts.h"

namespace wobbin::testing_board {
namespace {

// The rows vary the win condition, the move limit and the seconds. A score level with a limit of 0
// moves has nothing to count down, so its resource stays empty, neither icon is shown and the
// story names the goal alone.
TEST(HudLevelTexts, IntroTable) {
  struct Case {
    WinCondition condition;
    int max_moves;
    double seconds;
    std::string resource, story;
    bool time_icon, move_icon;
  };
  // Seconds are cut to whole ones and split by 60: 160 gives 2:40, and 65.9 gives 1:05, with the
  // seconds padded to two digits. The move and colour rows are handed 60 seconds as well, which
  // must leave no trace in their texts.
  const Case cases[] = {
      {WinCondition::timed_score, 0, 160, "2:40 دقیقه", "توی 2:40 دقیقه 2000 امتیاز کسب کن", true, false},
      {WinCondition::timed_score, 0, 90, "1:30 دقیقه", "توی 1:30 دقیقه 2000 امتیاز کسب کن", true, false},
      {WinCondition::timed_score, 0, 65.9, "1:05 دقیقه", "توی 1:05 دقیقه 2000 امتیاز کسب کن", true, false},
      {WinCondition::target_score, 20, 60, "20 حرکت", "توی 20 حرکت 2000 امتیاز کسب کن", false, true},
      {WinCondition::target_score, 0, 60, "", "امتیاز هدف: 2000", false, false},
      {WinCondition::color_rows, 0, 60, "", "ردیف‌های رنگی رو کامل کن", false, false},
  };
  for (const Case& c : cases) {
    LevelRecord level;
    level.win_condition = c.condition;
    level.max_moves = c.max_moves;
    // The two scores differ so that a text built from target_score would read 1000 and fail; the
    // expected 2000 is max_score.
    level.target_score = 1000;
    level.max_score = 2000;
    const auto t = hud_level_texts::intro_texts(level, c.seconds);
    EXPECT_EQ(t.target, "2000 امتیاز");
    EXPECT_EQ(t.resource, c.resource) << c.seconds;
    EXPECT_EQ(t.story, c.story) << c.seconds;
    EXPECT_EQ(t.time_icon, c.time_icon);
    EXPECT_EQ(t.move_icon, c.move_icon);
  }
}

// One record is filled step by step, so the order of the assignments matters: target_score counts
// only while max_score is still unset, and setting max_score then takes over from it.
TEST(HudLevelTexts, GoalFallsBackToTargetThenZero) {
  LevelRecord level;
  EXPECT_EQ(hud_level_texts::goal_of(level), 0);
  level.target_score = 700;
  EXPECT_EQ(hud_level_texts::goal_of(level), 700);
  level.max_score = 1400;
  EXPECT_EQ(hud_level_texts::goal_of(level), 1400);
}

// The running countdown rounds up, so it still reads 0:01 with 0.4 s left and reaches zero only
// when the time is really gone; 59.2 becomes 60 and carries into 1:00. The intro's text cuts
// instead, so 59.9 stays 0:59.
TEST(HudLevelTexts, CountdownRoundsUpIntroCutsDown) {
  EXPECT_EQ(hud_level_texts::countdown(59.2), "1:00");
  EXPECT_EQ(hud_level_texts::countdown(0.4), "0:01");
  EXPECT_EQ(hud_level_texts::countdown(19.99), "0:20");
  EXPECT_EQ(hud_level_texts::intro_minutes(59.9), "0:59");
}

// The first threshold is the score the first star is awarded at, half the goal.
TEST(HudLevelTexts, ThresholdsShowTheAwardedScores) {
  // The middle star sits at three quarters of the goal, 0.75 * 2000 = 1500, and the last one at
  // the goal itself.
  const auto t = hud_level_texts::thresholds(2000);
  EXPECT_EQ(t.min, 1000);
  EXPECT_EQ(t.mid, 1500);
  EXPECT_EQ(t.max, 2000);
}

// The effects the HUD asks for, in order.
class RecordingFx : public Fx {
 public:
  // Nothing is animated and an empty FxDone comes back at once. The tag for durations under 0.55
  // is what lets a test tell the mild warning at 20 moves from the stronger one at 10.
  FxDone heartbeat(engine::CanvasItem*, double duration, int loops) override {
    calls.push_back("heartbeat " + std::to_string(loops) + (duration < 0.55 ? " short" : ""));
    return {};
  }
  // The two numbers are not recorded, so the tests pin down that a wiggle comes and when, but not
  // how strong or long it is.
  FxDone wiggle(engine::CanvasItem*, double, double) override {
    calls.push_back("wiggle");
    return {};
  }
  // The list grows until a test clears it, so clear it just before the step whose effects are to
  // be compared.
  std::vector<std::string> calls;
};

class HudLevelScreenTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    // The recorder goes in before a test opens its level, so the HUD's effects land in it from the
    // start. The tree owns it; fx is a borrowed pointer.
    fx = tree.add_singleton(std::make_unique<RecordingFx>(), FX_NAME);
  }

  // The record carries both a move limit and a time limit, and the condition decides which one
  // applies. Returns null when the screen did not open or has another HUD, so a caller has to
  // check before using it.
  HUDLevel* open_level(WinCondition condition = WinCondition::target_score, int max_moves = 20) {
    LevelRecord level;
    level.level_number = 3;
    level.win_condition = condition;
    level.target_score = 1000;
    level.max_score = 2000;
    level.max_moves = max_moves;
    level.time_limit_seconds = 160;
    // The manager must hold the level before open_game, because the screen builds its first texts
    // from it.
    auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
    levels->current_level_data = level;
    levels->current_level_number = 3;
    Game* game = open_game(GameMode::level);
    if (!game) return nullptr;
    auto* hud = dynamic_cast<HUDLevel*>(game->hudl());
    // The fatal ASSERT macros only work in functions returning void, so a wrong HUD is reported
    // here and the caller's own ASSERT_NE stops the test.
    EXPECT_NE(hud, nullptr);
    return hud;
  }

  test::ScreenProbe hud_probe(HUDLevel* hud) const { return test::ScreenProbe(hud, board()); }

  RecordingFx* fx = nullptr;
};

TEST_F(HudLevelScreenTest, TheBoardPlaysUnderTheLevelHud) {
  HUDLevel* hud = open_level();
  ASSERT_NE(hud, nullptr);
  // Compares addresses, so the board must talk to this very HUD and not merely to one of the same
  // type.
  EXPECT_EQ(&board()->hud(), static_cast<BoardHud*>(hud));
  EXPECT_EQ(hud_probe(hud).text("ScoreLabel"), "0/2000");
  EXPECT_EQ(hud_probe(hud).text("Resource"), "20");
}

// Each update restarts a short wait, and the bar moves only when that wait runs out. Five updates
// 0.02 s apart keep it at 0 throughout; a wait counted from the first update alone would have
// ended by the last check, 0.12 s after it.
TEST_F(HudLevelScreenTest, UpdatesCoalesceIntoOneBarMove) {
  HUDLevel* hud = open_level();
  ASSERT_NE(hud, nullptr);
  auto* bar = hud_probe(hud).find_as<engine::Range>("FSlider");
  ASSERT_NE(bar, nullptr);
  tree.advance(0.5);
  for (int i = 1; i <= 5; ++i) {
    hud->update_progress(i * 200, 2000);
    tree.advance(0.02, 0.02);
    EXPECT_DOUBLE_EQ(bar->value(), 0.0) << i;
  }
  tree.advance(0.02, 0.01);  // 0.04 after the fifth
  EXPECT_DOUBLE_EQ(bar->value(), 0.0);
  tree.advance(0.4, 0.01);
  // Only the last update counts: 1000 of 2000 is 50 percent.
  EXPECT_NEAR(bar->value(), 50.0, 1e-6);
}

TEST_F(HudLevelScreenTest, StarsGrowOnlyWhenNewlyLitAndGoOutOnUndo) {
  HUDLevel* hud = open_level();
  ASSERT_NE(hud, nullptr);
  auto* star1 = hud_probe(hud).find_as<engine::BaseButton>("Star1");
  ASSERT_NE(star1, nullptr);
  // 0.06 s outlasts the wait that gathers updates, yet ends before a star has finished growing,
  // which the check for a scale below 1.3 relies on. The steps build on each other's star state,
  // so their order matters.
  auto step = [&](int score) {
    hud->update_progress(score, 2000);
    tree.advance(0.06, 0.01);
  };
  step(980);  // 0.49 T
  EXPECT_TRUE(star1->is_disabled());
  step(1000);  // 0.5 T: lit, growing
  EXPECT_FALSE(star1->is_disabled());
  EXPECT_LT(star1->scale().x, 1.3);
  tree.advance(0.3, 0.01);
  EXPECT_NEAR(star1->scale().x, 1.3, 1e-6);
  step(1200);  // already lit: rests at 1.3, no new grow
  EXPECT_NEAR(star1->scale().x, 1.3, 1e-6);
  step(900);  // the undo's penalty
  EXPECT_TRUE(star1->is_disabled());
  EXPECT_DOUBLE_EQ(star1->scale().x, 1.0);
  step(5000);  // past the goal: all three
  for (const char* name : {"Star1", "Star2", "Star3"}) EXPECT_FALSE(hud_probe(hud).disabled(name)) << name;
  // A target of 0 changes nothing.
  hud->update_progress(0, 0);
  // Long enough for a pending update to have taken effect, so a Star3 that is still lit shows the
  // call was ignored and not just waiting.
  tree.advance(0.1, 0.01);
  EXPECT_FALSE(hud_probe(hud).disabled("Star3"));
}

TEST_F(HudLevelScreenTest, TimeAndMoveCrossingsWarn) {
  HUDLevel* hud = open_level();
  ASSERT_NE(hud, nullptr);
  struct Case {
    WinCondition condition;
    std::vector<double> values;  // seconds or moves left, in turn
    std::vector<std::string> fx;
    bool pulsing;
  };
  // Warnings belong to falling past a mark, the pulse to the value now shown. From 25 to 9 moves
  // both 20 and 10 are passed, so both warnings come, the higher mark's first. From 0 to 5 the
  // value rises: no warning, but 5 is low enough to pulse. From 8 to 13 the pulse ends.
  const Case cases[] = {
      {WinCondition::timed_score, {120.01, 119.99}, {"heartbeat 2"}, false},
      {WinCondition::timed_score, {130, 50}, {"heartbeat 2"}, false},
      {WinCondition::timed_score, {20.01, 19.99}, {}, true},
      {WinCondition::timed_score, {0, 10}, {}, true},
      {WinCondition::timed_score, {15}, {}, true},  // the first update of a run
      {WinCondition::target_score, {21, 20}, {"heartbeat 1 short", "wiggle"}, false},
      {WinCondition::target_score, {11, 10}, {"heartbeat 2", "wiggle"}, true},
      {WinCondition::target_score, {25, 9}, {"heartbeat 1 short", "wiggle", "heartbeat 2", "wiggle"}, true},
      {WinCondition::target_score, {0, 5}, {}, true},
      {WinCondition::target_score, {8, 13}, {}, false},
  };
  for (const Case& c : cases) {
    hud->_stop_continuous_pulse();
    // Puts the HUD back to the start of a run, with -1 standing for no earlier value. Without
    // this, the last value of one row would count as the point the next row falls from, and its
    // pulse would carry over.
    hud->_previous_resource_value = -1;
    for (size_t i = 0; i < c.values.size(); ++i) {
      // Drops whatever the run-up value set off, so that only the last step's effects are
      // compared.
      if (i + 1 == c.values.size()) fx->calls.clear();
      const double v = c.values[i];
      if (c.condition == WinCondition::timed_score) {
        hud->update_resource_label(v, 0, 0, c.condition);
      } else {
        // The move form takes moves made and the limit, not moves left: for 21 left it passes 9 of
        // 30.
        hud->update_resource_label(0, 30 - static_cast<int>(v), 30, c.condition);
      }
    }
    if (c.values.size() == 1) fx->calls.clear();
    EXPECT_EQ(fx->calls, c.fx) << c.values.front() << " -> " << c.values.back();
    EXPECT_EQ(hud->continuous_pulse_running(), c.pulsing) << c.values.front() << " -> " << c.values.back();
  }
  // This pair starts the pulse again, which the colour level below needs in order to have
  // something to stop. The label rounds 19.99 up to 0:20.
  hud->update_resource_label(20.01, 0, 0, WinCondition::timed_score);
  hud->update_resource_label(19.99, 0, 0, WinCondition::timed_score);
  EXPECT_EQ(hud_probe(hud).text("Resource"), "0:20");
  // A colour level hides the label and stops the pulse.
  hud->update_resource_label(0, 0, 0, WinCondition::color_rows);
  EXPECT_FALSE(hud_probe(hud).visible("Resource"));
  EXPECT_FALSE(hud->continuous_pulse_running());
}

TEST_F(HudLevelScreenTest, ThresholdLabelsFromTheIntro) {
  HUDLevel* hud = open_level();
  ASSERT_NE(hud, nullptr);
  hud->_update_star_thresholds(2000);
  EXPECT_EQ(hud_probe(hud).text("Min"), "1000");
  EXPECT_EQ(hud_probe(hud).text("Mid"), "1500");
  EXPECT_EQ(hud_probe(hud).text("Max"), "2000");
}

class HudLevelIntroTest : public HudLevelScreenTest {
 protected:
  // Starts the intro and counts its notices.
  void start_intro(HUDLevel* hud) {
    // The screen's own intro first.
    tree.advance(6.0);
    // Connected only after the screen's own intro is over, so finished counts nothing but the
    // intro started on the next line.
    hud->intro_finished.connect(hud, [this] { ++finished; });
    start_task(hud, hud->show_intro(*singleton<LevelManager>(tree, LEVELMANAGER_NAME)->current_level_data));
    // A frame of zero length gets the task going without using up time, so the tests can count
    // their seconds from the intro's start.
    tree.step(0.0);
  }
  bool running() const { return board()->run().game_running; }
  int finished = 0;
};

// The drop-in takes 0.5 s and the hold 4.5 s, so the slide-out starts at 5.0 s. At 5.2 s it is
// still under way, and by 5.5 s the notice has been sent and the run has started.
TEST_F(HudLevelIntroTest, WithoutATapItHoldsFourAndAHalfSeconds) {
  HUDLevel* hud = open_level();
  ASSERT_NE(hud, nullptr);
  start_intro(hud);
  EXPECT_FALSE(running());
  EXPECT_EQ(hud_probe(hud).text("Label"), "مرحله 3");
  EXPECT_EQ(hud_probe(hud).text("ResourceLabel"), "20 حرکت");
  tree.advance(5.2);
  EXPECT_EQ(finished, 0);
  tree.advance(0.3);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(running());
  EXPECT_FALSE(hud_probe(hud).visible("IntroPanel"));
}

// The second request comes 0.7 s in, after only 0.2 s of hold. It is kept until the hold has
// lasted 0.6 s, at 1.1 s, and the slide-out is over by 1.55 s, long before the 5.0 s at which an
// untouched hold ends.
TEST_F(HudLevelIntroTest, TapsInTheDropInAreDroppedASkipIsHonouredFromMinShow) {
  HUDLevel* hud = open_level();
  ASSERT_NE(hud, nullptr);
  start_intro(hud);
  tree.advance(0.2);
  hud->_request_intro_skip();  // dropping in: forgotten
  tree.advance(0.5);           // 0.2 s into the hold
  EXPECT_EQ(finished, 0);
  hud->_request_intro_skip();
  tree.advance(0.35);  // 0.55 s of hold
  EXPECT_FALSE(running());
  tree.advance(0.1 + 0.4);  // 0.6 s of hold, then the slide-out
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(running());
}

TEST_F(HudLevelIntroTest, LeavingDuringTheHoldSendsNothing) {
  HUDLevel* hud = open_level();
  ASSERT_NE(hud, nullptr);
  start_intro(hud);
  tree.advance(1.5);
  TileMap* b = board();
  EXPECT_FALSE(b->run().game_running);
  tree.current_scene()->queue_free();
  // Runs to 6.5 s, past the 5.5 s by which an undisturbed intro has finished. The HUD and the
  // board go with the scene, so after this only the fixture's own finished may be read.
  tree.advance(5.0);
  EXPECT_EQ(finished, 0);
}

}  // namespace
}  // namespace wobbin::testing_board
