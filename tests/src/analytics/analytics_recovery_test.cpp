// What a start makes of the state the app left: a crash in the foreground, a kill in the
// background, a clean exit, a damaged file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/analytics/analytics_fixture.h"
#include "src/core/analytics_events.h"

namespace wobbin::testing_analytics {
namespace {

using AE = AnalyticsEvents;

// The index of the first record of `name` in `all`, or -1.
int index_of(const std::vector<json>& all, const std::string& name) {
  // Each record needs an "n" key: on a const json, operator[] with a missing key is undefined
  // behaviour.
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i]["n"] == name) return static_cast<int>(i);
  }
  return -1;
}

// Timeline: the session and run begin at T0, the last tick saves at T0 + 5, the process dies at T0
// + 7 and the next start comes at T0 + 107. The recovered records are dated from the saved mark,
// while the wall time runs to the new start.
TEST_F(AnalyticsTest, AForegroundCrashInARunIsClosedAtTheLastAliveMarkBeforeTheNewSessionOpens) {
  const std::string lost = analytics->session_id();
  analytics->enter_screen(AE::SCREEN_GAME);
  analytics->run_start("endless", 0);
  analytics->run_count("pieces_placed", 3);
  pass(5);  // the tick's state: alive at T0 + 5
  pass(2);
  kill();
  clock->advance(100);
  start();

  const std::vector<json> all = events();
  std::vector<std::string> recovered;
  // The crash record carries no "incomplete" flag, so this filter picks out just the two closing
  // records of the lost session.
  for (const json& e : all) {
    if (e["sid"] == lost && e["p"].value("incomplete", false)) recovered.push_back(e["n"]);
  }
  EXPECT_EQ(recovered, (std::vector<std::string>{AE::RUN_END, AE::SESSION_END}));
  const int run_end = index_of(all, AE::RUN_END);
  const int crash = index_of(all, AE::CRASH_RECOVERED);
  const int session_end = index_of(all, AE::SESSION_END);
  // Fatal because run_end indexes the vector below, where -1 would wrap to a huge size_t.
  ASSERT_GE(run_end, 0);
  EXPECT_EQ(crash, run_end + 1);
  EXPECT_EQ(session_end, run_end + 2);
  const std::vector<json> opens = of(AE::APP_OPEN);
  ASSERT_EQ(opens.size(), 2u);
  // index_of finds the first open, which belongs to the lost session, so it has to come before the
  // recovered records.
  EXPECT_EQ(index_of(all, AE::APP_OPEN) < run_end, true);
  EXPECT_EQ(all[session_end + 1], opens[1]);
  // The new open counts what stood in the queue before it: open, run start, run end, crash and
  // session end make 5, which is the session end's index 4 plus 1.
  EXPECT_EQ(opens[1]["p"]["queued"], session_end + 1) << "the recovered events are counted";

  for (int i : {run_end, crash, session_end}) {
    EXPECT_EQ(all[i]["sid"], lost);
    EXPECT_EQ(all[i]["sst"], T0);
    EXPECT_EQ(all[i]["t"], T0 + 5) << all[i]["n"];
    EXPECT_EQ(all[i]["d"], 5000);
    EXPECT_EQ(all[i]["sc"], AE::SCREEN_GAME);
  }
  // The recovered records go on with the lost session's numbering: the open took 1 and the run
  // start 2, so the run end is 3, the crash 4 and the session end 5.
  EXPECT_EQ(all[run_end]["s"], 3);
  EXPECT_EQ(all[run_end]["c"], "run");
  const json summary = all[run_end]["p"];
  EXPECT_EQ(summary["result"], AE::RESULT_ABANDON_CRASH);
  EXPECT_EQ(summary["pieces_placed"], 3);
  EXPECT_EQ(summary["active_ms"], 5000) << "as saved last";
  EXPECT_EQ(summary["wall_ms"], 107000) << "up to the recovery";
  // lost_ms is the span nothing is known about: 107 s at the new start less the 5 s mark gives
  // 102000.
  EXPECT_EQ(all[crash]["p"], json({{"screen", AE::SCREEN_GAME}, {"lost_ms", 102000}, {"had_run", true}}));
  EXPECT_EQ(all[session_end]["s"], 5);
  EXPECT_EQ(all[session_end]["p"],
            json({{"reason", "crash"}, {"duration_ms", 5000}, {"events", 5}, {"incomplete", true}}));
}

