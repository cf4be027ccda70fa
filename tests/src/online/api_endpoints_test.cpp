/*
 * Runs the client's endpoint calls and checks what they return, what requests they send and what
 * they write to the console. Most tests script an HTTP answer by method and path, start the call
 * as a task, step the scene tree until the task's slot holds a value, then read back the recorded
 * request. Session fields on the game manager, such as the access token, feed the calls, so tests
 * set them before starting one. One test repeats the calls over libcurl against a local game
 * server, and debug builds add a test of the reset flow with push and pull overridden.
 */
#include "src/online/api.h"

#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/net/curl_http_client.h"
#include "engine/net/fake_http_client.h"
#include "engine/ui/button.h"
#include "src/online/api_answer.h"
#include "support/api_world.h"
#include "support/game_test_server.h"

namespace wobbin {
namespace {

using engine::FakeHttpClient;
using engine::HttpResponse;
using nlohmann::json;

// The base already ends in the "/api" segment. Scripted paths therefore include it ("/api/popup"),
// while the endpoints passed to the client do not ("/popup").
constexpr const char* kBase = "https://games.example.org/api";
// A fixed, distinctive text, so that has_bearer can compare it exactly and the console test can
// search log lines for it.
constexpr const char* kToken = "access-7f3e9a";

// Keeps every console line written while it lives.
struct ConsoleLines {
  ConsoleLines() {
    // The sink captures this object's address, so the object must stay where it was built while it
    // is installed.
    previous = engine::log::set_sink([this](engine::log::Level, const std::string& line) { lines.push_back(line); });
  }
  // Puts the earlier sink back. Without this the log would go on calling into a destroyed object.
  // Nested captures must end in reverse order for the same reason.
  ~ConsoleLines() { engine::log::set_sink(previous); }
  std::vector<std::string> starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
      // rfind with position 0 matches only at the start of the line, so a tag that appears later
      // in a message does not count.
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    }
    return out;
  }
  std::vector<std::string> lines;
  engine::log::Sink previous;
};

// The server client over the scripted HTTP client, on the manual clock, with a session.
struct FakeWorld : test::ApiWorld {
  FakeWorld() : ApiWorld(kBase) {
    // The tree takes ownership and `fake` only borrows the pointer, which is valid as long as the
    // tree is. The client is registered under the name HTTP_CLIENT_NAME before any call starts.
    fake = tree.add_singleton(std::make_unique<FakeHttpClient>(), HTTP_CLIENT_NAME);
    // Calls that need a session find one by default. A test of the signed-out case clears the
    // token itself.
    gm->access_token = kToken;
    gm->username = "player_4";
  }

  template <class T>
  T run(engine::Task<T> task) {
    auto slot = test::start_kept(tree.root(), std::move(task));
    // At most 100 steps of 0.05 s, that is 5 s of manual time. A call that finishes as soon as it
    // starts takes no step at all.
    for (int i = 0; i < 100 && !slot->has_value(); ++i) tree.step(0.05);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. A call that never ends fails here and yields a default T.
    EXPECT_TRUE(slot->has_value());
    return slot->value_or(T{});
  }
  // The one request made; fails the test unless there was exactly one.
  engine::HttpRequest only_request() const {
    EXPECT_EQ(fake->requests().size(), 1u);
    // The check above does not stop the test, so an empty list must be handled here: front() on an
    // empty vector is undefined.
    return fake->requests().empty() ? engine::HttpRequest{} : fake->requests().front();
  }
  // With exceptions turned off, a malformed body gives a discarded value and the comparison fails,
  // instead of the parser throwing out of the test.
  static json body_of(const engine::HttpRequest& r) { return json::parse(r.body, nullptr, false); }
  static bool has_bearer(const engine::HttpRequest& r) {
    for (const auto& [name, value] : r.headers) {
      // The first Authorization header decides. Its value must match in full, so an old token or
      // an empty bearer counts as none.
      if (name == "Authorization") return value == std::string("Bearer ") + kToken;
    }
    return false;
  }

