// The session flows: over real HTTP against the game's loopback server, and over the
// scripted client where the order of an answer and an account change must be exact.
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/scene_tree.h"
#include "engine/core/task.h"
#include "engine/core/unix_clock.h"
#include "engine/io/config_file.h"
#include "engine/net/curl_http_client.h"
#include "engine/net/fake_http_client.h"
#include "engine/platform/credential_store.h"
#include "src/core/global.h"
#include "src/core/save_config.h"
#include "src/core/server_sync.h"
#include "src/core/singletons.h"
#include "src/online/api.h"
#include "src/online/game_manager.h"
#include "support/api_world.h"
#include "support/game_harness.h"
#include "support/game_test_server.h"

namespace wobbin {
namespace {

using engine::FakeHttpClient;
using engine::HttpResponse;
using nlohmann::json;
using test::GameTestServer;
using Reply = test::TestServer::Reply;
using Clock = std::chrono::steady_clock;

// Real network time passes over the loopback server; frames run against this limit.
constexpr auto WALL_LIMIT = std::chrono::seconds(10);

// Stands in LEVELMANAGER's place and counts its resets.
class LevelsProbe : public engine::Node, public LevelProgressSync {
 public:
  // The node registers under the level manager's own name, so a lookup by that name finds this
  // probe, and it also implements the progress interface the client talks to.
  LevelsProbe() : Node(LEVELMANAGER_NAME) {}
  // An empty object means the probe adds no levels of its own, which fits the exact push body with
  // an empty extra that the logout test compares.
  json server_levels() const override { return json::object(); }
  void apply_server_progress(const json&, bool) override {}
  // Nothing is actually reset here; the count lets the logout test require exactly one reset, so
  // both a missing and a repeated one show up.
  void reset_all_progress() override { ++resets; }
  int resets = 0;
};

// The client with its pull and push stubbed, so the callback flow's order can be seen.
class SyncProbeApi : public Api {
 public:
  // Each pull is recorded when it is entered, together with the state of the syncing flag at that
  // moment. The flow has cleared the flag again by the time a test can look, so this is the place
  // to catch it. Without a GameManager in the tree the flag is recorded as false.
  engine::Task<json> get_player_data(bool replace_local) override {
    auto* gm = singleton<GameManager>(this, GAME_MANAGER);
    pulls.push_back({replace_local, gm && gm->is_syncing_account});
    // The stub answers without suspending, as the push below does, so a callback flow built on
    // them can end inside its start call with no frame stepped.
    co_return pull_answer;
  }
  // Both arguments are ignored and a default result is returned, so a test can check how often the
  // flow pushes but not what it pushes.
  engine::Task<ApiResult> push_player_state(bool, bool) override {
    ++pushes;
    co_return ApiResult{};
  }
  // An empty object stands for a pull that brought nothing; a test sets fields here to make the
  // pull count as successful.
  json pull_answer = json::object();
  struct Pull {
    bool replace;
    bool while_syncing;
  };
  // Entries stand in call order, so index 0 is the first pull of the flow.
  std::vector<Pull> pulls;
  int pushes = 0;
};

// Global, a GameManager whose base is `base`, the real client, the tracker and a level
// probe; the test adds the HTTP client.
template <class ApiType = Api>
struct SessionWorld {
  // The order matters: the data folder and tree already exist as members, Global is in the tree
  // before the GameManager is made, and the client and probes follow. The HTTP client is left out
  // because the tests choose between the curl client and the scripted one.
  explicit SessionWorld(const std::string& base) {
    global = tree.add_singleton(std::make_unique<Global>(), GLOBAL);
    // A fixed name that does not come from the generator lets later checks tell a kept guest name
    // from a newly generated one.
    global->player_username = "first_guest";
    // The raw pointer is taken before ownership moves into the GameManager. It stays usable only
    // while the store lives there, so tests read it while the world is up.
    auto held = std::make_unique<engine::MemoryCredentialStore>();
    store = held.get();
    ::setenv("WOBBIN_API_BASE", base.c_str(), 1);
    // The base address reaches the GameManager through the environment, so the variable is set
    // just before this line and removed right after it. Left in place, it would leak into the next
    // world built in the same process.
    gm = tree.add_singleton(std::make_unique<GameManager>(clock, std::move(held)), GAME_MANAGER);
    ::unsetenv("WOBBIN_API_BASE");
    api = tree.add_singleton(std::make_unique<ApiType>(), API_NAME);
    tracker = tree.add_singleton(std::make_unique<test::TrackerProbe>(), ANALYTICS_NAME);
    levels = tree.add_singleton(std::make_unique<LevelsProbe>(), LEVELMANAGER_NAME);
    // The handler captures this world by address, so a world must stay where it was built. The
    // tests keep it as a local or behind a unique_ptr and do not move it.
    gm->session_expired.connect(gm, [this] { ++expired; });
  }

  // Starts `task` under the root; the flag is set when it ends.
  std::shared_ptr<bool> start(engine::Task<void> task) { return test::start_kept(tree.root(), std::move(task)); }

  // The file is loaded anew on each call, so a check through this sees what was really written to
  // disk and not what the GameManager holds in memory.
  engine::ConfigFile settings() const {
    engine::ConfigFile cfg;
    SaveConfig().load(cfg);
    return cfg;
  }

