/*
 * Drives the advert manager first over a scripted plug-in, whose adverts load, fail and close only
 * when a test says so, and then over the desktop plug-in, which runs on the scene tree's manual
 * clock. The fixtures pass the manager a factory and listen to its signals, so a test pushes on
 * the plug-in side and reads the outcome from the recorded signals, the log and the load counts.
 * The path under test is load, ready, show, close, answer, next load. One revive request gets at
 * most one answer, and the next load must follow the answer. The remaining tests check where the
 * ids come from and what happens without a plug-in or without ids.
 */
#include "src/online/advert_manager.h"

#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "engine/platform/rewarded_ads.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "src/core/singletons.h"
#include "support/game_harness.h"

namespace wobbin {
namespace {

using Events = std::vector<std::string>;

// Clears the advert settings' environment for one test and puts it back afterwards.
class AdvertEnvironment {
 public:
  // Cleared on entry as well as on exit, so ids set in the shell that runs the tests cannot take
  // the place of the build defaults.
  AdvertEnvironment() {
    for (const char* name : kNames) ::unsetenv(name);
  }
  ~AdvertEnvironment() {
    for (const char* name : kNames) ::unsetenv(name);
  }
  static constexpr const char* kNames[] = {"WOBBIN_AD_APP_ID", "WOBBIN_AD_PLACEMENT_ID"};
};

// A manager on the scripted plug-in; `events` holds its signals in the order sent.
class AdvertManagerTest : public ::testing::Test {
 protected:
  AdvertManagerTest() {
    // The factory has run by the time this call returns: the next statement already reads the
    // plug-in it made.
    manager = tree.add_singleton(std::make_unique<AdvertManager>([this] {
                                   auto made = std::make_unique<engine::ScriptedRewardedAds>();
                                   // The raw pointer is taken before the return hands over
                                   // ownership. It stays usable only as long as the manager's side
                                   // keeps the plug-in alive.
                                   plugin = made.get();
                                   return made;
                                 }),
                                 ADVERT_MANAGER);
    // Without a plug-in the advert stays null, so the first test can report it through ASSERT_NE
    // instead of crashing here.
    ad = plugin ? plugin->ad() : nullptr;
    manager->revive_granted.connect([this] {
      events.push_back("granted");
      // The load count is read inside the handler because the order matters: afterwards the next
      // load has already been requested, and the total could not show which came first.
      loads_at_answer = ad ? ad->load_requests() : -1;
    });
    manager->revive_denied.connect([this] {
      events.push_back("denied");
      loads_at_answer = ad ? ad->load_requests() : -1;
    });
    // The three handlers are connected once the manager is in the tree, so the list holds only
    // signals sent from then on.
    manager->ad_ready_changed.connect([this](bool ready) { events.push_back(ready ? "ready" : "not_ready"); });
  }

  // Needs a load in progress, otherwise complete_load returns false. A failed ASSERT leaves only
  // this helper, and the calling test goes on.
  void load_and_show() {
    ASSERT_TRUE(ad->complete_load());
    manager->show_revive_ad();
    ASSERT_TRUE(ad->is_showing());
  }