  // This initializer runs before the constructor body, so the pointer assigned there is the one
  // that stays.
  FakeHttpClient* fake = nullptr;
};

// GoogleTest builds a new fixture object for each test, so scripts and recorded requests do not
// carry over. The table tests use plain TEST and build a FakeWorld per row instead.
class ApiEndpoints : public ::testing::Test, public FakeWorld {};

// The server's isUpdate means "is up to date", so needs_update is its opposite: true gives false.
// Within a successful answer a missing or null isUpdate counts as outdated, but a failed call or
// `data` that is no object reports no update, so a server fault does not demand one.
TEST(ApiVersionCheck, ReadsTheAnswerAndFallsBackToNoUpdate) {
  struct Case {
    const char* name;
    HttpResponse response;
    json info;
    // The last of the three lines a check writes. It tells the failures apart, since they all
    // return the same info.
    const char* last_line;
  } cases[] = {
      {"up to date", HttpResponse::answer(200, R"({"success":true,"data":{"isUpdate":true,"url":"https://s/x"}})"),
       {{"needs_update", false}, {"url", "https://s/x"}}, "[VersionCheck] needs_update=false, url=https://s/x"},
      {"outdated", HttpResponse::answer(200, R"({"success":true,"data":{"isUpdate":false,"url":"https://s/x"}})"),
       {{"needs_update", true}, {"url", "https://s/x"}}, "[VersionCheck] needs_update=true, url=https://s/x"},
      {"empty data", HttpResponse::answer(200, R"({"success":true,"data":{}})"),
       {{"needs_update", true}, {"url", ""}}, "[VersionCheck] needs_update=true, url="},
      {"no isUpdate", HttpResponse::answer(200, R"({"success":true,"data":{"url":"u"}})"),
       {{"needs_update", true}, {"url", "u"}}, "[VersionCheck] needs_update=true, url=u"},
      {"null isUpdate, numeric url", HttpResponse::answer(200, R"({"success":true,"data":{"isUpdate":null,"url":7}})"),
       {{"needs_update", true}, {"url", "7"}}, "[VersionCheck] needs_update=true, url=7"},
      {"server says no", HttpResponse::answer(200, R"({"success":false,"message":"maintenance"})"),
       {{"needs_update", false}, {"url", ""}}, "[VersionCheck] Server returned error: maintenance"},
      {"no without a message", HttpResponse::answer(200, R"({"data":{"isUpdate":false}})"),
       {{"needs_update", false}, {"url", ""}}, "[VersionCheck] Server returned error: unknown"},
      {"data a text", HttpResponse::answer(200, R"({"success":true,"data":"v2"})"),
       {{"needs_update", false}, {"url", ""}}, R"([VersionCheck] 'data' is not a Dictionary: "v2")"},
      {"no data", HttpResponse::answer(200, R"({"success":true})"),
       {{"needs_update", false}, {"url", ""}}, "[VersionCheck] 'data' is not a Dictionary: null"},
      {"server error", HttpResponse::answer(500, R"({"success":true,"data":{}})"),
       {{"needs_update", false}, {"url", ""}}, "[VersionCheck] Server returned error: unknown"},
      {"unreachable", FakeHttpClient::refused(), {{"needs_update", false}, {"url", ""}},
       "[VersionCheck] Server returned error: connection failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world per row, because only_request accepts exactly one recorded request and would
    // otherwise count those of earlier rows.
    FakeWorld w;
    // The script is keyed by the path without its query. The query is checked separately on the
    // sent URL.
    w.fake->on("GET", "/api/player/uptodate", c.response);
    ConsoleLines console;
    EXPECT_EQ(w.run(w.api->get_Version_data()), c.info);
    const engine::HttpRequest sent = w.only_request();
    EXPECT_EQ(sent.url, std::string(kBase) + "/player/uptodate?game=wobbin&version=" + std::to_string(w.gm->APP_VERSION));
    EXPECT_TRUE(FakeWorld::has_bearer(sent));
    const auto lines = console.starting("[VersionCheck]");
    // Fatal, because the lines below index into the vector.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "[VersionCheck] Endpoint: /player/uptodate?game=wobbin&version=" +
                            std::to_string(w.gm->APP_VERSION));
    // Only the start is compared, since the rest of this line depends on the row's answer. The
    // message shows the line if it differs.
    EXPECT_EQ(lines[1].rfind("[VersionCheck] Result: {", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], c.last_line);
  }
}

// A popup exists only when the answer succeeded and `data` is an object holding a popup_id. The id
// goes out as text whatever type came in: 12 and 12.0 both give "12", "41" stays "41", and "abc"
// becomes "0" yet still exists. A missing or null popup_type falls back to "img".
TEST(ApiPopupCheck, ReadsThePopupOrSaysThereIsNone) {
  // The comparison is exact, so a "no popup" answer must hold this one key and no empty leftovers
  // of the others.
  const json none = {{"exists", false}};
  struct Case {
    const char* name;
    HttpResponse response;
    json info;
  } cases[] = {
      {"whole", HttpResponse::answer(200, R"({"success":true,"data":{"popup_id":12,"popup_type":"video",
          "action_type":"link","anchor":"https://shop","src":"https://img/p.png"}})"),
       {{"exists", true}, {"popup_id", "12"}, {"popup_type", "video"}, {"action", "link"}, {"url", "https://shop"},
        {"image", "https://img/p.png"}}},
      {"only an id", HttpResponse::answer(200, R"({"success":true,"data":{"popup_id":12}})"),
       {{"exists", true}, {"popup_id", "12"}, {"popup_type", "img"}, {"action", ""}, {"url", ""}, {"image", ""}}},
      {"id as a real", HttpResponse::answer(200, R"({"success":true,"data":{"popup_id":12.0,"action_type":"scene",
          "anchor":"scenes/Shop"}})"),
       {{"exists", true}, {"popup_id", "12"}, {"popup_type", "img"}, {"action", "scene"}, {"url", "scenes/Shop"},
        {"image", ""}}},
      {"id as a text", HttpResponse::answer(200, R"({"success":true,"data":{"popup_id":"41"}})"),
       {{"exists", true}, {"popup_id", "41"}, {"popup_type", "img"}, {"action", ""}, {"url", ""}, {"image", ""}}},
      {"id of no number", HttpResponse::answer(200, R"({"success":true,"data":{"popup_id":"abc","popup_type":null}})"),
       {{"exists", true}, {"popup_id", "0"}, {"popup_type", "img"}, {"action", ""}, {"url", ""}, {"image", ""}}},
      {"empty data", HttpResponse::answer(200, R"({"success":true,"data":{}})"), none},
      {"no popup_id", HttpResponse::answer(200, R"({"success":true,"data":{"popup_type":"img","src":"x"}})"), none},
      {"data a list", HttpResponse::answer(200, R"({"success":true,"data":[{"popup_id":1}]})"), none},
      {"server says no", HttpResponse::answer(200, R"({"success":false,"data":{"popup_id":1}})"), none},
      {"no success", HttpResponse::answer(200, R"({"data":{"popup_id":1}})"), none},
      {"not found", HttpResponse::answer(404, R"({"success":true,"data":{"popup_id":1}})"), none},
      {"timed out", FakeHttpClient::timed_out(), none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWorld w;
    w.fake->on("GET", "/api/popup", c.response);
    ConsoleLines console;
    EXPECT_EQ(w.run(w.api->check_popup()), c.info);
    const engine::HttpRequest sent = w.only_request();
    EXPECT_EQ(sent.url, std::string(kBase) + "/popup?game=wobbin");
    // The world holds a token here, so this shows that the popup check leaves it out on purpose
    // and not for want of one.
    EXPECT_FALSE(FakeWorld::has_bearer(sent));
    EXPECT_EQ(console.starting("[Popup] Result: ").size(), 1u);
  }
}

