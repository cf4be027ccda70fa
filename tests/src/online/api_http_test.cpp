// The server client over real HTTP against the loopback test server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/net/curl_http_client.h"
#include "support/api_world.h"
#include "src/online/api.h"
#include "support/refusing_port.h"
#include "support/test_server.h"

namespace wobbin {
namespace {

using nlohmann::json;
using test::TestServer;
using Reply = TestServer::Reply;
using Clock = std::chrono::steady_clock;

// Real network time passes here, so frames run against a wall-clock limit.
constexpr auto WALL_LIMIT = std::chrono::seconds(10);

// The server lives longer than the client: the world (and its client) goes first.
struct HttpWorld {
  // Members are initialised in declaration order, not in the order written here. `server` must
  // stay declared above `world`, because the world's base URL is read from the running server.
  explicit HttpWorld(TestServer::Scheme scheme = TestServer::Scheme::Http, bool trusted = true)
      : server(scheme), world(std::make_unique<test::ApiWorld>(server.url("/api"))) {
    engine::CurlHttpClient::Options options;
    // Without the server's own certificate among the trusted ones, an HTTPS connection to it
    // cannot be verified. The untrusted case relies on leaving it out.
    if (trusted) options.extra_ca_pem = server.ca_pem();
    world->tree.add_singleton(std::make_unique<engine::CurlHttpClient>(options), HTTP_CLIENT_NAME);
    api = world->api;
    gm = world->gm;
  }

  // Takes several slots, so calls can be in flight together and finish in any order. Returns false
  // if one is still empty at the time limit.
  bool run_until(const std::vector<std::shared_ptr<std::optional<ApiResult>>>& slots) {
    auto done = [&] {
      for (const auto& s : slots) {
        if (!s->has_value()) return false;
      }
      return true;
    };
    return test::frames_until(world->tree, done, WALL_LIMIT);
  }
  ApiResult run(engine::Task<ApiResult> task) {
    auto slot = world->start(std::move(task));
    EXPECT_TRUE(run_until({slot}));
    // On a time-out the failure is already recorded, and the default result keeps the test from
    // reading an empty optional.
    return slot->value_or(ApiResult{});
  }

