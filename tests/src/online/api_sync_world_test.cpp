// The whole game's services against the loopback game server: the sync under a long run of
// bad answers, and account switches end to end.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/scene_tree.h"
#include "engine/core/task.h"
#include "engine/core/unix_clock.h"
#include "engine/io/config_file.h"
#include "engine/io/files.h"
#include "engine/net/curl_http_client.h"
#include "engine/platform/credential_store.h"
#include "src/achievements/achievement_manager.h"
#include "src/app/register_singletons.h"
#include "src/app/services.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/levels/level_manager.h"
#include "src/online/api.h"
#include "src/online/game_manager.h"
#include "support/game_harness.h"
#include "support/game_test_server.h"
#include "support/task_slots.h"

namespace wobbin {
namespace {

using nlohmann::json;
using test::TestServer;
using Reply = TestServer::Reply;

constexpr int OPERATIONS = 500;
constexpr double REQUEST_TIMEOUT = 0.3;
// Past the request time-out, so the client gives up first; the server's thread is free
// again soon after, where a true hang would hold it until the server stops.
constexpr double HANG_DELAY = 0.6;

struct SoakWorld {
  SoakWorld() {
    ::setenv("WOBBIN_API_BASE", server.api_base().c_str(), 1);
    Services services;
    services.http_client = [] { return std::make_unique<engine::CurlHttpClient>(); };
    services.unix_clock = clock;
    services.credential_store = [] { return std::make_unique<engine::MemoryCredentialStore>(); };
    register_singletons(tree, services);
    ::unsetenv("WOBBIN_API_BASE");
    api = singleton<Api>(tree, API_NAME);
    gm = singleton<GameManager>(tree, GAME_MANAGER);
    global = singleton<Global>(tree, GLOBAL);
    levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
    achievements = singleton<AchievementManager>(tree, ACHIEVEMENTS_NAME);
    api->request_timeout = REQUEST_TIMEOUT;
    tree.step(0.0);
  }

  int64_t now_ms() const { return static_cast<int64_t>(tree.time() * 1000.0); }
  // A cooldown left by a 429 is passed on the manual clock, so each request is really tried.
  void pass_cooldown() {
    while (api->_rate_limited_until_ms > now_ms()) tree.step(Api::RATE_LIMIT_COOLDOWN_SEC + 1.0);
  }

  // Frames until `done`; a cooldown is passed on the manual clock at once.
  bool run_until(const std::function<bool()>& done) {
    return test::frames_until(tree, done, std::chrono::seconds(10), [this] { pass_cooldown(); });
  }
  template <class T>
  std::optional<T> run(engine::Task<T> task) {
    auto slot = test::start_kept(tree.root(), std::move(task));
    run_until([&] { return slot->has_value(); });
    return *slot;
  }
  bool run(engine::Task<void> task) {
    auto done = test::start_kept(tree.root(), std::move(task));
    return run_until([&] { return *done; });
  }

  // What the login page hands the game: an account's fresh access token, got without the client.
  std::string web_login(const std::string& name, const std::string& password) {
    httplib::Client client("127.0.0.1", server.server().port());
    auto r = client.Post("/api/auth/login", json{{"username", name}, {"password", password}}.dump(), "application/json");
    if (!r || r->status != 200) return "";
    return json::parse(r->body)["data"].value("access_token", "");
  }