TEST_F(ApiEndpoints, APopupClickNamesTheGameThePopupAndThePlayer) {
  fake->on("POST", "/api/popup/click", HttpResponse::answer(200, R"({"success":true})"));
  // An empty id is refused before any request is made. The result therefore carries no HTTP code,
  // and the script above stays unused for the real click below.
  EXPECT_EQ(run(api->mark_popup_clicked("")).dict, json({{"success", false}, {"message", "no popup_id"}}));
  EXPECT_TRUE(fake->requests().empty());

  ConsoleLines console;
  EXPECT_TRUE(run(api->mark_popup_clicked("12")).success());
  const engine::HttpRequest sent = only_request();
  EXPECT_TRUE(has_bearer(sent));
  // The username comes from the game manager, not from the caller, who passes only the id.
  const json payload = {{"game", "wobbin"}, {"popup_id", "12"}, {"username", "player_4"}};
  EXPECT_EQ(body_of(sent), payload);
  EXPECT_EQ(console.starting("[Popup]").size(), 1u);
}

TEST_F(ApiEndpoints, EmptyUploadsSendNothingAndSucceed) {
  // An empty list, an empty object and null all count as nothing to upload. The result is a
  // success, so a caller does not treat an idle session as a failed push.
  for (const json& sessions : {json::array(), json::object(), json(nullptr)}) {
    EXPECT_EQ(run(api->save_screentime(sessions)).dict, json({{"success", true}})) << sessions;
  }
  // A player log must be a non-empty object. The list [1] and the text "x" do hold something, but
  // they are turned away in the same way as an empty log.
  for (const json& log : {json::object(), json::array({1}), json("x")}) {
    EXPECT_EQ(run(api->send_player_log(log)).dict, json({{"success", true}, {"message", "no data to send"}})) << log;
  }
  EXPECT_TRUE(fake->requests().empty());
}