  // Declared before the tree on purpose: members are destroyed in reverse order, so the nodes are
  // gone before the folder they write to is.
  test::DataFolder data;
  engine::SceneTree tree;
  // The time is set by hand and starts at a fixed value, so the wall clock has no say in what the
  // GameManager reads from it.
  std::shared_ptr<engine::ManualUnixClock> clock = std::make_shared<engine::ManualUnixClock>(1'700'000'000.0);
  Global* global = nullptr;
  GameManager* gm = nullptr;
  ApiType* api = nullptr;
  test::TrackerProbe* tracker = nullptr;
  LevelsProbe* levels = nullptr;
  engine::MemoryCredentialStore* store = nullptr;
  int expired = 0;
};

// Against the game's loopback server; it outlives the client.
struct HttpSession {
  // The world needs the server's address, so the server member must be constructed first. That
  // holds because of the declaration order below, not because of the order in this initializer
  // list.
  HttpSession() : world(std::make_unique<SessionWorld<>>(game.api_base())) {
    world->tree.add_singleton(std::make_unique<engine::CurlHttpClient>(), HTTP_CLIENT_NAME);
    gm = world->gm;
    api = world->api;
    global = world->global;
  }

  // Frames until the task ends; `each_frame` runs before every frame.
  template <class EachFrame>
  bool run(engine::Task<void> task, EachFrame each_frame) {
    // The shared flag outlives this call, so a task that is still running after a timeout can set
    // it without touching a dead local. The result says whether the task ended in time, not
    // whether its flow succeeded; tests read success from the state it leaves.
    auto done = world->start(std::move(task));
    return test::frames_until(world->tree, [&] { return *done; }, WALL_LIMIT, each_frame);
  }
  bool run(engine::Task<void> task) {
    return run(std::move(task), [] {});
  }
  // Here the task's value is kept in a shared slot that stays empty until the task ends. On a
  // timeout the expectation fails and a default result is returned, so the caller carries on
  // without reading an empty slot.
  ApiResult run(engine::Task<ApiResult> task) {
    auto slot = test::start_kept(world->tree.root(), std::move(task));
    EXPECT_TRUE(test::frames_until(world->tree, [&] { return slot->has_value(); }, WALL_LIMIT));
    return slot->value_or(ApiResult{});
  }

  // What the login page hands the game: an account's fresh session, got without the client.
  json web_login(const std::string& name, const std::string& password) {
    // This is a separate blocking client, so the game's own session is not touched. The server
    // still records the request, which is why tests either clear the list afterwards or expect the
    // login in it.
    httplib::Client client("127.0.0.1", game.server().port());
    auto r = client.Post("/api/auth/login", json{{"username", name}, {"password", password}}.dump(),
                         "application/json");
    EXPECT_TRUE(r && r->status == 200);
    // A failed connection gives a null result, so an empty object is returned and the failed
    // expectation above reports the cause.
    return r ? json::parse(r->body)["data"] : json::object();
  }

  // Requests are listed in the order the server received them, and the path comes without its
  // query: a pull of /player/data?game=wobbin appears as GET /api/player/data.
  std::vector<std::string> sent() {
    std::vector<std::string> out;
    for (const auto& r : game.server().requests()) out.push_back(r.method + " " + r.path);
    return out;
  }
  // The /api prefix is added here, so callers pass the path as the client writes it, such as
  // /auth/refresh.
  int count(const char* method, const char* path) { return game.server().count(method, std::string("/api") + path); }

