/*
 * Runs the app's start from the boot screen to the main menu and checks the loading steps it
 * reports, the bar, the least showing time and the ways loading can fail. BootRun builds the tree,
 * puts recording analytics and a recording API in place of the registered ones, and registers the
 * cached screens with preparers that stop at a gate. A test calls boot, steps until loading has
 * begun, and opens the gate when it wants the screens ready. The tree's clock moves only by
 * stepping while the preparers run on real threads, so a test has to wait for those threads before
 * it relies on their outcome.
 */
#include "src/menu/boot_screen.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_templates.h"
#include "engine/render/texture_library.h"
#include "engine/ui/label.h"
#include "src/analytics/analytics.h"
#include "src/app/register_singletons.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"
#include "src/art/menu_art.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/core/version_code.h"
#include "src/menu/main_menu.h"
#include "src/online/api.h"
#include "src/online/game_manager.h"
#include "support/game_harness.h"
#include "support/recording_services.h"

namespace wobbin {
namespace {

using nlohmann::json;

// One boot_step event. Step and result are also copied out of params, as empty texts when the
// event lacks them, and time is the moment the recorder noted.
struct Report {
  std::string step;
  std::string result;
  json params;
  double time = 0.0;
};

// The loading steps' reports, as analytics heard them.
class BootSteps {
 public:
  // Takes a snapshot: events that arrive later are not in it, so BootRun::steps() builds a new one
  // on each call. Reports keep the order in which they were sent.
  explicit BootSteps(const test::RecordingAnalytics& analytics) {
    for (const auto& e : analytics.events) {
      if (e.name != "boot_step") continue;
      reports.push_back({e.params.value("step", ""), e.params.value("result", ""), e.params, e.at});
    }
  }

  // Gives the first report of a step. When a step is told twice, as after a failed hand-over, the
  // later one has to be read from the end of reports.
  std::optional<Report> find(const std::string& step) const {
    for (const auto& r : reports) {
      if (r.step == step) return r;
    }
    return std::nullopt;
  }
  int count(const std::string& step) const {
    int n = 0;
    for (const auto& r : reports) n += r.step == step ? 1 : 0;
    return n;
  }

  std::vector<Report> reports;
};

// One start of the app on the manual clock, from the boot screen on. The three cached
// screens prepare behind a gate the test opens, and report full progress before it, so
// the bar's ceiling is tested at its edge.
class BootRun {
 public:
  // The templates are shared by the whole process, so leftovers of an earlier run are cleared
  // first. The gated screens are registered after the ordinary scenes so that they are the ones
  // the boot finds, and the services are replaced before boot() so that no report or call is
  // missed.
  explicit BootRun(bool fail_menu_preparation = false) {
    engine::SceneTemplates::shared().clear();
    register_scenes();
    register_cached_screens(fail_menu_preparation);
    register_singletons(tree);
    analytics = test::replace_singleton(tree, ANALYTICS_NAME, test::recording<test::RecordingAnalytics>());
    // A server that cannot be reached: every call fails at once, unless a test slows the
    // pull or the push down.
    api = test::replace_singleton(tree, API_NAME, test::recording<test::RecordingApi>());
    // Notes the name at the very moment the session starts, which shows whether it was replaced
    // before or after. The pointer to Global is filled in only below, hence the null check.
    api->on_call = [this](const std::string& line) {
      if (line == "init_session") name_at_session = global ? global->player_username : "";
    };
    global = singleton<Global>(tree, GLOBAL);
  }
  ~BootRun() {
    // Opened before anything else, since a preparer still waiting at the gate would never return.
    gate.open();
    engine::SceneTemplates::shared().clear();
  }