TEST_F(ApiEndpoints, APlayerTraceIsPutWithTheGameAndItsResultWritten) {
  fake->on("PUT", "/api/player/playerTrace", HttpResponse::answer(200, R"({"success":true,"message":"saved"})"));
  ConsoleLines console;
  const json log = {{"event", "logout"}, {"n", 1}};
  EXPECT_TRUE(run(api->send_player_log(log)).success());
  // The log is nested whole under "extra", so its own keys cannot collide with "game".
  EXPECT_EQ(body_of(only_request()), json({{"game", "wobbin"}, {"extra", log}}));
  // The JSON library keeps object keys sorted, which is why _http_code, added by the client, comes
  // first and the line can be compared as fixed text.
  EXPECT_EQ(console.starting("[PlayerLog] Result: "),
            std::vector<std::string>{R"([PlayerLog] Result: {"_http_code":200,"message":"saved","success":true})"});
}

// Records piled up offline go a fixed batch per push; the rest wait in the tracker.
TEST_F(ApiEndpoints, ScreenTimeGoesOneBatchPerCallAndOnlyAcceptedRecordsLeaveTheTracker) {
  // Fatal, because the tracker is dereferenced a few lines below.
  ASSERT_NE(gm->session_tracker, nullptr);
  json records = json::array();
  // Start times run from 1000 to 1119, so no two records are equal and a batch's first record
  // shows where in the list it was cut.
  for (int i = 0; i < 120; ++i) records.push_back({{"start", 1000 + i}, {"end", 1010 + i}, {"duration", 10}});
  gm->session_tracker->import_legacy(records);

  // The refusal comes first, while all 120 records are pending, so a record dropped by a failed
  // push would show in the comparison below.
  fake->on("PUT", "/api/player/screentime", HttpResponse::answer(500, ""));
  EXPECT_FALSE(run(api->save_screentime(gm->pending_sessions())).success());
  EXPECT_EQ(gm->pending_sessions(), records) << "a refused batch stays pending";

  // The answer has no "success" key. A 200 without one is accepted, and the client fills in
  // success itself.
  fake->on("PUT", "/api/player/screentime", HttpResponse::answer(200, R"({"message":"ok"})"));
  std::vector<size_t> sent_sizes;
  for (int push = 0; push < 3; ++push) {
    // only_request looks at the whole history, so the previous push has to be cleared first.
    fake->clear_requests();
    const ApiResult r = run(api->save_screentime(gm->pending_sessions()));
    EXPECT_TRUE(r.success()) << "accepted without a yes: success is set";
    const json body = body_of(only_request());
    EXPECT_EQ(body["game"], "wobbin");
    // The batch limit is applied inside save_screentime: the caller hands over everything pending.
    // Push 0, 1 and 2 must start at records 0, 50 and 100, which holds only if the accepted ones
    // left the tracker in between.
    sent_sizes.push_back(body["extra"].size());
    // The oldest go first.
    EXPECT_EQ(body["extra"][0], records[push * Api::SCREENTIME_BATCH]);
  }
  // 120 records in batches of 50 leave 20 for the third push, after which nothing is pending.
  EXPECT_EQ(sent_sizes, (std::vector<size_t>{50, 50, 20}));
  EXPECT_EQ(gm->pending_sessions(), json::array());
}