  TestServer server;
  std::unique_ptr<test::ApiWorld> world;
  test::RenewingApi* api = nullptr;
  GameManager* gm = nullptr;
};

// Turns each logged request into one line such as "Bearer stale -> 401", so order, token and
// status are compared in a single check.
std::vector<std::string> bearers(const std::vector<TestServer::Logged>& log) {
  std::vector<std::string> out;
  for (const auto& l : log) out.push_back(l.authorization + " -> " + std::to_string(l.status));
  return out;
}

TEST(ApiHttp, TwoConcurrent401sShareOneRenewalAndAreEachSentOnceMore) {
  HttpWorld w;
  ASSERT_TRUE(w.server.running());
  // The server refuses any other token with a 401, ahead of the scripted 200s below, so the stale
  // token is turned away twice.
  w.server.set_access_token("fresh");
  w.gm->access_token = "stale";
  w.gm->refresh_token = "R";
  w.gm->is_guest = false;
  w.server.script("GET", "/api/player/data", Reply::json(200, R"({"success":true,"data":{"coins":3}})"),
                  TestServer::ALWAYS);
  w.server.script("PUT", "/api/player/data", Reply::json(200, R"({"success":true})"), TestServer::ALWAYS);
  // The renewal answers only once both 401s went out, so the second meets it running.
  TestServer* server = &w.server;
  // The handler runs on a server thread. Waiting in it leaves the test's thread free to step
  // frames and send the second request.
  w.server.post("/api/auth/refresh", [server](const httplib::Request&, httplib::Response& res) {
    auto both_refused = [server] {
      int n = 0;
      for (const auto& r : server->requests()) n += r.status == 401 ? 1 : 0;
      return n >= 2;
    };
    // Bounds the wait: if the second 401 never comes, the handler still answers and the test fails
    // on its checks instead of hanging.
    const auto limit = Clock::now() + WALL_LIMIT;
    while (!both_refused() && Clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // And the second refusal has reached the client before this answer does.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    res.set_content(R"({"success":true,"data":{"access_token":"fresh"}})", "application/json");
  });

  // Both calls start before a frame is stepped, so they are in flight together with the same stale
  // token.
  auto pull = w.world->start(w.api->_http_get("/player/data", true));
  auto push = w.world->start(w.api->_put("/player/data", {{"coins", 3}}, true));
  ASSERT_TRUE(w.run_until({pull, push}));
  EXPECT_EQ((*pull)->dict, (json{{"success", true}, {"data", {{"coins", 3}}}, {"_http_code", 200}}));
  EXPECT_EQ((*push)->dict, (json{{"success", true}, {"_http_code", 200}}));

  // Checked on both sides: the client renewed once, and the server saw one renewal request.
  EXPECT_EQ(w.api->refreshes, 1);
  EXPECT_EQ(w.server.count("POST", "/api/auth/refresh"), 1);
  const std::vector<std::string> each = {"Bearer stale -> 401", "Bearer fresh -> 200"};
  EXPECT_EQ(bearers(w.server.requests_to("GET", "/api/player/data")), each);
  EXPECT_EQ(bearers(w.server.requests_to("PUT", "/api/player/data")), each);
  // The repeated PUT must carry its body again, not just the new token.
  EXPECT_EQ(w.server.requests_to("PUT", "/api/player/data").back().body, R"({"coins":3})");
  // A 401 mended by a renewal is not reported as an api_error.
  EXPECT_TRUE(w.world->event_lines().empty());
}

// The renewals as they stand, with no refresh token to renew with, send no renewal request:
// a held but stale token is retried once, no token at all expires the session.
TEST(ApiHttp, WithoutARefreshTokenNoRenewalIsRequested) {
  struct Case {
    const char* held;
    std::vector<std::string> sends;
    // The reason in the tracked event is what tells the rows apart, as both return the same
    // result. With an empty token the server logs a bare "Bearer", hence "Bearer -> 401".
    const char* reason;
  } cases[] = {
      {"stale", {"Bearer stale -> 401", "Bearer stale -> 401"}, "http_error"},
      {"", {"Bearer -> 401"}, "session_expired"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    HttpWorld w;
    ASSERT_TRUE(w.server.running());
    w.server.set_access_token("fresh");
    w.gm->access_token = c.held;
    w.gm->is_guest = false;
    // A plain Api instead of the world's RenewingApi, so that the client's own renewal code is
    // what runs. It shares the world's tree and session.
    auto* base_api = w.world->tree.add_singleton(std::make_unique<Api>(), "BareApi");
    const ApiResult result = w.run(base_api->_http_get("/player/data", true));
    // Failures carry the status as "http_code", while accepted answers carry it as "_http_code".
    EXPECT_EQ(result.dict, (json{{"success", false}, {"http_code", 401}}));
    EXPECT_EQ(bearers(w.server.requests()), c.sends);
    ASSERT_EQ(w.world->tracker->events.size(), 1u);
    EXPECT_EQ(w.world->tracker->events[0].params["reason"], c.reason);
  }
}

TEST(ApiHttp, CheckConnectionAgainstA503AndAClosedPort) {
  HttpWorld w;
  ASSERT_TRUE(w.server.running());
  w.server.script("GET", "/api", Reply::json(503, "down for maintenance"));
  // Any HTTP answer proves that the server can be reached, so a 503 still counts as connected.
  // Only the closed port below, where no answer comes, is a failure.
  EXPECT_EQ(w.run(w.api->check_connection()).dict, (json{{"success", true}, {"http_code", 503}}));
  test::RefusingPort closed;
  ASSERT_GT(closed.port(), 0);
  EXPECT_EQ(w.run(w.api->check_connection("http://127.0.0.1:" + std::to_string(closed.port()) + "/api")).dict,
            (json{{"success", false}, {"message", "cant_connect"}, {"result_code", 1}, {"http_code", 0}}));
  // A failed probe is an answer in itself and is not tracked as an api_error.
  EXPECT_TRUE(w.world->event_lines().empty());
}

TEST(ApiHttp, HttpsIsTakenOnlyWithTheServersCertificateTrusted) {
  for (bool trusted : {true, false}) {
    SCOPED_TRACE(trusted ? "trusted" : "not trusted");
    HttpWorld w(TestServer::Scheme::Https, trusted);
    ASSERT_TRUE(w.server.running());
    w.server.script("GET", "/api/ping", Reply::json(200, R"({"success":true})"), TestServer::ALWAYS);
    // Nothing is scripted for the base path, so the trusted probe meets a 404, which still counts
    // as connected.
    const ApiResult probe = w.run(w.api->check_connection());
    const ApiResult ping = w.run(w.api->_http_get("/ping"));
    if (trusted) {
      EXPECT_EQ(probe.dict, (json{{"success", true}, {"http_code", 404}}));
      EXPECT_EQ(ping.dict, (json{{"success", true}, {"_http_code", 200}}));
      EXPECT_TRUE(w.world->event_lines().empty());
    } else {
      EXPECT_EQ(probe.dict,
                (json{{"success", false}, {"message", "tls_handshake_error"}, {"result_code", 3}, {"http_code", 0}}));
      // An ordinary call hides the cause behind the general failure. The TLS code 3 shows only in
      // the tracked event.
      EXPECT_EQ(ping.dict, ApiResult::failure("connection failed").dict);
      EXPECT_EQ(w.world->event_lines(),
                std::vector<std::string>{
                    R"(api_error {"code":3,"endpoint":"/ping","http_code":0,"reason":"connection_failed"})"});
      // The handshake fails before any HTTP is spoken, so the server logs no request.
      EXPECT_TRUE(w.server.requests().empty());
    }
  }
}

// A plain http base to another machine is not taken: the build's (none) stands, and
// nothing reaches any server.
TEST(ApiHttp, ANonLoopbackHttpBaseIsRefusedAndNothingIsSent) {
  if (std::string(WOBBIN_API_BASE_DEFAULT) != "") GTEST_SKIP() << "this build names a server";
  TestServer server;
  ASSERT_TRUE(server.running());
  // Must exist before the world, because the refusal is logged while the world is being built. The
  // host name below starts like the loopback address but is a different name, so a check of its
  // beginning alone would let it through.
  test::LogCapture log;
  // The test server's port on a name that is not this machine's.
  test::ApiWorld world("http://127.0.0.1.nip.example:" + std::to_string(server.port()) + "/api");
  world.tree.add_singleton(std::make_unique<engine::CurlHttpClient>(), HTTP_CLIENT_NAME);
  EXPECT_EQ(world.gm->API_BASE, "");
  EXPECT_EQ(log.count_containing("WOBBIN_API_BASE"), 1);
  auto slot = world.start(world.api->_http_get("/player/data"));
  // No frame has been stepped: with no base the call fails at once instead of waiting on the
  // network.
  ASSERT_TRUE(slot->has_value());
  EXPECT_EQ((*slot)->dict, ApiResult::failure("connection failed").dict);
  EXPECT_TRUE(world.event_lines().empty());
  EXPECT_TRUE(server.requests().empty());
}

// The test server's scripts as the client meets them: in order, then the route; a cut
// and a hang are no answer, garbage is a parse error yet accepted.
TEST(ApiHttp, ScriptedRepliesReachTheClientAsTheirRecords) {
  HttpWorld w;
  ASSERT_TRUE(w.server.running());
  // Set before the calls, so that the hanging reply ends after 0.3 s.
  w.api->request_timeout = 0.3;
  // Scripts without ALWAYS are used once each, in order: first the 500, then the rate limit. The
  // third PUT falls through to the handler below.
  w.server.script("PUT", "/api/player/screentime", Reply::json(500, ""));
  w.server.script("PUT", "/api/player/screentime", Reply::rate_limited());
  w.server.put("/api/player/screentime", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"success":true})", "application/json");
  });
  w.server.script("GET", "/api/cut", Reply::cut(), TestServer::ALWAYS);
  w.server.script("GET", "/api/garbage", Reply::garbage(), TestServer::ALWAYS);
  w.server.script("GET", "/api/hang", Reply::hang(), TestServer::ALWAYS);