  // Declaration order matters. The environment is cleared and the log capture running before the
  // constructor body creates the manager, so the default ids are used and the first request line
  // is counted. The tree is destroyed before both.
  AdvertEnvironment environment;
  test::LogCapture log;
  engine::SceneTree tree;
  engine::ScriptedRewardedAds* plugin = nullptr;
  engine::ScriptedRewardedAd* ad = nullptr;
  AdvertManager* manager = nullptr;
  Events events;
  // Stays at -1 until an answer arrives, so a missing answer cannot pass for a count of zero.
  int loads_at_answer = -1;
};

TEST_F(AdvertManagerTest, StartConfiguresThePluginWithTheBuildIdsAndRequestsOneAdvert) {
  ASSERT_NE(plugin, nullptr);
  ASSERT_NE(ad, nullptr);
  EXPECT_EQ(tree.singleton(ADVERT_MANAGER), manager);
  EXPECT_EQ(plugin->configure_calls(), 1);
  EXPECT_EQ(plugin->ads_made(), 1);
  EXPECT_EQ(plugin->app_id(), WOBBIN_AD_APP_ID_DEFAULT);
  EXPECT_EQ(ad->placement_id(), WOBBIN_AD_PLACEMENT_ID_DEFAULT);
  // The build's own ids must pass the same check that ids from the environment have to pass.
  EXPECT_TRUE(AdvertManager::is_uuid(WOBBIN_AD_APP_ID_DEFAULT));
  EXPECT_TRUE(AdvertManager::is_uuid(WOBBIN_AD_PLACEMENT_ID_DEFAULT));
  EXPECT_EQ(ad->load_requests(), 1);
  EXPECT_EQ(log.count_containing("[ADS] requesting rewarded ad..."), 1);
  // The request is out but the plug-in has not answered, so the manager is not ready and has sent
  // no signal.
  EXPECT_FALSE(manager->is_ready());
  EXPECT_TRUE(events.empty());
}

TEST_F(AdvertManagerTest, ShowBeforeTheFirstLoadIsDeniedAtOnceAndShowsNothing) {
  manager->show_revive_ad();
  EXPECT_EQ(events, (Events{"denied"}));
  EXPECT_EQ(log.count_containing("[ADS] show requested but ad not ready"), 1);
  EXPECT_EQ(ad->shows(), 0);
  EXPECT_EQ(ad->load_requests(), 1) << "the first load goes on";

  // The refusal left the load in progress alone, so it can still complete. Becoming ready does not
  // show the advert that was refused earlier.
  ASSERT_TRUE(ad->complete_load());
  EXPECT_EQ(events, (Events{"denied", "ready"}));
}

TEST_F(AdvertManagerTest, LoadedMakesTheAdvertReady) {
  // Time alone completes nothing on the scripted plug-in: after three seconds the first load is
  // still waiting for its answer.
  tree.advance(3.0);
  ASSERT_TRUE(ad->complete_load());
  EXPECT_TRUE(manager->is_ready());
  EXPECT_EQ(events, (Events{"ready"}));
  EXPECT_EQ(log.count_containing("[ADS] rewarded LOADED"), 1);
  EXPECT_EQ(ad->shows(), 0) << "nothing shows until asked";
}

// One way an advert can close. The answer serves as the expected signal and also as the test's
// name suffix, so it must be unique among the cases and use only letters, digits and underscores.
struct CloseCase {
  bool rewarded;
  const char* answer;
  const char* line;
};

// gtest prints the case by its answer, not as raw bytes.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.answer; }

class AdvertCloseTest : public AdvertManagerTest, public ::testing::WithParamInterface<CloseCase> {};

// Nothing steps the tree between the close and the checks, so whatever they see happened inside
// finish itself.
TEST_P(AdvertCloseTest, ClosedAnswersThenAsksForTheNextAdvertAtOnce) {
  const CloseCase c = GetParam();
  load_and_show();
  EXPECT_EQ(ad->shows(), 1);
  EXPECT_TRUE(manager->is_ready()) << "ready until the advert closes";
  EXPECT_TRUE(manager->is_showing());

  ASSERT_TRUE(ad->finish(c.rewarded));
  // Readiness is withdrawn before the answer goes out, so a listener that reacts to the answer no
  // longer sees the old advert as ready.
  EXPECT_EQ(events, (Events{"ready", "not_ready", c.answer}));
  EXPECT_FALSE(manager->is_ready());
  EXPECT_EQ(log.count_containing(c.line), 1);
  // Only the load from the start had been requested when the answer arrived. The count of 2 below
  // therefore belongs to the load that followed it.
  EXPECT_EQ(loads_at_answer, 1) << "the answer goes before the next request";
  EXPECT_EQ(ad->load_requests(), 2) << "the next load starts without waiting a frame";
  EXPECT_EQ(log.count_containing("[ADS] requesting rewarded ad..."), 2);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, AdvertCloseTest,
                         ::testing::Values(CloseCase{true, "granted", "[ADS] rewarded CLOSED, is_rewarded=true"},
                                           CloseCase{false, "denied", "[ADS] rewarded CLOSED, is_rewarded=false"}),
                         [](const auto& info) { return std::string(info.param.answer); });

// Load 1 comes from the start, load 2 from the first close and load 3 from the second. The show
// made between the adverts is denied, which explains the two denials in a row in the signal list.
TEST_F(AdvertManagerTest, TwoAdvertsInOneRun) {
  load_and_show();
  ASSERT_TRUE(ad->finish(false));
  tree.advance(1.0);
  manager->show_revive_ad();
  EXPECT_EQ(ad->shows(), 1) << "the second advert has not loaded yet";

  load_and_show();
  EXPECT_TRUE(manager->is_ready());
  ASSERT_TRUE(ad->finish(true));
  EXPECT_EQ(events, (Events{"ready", "not_ready", "denied", "denied", "ready", "not_ready", "granted"}));
  EXPECT_EQ(ad->shows(), 2);
  EXPECT_EQ(plugin->ads_made(), 1) << "one advert object serves every load";
  EXPECT_EQ(ad->load_requests(), 3);
}

// The pause doubles from 2 to 32 seconds and then stops at 60 instead of reaching 64. The last
// value appears twice to show that it holds.
TEST_F(AdvertManagerTest, FailedLoadsAreRetriedAfterGrowingPausesResetBySuccess) {
  int loads = ad->load_requests();
  for (double pause : {2.0, 4.0, 8.0, 16.0, 32.0, 60.0, 60.0}) {
    ASSERT_TRUE(ad->fail_load("no fill"));
    EXPECT_FALSE(manager->is_ready());
    EXPECT_NEAR(manager->retry_pending_seconds(), pause, 1e-9);
    // The two steps straddle the deadline. With a pause of 2, the clock stands at 1.95 with no new
    // load, then at 2.05 with exactly one.
    tree.step(pause - 0.05);
    EXPECT_EQ(ad->load_requests(), loads) << "not before " << pause << " s";
    tree.step(0.1);
    // Raising the expected count here also sets it for the next round. The retry leaves a load in
    // progress, which is what the next fail_load needs.
    EXPECT_EQ(ad->load_requests(), ++loads) << "after " << pause << " s";
    EXPECT_EQ(manager->retry_pending_seconds(), 0.0);
  }
  EXPECT_TRUE(events.empty()) << "a failed load changes nothing the board sees";
  EXPECT_EQ(log.count_containing("[ADS] rewarded FAILED to load (no fill)"), 7);

  // After seven failures the next pause would be 60 again. A completed load puts it back to 2,
  // which shows when the load requested by the close fails.
  load_and_show();
  ASSERT_TRUE(ad->finish(true));
  ASSERT_TRUE(ad->fail_load());
  EXPECT_NEAR(manager->retry_pending_seconds(), 2.0, 1e-9) << "a success starts the pauses afresh";
}

TEST_F(AdvertManagerTest, RetryCountsWhileTheGameIsPaused) {
  tree.set_paused(true);
  ASSERT_TRUE(ad->fail_load());
  // Just past the first pause of 2 seconds, so the count is the load from the start plus one
  // retry, even with the tree paused.
  tree.step(2.1);
  EXPECT_EQ(ad->load_requests(), 2);
}

// Unlike a show with nothing loaded, this refusal sends no denial: the advert on screen still owes
// its answer, and a denial now would make two answers for one advert.
TEST_F(AdvertManagerTest, ASecondShowWhileOneIsOnScreenIsRefusedSilently) {
  load_and_show();
  manager->show_revive_ad();
  EXPECT_EQ(ad->shows(), 1) << "never two adverts at once";
  EXPECT_EQ(events, (Events{"ready"})) << "the refused call sends nothing";
  EXPECT_EQ(log.count_containing("while an advert is on screen"), 1);
  // No load is in progress while an advert shows, since the next one is requested only at the
  // close.
  EXPECT_FALSE(ad->complete_load()) << "a late load answer while showing changes nothing";

  ASSERT_TRUE(ad->finish(true));
  EXPECT_EQ(events, (Events{"ready", "not_ready", "granted"})) << "one answer for the advert shown";
}

// Hexadecimal digits of either case are accepted, and the value is kept exactly as written.
// Anything else falls back on the build default.
TEST(AdvertManagerSettings, EnvironmentOverridesOnlyWithAWellFormedId) {
  struct Case {
    const char* value;
    bool used;
  };
  const Case cases[] = {
      {"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", true},
      {"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", true},
      {"", false},
      {"not-an-id", false},
      {"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0x", false},  // 37 characters
      {"0f1e2d3c4-b5a-6978-8796-a5b4c3d2e1f0", false},   // a dash out of place
      {"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1fg", false},   // not hexadecimal
  };
  AdvertEnvironment environment;
  for (const Case& c : cases) {
    // A new capture for each case, so the count below covers that case's lines only.
    test::LogCapture log;
    ::setenv("WOBBIN_AD_APP_ID", c.value, 1);
    ::setenv("WOBBIN_AD_PLACEMENT_ID", c.value, 1);
    const AdvertManager::Settings ids = AdvertManager::settings();
    EXPECT_EQ(ids.app_id, c.used ? c.value : WOBBIN_AD_APP_ID_DEFAULT) << c.value;
    EXPECT_EQ(ids.placement_id, c.used ? c.value : WOBBIN_AD_PLACEMENT_ID_DEFAULT) << c.value;
    // An empty value falls back without a word, as if the variable were not set. Only a malformed
    // value that is not empty gets a log line.
    const bool named = *c.value && !c.used;
    EXPECT_EQ(log.count_containing("WOBBIN_AD_APP_ID is not a 36-character UUID"), named ? 1 : 0) << c.value;
  }
}

// The variables are set before the manager exists, and the two ids differ, so swapping them on the
// way to the plug-in would fail the test.
TEST(AdvertManagerSettings, EnvironmentIdsReachThePlugin) {
  AdvertEnvironment environment;
  test::LogCapture log;
  ::setenv("WOBBIN_AD_APP_ID", "11111111-2222-3333-4444-555555555555", 1);
  ::setenv("WOBBIN_AD_PLACEMENT_ID", "66666666-7777-8888-9999-000000000000", 1);
  engine::ScriptedRewardedAds* plugin = nullptr;
  engine::SceneTree tree;
  tree.add_singleton(std::make_unique<AdvertManager>([&plugin] {
                       auto made = std::make_unique<engine::ScriptedRewardedAds>();
                       plugin = made.get();
                       return made;
                     }),
                     ADVERT_MANAGER);
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->app_id(), "11111111-2222-3333-4444-555555555555");
  EXPECT_EQ(plugin->ad()->placement_id(), "66666666-7777-8888-9999-000000000000");
}

// With no factory there is no load, no retry and no request line, yet a show still gets its
// denial, so the caller is not left waiting for an answer.
TEST(AdvertManagerWithoutPlugin, EveryReviveIsDenied) {
  test::LogCapture log;
  engine::SceneTree tree;
  auto* manager = tree.add_singleton(std::make_unique<AdvertManager>(), ADVERT_MANAGER);
  int denied = 0;
  manager->revive_denied.connect([&denied] { ++denied; });
  tree.advance(5.0);
  manager->show_revive_ad();
  EXPECT_FALSE(manager->is_ready());
  EXPECT_EQ(denied, 1);
  EXPECT_EQ(log.count_containing("[ADS] show requested but ad not ready"), 1);
  EXPECT_EQ(log.count_containing("[ADS] requesting rewarded ad..."), 0);
}

// The desktop stand-in on the manual clock: a card counts down and closes itself rewarded,
// or closes unrewarded when its close button is pressed early.
class DesktopAdvertTest : public ::testing::Test {
 protected:
  DesktopAdvertTest() {
    manager = tree.add_singleton(
        std::make_unique<AdvertManager>([] { return std::make_unique<engine::DesktopRewardedAds>(); }), ADVERT_MANAGER);
    manager->revive_granted.connect([this] { answers.push_back("granted"); });
    manager->revive_denied.connect([this] { answers.push_back("denied"); });
  }

