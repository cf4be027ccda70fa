// The analytics service on manual clocks: tracking and its rate limit, settings, screens,
// panels, the background and the app's exit, and the tick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/files.h"
#include "src/analytics/analytics_fixture.h"
#include "src/core/analytics_events.h"

namespace wobbin::testing_analytics {
namespace {

using AE = AnalyticsEvents;

// The fixture has already started the service, so its open is the first record. The exact
// comparison of the parameters also proves that a first open carries no hours or days since the
// last one.
TEST_F(AnalyticsTest, TheSessionOpensWithAFirstAppOpenDatedNow) {
  const json open = one(AE::APP_OPEN);
  EXPECT_EQ(open["sid"], analytics->session_id());
  EXPECT_EQ(open["sst"], T0);
  EXPECT_EQ(open["s"], 1);
  EXPECT_EQ(open["c"], "app");
  EXPECT_EQ(open["t"], T0);
  EXPECT_EQ(open["sc"], "");
  EXPECT_EQ(open["p"], json({{"first_open", true}, {"queued", 0}}));
  EXPECT_EQ(state()["closed"], false);
}

// The limit takes 200 events per window, and the app_open uses one of them. The refused event
// raises muted() but takes no sequence number, so the next accepted one is 201 and the numbering
// shows no hole.
TEST_F(AnalyticsTest, TheEventPastTwoHundredInAWindowIsRefusedWithoutUsingANumber) {
  for (int i = 0; i < 199; ++i) analytics->track("tap");  // with the app_open, 200
  analytics->track("refused");
  EXPECT_EQ(analytics->muted(), 1);
  // Sixty seconds are enough to begin a new window.
  clock->advance(60);
  analytics->track("next");
  const std::vector<json> all = events();
  ASSERT_EQ(all.size(), 201u);
  EXPECT_EQ(all.back()["n"], "next");
  EXPECT_EQ(all.back()["s"], 201);
  EXPECT_EQ(of("refused").size(), 0u);
}

// With the app_open this makes 301 events, well over the limit of 200. They pass only if the jump
// back begins a new window; a window still waiting for the old time would refuse events from the
// 201st on.
TEST_F(AnalyticsTest, AWallClockSetBackAnHourMutesNothing) {
  for (int i = 0; i < 150; ++i) analytics->track("before");
  clock->advance(-3600);
  for (int i = 0; i < 150; ++i) analytics->track("after");
  EXPECT_EQ(analytics->muted(), 0);
  EXPECT_EQ(of("after").size(), 150u);
}

// The third argument dates the event. The given time is stored as it is, even before the session
// began, while the offset from the session start is held at 0: T0 - 30 gives 0, not -30000.
TEST_F(AnalyticsTest, ABackDatedEventCountsItsTimeFromTheSessionStartAndNeverBelowZero) {
  pass(10);
  analytics->track("late", {}, T0 + 4);
  analytics->track("early", {}, T0 - 30);
  analytics->track("live");
  EXPECT_EQ(one("late")["t"], T0 + 4);
  EXPECT_EQ(one("late")["d"], 4000);
  EXPECT_EQ(one("early")["t"], T0 - 30);
  EXPECT_EQ(one("early")["d"], 0);
  EXPECT_EQ(one("live")["d"], 10000);
}

TEST_F(AnalyticsTest, AnEmptyNameIsIgnoredAndAnOffServiceRecordsNothing) {
  analytics->track("");
  analytics->enabled = false;
  analytics->track("off");
  analytics->enter_screen(AE::SCREEN_MAIN_MENU);
  analytics->open_panel("settings");
  EXPECT_EQ(names(), std::vector<std::string>{AE::APP_OPEN});
}

TEST_F(AnalyticsTest, ASecretParameterTripsTheDebugCheck) {
#ifdef NDEBUG
  // Skipping makes the report say that the check was not run, instead of showing a pass.
  GTEST_SKIP() << "the check is a debug build's";
#else
  // The statement runs in a child process that has to die with this text on its error output, so
  // the service in this process goes on unharmed.
  EXPECT_DEATH(analytics->track("login", {{"access_token", "x"}}), "secret-named");
  // The secret name sits one level down, so the check has to walk into nested objects.
  EXPECT_DEATH(analytics->track("login", {{"user", {{"password", "x"}}}}), "secret-named");
#endif
}

// --- Settings ---

struct SliderCase {
  // Used as the test's name suffix, so it must be unique in the list and hold only letters, digits
  // and underscores.
  const char* name;
  std::vector<int64_t> values;  // the first is the baseline
  // The expected (from, to) pairs, one for each event sent.
  std::vector<std::pair<int64_t, int64_t>> sent;
};

// Joining the fixture with a parameter gives every slider case a freshly started service, with no
// baseline left from another case.
class SettingsTest : public AnalyticsTest, public ::testing::WithParamInterface<SliderCase> {};

// The first report only sets the baseline. Later ones are held and merged until the tick, which
// sends the value before the first change and the latest one: 50, 60, 70 goes out once as 50 to
// 70.
TEST_P(SettingsTest, ReportsWithinOneTickGoOutAsOneChangeFromWhereTheyBegan) {
  for (int64_t v : GetParam().values) analytics->setting_changed("music_volume", v, "main_menu");
  EXPECT_TRUE(of(AE::SETTING_CHANGED).empty()) << "held until the tick";
  pass(Analytics::TICK_SEC);
  std::vector<std::pair<int64_t, int64_t>> sent;
  for (const json& e : of(AE::SETTING_CHANGED)) {
    EXPECT_EQ(e["p"]["key"], "music_volume");
    EXPECT_EQ(e["p"]["where"], "main_menu");
    EXPECT_EQ(e["c"], "settings");
    sent.push_back({e["p"]["from"], e["p"]["to"]});
  }
  // Going to 60 and back still sends 50 to 50, because the slider did move, whereas repeating 50
  // sends nothing.
  EXPECT_EQ(sent, GetParam().sent);
}

// The last argument names each test after its case, so a failure shows the slider pattern and not
// an index.
INSTANTIATE_TEST_SUITE_P(Sliders, SettingsTest,
                         ::testing::Values(SliderCase{"baseline_only", {50}, {}},
                                           SliderCase{"same_value", {50, 50}, {}},
                                           SliderCase{"up_twice", {50, 60, 70}, {{50, 70}}},
                                           SliderCase{"there_and_back", {50, 60, 50}, {{50, 50}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// music_volume gets just one report, which is its baseline, so nothing is sent for it. sfx_volume
// goes from its own baseline of 80 to 20, with the place taken from the latest report.
TEST_F(AnalyticsTest, EachSliderKeepsItsOwnBaselineAndAChangeGoesOutOnLeaving) {
  analytics->setting_changed("music_volume", 50, "main_menu");
  analytics->setting_changed("sfx_volume", 80, "main_menu");
  analytics->setting_changed("sfx_volume", 20, "in_game");
  // No tick has come yet, so leaving has to flush the held change itself; the process may be
  // killed while it is away.
  to_background();
  const json change = one(AE::SETTING_CHANGED);
  EXPECT_EQ(change["p"], json({{"key", "sfx_volume"}, {"from", 80}, {"to", 20}, {"where", "in_game"}}));
  // The change is recorded before the background event, so it still belongs to the time in the
  // app.
  EXPECT_EQ(names().back(), AE::APP_BACKGROUND);
}

// --- Screens and panels ---

struct DwellCase {
  int dwell_ms;
  bool bounce;
};

class ScreenDwellTest : public AnalyticsTest, public ::testing::WithParamInterface<DwellCase> {};

// The two cases sit on either side of the limit: 399 ms is a bounce and 400 ms is not.
TEST_P(ScreenDwellTest, AScreenLeftUnderFourHundredMillisecondsIsABounce) {
  analytics->enter_screen(AE::SCREEN_MAIN_MENU);
  // The division has to be by 1000.0: in whole numbers both 399 and 400 would become 0 seconds.
  tree->step(GetParam().dwell_ms / 1000.0);
  analytics->enter_screen(AE::SCREEN_GAME);
  const json view = one(AE::SCREEN_VIEW);
  EXPECT_EQ(view["sc"], AE::SCREEN_MAIN_MENU) << "recorded on the screen left";
  EXPECT_EQ(view["p"], json({{"screen", AE::SCREEN_MAIN_MENU},
                             {"to", AE::SCREEN_GAME},
                             {"dwell_ms", GetParam().dwell_ms},
                             {"bounce", GetParam().bounce}}));
}

INSTANTIATE_TEST_SUITE_P(Dwell, ScreenDwellTest, ::testing::Values(DwellCase{399, true}, DwellCase{400, false}),
                         [](const auto& info) { return std::to_string(info.param.dwell_ms); });

// A view is recorded when a screen is left for another one. Of the four calls only the step from
// loading to the menu is such a change: the first has no screen before it, the third repeats the
// current one and the empty name is ignored.
TEST_F(AnalyticsTest, TheFirstScreenAndARepeatedOneRecordNoView) {
  analytics->enter_screen(AE::SCREEN_LOADING);
  analytics->enter_screen(AE::SCREEN_MAIN_MENU);
  analytics->enter_screen(AE::SCREEN_MAIN_MENU);  // the menu's own, after the switcher's
  analytics->enter_screen("");
  EXPECT_EQ(of(AE::SCREEN_VIEW).size(), 1u);
  EXPECT_EQ(analytics->current_screen(), AE::SCREEN_MAIN_MENU);
}

TEST_F(AnalyticsTest, APanelCloseHasItsDwellOnlyWhenTheOpeningWasSeen) {
  analytics->open_panel("settings");
  tree->step(1.5);
  analytics->close_panel("settings");
  analytics->close_panel("exit_menu", "stayed");
  const std::vector<json> closes = of(AE::PANEL_CLOSE);
  ASSERT_EQ(closes.size(), 2u);
  EXPECT_EQ(one(AE::PANEL_OPEN)["p"], json({{"panel", "settings"}}));
  EXPECT_EQ(closes[0]["p"], json({{"panel", "settings"}, {"dwell_ms", 1500}}));
  // A close without a seen opening leaves dwell_ms out instead of sending 0, which would read as a
  // panel shut at once. The outcome appears only when the caller gives one.
  EXPECT_EQ(closes[1]["p"], json({{"panel", "exit_menu"}, {"outcome", "stayed"}}));
}

// --- Background and foreground ---

TEST_F(AnalyticsTest, BackWithinSixtySecondsKeepsTheSessionAndTheRun) {
  // An absence of exactly 60 s still counts as the same session. The run is paused before the
  // background event and resumed after the foreground event, so the pause encloses the absence.
  analytics->enter_screen(AE::SCREEN_GAME);
  analytics->run_start("endless", 0);
  const std::string sid = analytics->session_id();
  const std::string run_id = analytics->current_run_id();
  pass(10);
  to_background();
  to_background();  // a second notice records nothing
  pass(60);
  to_foreground();
  to_foreground();  // nor a foreground notice without a background one

  EXPECT_EQ(analytics->session_id(), sid);
  EXPECT_EQ(names(), (std::vector<std::string>{AE::APP_OPEN, AE::RUN_START, AE::RUN_PAUSE, AE::APP_BACKGROUND,
                                               AE::APP_FOREGROUND, AE::RUN_RESUME}));
  EXPECT_EQ(one(AE::APP_BACKGROUND)["p"], json({{"screen", AE::SCREEN_GAME}, {"in_run", true}}));
  EXPECT_EQ(one(AE::APP_FOREGROUND)["p"], json({{"away_ms", 60000}, {"resumed", true}}));
  EXPECT_EQ(one(AE::RUN_RESUME)["p"], json({{"run_id", run_id}, {"away_ms", 60000}}));
  EXPECT_TRUE(analytics->has_run());
}

// One second past the limit, the old session is closed on return but dated T0 + 10, when the app
// left. The new one begins at T0 + 71, and the foreground event is its second record.
TEST_F(AnalyticsTest, BackAfterSixtyOneSecondsClosesTheSessionWhenTheAppLeft) {
  analytics->enter_screen(AE::SCREEN_GAME);
  analytics->run_start("endless", 0);
  const std::string old_sid = analytics->session_id();
  pass(10);
  to_background();
  pass(61);
  to_foreground();

  EXPECT_EQ(names(), (std::vector<std::string>{AE::APP_OPEN, AE::RUN_START, AE::RUN_PAUSE, AE::APP_BACKGROUND,
                                               AE::RUN_END, AE::SESSION_END, AE::APP_OPEN, AE::APP_FOREGROUND}));
  const json run_end = one(AE::RUN_END);
  EXPECT_EQ(run_end["sid"], old_sid);
  EXPECT_EQ(run_end["t"], T0 + 10);
  EXPECT_EQ(run_end["d"], 10000);
  EXPECT_EQ(run_end["p"]["result"], AE::RESULT_ABANDON_BG);
  EXPECT_EQ(run_end["p"]["away_ms"], 61000);
  const json end = one(AE::SESSION_END);
  EXPECT_EQ(end["sid"], old_sid);
  EXPECT_EQ(end["t"], T0 + 10);
  // The old session holds the open, run start, pause, background and run end, so its end is number
  // 6. Here the events total leaves the end itself out and is 5.
  EXPECT_EQ(end["s"], 6);
  EXPECT_EQ(end["p"], json({{"reason", "background_timeout"}, {"duration_ms", 10000}, {"events", 5}}));

  const std::vector<json> opens = of(AE::APP_OPEN);
  ASSERT_EQ(opens.size(), 2u);
  EXPECT_NE(opens[1]["sid"], old_sid);
  EXPECT_EQ(opens[1]["sst"], T0 + 71);
  EXPECT_EQ(opens[1]["p"]["first_open"], false);
  // 71 s since the last open round down to 0 hours; the field is present because this is not a
  // first open.
  EXPECT_EQ(opens[1]["p"]["hours_since_last_open"], 0);
  const json back = one(AE::APP_FOREGROUND);
  EXPECT_EQ(back["sid"], opens[1]["sid"]);
  EXPECT_EQ(back["s"], 2);
  EXPECT_EQ(back["sc"], "") << "no screen until the next switch";
  EXPECT_EQ(back["p"], json({{"away_ms", 61000}, {"resumed", false}}));
  EXPECT_FALSE(analytics->has_run());
  EXPECT_EQ(state()["session_id"], opens[1]["sid"]);
}

// --- Exit and tick ---

TEST_F(AnalyticsTest, TheAppExitClosesRunAndSessionOnceAndLeavesAClosedState) {
  // The first exit ends the run, records the exit and closes the session, in that order. The
  // second notice finds the service shutting down and adds nothing.
  analytics->run_start("level", 4);
  pass(3);
  analytics->on_app_exit("exit_menu");
  analytics->on_app_exit("window_close");

  EXPECT_EQ(names(), (std::vector<std::string>{AE::APP_OPEN, AE::RUN_START, AE::RUN_END, AE::APP_EXIT, AE::SESSION_END}));
  EXPECT_EQ(one(AE::RUN_END)["p"]["result"], AE::RESULT_QUIT);
  EXPECT_EQ(one(AE::RUN_END)["p"]["via"], "exit_menu");
  EXPECT_EQ(one(AE::APP_EXIT)["p"], json({{"via", "exit_menu"}}));
  EXPECT_EQ(one(AE::SESSION_END)["p"], json({{"reason", "exit"}, {"duration_ms", 3000}, {"events", 4}}));
  EXPECT_TRUE(analytics->buffered().empty()) << "persisted";
  // The exact comparison shows that the run, sequence and alive mark are gone, so the next start
  // has nothing to recover. last_open and the attempts, keyed as mode:level, stay because later
  // sessions build on them.
  EXPECT_EQ(state(), json({{"session_id", ""}, {"last_open", T0}, {"attempts", {{"level:4", 1}}}, {"closed", true}}));
  // A tick after the exit would write an open session again, and the next start would take a clean
  // exit for a crash.
  pass(10);
  EXPECT_EQ(state()["closed"], true) << "the tick is over once shutting down";
}

// The tick must not stop with the game's pause, or a long pause would leave events in memory and
// an old alive mark to date a crash by.
TEST_F(AnalyticsTest, TheTickPersistsAndKeepsTheStateFreshWhileTheTreeIsPaused) {
  analytics->track("tap");
  tree->set_paused(true);
  pass(Analytics::TICK_SEC);
  EXPECT_TRUE(analytics->buffered().empty());
  EXPECT_EQ(state()["last_alive"], T0 + 5);
  // The open and the tap have used two sequence numbers, and the saved count lets a recovery go on
  // from there.
  EXPECT_EQ(state()["seq"], 2);
}

TEST_F(AnalyticsTest, AStateWriteThatFailsLeavesTheLastStateWhole) {
  const std::string before = data.read(AnalyticsState::STATE_PATH);
  // Without this, a state file that was never written would make the final comparison pass with
  // two empty strings.
  ASSERT_FALSE(before.empty());
  // The gate refuses just the state file, so the tick's other writes go on and the failure stays
  // confined to the state.
  engine::set_write_gate([](const std::string& path) { return path.find(AnalyticsState::STATE_PATH) == std::string::npos; });
  pass(Analytics::TICK_SEC);
  // Lifted before the test ends, since the gate is set through a free function and would otherwise
  // outlast this test's body.
  engine::set_write_gate({});
  EXPECT_EQ(data.read(AnalyticsState::STATE_PATH), before);
}

}  // namespace
}  // namespace wobbin::testing_analytics