TEST_F(ApiEndpoints, AReferralCodeNeedsASessionAndIsSentTrimmedInUpperCase) {
  fake->on("POST", "/api/referral/apply", HttpResponse::answer(200, R"({"success":true})"));
  // Without a token both referral calls answer locally, one with a failure and one with an empty
  // list, and no request goes out.
  gm->access_token.clear();
  EXPECT_EQ(run(api->apply_referral_code("abc")).dict, json({{"success", false}, {"message", "ابتدا لاگین کن"}}));
  EXPECT_EQ(run(api->get_my_referrals()), json::array());
  EXPECT_TRUE(fake->requests().empty());

  gm->access_token = kToken;
  // Spaces, tabs and line ends are stripped on both sides before the code is put in upper case.
  EXPECT_TRUE(run(api->apply_referral_code(" \twob1007x \n")).success());
  const engine::HttpRequest sent = only_request();
  EXPECT_TRUE(has_bearer(sent));
  // The match is exact: unlike most payloads here, this one names no game.
  EXPECT_EQ(body_of(sent), json({{"code", "WOB1007X"}}));
}

// Each reader of `data` gives an empty value for any failure or a misshapen answer.
TEST(ApiDataReaders, FallBackToEmpty) {
  struct Endpoint {
    const char* name;
    const char* path;
    // Whether the request must carry the bearer. It is checked both ways, so a public endpoint
    // that starts sending the token fails too.
    bool auth;
    // Takes the client as an argument, because the row's call is run again in a new world for
    // every answer.
    std::function<engine::Task<json>(Api&)> call;
    json good_body;  // the answer's `data`
    json read;       // what the call gives for it
  } endpoints[] = {
      {"leaderboard", "/leaderboard?game=wobbin&limit=100&page=1", false,
       [](Api& a) { return a.get_leaderboard(100, 1); }, {{"leaderboard", {{{"rank", 1}}}}},
       {{"leaderboard", {{{"rank", 1}}}}}},
      {"my rank", "/leaderboard/me?game=wobbin", true, [](Api& a) { return a.get_my_rank(); }, {{"rank", 3}},
       {{"rank", 3}}},
      {"my code", "/referral/my-code?game=wobbin", true, [](Api& a) { return a.get_my_referral_code(); },
       {{"referral_code", "WOB1001"}, {"share_link", "https://x/j"}},
       {{"referral_code", "WOB1001"}, {"share_link", "https://x/j"}}},
      {"my referrals", "/referral/list", true, [](Api& a) { return a.get_my_referrals(); },
       {{"referrals", {{{"id", 2}}}}}, {{{"id", 2}}}},
  };
  for (const Endpoint& e : endpoints) {
    SCOPED_TRACE(e.name);
    // The empty value keeps the type callers expect: a list for the referrals, an object for the
    // others.
    const json empty = std::string(e.name) == "my referrals" ? json::array() : json::object();
    // A `data` without an explicit success is refused here, unlike the uploads, where a plain 200
    // is enough. The referrals reader also looks inside `data`: "none" under "referrals" is no
    // list and gives an empty one, while the other readers pass that object on unchanged.
    const std::vector<std::pair<HttpResponse, json>> answers = {
        {HttpResponse::answer(200, json({{"success", true}, {"data", e.good_body}}).dump()), e.read},
        {HttpResponse::answer(200, json({{"data", e.good_body}}).dump()), empty},
        {HttpResponse::answer(200, json({{"success", false}, {"data", e.good_body}}).dump()), empty},
        // The leaderboard alone reads a list of entries.
        {HttpResponse::answer(200, R"({"success":true,"data":[1]})"),
         std::string(e.name) == "leaderboard" ? json::array({1}) : empty},
        {HttpResponse::answer(200, R"({"success":true})"), empty},
        {HttpResponse::answer(200, R"({"success":true,"data":{"referrals":"none"}})"),
         empty.is_array() ? empty : json({{"referrals", "none"}})},
        {HttpResponse::answer(503, ""), empty},
        {FakeHttpClient::refused(), empty},
    };
    for (const auto& [response, expected] : answers) {
      FakeWorld w;
      // Cuts the query off, as scripts are keyed by path: "/leaderboard/me?game=wobbin" becomes
      // "/leaderboard/me". Where there is no '?', find returns npos and substr keeps the whole
      // text.
      const std::string path = std::string(e.path).substr(0, std::string(e.path).find('?'));
      w.fake->on("GET", "/api" + path, response);
      EXPECT_EQ(w.run(e.call(*w.api)), expected) << response.body;
      const engine::HttpRequest sent = w.only_request();
      EXPECT_EQ(sent.url, std::string(kBase) + e.path);
      EXPECT_EQ(FakeWorld::has_bearer(sent), e.auth);
    }
  }
}