  // The server must stay declared before the world: it is then built first and destroyed last, so
  // the client does not lose its peer while it shuts down.
  GameTestServer game;
  std::unique_ptr<SessionWorld<>> world;
  GameManager* gm = nullptr;
  Api* api = nullptr;
  Global* global = nullptr;
};

// Nothing the flows print carries a token the server handed out.
void expect_no_token_in(const test::LogCapture& log, const std::vector<std::string>& tokens) {
  for (const std::string& line : log.lines) {
    for (const std::string& token : tokens) {
      // An empty string is found at position 0 of any line, so a token that was not set has to be
      // skipped or every line would fail.
      if (!token.empty()) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
      }
    }
  }
}

// The log capture is created before the session so that the output of construction is covered by
// the token check at the end. The run is checked from three sides: the server's user record, the
// request body and what the client keeps.
TEST(ApiSession, AFirstStartRegistersOneGuestAndStoresItsTokens) {
  test::LogCapture log;
  HttpSession s;
  ASSERT_TRUE(s.game.running());
  const std::string name = s.global->_generate_username();
  s.global->player_username = name;
  ASSERT_TRUE(s.run(s.api->init_session()));

  ASSERT_EQ(s.game.users().size(), 1u);
  const GameTestServer::User guest = s.game.users()[0];
  EXPECT_EQ(guest.username, name);
  EXPECT_TRUE(guest.is_guest);
  // The whole list is compared, so a first start that also refreshed or logged in would fail here.
  EXPECT_EQ(s.sent(), std::vector<std::string>{"POST /api/auth/guest"});
  const json body = json::parse(s.game.server().requests()[0].body);
  EXPECT_EQ(body["game"], "wobbin");
  EXPECT_EQ(body["username"], name);
  EXPECT_EQ(body["device"]["device_id"], s.gm->device_info.device_id);
  // The field must be present as an empty object; a missing or null extra would not compare equal.
  EXPECT_EQ(body["extra"], json::object());

  EXPECT_EQ(s.game.user_of_access_token(s.gm->access_token)->id, guest.id);
  EXPECT_EQ(s.gm->guest_token, guest.guest_token);
  EXPECT_FALSE(s.gm->refresh_token.empty());
  // The complete map is compared, so a missing entry, an outdated value or an additional key in
  // the credential store fails the test.
  EXPECT_EQ(s.world->store->values,
            (std::map<std::string, std::string>{{"access_token", s.gm->access_token},
                                                {"guest_token", s.gm->guest_token},
                                                {"refresh_token", s.gm->refresh_token}}));
  EXPECT_EQ(s.gm->user_id, guest.id);
  EXPECT_TRUE(s.gm->is_guest);
  EXPECT_EQ(s.world->settings().get_value("auth", "user_id", 0).to_int(), guest.id);
  expect_no_token_in(log, {s.gm->access_token, s.gm->guest_token, s.gm->refresh_token});
}

// A held session is renewed at every start, never reused as it is and never replaced.
TEST(ApiSession, EachStartRenewsTheHeldSession) {
  // The three starts take three routes: with no tokens the guest is registered, with an access
  // token the session is refreshed, and with the access token cleared but the guest token kept the
  // guest logs in. The user count of one at the end shows that no route made a second guest.
  HttpSession s;
  ASSERT_TRUE(s.game.running());
  ASSERT_TRUE(s.run(s.api->init_session()));
  const std::string first = s.gm->access_token;
  ASSERT_TRUE(s.run(s.api->init_session()));
  EXPECT_NE(s.gm->access_token, first);
  // Without an access token the guest token logs the guest in.
  s.gm->access_token.clear();
  ASSERT_TRUE(s.run(s.api->init_session()));
  EXPECT_EQ(s.sent(), (std::vector<std::string>{"POST /api/auth/guest", "POST /api/auth/refresh",
                                                "POST /api/auth/guest/login"}));
  EXPECT_EQ(s.game.users().size(), 1u);
  EXPECT_EQ(s.game.user_of_access_token(s.gm->access_token)->id, s.gm->user_id);
}

TEST(ApiSession, NothingStartsWhileTheCredentialStoreCannotBeRead) {
  // The parts are put together by hand because the store must already be unreadable when the
  // GameManager is constructed, and SessionWorld makes its own working store.
  GameTestServer game;
  ASSERT_TRUE(game.running());
  test::DataFolder data;
  engine::SceneTree tree;
  tree.add_singleton(std::make_unique<Global>(), GLOBAL);
  auto store = std::make_unique<engine::MemoryCredentialStore>();
  // Set before the store is moved away; after the move this pointer is null, and the manager would
  // have been built on a readable store.
  store->available = false;
  ::setenv("WOBBIN_API_BASE", game.api_base().c_str(), 1);
  auto* gm = tree.add_singleton(std::make_unique<GameManager>(std::make_shared<engine::ManualUnixClock>(1.0e9),
                                                              std::move(store)),
                                GAME_MANAGER);
  ::unsetenv("WOBBIN_API_BASE");
  ASSERT_TRUE(gm->credentials_unavailable());
  auto* api = tree.add_singleton(std::make_unique<Api>(), API_NAME);
  tree.add_singleton(std::make_unique<engine::CurlHttpClient>(), HTTP_CLIENT_NAME);
  bool done = false;
  // The client and the flag are passed as parameters and not captured: a coroutine copies its
  // parameters into its frame, while captures live in the lambda object, which is a temporary
  // here.
  engine::start_task(tree.root(), [](Api* a, bool* d) -> engine::Task<void> {
    co_await a->init_session();
    *d = true;
  }(api, &done));
  // Ten frames are enough because no network wait is expected. The flow must end by itself, and
  // the empty request list then shows that it gave up before sending anything.
  for (int i = 0; i < 10 && !done; ++i) tree.step(1.0 / 60.0);
  EXPECT_TRUE(done);
  EXPECT_TRUE(game.server().requests().empty());
  EXPECT_FALSE(gm->is_logged_in());
}

// A dead guest token (404) costs the guest: a new one under a new generated name. A server
// error says nothing about the token, so nothing changes.
TEST(ApiSession, ADeadGuestTokenRegistersANewGuestAndAServerErrorChangesNothing) {
  // Both rounds start from the same registered guest and differ only in how the server answers the
  // guest login, so any difference in the outcome comes from the status code.
  for (bool dead : {true, false}) {
    SCOPED_TRACE(dead ? "404" : "500");
    HttpSession s;
    ASSERT_TRUE(s.game.running());
    ASSERT_TRUE(s.run(s.api->init_session()));
    // These are copies taken before the flow runs, to compare the manager's state with afterwards.
    const std::string access = s.gm->access_token, guest = s.gm->guest_token, refresh = s.gm->refresh_token;
    const int64_t id = s.gm->user_id;
    if (dead) {
      s.game.kill_guest_token(int(id));
    } else {
      s.game.server().script("POST", "/api/auth/guest/login", Reply::json(500, R"({"success":false})"));
    }
    ASSERT_TRUE(s.run(s.api->guest_login()));

    if (dead) {
      // The dead guest's record stays on the server, so the replacement is the second user, at
      // index 1.
      ASSERT_EQ(s.game.users().size(), 2u);
      const GameTestServer::User fresh = s.game.users()[1];
      EXPECT_TRUE(GameManager::looks_like_guest_name(fresh.username)) << fresh.username;
      EXPECT_EQ(s.global->player_username, fresh.username);
      EXPECT_EQ(s.gm->user_id, fresh.id);
      EXPECT_EQ(s.gm->guest_token, fresh.guest_token);
      EXPECT_EQ(s.game.user_of_access_token(s.gm->access_token)->id, fresh.id);
    } else {
      EXPECT_EQ(s.game.users().size(), 1u);
      EXPECT_EQ(s.global->player_username, "first_guest");
      EXPECT_EQ(s.gm->access_token, access);
      EXPECT_EQ(s.gm->guest_token, guest);
      EXPECT_EQ(s.gm->refresh_token, refresh);
      EXPECT_EQ(s.gm->user_id, id);
    }
  }
}

// A failed registration says why without the reply's body, which may hold a token.
TEST(ApiSession, AFailedRegistrationLogsItsMessageAndCodeOnly) {
  // Each line is the full text expected in the log: the code, the success flag and the message
  // where there is one. The second case has status 200 but no success flag and still counts as a
  // failure. The code appears as _http_code for the answers with status 200 and as http_code for
  // the 503.
  struct Case {
    HttpResponse answer;
    const char* line;
  } cases[] = {
      {HttpResponse::answer(200, R"({"success":false,"message":"name taken","data":{"access_token":"SECRET"}})"),
       R"(Guest register failed: {"_http_code":200,"message":"name taken","success":false})"},
      {HttpResponse::answer(200, R"({"access_token":"SECRET","guest_token":"SECRET"})"),
       R"(Guest register failed: {"_http_code":200})"},
      {HttpResponse::answer(503, R"({"success":false,"token":"SECRET"})"),
       R"(Guest register failed: {"http_code":503,"success":false})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SessionWorld<> w("https://games.example.org/api");
    auto* fake = w.tree.add_singleton(std::make_unique<FakeHttpClient>(), HTTP_CLIENT_NAME);
    fake->on("POST", "/api/auth/guest", c.answer);
    test::LogCapture log;
    auto done = w.start(w.api->guest_register());
    // Ten steps of 0.1 give the flow one second of tree time; the scripted answer has no delay, so
    // that is ample.
    for (int i = 0; i < 10 && !*done; ++i) w.tree.step(0.1);
    ASSERT_TRUE(*done);
    EXPECT_EQ(log.count_containing(c.line), 1);
    EXPECT_EQ(log.count_containing("SECRET"), 0);
    EXPECT_FALSE(w.gm->is_logged_in());
  }
}

// The failed push must not stop the logout: the device still ends up on its guest, the syncing
// flag is cleared, and the refusal appears once in the log.
TEST(ApiSession, ARefusedLogoutResetPushIsReported) {
  SessionWorld<> w("https://games.example.org/api");
  auto* fake = w.tree.add_singleton(std::make_unique<FakeHttpClient>(), HTTP_CLIENT_NAME);
  // The same session answers both the registration and the refresh that follows it, so the access
  // token is GA whichever of the two was applied last.
  const json session = {{"success", true},
                        {"data",
                         {{"access_token", "GA"},
                          {"refresh_token", "GR"},
                          {"guest_token", "GT"},
                          {"user", {{"id", 3}, {"username", "u1"}, {"is_guest", true}}}}}};
  fake->on("POST", "/api/auth/guest", HttpResponse::answer(200, session.dump()));
  fake->on("POST", "/api/auth/refresh", HttpResponse::answer(200, session.dump()));
  fake->on("PUT", "/api/player/data", HttpResponse::answer(500, R"({"success":false})"));
  // The account is opened without a refresh token and no guest token exists, so the logout has to
  // register a guest. Note the argument order, token then name, which is the reverse of
  // apply_login_deeplink.
  w.gm->login_from_deeplink("AA", "ali");
  test::LogCapture log;
  auto done = w.start(w.api->logout());
  for (int i = 0; i < 20 && !*done; ++i) w.tree.step(0.1);
  ASSERT_TRUE(*done);
  EXPECT_EQ(log.count_containing(R"(Logout reset push failed: {"http_code":500,"success":false})"), 1);
  EXPECT_TRUE(w.gm->is_guest);
  EXPECT_EQ(w.gm->access_token, "GA");
  EXPECT_FALSE(w.gm->is_syncing_account);
}

// A guest whose refresh is refused keeps its guest as long as the guest token lives.
TEST(ApiSession, ARefusedGuestRefreshLogsTheGuestInAgain) {
  // The path is the same up to the guest login: refresh refused, then one login with the guest
  // token. Only if that token is dead too does a registration follow.
  for (bool token_alive : {true, false}) {
    SCOPED_TRACE(token_alive ? "guest token alive" : "guest token dead");
    HttpSession s;
    ASSERT_TRUE(s.game.running());
    ASSERT_TRUE(s.run(s.api->init_session()));
    const int id = int(s.gm->user_id);
    s.game.revoke_refresh_tokens(id);
    if (!token_alive) s.game.kill_guest_token(id);
    ASSERT_TRUE(s.run(s.api->refresh_token()));

    // The first start only registered the guest, so this one refresh belongs to the flow under
    // test.
    EXPECT_EQ(s.count("POST", "/auth/refresh"), 1);
    EXPECT_EQ(s.count("POST", "/auth/guest/login"), 1);
    if (token_alive) {
      EXPECT_EQ(s.count("POST", "/auth/guest"), 1) << "no second guest";
      EXPECT_EQ(s.gm->user_id, id);
      EXPECT_EQ(s.global->player_username, "first_guest");
    } else {
      // One registration comes from the first start and the other replaces the dead guest.
      EXPECT_EQ(s.count("POST", "/auth/guest"), 2);
      EXPECT_NE(s.gm->user_id, id);
      EXPECT_TRUE(GameManager::looks_like_guest_name(s.global->player_username));
    }
    EXPECT_EQ(s.game.user_of_access_token(s.gm->access_token)->id, s.gm->user_id);
  }
}

// Unlike a guest, an account has no token to fall back on, so a refused refresh must not lead to a
// guest login or a registration. The player stays named as the account, and the expiry signal
// tells the rest of the game.
TEST(ApiSession, ARefusedAccountRefreshKeepsTheTokensAndExpiresTheSession) {
  HttpSession s;
  ASSERT_TRUE(s.game.running());
  const int ali = s.game.add_account("ali", "pw");
  const json page = s.web_login("ali", "pw");
  s.gm->login_from_deeplink(page["access_token"], "ali", page["refresh_token"], ali);
  s.game.revoke_refresh_tokens(ali);
  ASSERT_TRUE(s.run(s.api->refresh_token()));

  EXPECT_EQ(s.world->expired, 1);
  EXPECT_EQ(s.gm->access_token, page["access_token"]);
  EXPECT_EQ(s.gm->refresh_token, page["refresh_token"]);
  EXPECT_EQ(s.gm->username, "ali");
  EXPECT_FALSE(s.gm->is_guest);
  // The login in this list is the helper's own request; the client itself sent just the refresh.
  EXPECT_EQ(s.sent(), (std::vector<std::string>{"POST /api/auth/login", "POST /api/auth/refresh"}));
}

// A login callback brings no refresh token; the guest's must not stay, or the account
// would renew as the guest. Without one the renewal fails at once; a callback that
// carries one renews as the account.
TEST(ApiSession, ALoginCallbackKeepsNoGuestRefreshToken) {
  HttpSession s;
  ASSERT_TRUE(s.game.running());
  ASSERT_TRUE(s.run(s.api->init_session()));
  const int ali = s.game.add_account("ali", "pw");
  const json page = s.web_login("ali", "pw");
  json pulled;
  // The task hands its answer out through a pointer, so pulled has to outlive the run. The token
  // is a by-value parameter and therefore lives in the coroutine's frame.
  ASSERT_TRUE(s.run([](HttpSession* hs, std::string token, json* out) -> engine::Task<void> {
    *out = co_await hs->api->sync_account_session(token, "ali", true);
  }(&s, page["access_token"], &pulled)));
  EXPECT_TRUE(s.gm->refresh_token.empty());
  // The stored copy has to go along with the one in memory, or the guest's token would still be on
  // the device beside the account's.
  EXPECT_EQ(s.world->store->values.count("refresh_token"), 0u);
  EXPECT_EQ(s.world->store->values.at("access_token"), page["access_token"]);

  // The account's token goes stale: the renewal ends at once, no request, the account stays.
  s.game.expire_access_tokens();
  s.game.server().clear_requests();
  // The pull is answered with 401, the renewal ends without a request because there is no refresh
  // token, and the pull goes out a second time with the same stale token. That gives two GETs with
  // nothing between them and a final 401.
  const ApiResult pull = s.run(s.api->_http_get("/player/data?game=wobbin", true));
  EXPECT_EQ(pull.http_code(), 401);
  EXPECT_EQ(s.sent(), (std::vector<std::string>{"GET /api/player/data", "GET /api/player/data"}));
  // At least one expiry is required; the exact number is left open.
  EXPECT_GE(s.world->expired, 1);
  EXPECT_EQ(s.gm->username, "ali");
  EXPECT_FALSE(s.gm->is_guest);
  EXPECT_EQ(s.gm->access_token, page["access_token"]);

  // A callback with the account's own refresh token renews as the account.
  const json again = s.web_login("ali", "pw");
  // This callback carries its refresh token and the account's id, so the refresh below has
  // something to send and the renewed session can be matched by id.
  s.gm->login_from_deeplink(again["access_token"], "ali", again["refresh_token"], ali);
  s.game.expire_access_tokens();
  ASSERT_TRUE(s.run(s.api->refresh_token()));
  EXPECT_EQ(s.game.user_of_access_token(s.gm->access_token)->id, ali);
  EXPECT_EQ(s.gm->user_id, ali);
  EXPECT_FALSE(s.gm->is_guest);
}

// The password login keeps no refresh token but its own, and none when it brings none.
TEST(ApiSession, APasswordLoginReplacesTheGuestsRefreshToken) {
  // The guest from the first start leaves a refresh token behind in both rounds, so there is
  // something to replace in one and something to remove in the other.
  for (bool brings_one : {true, false}) {
    SCOPED_TRACE(brings_one ? "brings one" : "brings none");
    HttpSession s;
    ASSERT_TRUE(s.game.running());
    ASSERT_TRUE(s.run(s.api->init_session()));
    const int ali = s.game.add_account("ali", "pw");
    json page = s.web_login("ali", "pw");
    if (!brings_one) page.erase("refresh_token");
    // The script goes in after web_login has fetched real tokens from the same path; set earlier,
    // it would answer that request instead of the client's login.
    s.game.server().script("POST", "/api/auth/login", Reply::json(200, json{{"success", true}, {"data", page}}.dump()));
    const ApiResult result = s.run(s.api->login("ali", "pw"));
    EXPECT_TRUE(result.success());
    EXPECT_EQ(s.gm->user_id, ali);
    EXPECT_EQ(s.gm->access_token, page["access_token"]);
    EXPECT_EQ(s.gm->refresh_token, brings_one ? page["refresh_token"].get<std::string>() : "");
    // Memory and store must agree: with no token in the reply the key is gone from the store, not
    // kept with an empty value.
    EXPECT_EQ(s.world->store->values.count("refresh_token"), brings_one ? 1u : 0u);
  }
}

// An account opened without an id is guarded by its name: a renewal answered for the guest
// (a refresh with a token left over from it, a guest login) does not turn it back into it.
TEST(ApiSession, ARenewalForAnotherUserIsRefusedWhileAnAccountIsHeld) {
  // Each flow gets a valid session for the guest from the server, so the refusal has to come from
  // the client when it saves the answer.
  for (const char* flow : {"refresh", "guest login"}) {
    SCOPED_TRACE(flow);
    test::LogCapture log;
    HttpSession s;
    ASSERT_TRUE(s.game.running());
    ASSERT_TRUE(s.run(s.api->init_session()));
    const std::string guest_refresh = s.gm->refresh_token;
    s.game.add_account("ali", "pw");
    const json page = s.web_login("ali", "pw");
    s.gm->apply_login_deeplink("ali", page["access_token"]);
    // Opening the account drops the guest's refresh token, so it is put back by hand to create the
    // leftover this test needs.
    s.gm->refresh_token = guest_refresh;
    if (std::string(flow) == "refresh") {
      ASSERT_TRUE(s.run(s.api->refresh_token()));
    } else {
      ASSERT_TRUE(s.run(s.api->guest_login()));
    }
    EXPECT_EQ(s.gm->access_token, page["access_token"]);
    EXPECT_EQ(s.gm->username, "ali");
    // The id is still 0, unknown, so comparing ids could not have told the two users apart; the
    // name had to.
    EXPECT_EQ(s.gm->user_id, 0);
    EXPECT_FALSE(s.gm->is_guest);
    EXPECT_EQ(s.world->settings().get_value("auth", "username", "").to_text(), "ali");
    EXPECT_EQ(log.count_containing("save_auth: renewal for another user while an account is held!"), 1);
  }
}

// The 401 renewal runs the real flows: a guest logs in again, an account refreshes; the
// request then goes once more with the new token.
TEST(ApiSession, AStaleTokenIsRenewedByTheFlowsAndTheRequestSentOnceMore) {
  // Both rounds make the same pull with an expired token. The first GET is refused, the renewal
  // fitting the kind of user follows, and the second GET succeeds, so the caller sees one
  // successful result.
  for (bool guest : {true, false}) {
    SCOPED_TRACE(guest ? "guest" : "account");
    HttpSession s;
    ASSERT_TRUE(s.game.running());
    if (guest) {
      ASSERT_TRUE(s.run(s.api->init_session()));
    } else {
      const int ali = s.game.add_account("ali", "pw");
      const json page = s.web_login("ali", "pw");
      s.gm->login_from_deeplink(page["access_token"], "ali", page["refresh_token"], ali);
    }
    const int id = int(s.gm->user_id);
    s.game.expire_access_tokens();
    s.game.server().clear_requests();
    const ApiResult pull = s.run(s.api->_http_get("/player/data?game=wobbin", true));
    EXPECT_TRUE(pull.success());
    EXPECT_EQ(s.sent(), (std::vector<std::string>{"GET /api/player/data",
                                                  guest ? "POST /api/auth/guest/login" : "POST /api/auth/refresh",
                                                  "GET /api/player/data"}));
    // The renewed token must belong to the user from before, so the renewal did not switch or
    // create anyone.
    EXPECT_EQ(s.game.user_of_access_token(s.gm->access_token)->id, id);
    // A renewal that works goes by without an event to the tracker.
    EXPECT_TRUE(s.world->tracker->events.empty());
  }
}

// An answer that comes after the account changed (a login callback here) is dropped: it
// neither lands on the new account nor clears it.
TEST(ApiSession, AnAnswerAfterAnAccountChangeIsDropped) {
  const json guest_session = {{"success", true},
                              {"data",
                               {{"access_token", "GA2"},
                                {"refresh_token", "GR2"},
                                {"guest_token", "GT"},
                                {"user", {{"id", 3}, {"username", "first_guest"}, {"is_guest", true}}}}}};
  // Each case names the request whose answer comes late. The three successful ones would put guest
  // 3 back if applied, and the 404 would start a registration.
  struct Case {
    const char* name;
    const char* path;
    HttpResponse answer;
  } cases[] = {
      {"refresh", "/api/auth/refresh", HttpResponse::answer(200, guest_session.dump())},
      {"guest login", "/api/auth/guest/login", HttpResponse::answer(200, guest_session.dump())},
      {"dead guest token", "/api/auth/guest/login", HttpResponse::answer(404, R"({"success":false})")},
      {"register", "/api/auth/guest", HttpResponse::answer(200, guest_session.dump())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionWorld<> w("https://games.example.org/api");
    auto* fake = w.tree.add_singleton(std::make_unique<FakeHttpClient>(), HTTP_CLIENT_NAME);
    // The last argument delays the answer by one second, which opens the gap for the account
    // change.
    fake->on("POST", c.path, c.answer, 1.0);
    w.gm->save_auth({{"access_token", "GA"}, {"refresh_token", "GR"}, {"guest_token", "GT"}, {"user_id", 3}});
    const std::string name = c.name;
    engine::Task<void> flow = name == "refresh"    ? w.api->refresh_token()
                              : name == "register" ? w.api->guest_register()
                                                   : w.api->guest_login();
    auto done = w.start(std::move(flow));
    // Half a second in, the request is on its way and its answer is still half a second off. The
    // account changes now, and the loop then adds up to two seconds, well past the delay, so the
    // late answer does arrive and has to be turned away.
    w.tree.step(0.5);
    w.gm->apply_login_deeplink("ali", "AA");
    for (int i = 0; i < 20 && !*done; ++i) w.tree.step(0.1);
    ASSERT_TRUE(*done);
    EXPECT_EQ(w.gm->access_token, "AA");
    EXPECT_EQ(w.gm->username, "ali");
    EXPECT_FALSE(w.gm->is_guest);
    // The guest token survives the change, since the device needs it to return to its guest at
    // logout.
    EXPECT_EQ(w.gm->guest_token, "GT");
    // This matters most for the dead guest token: its 404 now concerns a user who is no longer
    // active, so it must not lead to a new guest.
    EXPECT_EQ(fake->requests().size(), 1u) << "no registration follows";
  }
}

// A login callback: applied while the pull replaces the local state, pushed only when the
// pull brought data. A register callback keeps the progress for the new name.
TEST(ApiSession, CallbacksApplyTheirAccount) {
  // pulled is what the stubbed pull returns and answer is what the callback flow must return. The
  // empty token case has data ready to pull, so its zero pulls show that the callback was turned
  // away before the pull and not for lack of data.
  struct Case {
    const char* name;
    const char* token;
    const char* username;
    bool login;
    json pulled;
    json answer;
    int pulls;
    int pushes;
  } cases[] = {
      {"empty token", "", "ali", true, json{{"level", 3}}, json::object(), 0, 0},
      {"empty name", "T", "", false, json::object(), json::object(), 0, 0},
      {"login, pull failed", "T", "ali", true, json::object(), json::object(), 1, 0},
      {"login", "T", "ali", true, json{{"level", 3}}, json{{"level", 3}}, 1, 1},
      {"register", "T", "mina", false, json::object(), json{{"registered", true}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionWorld<SyncProbeApi> w("https://games.example.org/api");
    w.gm->save_auth({{"access_token", "GA"}, {"refresh_token", "GR"}, {"guest_token", "GT"}, {"user_id", 3}});
    w.api->pull_answer = c.pulled;
    json answer;
    auto done = w.start([](SyncProbeApi* api, const Case* k, json* out) -> engine::Task<void> {
      *out = co_await api->sync_account_session(k->token, k->username, k->login);
    }(w.api, &c, &answer));
    // No frame is stepped before this: the stubs do not suspend, so the flow has to be finished
    // when start returns.
    ASSERT_TRUE(*done);
    EXPECT_EQ(answer, c.answer);
    ASSERT_EQ(int(w.api->pulls.size()), c.pulls);
    EXPECT_EQ(w.api->pushes, c.pushes);
    EXPECT_FALSE(w.gm->is_syncing_account);
    if (c.pulls) {
      // The account's data replaces the local state, so the guest's progress is not mixed into it.
      EXPECT_TRUE(w.api->pulls[0].replace);
      EXPECT_TRUE(w.api->pulls[0].while_syncing);
      EXPECT_EQ(w.gm->username, "ali");
      EXPECT_FALSE(w.gm->is_guest);
      EXPECT_FALSE(w.global->server_data_confirmed);
    } else if (std::string(c.name) == "register") {
      EXPECT_EQ(w.gm->username, "mina");
      // Registering a name keeps the guest flag and needs no pull, because the progress on the
      // device already belongs to this player.
      EXPECT_TRUE(w.gm->is_guest);
      EXPECT_TRUE(w.global->server_data_confirmed);
    } else {
      // A callback with an empty token or name leaves the guest's session as it was.
      EXPECT_EQ(w.gm->access_token, "GA");
    }
  }
}

// The device goes back to its own guest with fresh progress, in the flow's order: the old
// account's screen time, its logout, the guest's reset login and renewal, the reset push.
TEST(ApiSession, ALogoutReturnsTheDeviceToItsGuestWithFreshProgress) {
  test::LogCapture log;
  HttpSession s;
  ASSERT_TRUE(s.game.running());
  ASSERT_TRUE(s.run(s.api->init_session()));
  const int guest_id = int(s.gm->user_id);
  const std::string guest_token = s.gm->guest_token;
  // The guest gets progress on the server, a score of 700, level 9 and 40 coins, so the zeros
  // checked at the end prove a reset and not a record that was empty all along.
  GameTestServer::User guest_record = *s.game.user(guest_id);
  guest_record.high_score = 700;
  guest_record.level = 9;
  guest_record.extra = {{"coins", 40}};
  s.game.set_user(guest_record);

  const int ali = s.game.add_account("ali", "pw");
  const json page = s.web_login("ali", "pw");
  s.gm->login_from_deeplink(page["access_token"], "ali", page["refresh_token"], ali);
  // This is the account's local progress. It must be gone after the logout and must not show up in
  // the guest's reset push.
  s.global->coins = 55;
  s.global->player_score = 1200;
  s.global->current_level = 12;
  // Two finished records wait to be sent when the logout starts; the scripted 500 below refuses
  // them, so the flow has to discard both.
  s.gm->session_tracker->import_legacy(json::array({{{"start", 100}, {"end", 160}, {"incomplete", true}},
                                                    {{"start", 200}, {"end", 230}, {"incomplete", true}}}));
  ASSERT_EQ(s.gm->pending_sessions().size(), 2u);
  s.game.server().script("PUT", "/api/player/screentime", Reply::json(500, R"({"success":false})"));
  s.game.server().clear_requests();

  bool syncing_throughout = true;
  // The check runs before every frame, the first one included, so the flag must already be up when
  // the task has started and must stay up through each network wait.
  ASSERT_TRUE(s.run(s.api->logout(), [&] { syncing_throughout = syncing_throughout && s.gm->is_syncing_account; }));
  EXPECT_TRUE(syncing_throughout);
  EXPECT_FALSE(s.gm->is_syncing_account);

  // Screen time and the trace need the account's token, so they come before the logout that closes
  // it. The first guest login asks for the reset and the second renews the session, and the push
  // goes last, under the guest.
  EXPECT_EQ(s.sent(), (std::vector<std::string>{"PUT /api/player/screentime", "PUT /api/player/playerTrace",
                                                "POST /api/auth/logout", "POST /api/auth/guest/login",
                                                "POST /api/auth/guest/login", "PUT /api/player/data"}));
  const auto logins = s.game.server().requests_to("POST", "/api/auth/guest/login");
  EXPECT_EQ(json::parse(logins[0].body).value("reset", false), true);
  // The renewal must not carry the reset key at all, so the reset is requested once.
  EXPECT_FALSE(json::parse(logins[1].body).contains("reset"));
  // The body is compared as text, so names, values and order all count. The local level is 0 after
  // the reset but is sent as 1, the level the server's record shows below.
  EXPECT_EQ(s.game.server().requests_to("PUT", "/api/player/data")[0].body,
            R"({"extra":{},"game":"wobbin","level":1,"score":0})");

  // The refused records went with the account, and the account heard why.
  EXPECT_TRUE(s.gm->pending_sessions().empty());
  EXPECT_EQ(s.game.user(ali)->traces, std::vector<json>{json({{"event", "logout_sessions_discarded"}, {"count", 2}})});
  EXPECT_FALSE(s.game.user_of_access_token(page["access_token"])) << "the account's session was closed";

  const GameTestServer::User after = *s.game.user(guest_id);
  EXPECT_EQ(after.high_score, 0);
  EXPECT_EQ(after.level, 1);
  EXPECT_EQ(after.extra, json::object());

  EXPECT_TRUE(s.gm->is_guest);
  EXPECT_EQ(s.gm->user_id, guest_id);
  // The guest token is the same before and after, so this is the old guest logged in again and not
  // a replacement.
  EXPECT_EQ(s.gm->guest_token, guest_token);
  EXPECT_EQ(s.game.user_of_access_token(s.gm->access_token)->id, guest_id);
  EXPECT_EQ(s.global->player_username, "first_guest");
  EXPECT_EQ(s.global->coins, 0);
  EXPECT_EQ(s.global->player_score, 0);
  EXPECT_EQ(s.global->current_level, 0);
  EXPECT_EQ(s.world->levels->resets, 1);
  // After the reset the local state is not marked as confirmed by the server.
  EXPECT_FALSE(s.global->server_data_confirmed);
  // The two users are the first guest and the account.
  EXPECT_EQ(s.game.users().size(), 2u) << "no new guest";
  EXPECT_EQ(log.count_containing("Logout reset push failed: "), 0);
  expect_no_token_in(log, {page["access_token"], page["refresh_token"], s.gm->access_token, s.gm->refresh_token,
                           guest_token});
}

// There is no first start here, so the device holds no guest token and the logout cannot log an
// old guest in.
TEST(ApiSession, ALogoutWithoutAGuestTokenRegistersANewGuest) {
  HttpSession s;
  ASSERT_TRUE(s.game.running());
  const int ali = s.game.add_account("ali", "pw");
  const json page = s.web_login("ali", "pw");
  s.gm->login_from_deeplink(page["access_token"], "ali", page["refresh_token"], ali);
  s.gm->session_tracker->import_legacy(json::array({{{"start", 100}, {"end", 160}, {"incomplete", true}}}));
  ASSERT_TRUE(s.run(s.api->logout()));

  // The server accepts the record this time, so the trace reports one flushed session, where the
  // refused upload in the test above reported two discarded.
  EXPECT_EQ(s.game.user(ali)->traces, std::vector<json>{json({{"event", "logout_sessions_flushed"}, {"count", 1}})});
  EXPECT_EQ(s.game.user(ali)->screentime.size(), 1u);
  // The account was added first and has index 0, so the new guest is at index 1.
  ASSERT_EQ(s.game.users().size(), 2u);
  const GameTestServer::User fresh = s.game.users()[1];
  EXPECT_TRUE(fresh.is_guest);
  EXPECT_TRUE(GameManager::looks_like_guest_name(fresh.username)) << fresh.username;
  EXPECT_EQ(s.global->player_username, fresh.username);
  EXPECT_EQ(s.gm->user_id, fresh.id);
  EXPECT_EQ(s.game.user_of_access_token(s.gm->access_token)->id, fresh.id);
  EXPECT_EQ(fresh.level, 1);
  EXPECT_EQ(s.count("POST", "/auth/refresh"), 1) << "the session is renewed after the registration";
}

}  // namespace
}  // namespace wobbin