  // Looked up afresh on each call, because a closed card leaves the tree and an old pointer would
  // dangle. Null means no advert is on screen.
  engine::StandInAdvert* card() const { return tree.root()->find_child_as<engine::StandInAdvert>("AdvertStandIn"); }
  void wait_until_ready() {
    // Doubles as a check that the last advert's close withdrew readiness, since this also runs
    // between adverts.
    EXPECT_FALSE(manager->is_ready());
    ASSERT_TRUE(test::step_until(tree, [this] { return manager->is_ready(); }, 120, 0.1));
  }

  AdvertEnvironment environment;
  test::LogCapture log;
  engine::SceneTree tree;
  test::Pointer pointer{tree};
  AdvertManager* manager = nullptr;
  Events answers;
};

TEST_F(DesktopAdvertTest, WatchedToTheEndIsRewardedAndClosingEarlyIsNot) {
  tree.step(engine::DesktopRewardedAds::kLoadSeconds - 0.1);
  EXPECT_FALSE(manager->is_ready()) << "it loads after a short pause";
  wait_until_ready();
  // Loading puts nothing on screen. The card appears only when a show is asked for.
  EXPECT_EQ(card(), nullptr);

  manager->show_revive_ad();
  ASSERT_NE(card(), nullptr);
  auto* countdown = card()->find_child_as<engine::Label>("Countdown");
  ASSERT_NE(countdown, nullptr);
  EXPECT_EQ(countdown->text(), "۵");
  // It covers a paused game and still runs.
  tree.set_paused(true);
  pointer.tap({40, 40});
  EXPECT_NE(card(), nullptr) << "only the close button cuts it short";
  tree.advance(engine::DesktopRewardedAds::kAdvertSeconds - 0.6, 0.1);
  ASSERT_NE(card(), nullptr);
  // The label uses Persian digits. It opens on 5, and with 0.6 seconds left it reads 1.
  EXPECT_EQ(countdown->text(), "۱");
  EXPECT_TRUE(answers.empty());
  // Brings the total to exactly kAdvertSeconds, where the card closes itself and the revive is
  // granted.
  tree.advance(0.6, 0.1);
  EXPECT_EQ(answers, (Events{"granted"}));
  // A step of no length lets the tree drop the closed card without giving the next load any time.
  tree.step(0.0);
  EXPECT_EQ(card(), nullptr);
  tree.set_paused(false);

  // The close started this load by itself, and the second show puts up a new card.
  wait_until_ready();
  manager->show_revive_ad();
  ASSERT_NE(card(), nullptr);
  tree.advance(1.0, 0.1);
  auto* close = card()->find_child_as<engine::BaseButton>("CloseB");
  ASSERT_NE(close, nullptr);
  pointer.tap(test::Pointer::centre(*close, close->size()));
  // Pressed one second in, before the countdown ended, so this advert is denied while the earlier
  // grant stays first in the list.
  EXPECT_EQ(answers, (Events{"granted", "denied"}));
  tree.step(0.0);
  EXPECT_EQ(card(), nullptr);
  EXPECT_EQ(log.count_containing("[ADS] rewarded CLOSED, is_rewarded=false"), 1);
  // An unrewarded close starts the next load just as a rewarded one does.
  wait_until_ready();
}

// Uses the plug-in directly and never configures it, so it has no application id. The load still
// starts and returns true, and the failure comes later through the signal.
TEST(DesktopAdvertSettings, AnAdvertWithoutIdsFailsToLoad) {
  engine::SceneTree tree;
  test::LogCapture log;
  auto* plugin = tree.root()->make_child<engine::DesktopRewardedAds>();
  engine::RewardedAd* ad = plugin->create_rewarded_ad();
  std::vector<std::string> errors;
  ad->failed_to_load.connect([&errors](std::string e) { errors.push_back(e); });
  ASSERT_TRUE(ad->load());
  EXPECT_FALSE(ad->load()) << "one load at a time";
  tree.advance(engine::DesktopRewardedAds::kLoadSeconds + 0.1, 0.1);
  // Exactly one error: the second load call was refused outright and adds none of its own.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "the plug-in has no application id");
  EXPECT_FALSE(ad->is_loaded());
}

}  // namespace
}  // namespace wobbin