  test::DataFolder data;
  test::GameTestServer server;
  std::shared_ptr<engine::ManualUnixClock> clock = std::make_shared<engine::ManualUnixClock>(1'700'000'000.0);
  engine::SceneTree tree;
  Api* api = nullptr;
  GameManager* gm = nullptr;
  Global* global = nullptr;
  LevelManager* levels = nullptr;
  AchievementManager* achievements = nullptr;
};

// The next request to the player data gets one of the mix's answers (none: the server's own).
void script_next(TestServer& server, const std::string& method, std::mt19937& rng) {
  const std::string path = "/api/player/data";
  switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
    case 0: server.script(method, path, Reply::json(401, R"({"success":false,"message":"unauthorized"})")); break;
    case 1: server.script(method, path, Reply::rate_limited()); break;
    case 2: server.script(method, path, Reply::json(500, R"({"success":false,"message":"boom"})")); break;
    case 3: server.script(method, path, Reply::json(200, R"({"success":true})", HANG_DELAY)); break;
    case 4: server.script(method, path, Reply::cut()); break;
    default: break;
  }
}

// Some play between requests: coins earned or spent, tools used or bought, levels won.
void play_a_little(SoakWorld& w, std::mt19937& rng) {
  switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
    case 0: w.global->set_coins(w.global->coins + std::uniform_int_distribution<int>(-5, 40)(rng)); break;
    case 1: {
      const char* tool = Global::TOOL_IDS[std::uniform_int_distribution<int>(0, 3)(rng)];
      w.global->set_tool_uses(json{{tool, std::uniform_int_distribution<int>(0, 3)(rng)}});
      w.achievements->report_tool_used(std::string(tool) == "bomb" ? "bomb" : std::string(tool) == "undo" ? "undo" : "rotate");
      break;
    }
    case 2: {
      const int level = std::uniform_int_distribution<int>(1, 100)(rng);
      if (w.levels->is_level_unlocked(level)) {
        const int stars = std::uniform_int_distribution<int>(1, 3)(rng);
        w.levels->complete_level(level, stars, 100 * level + stars);
        w.achievements->report_level_completed(level, stars);
      }
      break;
    }
    default: break;
  }
}

TEST(ApiSyncWorld, AfterFiveHundredBadlyAnsweredSyncsOneQuietPushLeavesTheServerHoldingTheDevicesState) {
  SoakWorld w;
  ASSERT_TRUE(w.server.running());
  ASSERT_TRUE(w.run(w.api->init_session()));
  ASSERT_TRUE(w.gm->is_logged_in());

  std::mt19937 rng(2026);
  for (int i = 0; i < OPERATIONS; ++i) {
    play_a_little(w, rng);
    const bool push = i % 2 == 0;
    w.pass_cooldown();
    script_next(w.server.server(), push ? "PUT" : "GET", rng);
    if (push) {
      ASSERT_TRUE(w.run(w.api->push_player_state(false, false)).has_value()) << "push " << i << " never ended";
    } else {
      ASSERT_TRUE(w.run(w.api->get_player_data(false)).has_value()) << "pull " << i << " never ended";
    }
  }

  w.server.server().clear_scripts();
  ASSERT_TRUE(w.run_until([&] { return !w.api->_is_pushing_state; }));
  w.pass_cooldown();
  if (!w.global->server_data_confirmed) {
    ASSERT_FALSE(w.run(w.api->get_player_data(false))->empty());
  }
  std::optional<ApiResult> quiet = w.run(w.api->push_player_state_now(false, false));
  ASSERT_TRUE(quiet.has_value());
  ASSERT_TRUE(Api::is_accepted(*quiet)) << quiet->dict.dump();
  EXPECT_EQ(quiet->carried, PushCarried::full);
  EXPECT_FALSE(w.global->local_currency_tools_dirty);

  const auto user = w.server.user_of_access_token(w.gm->access_token);
  ASSERT_TRUE(user.has_value());
  const json& extra = user->extra;
  EXPECT_EQ(extra.value("coins", int64_t{-1}), w.global->coins);
  json tools = json::object();
  for (const auto& [id, uses] : w.global->tool_uses()) tools[id] = uses;
  EXPECT_EQ(extra.value("tool_uses", json()), tools);
  EXPECT_EQ(extra.value("levels", json()), w.levels->server_levels());
  EXPECT_EQ(extra.value("achievements", json()), w.achievements->server_achievements());
  EXPECT_EQ(extra.value("cabinet", json()), w.achievements->server_cabinet());
  EXPECT_EQ(user->high_score, w.global->player_score);

  // Every file of the player's state is whole, and none was set aside as damaged.
  engine::ConfigFile cfg;
  EXPECT_EQ(cfg.parse(w.data.read("save.cfg")), engine::Error::OK);
  EXPECT_TRUE(json::accept(w.data.read(LevelManager::PROGRESS_PATH)));
  for (const auto& entry : std::filesystem::directory_iterator(w.data.path())) {
    EXPECT_EQ(entry.path().string().find(".bad"), std::string::npos) << entry.path();
  }
}

// An account's shelf on the server survives a logout that came while a shelf change of
// that account was still waiting to be pushed: the guest's reset must not carry the
// waiting push over, to empty the account's shelf at the next login.
TEST(ApiSyncWorld, ALogoutWithAShelfPushWaitingKeepsTheAccountsShelfOnTheServer) {
  SoakWorld w;
  ASSERT_TRUE(w.server.running());
  const int ana = w.server.add_account("ana", "secret");
  auto record = *w.server.user(ana);
  record.extra = {{"achievements", {{"combo", 1}, {"bomb", 2}}}, {"cabinet", {{"0", "combo"}, {"4", "bomb"}}}};
  w.server.set_user(record);
  ASSERT_TRUE(w.run(w.api->init_session()));
  ASSERT_TRUE(w.gm->is_logged_in());

  ASSERT_FALSE(w.run(w.api->sync_account_session(w.web_login("ana", "secret"), "ana", true))->empty());
  ASSERT_EQ(w.achievements->server_cabinet(), (json{{"0", "combo"}, {"4", "bomb"}}));
  // A move on the trophy screen, then the logout before its push is due.
  w.achievements->set_cabinet_cell(1, "combo");
  ASSERT_TRUE(w.achievements->cabinet_push_pending());
  ASSERT_TRUE(w.run(w.api->logout()));
  ASSERT_TRUE(w.gm->is_guest);
  EXPECT_EQ(w.achievements->server_cabinet(), json::object());

  ASSERT_FALSE(w.run(w.api->sync_account_session(w.web_login("ana", "secret"), "ana", true))->empty());
  // Long past every shelf countdown.
  for (int i = 0; i < 20; ++i) w.tree.step(1.0);
  ASSERT_TRUE(w.run_until([&] { return !w.api->_is_pushing_state; }));
  EXPECT_EQ(w.server.user(ana)->extra.value("cabinet", json()), (json{{"0", "combo"}, {"4", "bomb"}}));
  EXPECT_EQ(w.achievements->server_cabinet(), (json{{"0", "combo"}, {"4", "bomb"}}));
}

}  // namespace
}  // namespace wobbin