  // The menu is built and its textures prepared for real, while the game and the level select are
  // bare nodes. A failing menu preparation fails only after the gate, so the test decides when
  // that happens.
  void register_cached_screens(bool fail_menu_preparation) {
    auto& templates = engine::SceneTemplates::shared();
    templates.register_template(
        SceneCache::PATH_MAIN_MENU, [] { return mainmenu::build(); },
        [this, fail_menu_preparation](const engine::SceneTemplates::Progress& progress) {
          progress(1.0);
          // Counted after the progress has been told, so a count of 3 means that all three reports
          // are in.
          ++at_gate;
          gate.wait();
          if (fail_menu_preparation) return false;
          return engine::TextureLibrary::shared().prepare(menu_art::menu_paths());
        });
    for (const char* path : {SceneCache::PATH_GAME, SceneCache::PATH_LEVEL_SELECT}) {
      // The builder runs long after this loop has moved on, so it keeps its own copy of the name.
      std::string name = path;
      templates.register_template(
          path, [name] { return std::make_unique<engine::Node>(name); },
          [this](const engine::SceneTemplates::Progress& progress) {
            progress(1.0);
            ++at_gate;
            gate.wait();
            return true;
          });
    }
  }

  void boot() {
    ASSERT_NE(test::open_screen(tree, BootScreen::SCENE_PATH), nullptr);
    // A handle and not a pointer: it turns empty once the screen is freed, and boot_screen() then
    // gives null.
    screen = tree.current_scene()->handle();
  }
  BootScreen* boot_screen() const { return dynamic_cast<BootScreen*>(screen.get()); }
  std::string current() const { return tree.current_scene() ? tree.current_scene()->name() : ""; }

  // The share of the bar that is filled, as the player sees it.
  double bar_percent() const {
    BootScreen* s = boot_screen();
    // No boot screen, no bar: -1 cannot be mistaken for a share, which starts at 0.
    if (!s) return -1;
    auto* clip = s->find_child_as<engine::Control>("FillClip");
    auto* back = s->find_child_as<engine::Control>("BG");
    return clip->size().x / back->size().x * 100.0;
  }
  // Steps until the background preparation has been asked for; its time, or -1.
  double run_until_loading() {
    // popup_check is the last step told before the screens load, so its time serves as the start
    // of loading in the timing checks.
    test::step_until(tree, [&] { return steps().find("popup_check").has_value(); }, 1200);
    const std::optional<Report> r = steps().find("popup_check");
    return r ? r->time : -1.0;
  }
  // Opens the gate, lets the workers finish, then steps until the menu shows.
  bool release_and_reach_menu(int max_frames = 600) {
    gate.open();
    engine::SceneTemplates::shared().wait_all();
    return test::step_until(tree, [&] { return current() == "MainMenu"; }, max_frames);
  }

  // Members are destroyed in reverse order, so the data folder, the gate and the counter outlive
  // the tree.
  test::DataFolder data;
  test::Gate gate;
  // Preparers that have told their progress and wait at the gate.
  std::atomic<int> at_gate{0};
  engine::SceneTree tree;
  BootSteps steps() const { return BootSteps(*analytics); }