TEST_F(ApiEndpoints, TheAvatarIsTheServersAnswer) {
  fake->on("GET", "/api/player/avatar", HttpResponse::answer(200, R"({"success":true,"data":{"avatar_url":"a.png"}})"));
  const ApiResult r = run(api->get_player_avatar());
  // Unlike the readers above, this call does not unwrap `data`: the caller gets the whole answer,
  // with the HTTP code added.
  EXPECT_EQ(r.dict, json({{"success", true}, {"data", {{"avatar_url", "a.png"}}}, {"_http_code", 200}}));
  EXPECT_TRUE(has_bearer(only_request()));
}

// The console may show the server's answers, never the token that asked for them.
TEST_F(ApiEndpoints, NoConsoleLineShowsTheToken) {
  // One answer for all the calls. It holds a popup_id and an isUpdate, so the popup and version
  // checks go through their success paths.
  const std::string echo = json({{"success", true}, {"data", {{"popup_id", 1}, {"isUpdate", true}}}}).dump();
  fake->on_prefix("GET", "/api/", HttpResponse::answer(200, echo));
  fake->on_prefix("POST", "/api/", HttpResponse::answer(200, echo));
  fake->on_prefix("PUT", "/api/", HttpResponse::answer(200, echo));
  ConsoleLines console;
  run(api->get_Version_data());
  run(api->check_popup());
  run(api->mark_popup_clicked("1"));
  run(api->send_player_log({{"k", 1}}));
  run(api->save_screentime(json::array({{{"start", 1}}})));
  run(api->apply_referral_code("x"));
  run(api->get_player_avatar());
  // Seven calls, seven requests: none was answered locally, so the lines searched below come from
  // real exchanges.
  EXPECT_EQ(fake->requests().size(), 7u);
  // Without this, a capture that recorded nothing would let the loop below pass without checking a
  // line.
  ASSERT_FALSE(console.lines.empty());
  for (const std::string& line : console.lines) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
}

// Real network time passes here, so frames run against a wall-clock limit.
template <class T>
T run_over_http(test::ApiWorld& world, engine::Task<T> task) {
  auto slot = test::start_kept(world.tree.root(), std::move(task));
  // Non-fatal, as in FakeWorld::run: a call that runs out of time fails here and the caller gets a
  // default T.
  EXPECT_TRUE(test::frames_until(world.tree, [&] { return slot->has_value(); }));
  return slot->value_or(T{});
}