  EXPECT_EQ(w.run(w.api->_put("/player/screentime", json::object())).http_code(), 500);
  EXPECT_EQ(w.run(w.api->_put("/player/screentime", json::object())).dict, ApiResult::rate_limited().dict);
  // The rate-limited answer makes the client hold back further calls until this time. Clearing it
  // lets the next PUT reach the server at once.
  w.api->_rate_limited_until_ms = 0;
  EXPECT_TRUE(w.run(w.api->_put("/player/screentime", {{"s", 1}})).success());
  EXPECT_EQ(w.run(w.api->_http_get("/cut")).dict, ApiResult::failure("connection failed").dict);
  const ApiResult garbage = w.run(w.api->_http_get("/garbage"));
  EXPECT_TRUE(garbage.dict.value("_parse_error", false));
  EXPECT_TRUE(Api::is_accepted(garbage));
  // Ends on the client's time-out; the server's stop ends the hang on its side.
  EXPECT_EQ(w.run(w.api->_http_get("/hang")).dict, ApiResult::failure("connection failed").dict);

  std::vector<std::string> lines;
  for (const auto& e : w.world->tracker->events) lines.push_back(e.params["endpoint"].get<std::string>() + " " +
                                                                  e.params["reason"].get<std::string>() + " " +
                                                                  std::to_string(e.params["code"].get<int>()));
  // Three events for six calls. The rate limit and the garbage reply leave none, and a 500 is
  // reported with code 0 because the transfer itself worked. The cut gives code 5 and the time-out
  // code 4.
  EXPECT_EQ(lines, (std::vector<std::string>{"/player/screentime http_error 0", "/cut connection_failed 5",
                                             "/hang connection_failed 4"}));
  const auto puts = w.server.requests_to("PUT", "/api/player/screentime");
  ASSERT_EQ(puts.size(), 3u);
  EXPECT_EQ(puts[2].body, R"({"s":1})");
  // A call that timed out is not sent again.
  EXPECT_EQ(w.server.count("GET", "/api/hang"), 1);
}

}  // namespace
}  // namespace wobbin