// A state saved after leaving for the background tells a kill from a crash: the run and session
// close at T0 + 3, the moment of leaving, although ticks ran for 40 s more.
TEST_F(AnalyticsTest, AKillInTheBackgroundIsClosedWhenTheAppLeftWithoutACrashReport) {
  const std::string lost = analytics->session_id();
  analytics->run_start("level", 2);
  pass(3);
  to_background();
  pass(40);  // ticks while away keep the leaving time
  kill();
  clock->advance(1000);
  start();

  EXPECT_TRUE(of(AE::CRASH_RECOVERED).empty());
  const json run_end = one(AE::RUN_END);
  EXPECT_EQ(run_end["sid"], lost);
  EXPECT_EQ(run_end["t"], T0 + 3);
  EXPECT_EQ(run_end["p"]["result"], AE::RESULT_ABANDON_BG);
  EXPECT_EQ(run_end["p"]["incomplete"], true);
  EXPECT_EQ(run_end["p"]["level"], 2);
  const json end = one(AE::SESSION_END);
  EXPECT_EQ(end["t"], T0 + 3);
  EXPECT_EQ(end["p"]["reason"], "background_kill");
  EXPECT_EQ(end["p"]["duration_ms"], 3000);
  // A recovered session end counts itself, so its event total equals its own sequence number.
  EXPECT_EQ(end["p"]["events"], end["s"]);
}

// The gap is measured from the last open at T0, not from the exit: 3 s + 53 h gives 53 whole hours
// and, rounded down, 2 whole days.
TEST_F(AnalyticsTest, ACleanExitRecoversNothingAndTheNextOpenKnowsTheGap) {
  analytics->run_start("level", 1);
  pass(3);
  analytics->on_app_exit("window_close");
  kill();
  clock->advance(2 * 86400 + 5 * 3600);
  start();

  EXPECT_TRUE(of(AE::CRASH_RECOVERED).empty());
  EXPECT_EQ(of(AE::SESSION_END).size(), 1u);
  const std::vector<json> opens = of(AE::APP_OPEN);
  ASSERT_EQ(opens.size(), 2u);
  EXPECT_EQ(opens[1]["p"], json({{"first_open", false},
                                 {"queued", static_cast<int>(events().size()) - 1},
                                 {"hours_since_last_open", 53},
                                 {"days_since_last_open", 2}}));
}

TEST_F(AnalyticsTest, ADamagedStateFileIsKeptAsideAndTheStartIsAFirstOne) {
  kill();
  // The text breaks off inside a literal, so it cannot be parsed. It is written after the kill, in
  // the place the next start reads.
  data.write(AnalyticsState::STATE_PATH, "{\"session_id\": \"abc\", \"closed\": fal");
  start();
  EXPECT_EQ(data.read(std::string(AnalyticsState::STATE_PATH) + ".bad"), "{\"session_id\": \"abc\", \"closed\": fal");
  EXPECT_EQ(state()["session_id"], analytics->session_id());
  // back() picks the new session's open. It says first_open although the app has opened before,
  // since that knowledge was lost with the state file.
  EXPECT_EQ(of(AE::APP_OPEN).back()["p"]["first_open"], true);
}

TEST(AnalyticsStateTest, OnlyAnOpenSessionIsRecoveredWhateverTheFileHolds) {
  struct Case {
    const char* text;
    size_t events;
  };
  // The expected counts are 0 with no open session, 2 for a crash and a session end, and 3 when a
  // run end comes first. An object run counts as a run even with absurd numbers; an array does
  // not.
  for (const Case& c : {Case{"", 0}, Case{"[]", 0}, Case{"42", 0}, Case{"{}", 0},
                        Case{"{\"closed\": true, \"session_id\": \"s\"}", 0},
                        Case{"{\"session_id\": \"\", \"last_open\": 7}", 0},
                        // Wrong kinds read as their defaults: a crash without a run.
                        Case{"{\"session_id\": \"s\", \"seq\": [1], \"run\": [], \"closed\": \"no\"}", 2},
                        Case{"{\"session_id\": \"s\", \"session_start\": 9e300, \"run\": {\"started_unix\": -9e300}}", 3}}) {
    // 9e300 is far outside the range of int64_t, so the recovery has to cope with it instead of
    // converting it blindly.
    const AnalyticsState::Recovery r = AnalyticsState::recover(AnalyticsState::parse(c.text), T0, 0);
    EXPECT_EQ(r.events.size(), c.events) << c.text;
  }
  // last_open is handed back even when there is no session to recover, because the next open works
  // out its gap from it.
  EXPECT_EQ(AnalyticsState::recover(AnalyticsState::parse("{\"session_id\": \"\", \"last_open\": 7}"), T0, 0).last_open,
            7);
}

}  // namespace
}  // namespace wobbin::testing_analytics