// Over real HTTP: the client reads the game server's own answers.
TEST(ApiEndpointsHttp, TheGameServersAnswersAreRead) {
  // Declared before the world, so that the server is still running while the client exists.
  test::GameTestServer server;
  ASSERT_TRUE(server.running());
  auto world = std::make_unique<test::ApiWorld>(server.api_base());
  world->tree.add_singleton(std::make_unique<engine::CurlHttpClient>(), HTTP_CLIENT_NAME);
  // A generic lambda, so one helper serves calls returning ApiResult as well as json. It reads
  // `world` by reference and must not be used after the reset at the end.
  auto run = [&world](auto task) { return run_over_http(*world, std::move(task)); };
  const ApiResult guest = run(world->api->_post(
      "/auth/guest", {{"username", "u1"}, {"game", "wobbin"}, {"device", json::object()}, {"extra", json::object()}}));
  // Stores the guest's session in the game manager. The calls below that need a bearer depend on
  // it.
  ASSERT_TRUE(world->gm->save_auth(guest.dict["data"]));
  ASSERT_TRUE(world->gm->is_logged_in());

  server.set_version(false, "https://store/wobbin");
  EXPECT_EQ(run(world->api->get_Version_data()), json({{"needs_update", true}, {"url", "https://store/wobbin"}}));
  server.set_version(true);
  EXPECT_EQ(run(world->api->get_Version_data()), json({{"needs_update", false}, {"url", ""}}));

  EXPECT_EQ(run(world->api->check_popup()), json({{"exists", false}}));
  // No popup_type is set, so the "img" expected below is the client's own default and not the
  // server's word.
  server.set_popup({{"popup_id", 12}, {"action_type", "link"}, {"anchor", "https://x"}, {"src", "https://i"}});
  const json popup = run(world->api->check_popup());
  EXPECT_EQ(popup, json({{"exists", true}, {"popup_id", "12"}, {"popup_type", "img"}, {"action", "link"},
                         {"url", "https://x"}, {"image", "https://i"}}));
  // Passes on the id as check_popup returned it, which shows that the text form made from the
  // number 12 is accepted by the server.
  EXPECT_TRUE(run(world->api->mark_popup_clicked(popup["popup_id"])).success());
  ASSERT_EQ(server.popup_clicks().size(), 1u);
  EXPECT_EQ(server.popup_clicks()[0]["popup_id"], "12");

  // A second player applies the first one's code, typed carelessly.
  const json code = run(world->api->get_my_referral_code());
  const std::string mine = code.value("referral_code", "");
  ASSERT_FALSE(mine.empty());
  EXPECT_FALSE(code.value("share_link", "").empty());
  // The second guest is created while the first is signed in. Only its token is swapped in below,
  // without save_auth, so the rest of the first player's session stays as it is.
  const ApiResult other = run(world->api->_post(
      "/auth/guest", {{"username", "u2"}, {"game", "wobbin"}, {"device", json::object()}, {"extra", json::object()}}));
  const std::string first_token = world->gm->access_token;
  world->gm->access_token = other.dict["data"].value("access_token", "");
  std::string typed = " " + mine + " ";
  // The cast to unsigned char matters because tolower is undefined for negative char values. The
  // lowered, padded code succeeds only if the client trims it and restores upper case.
  for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_TRUE(run(world->api->apply_referral_code(typed)).success());
  // Back to the first player, because the list read next is that of the code's owner and should
  // hold the one player who applied it.
  world->gm->access_token = first_token;
  EXPECT_EQ(run(world->api->get_my_referrals()).size(), 1u);
  EXPECT_EQ(run(world->api->get_leaderboard(100, 1)).value("leaderboard", json::array()).size(), 2u);

  world.reset();  // the client goes before the server
}

