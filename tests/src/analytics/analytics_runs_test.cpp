// Runs through the analytics service: their order, entries, attempts, think times and
// pauses; and the run object's summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/analytics/analytics_fixture.h"
#include "src/analytics/analytics_run.h"
#include "src/core/analytics_events.h"

namespace wobbin::testing_analytics {
namespace {

using AE = AnalyticsEvents;

// Starting a run while one is open must close the old one first, so that two runs never overlap in
// the record. The same mode and level still get a new run id.
TEST_F(AnalyticsTest, ARunStartedOverAnOpenOneEndsItAsARestartFirst) {
  analytics->run_start("level", 3);
  const std::string first = analytics->current_run_id();
  analytics->run_start("level", 3);
  EXPECT_EQ(names(), (std::vector<std::string>{AE::APP_OPEN, AE::RUN_START, AE::RUN_END, AE::RUN_START}));
  const json end = one(AE::RUN_END)["p"];
  EXPECT_EQ(end["run_id"], first);
  EXPECT_EQ(end["result"], AE::RESULT_RESTART);
  EXPECT_NE(analytics->current_run_id(), first);
}

// The entry is chosen in order: the caller's argument, then the entry set for the next run, then
// the mode's default. The set entry is used up by one start, which is why the third run is back to
// "level_select" after the second took "retry".
TEST_F(AnalyticsTest, EntriesComeFromTheCallerTheNextEntryOrTheMode) {
  analytics->run_start("level", 2);
  analytics->set_next_run_entry("retry");
  analytics->run_start("level", 2);
  analytics->run_start("level", 2);
  analytics->run_start("endless", 0);
  analytics->run_start("level", 5, "next_level");
  std::vector<std::string> entries;
  for (const json& e : of(AE::RUN_START)) entries.push_back(e["p"]["entry"]);
  EXPECT_EQ(entries, (std::vector<std::string>{"level_select", "retry", "level_select", "endless_btn", "next_level"}));
}

// Each level has its own counter and endless has one. Level 3 is started twice before the exit and
// once after it, so its last attempt is 3; the counters therefore have to survive in the saved
// state.
TEST_F(AnalyticsTest, AttemptsCountPerLevelAndForEndlessAcrossStartsOfTheApp) {
  analytics->run_start("level", 3);
  analytics->run_start("level", 3);
  analytics->run_start("level", 4);
  analytics->run_start("endless", 0);
  analytics->on_app_exit("exit_menu");
  kill();
  pass(30);
  start();
  analytics->run_start("level", 3);
  analytics->run_start("endless", 0);
  std::vector<std::pair<std::string, int>> attempts;
  for (const json& e : of(AE::RUN_START)) {
    // Mode and level are joined into one label, such as "level3", to show which counter each
    // attempt number came from.
    attempts.push_back({e["p"]["mode"].get<std::string>() + std::to_string(e["p"]["level"].get<int>()),
                        e["p"]["attempt_no"]});
  }
  EXPECT_EQ(attempts, (std::vector<std::pair<std::string, int>>{
                          {"level3", 1}, {"level3", 2}, {"level4", 1}, {"endless0", 1}, {"level3", 3}, {"endless0", 2}}));
}

// The first wait is kept apart from the later gaps: 2500 ms goes to the first move, and the
// longest think is the larger of 900 and 400. Were the first wait included, it would be 2500.
TEST_F(AnalyticsTest, ThinkTimesTakeTheFirstMoveAndTheLongestGapAfterIt) {
  analytics->run_start("endless", 0);
  tree->step(2.5);
  analytics->run_action();
  tree->step(0.9);
  analytics->run_action();
  tree->step(0.4);
  analytics->run_action();
  analytics->run_end(AE::RESULT_LOSE_NO_MOVES);
  const json end = one(AE::RUN_END)["p"];
  EXPECT_EQ(end["time_to_first_move_ms"], 2500);
  EXPECT_EQ(end["longest_think_ms"], 900);
}

// On a clock from the run's start, the app is away from 10 to 40 s and from 50 to 70 s. The active
// time is 10 + 10 + 5 = 25 s out of 75 s on the wall.
TEST_F(AnalyticsTest, StaysInTheBackgroundArePausesOutsideTheActiveTime) {
  analytics->run_start("level", 1);
  pass(10);
  analytics->run_action();  // first move at 10 s
  to_background();
  pass(30);
  analytics->run_action();  // while away: only restarts the think time
  to_foreground();
  pass(10);
  to_background();
  pass(20);
  to_foreground();
  pass(5);
  // This move comes 5 s after the second return, and that is the longest gap. The 10 s played
  // between the two stays ended without a move, so they count as no gap.
  analytics->run_action();
  analytics->run_end(AE::RESULT_WIN);
  const json end = one(AE::RUN_END)["p"];
  EXPECT_EQ(end["pauses"], 2);
  EXPECT_EQ(end["active_ms"], 25000);
  EXPECT_EQ(end["wall_ms"], 75000);
  EXPECT_EQ(end["time_to_first_move_ms"], 10000);
  EXPECT_EQ(end["longest_think_ms"], 5000) << "no gap spans a stay away";
}

TEST_F(AnalyticsTest, ARunEndCarriesTheSummaryWithTheSendersParametersLast) {
  analytics->run_start("level", 7);
  analytics->run_count("pieces_placed", 2);
  // A maximum starts from 0, so a negative report leaves it at 0 instead of storing -3.
  analytics->run_max("combo_max", -3);
  analytics->run_set("score", 120);
  // The parameters given here are laid over the summary: score 125 replaces the 120 set before,
  // and moves is added.
  analytics->run_end(AE::RESULT_WIN, {{"moves", 9}, {"score", 125}});
  analytics->run_end(AE::RESULT_WIN);  // a second end is ignored
  analytics->run_count("pieces_placed");  // and a run ended takes nothing more
  const json end = one(AE::RUN_END)["p"];
  EXPECT_EQ(end["level"], 7);
  EXPECT_EQ(end["pieces_placed"], 2);
  EXPECT_EQ(end["combo_max"], 0);
  EXPECT_EQ(end["score"], 125);
  EXPECT_EQ(end["moves"], 9);
  EXPECT_EQ(end["result"], AE::RESULT_WIN);
  EXPECT_FALSE(analytics->has_run());
}

// The summary leaves the level key out for endless instead of sending 0, so a reader of run ends
// must test for the key.
TEST_F(AnalyticsTest, AnEndlessRunHasNoLevelInItsSummaryButItsStartHasLevelZero) {
  analytics->run_start("endless", 0);
  analytics->run_end(AE::RESULT_LOSE_NO_MOVES);
  EXPECT_EQ(one(AE::RUN_START)["p"]["level"], 0);
  EXPECT_FALSE(one(AE::RUN_END)["p"].contains("level"));
}

// --- The run object ---

TEST(AnalyticsRunTest, CountersThenExtrasOverwriteSummaryFieldsOfTheSameName) {
  // The last two arguments are two separate clocks: the wall start in unix seconds and the active
  // clock in milliseconds. summary() takes its "now" in the same pair.
  auto run = AnalyticsRun::create("level", 2, "retry", 1, "r1", T0, 0);
  run->count("mode", 4);
  run->count("pauses");
  // The counter has already made pauses 1 in place of the built-in field; the extra of the same
  // name is applied after it and wins.
  run->set_value("pauses", "extra");
  run->set_value("score", 50);
  const json s = run->summary(T0 + 2, 2000);
  EXPECT_EQ(s["mode"], 4);
  EXPECT_EQ(s["pauses"], "extra");
  EXPECT_EQ(s["score"], 50);
  EXPECT_EQ(s["level"], 2);
  EXPECT_EQ(s["wall_ms"], 2000);
  EXPECT_EQ(s["active_ms"], 2000);
}

TEST(AnalyticsRunTest, ASavedRunComesBackPausedWithItsActiveTimeAndDefaultsForWhatIsMissing) {
  auto run = AnalyticsRun::create("endless", 0, "endless_btn", 3, "r2", T0, 1000);
  run->count("rows_cleared", 2);
  run->set_value("score", 40);
  // Saved at 6000 after a start at 1000, so the state holds 5000 ms of active time.
  const json saved = run->to_state(6000);
  auto back = AnalyticsRun::from_state(saved, 90'000);
  EXPECT_TRUE(back->is_paused());
  // The run was loaded at 90000 and is asked at 120000, yet the answer stays 5000: time since
  // loading does not count while the run is paused.
  EXPECT_EQ(back->active_ms(120'000), 5000);
  // Both summaries use the same wall time and 5000 ms of active time. Being paused by the load
  // adds nothing to the pause count, or the two would differ.
  EXPECT_EQ(back->summary(T0 + 60, 120'000), run->summary(T0 + 60, 6000));

  // Counters and extras of the wrong kind become empty objects, so later counting has an object to
  // write into.
  auto empty = AnalyticsRun::from_state({{"counters", 5}, {"extras", "x"}}, 0);
  EXPECT_EQ(empty->run_id, "");
  EXPECT_EQ(empty->attempt_no, 1);
  EXPECT_EQ(empty->counters, json::object());
  EXPECT_EQ(empty->extras, json::object());
}

}  // namespace
}  // namespace wobbin::testing_analytics
