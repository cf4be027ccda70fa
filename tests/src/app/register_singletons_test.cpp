#include "src/app/register_singletons.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/config_file.h"
#include "engine/net/fake_http_client.h"
#include "src/achievements/achievement_manager.h"
#include "src/analytics/analytics.h"
#include "src/core/global.h"
#include "src/core/save_config.h"
#include "src/core/singletons.h"
#include "src/online/api.h"
#include "src/online/game_manager.h"
#include "support/game_harness.h"
#include "support/recording_services.h"

namespace wobbin {
namespace {

using Journal = std::vector<std::string>;

int64_t saved_coins() {
  engine::ConfigFile cfg;
  if (SaveConfig().load(cfg) != engine::Error::OK) return -1;
  return cfg.get_value("shop", "coins", -1).to_int();
}

class StartUpTest : public ::testing::Test {
 protected:
  StartUpTest() {
    register_singletons(tree);
    global = singleton<Global>(tree, GLOBAL);
    test::replace_singleton(tree, ANALYTICS_NAME, test::recording<test::RecordingAnalytics>({"exit"}, &journal));
    test::replace_singleton(tree, GAME_MANAGER, test::recording<test::RecordingGameManager>({}, &journal));
    // Notes each push with the coins the settings file held when it started.
    api = test::replace_singleton(tree, API_NAME, test::recording<test::RecordingApi>({"push"}));
    api->on_call = [this](const std::string&) { journal.push_back("push coins=" + std::to_string(saved_coins())); };
  }
  test::DataFolder data;
  engine::SceneTree tree;
  Global* global = nullptr;
  test::RecordingApi* api = nullptr;
  Journal journal;
};

// Closing: the exit is reported before the session ends, and the push goes out after
// the last save, so it carries what the file holds.
TEST_F(StartUpTest, ClosingReportsTheExitEndsTheSessionThenSavesAndPushes) {
  global->coins = 7;
  tree.notify_app(engine::AppNotice::CloseRequest);
  tree.step(0.0);
  EXPECT_EQ(journal, (Journal{"exit window_close", "end_session window_close", "push coins=7"}));
  EXPECT_TRUE(tree.quit_requested());
}

TEST_F(StartUpTest, ClosingWithoutTheServicesStillSavesAndQuits) {
  for (const char* name : {ANALYTICS_NAME, GAME_MANAGER, API_NAME}) tree.singleton(name)->queue_free();
  tree.step(0.0);
  global->coins = 4;
  tree.notify_app(engine::AppNotice::CloseRequest);
  tree.step(0.0);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(saved_coins(), 4);
  EXPECT_TRUE(tree.quit_requested());
}

// The services hear of a reset before the settings file is rewritten.
TEST_F(StartUpTest, AResetIsAnnouncedBeforeTheFileIsRewritten) {
  global->set_coins(9);
  global->progress_reset.connect(global, [this] { journal.push_back("reset coins=" + std::to_string(saved_coins())); });
  global->reset_progress();
  EXPECT_EQ(journal, (Journal{"reset coins=9"}));
  EXPECT_EQ(saved_coins(), 0);
}

// A shelf change still counting down its push goes with the app, after the state push that
// going away makes anyway; without one, only that push goes.
TEST_F(StartUpTest, LeavingTheAppPushesAShelfChangeAtOnce) {
  struct Case {
    const char* name;
    engine::AppNotice notice;
    bool shelf_changed;
    std::vector<std::string> pushes;  // skip score, skip extra
  };
  const Case cases[] = {
      {"background after a change", engine::AppNotice::Paused, true, {"0 0", "1 0"}},
      {"background", engine::AppNotice::Paused, false, {"0 0"}},
      {"closing after a change", engine::AppNotice::CloseRequest, true, {"0 0", "1 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* achievements = singleton<AchievementManager>(tree, ACHIEVEMENTS_NAME);
    ASSERT_NE(achievements, nullptr);
    ApiResult taken;
    taken.dict = {{"success", true}};
    taken.carried = PushCarried::full;
    api->push_answer = taken;
    api->clear();
    if (c.shelf_changed) achievements->set_cabinet_cell(0, "bomb");
    tree.advance(1.0);
    ASSERT_TRUE(api->calls.empty());

    tree.notify_app(c.notice);
    EXPECT_EQ(api->args_of("push"), c.pushes);
    EXPECT_FALSE(achievements->cabinet_push_pending());
    // The countdown is over: nothing more goes.
    tree.advance(5.0);
    EXPECT_EQ(api->args_of("push"), c.pushes);
  }
}

// The server client finds its HTTP client as a singleton made before it; without one given
// there is none, and calls fail at once.
TEST(StartUp, TheHttpClientComesBeforeTheServerClient) {
  test::DataFolder data;
  for (bool given : {true, false}) {
    engine::SceneTree tree;
    Services services;
    if (given) services.http_client = [] { return std::make_unique<engine::FakeHttpClient>(); };
    register_singletons(tree, services);
    engine::Node* client = tree.singleton(HTTP_CLIENT_NAME);
    EXPECT_EQ(client != nullptr, given);
    if (!client) continue;
    EXPECT_NE(dynamic_cast<engine::FakeHttpClient*>(client), nullptr);
    const auto& order = tree.root()->children();
    auto at = [&](const engine::Node* n) {
      for (size_t i = 0; i < order.size(); ++i) {
        if (order[i].get() == n) return int(i);
      }
      return -1;
    };
    EXPECT_LT(at(client), at(tree.singleton(API_NAME)));
    EXPECT_GE(at(client), 0);
  }
}

}  // namespace
}  // namespace wobbin