  test::RecordingAnalytics* analytics = nullptr;
  test::RecordingApi* api = nullptr;
  // The player's name as the session began.
  std::string name_at_session;
  Global* global = nullptr;
  engine::Ref<engine::Node> screen;
};

using Steps = std::vector<std::pair<std::string, std::string>>;

// Reduces the reports to pairs of step and result, so one comparison covers order, outcomes and
// any step too many.
Steps steps_of(const BootSteps& a) {
  Steps out;
  for (const auto& r : a.reports) out.emplace_back(r.step, r.result);
  return out;
}

TEST(BootScreen, OfflineBootReachesTheMenuWithItsStepsInOrder) {
  BootRun run;
  run.boot();
  const double loading_began = run.run_until_loading();
  ASSERT_GE(loading_began, 0.0);
  // The workers keep real time, not the tree's, so stepping alone would not guarantee that they
  // have reached the gate.
  ASSERT_TRUE(test::wait_for_threads([&] { return run.at_gate == 3; }));

  // The screens are still preparing: the bar follows them but never goes back and never
  // passes 90 %.
  double last = 0.0;
  // These 240 frames are 4 s, well beyond the least showing time, so only the closed gate still
  // holds the menu back. The preparers have already told 100 %, yet the bar must stop at 90.
  for (int frame = 0; frame < 240; ++frame) {
    run.tree.step(1.0 / 60);
    const double pct = run.bar_percent();
    EXPECT_GE(pct, last - 1e-9) << "frame " << frame;
    EXPECT_LE(pct, 90.0 + 1e-9) << "frame " << frame;
    last = pct;
  }
  EXPECT_GT(last, 85.0) << "it follows the preparation's progress";
  EXPECT_EQ(run.current(), "Loading");

  run.gate.open();
  engine::SceneTemplates::shared().wait_all();
  // The boot screen may go away during the last of these steps, so the bar is read only while it
  // exists and `last` keeps the final share seen.
  ASSERT_TRUE(test::step_until(run.tree, [&] {
    if (run.boot_screen()) {
      const double pct = run.bar_percent();
      EXPECT_GE(pct, last - 1e-9);
      last = pct;
    }
    return run.current() == "MainMenu";
  }));
  EXPECT_GT(last, 90.0) << "past 90 % only once all three were ready";
  EXPECT_GE(run.tree.time(), loading_began + 1.5 + 0.2 - 1e-6) << "shown no earlier than 1.5 s after loading began";

  // Failed network steps do not stop the boot: each is told with its own result and the next one
  // still runs.
  EXPECT_EQ(steps_of(run.steps()), (Steps{{"audio_settings_applied", "ok"},
                                             {"version_check", "ok"},
                                             {"connection_check", "fail"},
                                             {"init_session", "fail"},
                                             {"fetch_player_data", "empty_response"},
                                             {"push_player_state", "fail"},
                                             {"popup_check", "ok"},
                                             {"scenes_loaded", "ok"}}));
  EXPECT_EQ(run.steps().find("connection_check")->params.value("reason", ""), "cant_connect");
  // The fallback values here and in the next check are the opposite of what is expected, so a
  // missing entry fails too.
  EXPECT_EQ(run.steps().find("popup_check")->params.value("exists", true), false);
  EXPECT_EQ(run.steps().find("push_player_state")->params.value("extra_skipped", false), true);
  // The pause after the failed check counts into the next step.
  EXPECT_GE(run.steps().find("init_session")->params.value("duration_ms", 0), 500);
  ASSERT_EQ(run.api->pushes.size(), 1u);
  EXPECT_EQ(run.api->pushes[0], (std::pair<bool, bool>{false, true})) << "best score in, extra left out";

  auto* cache = singleton<SceneCache>(run.tree, SCENE_CACHE);
  EXPECT_NE(cache->main_menu, nullptr);
  EXPECT_NE(cache->game_scene, nullptr);
  EXPECT_NE(cache->level_select, nullptr);
  EXPECT_EQ(run.analytics->args_of("screen"), (std::vector<std::string>{"loading", "main_menu"}));
  // A step of no length lets the pending freeing happen without moving the clock.
  run.tree.step(0.0);
  EXPECT_FALSE(run.screen) << "the boot screen is freed";
}

TEST(BootScreen, AFastLoadStillShowsForTheLeastTime) {
  BootRun run;
  // Opened before the boot, so the preparers never wait and only the least showing time is left to
  // measure.
  run.gate.open();
  run.boot();
  const double loading_began = run.run_until_loading();
  engine::SceneTemplates::shared().wait_all();
  ASSERT_TRUE(test::step_until(run.tree, [&] { return run.current() == "MainMenu"; }));
  const std::optional<Report> handed = run.steps().find("scenes_loaded");
  ASSERT_TRUE(handed.has_value());
  // Things happen on whole frames, so each moment may come up to 1/60 s late: 1.5 s for the least
  // time, then 0.2 s until the menu shows.
  EXPECT_NEAR(handed->time - loading_began, 1.5, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(run.tree.time() - handed->time, 0.2, 1.0 / 60 + 1e-6);
}

TEST(BootScreen, PullAndPushWaitAtMostTwoSeconds) {
  struct Case {
    double pull_delay;
    json answer;
    const char* pull_result;
    bool extra_skipped;
    double push_delay;
    const char* push_result;
  };
  // Extra data is pushed only after a pull that came in time and was not empty; the other three
  // cases skip it. The delays of 2.5 and 3.0 s lie beyond the 2 s limit.
  const Case cases[] = {
      {0.0, json{{"player_score", 12}}, "ok", false, 0.0, "fail"},
      {0.0, json::object(), "empty_response", true, 0.0, "fail"},
      {2.5, json{{"player_score", 12}}, "timeout", true, 0.0, "fail"},
      {0.0, json::object(), "empty_response", true, 3.0, "timeout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pull_result) + " / " + c.push_result);
    test::LogCapture log;
    BootRun run;
    // Set after the services are in place and before the boot begins, because the pull and the
    // push happen while it runs.
    run.api->pull_delay = c.pull_delay;
    run.api->pull_answer = c.answer;
    run.api->push_delay = c.push_delay;
    run.boot();
    ASSERT_GE(run.run_until_loading(), 0.0);
    EXPECT_EQ(run.steps().find("fetch_player_data")->result, c.pull_result);
    EXPECT_EQ(run.steps().find("push_player_state")->result, c.push_result);
    ASSERT_EQ(run.api->pushes.size(), 1u);
    EXPECT_EQ(run.api->pushes[0].second, c.extra_skipped);
    // The limit is noticed on the first frame after it passes, and a frame of about 17 ms fits
    // into the extra 20.
    EXPECT_LE(run.steps().find("fetch_player_data")->params.value("duration_ms", 0), 2000 + 20);
    if (std::string(c.push_result) == "timeout") {
      EXPECT_EQ(log.count_containing("[Loading] → Player data send TIMEOUT — skipped (game continues)"), 1);
    } else {
      EXPECT_EQ(log.count_containing("[Loading] → Player data sent FAILED ✗ (score=0, level=0, cups=0, extra_skipped="), 1);
    }
    // A late pull goes on under the API and still arrives.
    run.tree.advance(1.0);
    // The slow pull needs 2.5 s and was given up after 2.0, so the further second is enough for it
    // to end.
    EXPECT_TRUE(run.api->pull_finished);
  }
}

TEST(BootScreen, OnlyAMissingOrPlaceholderNameIsReplacedBeforeTheSession) {
  for (const char* saved : {"", "test", "ali"}) {
    SCOPED_TRACE(saved);
    BootRun run;
    run.global->player_username = saved;
    run.boot();
    run.run_until_loading();
    const std::string name = run.name_at_session;
    if (std::string(saved) == "ali") {
      EXPECT_EQ(name, "ali");
    } else {
      // A made-up name is a "u" followed by at least 15 digits. The length is asserted first
      // because the next line reads the first character.
      ASSERT_GE(name.size(), 16u);
      EXPECT_EQ(name[0], 'u');
      EXPECT_EQ(name.find_first_not_of("0123456789", 1), std::string::npos) << name;
    }
  }
}

TEST(BootScreen, AScreenThatCannotBePreparedIsLoggedAtOnceAndToldAfterTwentySeconds) {
  test::LogCapture log;
  BootRun run(/*fail_menu_preparation=*/true);
  run.boot();
  run.run_until_loading();
  run.gate.open();
  engine::SceneTemplates::shared().wait_all();
  // The failure happens on a worker, and one frame is enough for the boot screen to notice and log
  // it.
  run.tree.step(1.0 / 60);
  EXPECT_EQ(log.count_containing("[Loading] scenes/MainMenu could not be prepared"), 1) << "at once";

  auto* status = run.boot_screen()->find_child_as<engine::Label>("StatusLabel");
  // With the frame before it this comes to about 19.5 s, just short of the twenty; the second
  // advance goes past them.
  run.tree.advance(19.5, 0.1);
  EXPECT_NE(status->text(), BootScreen::LOAD_FAILED_TEXT);
  EXPECT_LE(run.bar_percent(), 90.0 + 1e-9);
  run.tree.advance(1.0, 0.1);
  EXPECT_EQ(status->text(), BootScreen::LOAD_FAILED_TEXT);
  EXPECT_TRUE(run.boot_screen()->load_failed());
  EXPECT_EQ(log.count_containing("could not be prepared"), 2) << "the engine's line and ours, once each";
  EXPECT_EQ(run.current(), "Loading");
  // This failure is never told as a scenes_loaded step, unlike a menu that is missing at the
  // hand-over.
  EXPECT_FALSE(run.steps().find("scenes_loaded").has_value());
}

TEST(BootScreen, AMenuMissingAtTheHandOverIsToldOnceAsAFailureAndRetriedQuietly) {
  test::LogCapture log;
  BootRun run;
  run.gate.open();
  run.boot();
  run.run_until_loading();
  engine::SceneTemplates::shared().wait_all();
  // The test needs the short stretch in which all screens are ready but the 1.5 s are not yet
  // over, since the hand-over has not taken hold of the menu there.
  ASSERT_TRUE(test::step_until(run.tree, [&] { return run.boot_screen()->target_percent() >= 90.0; }));
  ASSERT_FALSE(run.steps().find("scenes_loaded").has_value()) << "all ready, the least time not yet over";
  // The prepared templates go away before the hand-over looks for the menu.
  engine::SceneTemplates::shared().clear();
  // Long enough to pass the least time and leave room for retries, which must add neither a log
  // line nor a report.
  run.tree.advance(2.0);
  EXPECT_EQ(run.current(), "Loading");
  EXPECT_EQ(log.count_containing("[Loading] main_menu failed to load"), 1);
  ASSERT_EQ(run.steps().count("scenes_loaded"), 1) << "no success told before the failure";
  EXPECT_EQ(run.steps().reports.back().result, "fail");
  EXPECT_EQ(run.steps().reports.back().params.value("reason", ""), "main_menu_missing");

  // Once the menu can be prepared again, a retry finds it and tells it once.
  register_scenes();
  run.register_cached_screens(false);
  ASSERT_TRUE(test::step_until(run.tree, [&] {
    // A retry may start a new preparation on a worker, so it is given time to finish between
    // frames. The gate is still open and does not hold it.
    engine::SceneTemplates::shared().wait_all();
    return run.current() == "MainMenu";
  }));
  ASSERT_EQ(run.steps().count("scenes_loaded"), 2);
  EXPECT_EQ(run.steps().reports.back().step, "scenes_loaded");
  EXPECT_EQ(run.steps().reports.back().result, "ok");
  EXPECT_EQ(log.count_containing("[Loading] main_menu failed to load"), 1);
}

TEST(BootScreen, AMenuHeldAtTheHandOverIsShownEvenIfItsLoadGoesAway) {
  test::LogCapture log;
  BootRun run;
  run.gate.open();
  run.boot();
  run.run_until_loading();
  engine::SceneTemplates::shared().wait_all();
  ASSERT_TRUE(test::step_until(run.tree, [&] { return run.steps().find("scenes_loaded").has_value(); }));
  // Told as loaded: the hand-over holds the menu through its short wait.
  engine::SceneTemplates::shared().clear();
  // Longer than the 0.2 s between the report and the menu. The templates go away after the report
  // here, not before it, and that decides whether the menu still shows.
  run.tree.advance(0.3);
  EXPECT_EQ(run.current(), "MainMenu");
  EXPECT_EQ(run.steps().count("scenes_loaded"), 1);
  EXPECT_EQ(run.steps().reports.back().result, "ok");
  EXPECT_EQ(log.count_containing("main_menu failed to load"), 0);
}

TEST(BootScreen, TheBuildNumberIsASingletonMadeRightAfterTheScreenSwitcher) {
  test::DataFolder data;
  engine::SceneTree tree;
  register_singletons(tree);
  auto* version = singleton<VersionCode>(tree, VERSION_CODE_NAME);
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(VersionCode::APP_VERSION_CODE, 7);
  // The position among the tree's singletons shows the order in which they were made, so moving a
  // registration breaks this check.
  EXPECT_EQ(version->index_in_parent(), tree.singleton(SCENE_CACHE)->index_in_parent() + 1);
  EXPECT_LT(version->index_in_parent(), tree.singleton(GAME_MANAGER)->index_in_parent());
}

}  // namespace
}  // namespace wobbin
