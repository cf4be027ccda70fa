// The board's running state as a set of pauses and an end mark: each pause lifts only
// itself, and nothing but a new run or a revive brings an ended run back.
#include "src/board/game_running.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace wobbin {
namespace {

using Step = std::function<void(GameRunning&)>;

// Builds a step for the table without running it. The reason is captured by value because the
// parameter is gone by the time the test body calls the step.
Step pause(RunPause r) {
  return [r](GameRunning& g) { g.pause(r); };
}
Step resume(RunPause r) {
  return [r](GameRunning& g) { g.resume(r); };
}
Step end_run() {
  return [](GameRunning& g) { g.end_run(); };
}
Step begin_run() {
  return [](GameRunning& g) { g.begin_run(); };
}
// A revive takes two calls because the end mark and the revive pause each hold the run by
// themselves. A menu pause set meanwhile is left in place.
Step revive_done() {
  return [](GameRunning& g) {
    g.resume_ended_run();
    g.resume(RunPause::revive);
  };
}
// Goes through the plain bool assignment: false puts a hold of its own on the run, and true lifts
// that hold but no named pause and no end mark.
Step write(bool running) {
  return [running](GameRunning& g) { g = running; };
}

// The steps are applied in order to a run that has already begun; `running` is the state expected
// after the last one.
struct PauseCase {
  const char* name;
  std::vector<Step> steps;
  bool running;
};

// gtest prints the case by its name, not as raw bytes.
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class GameRunningTest : public ::testing::TestWithParam<PauseCase> {};

TEST_P(GameRunningTest, EachPauseLiftsOnlyItsOwnReason) {
  GameRunning running;
  // A fresh state counts as ended, so without this call even a menu opened and closed would leave
  // it not running.
  running.begin_run();
  for (const Step& step : GetParam().steps) step(running);
  EXPECT_EQ(static_cast<bool>(running), GetParam().running);
}

// For example, after end, revive pause and menu pause, revive_done() clears the first two and the
// menu still holds the run, so the state is false; resuming the menu then makes it true. A new run
// clears the end mark, the revive pause and the outside hold, but keeps an open menu.
INSTANTIATE_TEST_SUITE_P(
    Table, GameRunningTest,
    ::testing::Values(
        PauseCase{"menu_opens_and_closes", {pause(RunPause::menu), resume(RunPause::menu)}, true},
        PauseCase{"menu_over_game_over", {end_run(), pause(RunPause::menu), resume(RunPause::menu)}, false},
        PauseCase{"menu_opened_before_the_game_over", {pause(RunPause::menu), end_run(), resume(RunPause::menu)}, false},
        PauseCase{"menu_over_revive",
                  {end_run(), pause(RunPause::revive), pause(RunPause::menu), resume(RunPause::menu)},
                  false},
        PauseCase{"revive_ends_under_an_open_menu",
                  {end_run(), pause(RunPause::revive), pause(RunPause::menu), revive_done()},
                  false},
        PauseCase{"revive_ends_then_menu_closes",
                  {end_run(), pause(RunPause::revive), pause(RunPause::menu), revive_done(), resume(RunPause::menu)},
                  true},
        PauseCase{"popup_over_menu", {pause(RunPause::menu), pause(RunPause::achievement_popup), resume(RunPause::menu)},
                  false},
        PauseCase{"level_end_during_popup",
                  {pause(RunPause::achievement_popup), end_run(), resume(RunPause::achievement_popup)},
                  false},
        PauseCase{"outside_write_lifts_only_its_hold", {pause(RunPause::intro), write(false), write(true)}, false},
        PauseCase{"outside_write_never_resumes_an_end", {end_run(), write(true)}, false},
        PauseCase{"outside_hold_and_release", {write(false), write(true)}, true},
        PauseCase{"new_run_after_an_end", {end_run(), begin_run()}, true},
        PauseCase{"new_run_keeps_an_open_menu", {pause(RunPause::menu), end_run(), begin_run()}, false},
        PauseCase{"new_run_drops_a_revive_and_a_hold", {pause(RunPause::revive), write(false), begin_run()}, true}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

TEST(GameRunningStateTest, NoRunHasBegunAtFirst) {
  GameRunning running;
  EXPECT_FALSE(running);
  EXPECT_TRUE(running.has_ended());
  // Writing true lifts a hold at most, so it cannot stand in for begin_run().
  running = true;
  EXPECT_FALSE(running);
  running.begin_run();
  EXPECT_TRUE(running);
  running.pause(RunPause::shop);
  EXPECT_TRUE(running.is_paused(RunPause::shop));
  EXPECT_FALSE(running.is_paused(RunPause::menu));
  EXPECT_TRUE(running.any_pause());
}

}  // namespace
}  // namespace wobbin