#if WOBBIN_DEBUG_BUILD
// The debug flow with a scripted push and pull.
class ScriptedApi : public test::RenewingApi {
 public:
  // Ignores its arguments and returns the row's result without any network. The count lets the
  // test see that the flow pushes once and does not retry.
  engine::Task<ApiResult> push_player_state(bool, bool) override {
    ++push_count;
    co_return push_result;
  }
  engine::Task<json> get_player_data(bool) override { co_return pulled; }
  ApiResult push_result;
  json pulled = json::object();
  int push_count = 0;
};

TEST(ApiDebugReset, ShowsEachStepAndTheOutcome) {
  ApiResult ok;
  ok.dict = {{"success", true}};
  struct Case {
    const char* name;
    ApiResult pushed;
    json pulled;
    // The button's final text. A high_score that is missing or not 0 means the reset failed. A 0
    // with coins missing or above 0 is a partial reset, and only 0 for both is a full one. A
    // failed push ends the flow before the pull.
    const char* outcome;
  } cases[] = {
      {"both zero", ok, {{"high_score", 0}, {"extra", {{"coins", 0}}}}, "✅ سرور صفر کرد!"},
      {"coins kept", ok, {{"high_score", 0}, {"extra", {{"coins", 40}}}}, "⚠️ high_score صفر ولی coins نه"},
      {"no coins", ok, {{"high_score", 0}}, "⚠️ high_score صفر ولی coins نه"},
      {"score kept", ok, {{"high_score", 9}, {"extra", {{"coins", 0}}}}, "❌ high_score ریست نشد"},
      {"pull failed", ok, json::object(), "❌ high_score ریست نشد"},
      {"push failed", ApiResult::failure("connection failed"), json::object(), "❌ خطا! دوباره تلاش کن"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the tree, so it is destroyed after it and outlives the singletons that may
    // still use it.
    test::DataFolder data;
    engine::SceneTree tree;
    auto* global = tree.add_singleton(std::make_unique<Global>(), GLOBAL);
    auto* api = tree.add_singleton(std::make_unique<ScriptedApi>(), API_NAME);
    api->push_result = c.pushed;
    api->pulled = c.pulled;
    global->player_score = 120;
    global->set_coins(35, false);
    auto* button = tree.root()->add_child(std::make_unique<engine::Button>("testbutton", "reset"));

    ConsoleLines console;
    // The task runs up to its first wait right here, so the button is already disabled and shows
    // its first text before any frame is stepped.
    engine::start_task(tree.root(), api->test_reset_and_verify(button));
    EXPECT_TRUE(button->is_disabled());
    std::vector<std::string> texts = {button->text()};
    for (int frame = 0; frame < 10; ++frame) {
      tree.step(1.0 / 60.0);
      // Records a text only when it changes. Two texts set within one frame would show as one, so
      // the exact list below also proves that each step stays up for at least a frame.
      if (button->text() != texts.back()) texts.push_back(button->text());
    }
    std::vector<std::string> expected = {"📊 دیدن امتیاز فعلی...", "🔄 صفر کردن محلی...", "📤 ارسال به سرور..."};
    // The pull step is announced only after a successful push. The failed push goes straight from
    // sending to its outcome.
    if (c.pushed.success()) expected.push_back("📥 دریافت از سرور...");
    expected.push_back(c.outcome);
    EXPECT_EQ(texts, expected);
    // The button must come back after failures too, or the player could not try again.
    EXPECT_FALSE(button->is_disabled());
    EXPECT_EQ(api->push_count, 1);
    // The local values are zeroed before the push, so they are 0 in all rows, even where the
    // server refused or kept its own.
    EXPECT_EQ(global->player_score, 0);
    EXPECT_EQ(global->coins, 0);
    EXPECT_TRUE(global->local_currency_tools_dirty) << "zeroed coins are marked unsent";
    EXPECT_EQ(console.starting("[BEFORE]"), std::vector<std::string>{"[BEFORE] score=120, coins=35"});
  }
}
#endif

}  // namespace
}  // namespace wobbin
