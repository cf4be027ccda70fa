/*
 * Runs the server client over a scripted HTTP client on a manual clock and compares three things:
 * the record each call returns, the requests that went out and the error events tracked. A test
 * starts a call as a task, steps the tree until its slot is filled, then reads the result. Calls
 * share state through the access token, the cooldown that a 429 opens and the renewal in progress,
 * so most table tests build a new world for each case. The tests go from single answers through
 * cooldown and renewal to running without a server or a client, the connection check and what the
 * log may show.
 */
#include "src/online/api.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/net/fake_http_client.h"
#include "support/api_world.h"
#include "src/online/api_answer.h"

namespace wobbin {
namespace {

using engine::FakeHttpClient;
using engine::HttpResponse;
using nlohmann::json;

// The base already ends in a path, so a call for "/x" reaches the scripted client as "/api/x", the
// form in which answers are registered.
constexpr const char* kBase = "https://games.example.org/api";

// The server client over the scripted HTTP client, on the manual clock.
struct FakeWorld : test::ApiWorld {
  // The base world has no HTTP client of its own. WithoutAClientCallsFailAtOnce depends on that by
  // using ApiWorld directly.
  FakeWorld() : ApiWorld(kBase) { fake = tree.add_singleton(std::make_unique<FakeHttpClient>(), HTTP_CLIENT_NAME); }

  ApiResult run(engine::Task<ApiResult> task) {
    auto slot = start(std::move(task));
    // Gives the call at most 100 steps of 0.05, which is 5 seconds of manual time and well inside
    // the 30-second cooldown. A call answered at once takes no step and leaves the clock alone.
    for (int i = 0; i < 100 && !slot->has_value(); ++i) tree.step(0.05);
    EXPECT_TRUE(slot->has_value());
    // A call that never finished has already failed the check above. The empty result lets the
    // caller go on without reading an empty slot.
    return slot->value_or(ApiResult{});
  }
  int sent(const std::string& path) const {
    int n = 0;
    // Compares the whole address, so a request that carries a query is counted only if the path
    // passed in has the same query.
    for (const auto& r : fake->requests()) n += r.url == std::string(kBase) + path ? 1 : 0;
    return n;
  }

  // The tree owns the client; this pointer is only for scripting answers and reading requests.
  FakeHttpClient* fake = nullptr;
};

// Each test gets a world of its own, so no token, cooldown or event carries over.
class ApiCore : public ::testing::Test, public FakeWorld {};

// Every answer the client can meet, as the record it gives, whether it counts as taken,
// and the API_ERROR it tracks.
TEST(ApiAnswers, BecomeTheirRecords) {
  struct Case {
    const char* name;
    HttpResponse response;
    // The status sits under one of two keys. It is _http_code when the body was read, as for 200
    // or 302, and http_code when the status itself failed the call, as for 404 or 429. Transport
    // failures carry neither.
    json record;
    // A 2xx whose body cannot be parsed counts as taken even though its record says success is
    // false, so an empty 204 passes. A body that parses but is not an object, such as [1,2], does
    // not.
    bool accepted;
    // A 429 is not tracked, and neither is a 2xx that says no. Transport failures are tracked with
    // a code for their kind, and an unknown kind gets 99.
    const char* event;  // "" when none
  } cases[] = {
      {"success", HttpResponse::answer(200, R"({"success":true,"data":{"coins":5}})"),
       {{"success", true}, {"data", {{"coins", 5}}}, {"_http_code", 200}}, true, ""},
      {"data alone", HttpResponse::answer(200, R"({"data":[1]})"), {{"data", {1}}, {"_http_code", 200}}, true, ""},
      {"says no", HttpResponse::answer(200, R"({"success":false,"message":"m"})"),
       {{"success", false}, {"message", "m"}, {"_http_code", 200}}, false, ""},
      {"array", HttpResponse::answer(200, "[1,2]"), {{"success", false}, {"_http_code", 200}}, false, ""},
      {"number", HttpResponse::answer(201, "7"), {{"success", false}, {"_http_code", 201}}, false, ""},
      {"204 empty", HttpResponse::answer(204, ""),
       {{"success", false}, {"message", "parse error"}, {"_http_code", 204}, {"_parse_error", true}}, true, ""},
      {"200 not json", HttpResponse::answer(200, "<html>"),
       {{"success", false}, {"message", "parse error"}, {"_http_code", 200}, {"_parse_error", true}}, true, ""},
      {"200 not utf-8", HttpResponse::answer(200, "\"\xff\""),
       {{"success", false}, {"message", "parse error"}, {"_http_code", 200}, {"_parse_error", true}}, true, ""},
      {"302 object", HttpResponse::answer(302, R"({"x":1})"), {{"x", 1}, {"_http_code", 302}}, false, ""},
      {"404", HttpResponse::answer(404, R"({"success":true})"), {{"success", false}, {"http_code", 404}}, false,
       R"(api_error {"code":0,"endpoint":"/x","http_code":404,"reason":"http_error"})"},
      {"500", HttpResponse::answer(500, ""), {{"success", false}, {"http_code", 500}}, false,
       R"(api_error {"code":0,"endpoint":"/x","http_code":500,"reason":"http_error"})"},
      {"401 without auth", HttpResponse::answer(401, ""), {{"success", false}, {"http_code", 401}}, false,
       R"(api_error {"code":0,"endpoint":"/x","http_code":401,"reason":"http_error"})"},
      {"429", HttpResponse::answer(429, "{}"),
       {{"success", false}, {"http_code", 429}, {"message", "rate limited; request deferred"}}, false, ""},
      {"refused", FakeHttpClient::refused(), {{"success", false}, {"message", "connection failed"}}, false,
       R"(api_error {"code":1,"endpoint":"/x","http_code":0,"reason":"connection_failed"})"},
      {"unknown host", HttpResponse::failure(engine::http_error::HOST_NOT_FOUND),
       {{"success", false}, {"message", "connection failed"}}, false,
       R"(api_error {"code":2,"endpoint":"/x","http_code":0,"reason":"connection_failed"})"},
      {"untrusted", HttpResponse::failure(engine::http_error::CERTIFICATE_NOT_TRUSTED),
       {{"success", false}, {"message", "connection failed"}}, false,
       R"(api_error {"code":3,"endpoint":"/x","http_code":0,"reason":"connection_failed"})"},
      {"timed out", FakeHttpClient::timed_out(), {{"success", false}, {"message", "connection failed"}}, false,
       R"(api_error {"code":4,"endpoint":"/x","http_code":0,"reason":"connection_failed"})"},
      {"cut", HttpResponse::failure(engine::http_error::CONNECTION_LOST),
       {{"success", false}, {"message", "connection failed"}}, false,
       R"(api_error {"code":5,"endpoint":"/x","http_code":0,"reason":"connection_failed"})"},
      {"unheard-of failure", HttpResponse::failure("something new"),
       {{"success", false}, {"message", "connection failed"}}, false,
       R"(api_error {"code":99,"endpoint":"/x","http_code":0,"reason":"connection_failed"})"},
      {"refused by the client", HttpResponse::failure(engine::http_error::INVALID_HEADER),
       {{"success", false}, {"message", "network error"}}, false,
       R"(api_error {"code":103,"endpoint":"/x","http_code":0,"reason":"request_failed"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A shared world would break the later cases: the 429 opens a cooldown, and the calls after it
    // would be answered without being sent.
    FakeWorld w;
    w.fake->on("GET", "/api/x", c.response);
    const ApiResult result = w.run(w.api->_http_get("/x"));
    // Compares the full record, so a missing, extra or differently typed key fails the case.
    EXPECT_EQ(result.dict, c.record);
    EXPECT_EQ(Api::is_accepted(result), c.accepted);
    const std::vector<std::string> expected = *c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{};
    EXPECT_EQ(w.event_lines(), expected);
  }
}

// A true success settles it, even beside a status of 500. Without a success key, a numeric
// _http_code from 200 to 299 is needed. Any other success value is a refusal, the string "true"
// and null included, unless the record is marked as a parse error.
TEST(ApiAccepted, OnlyTheServersYesOrA2xxThatSaidNothingAgainstIt) {
  struct Case {
    json record;
    bool accepted;
  } cases[] = {
      {{{"success", true}}, true},
      {{{"success", true}, {"_http_code", 500}}, true},
      {{{"_http_code", 200}}, true},
      {{{"_http_code", 299}, {"data", 1}}, true},
      {{{"_http_code", 300}}, false},
      {{{"_http_code", 199}}, false},
      {{{"success", false}, {"_http_code", 200}, {"_parse_error", true}}, true},
      {{{"success", false}, {"_http_code", 200}}, false},
      {{{"success", "true"}, {"_http_code", 200}}, false},
      {{{"success", nullptr}, {"_http_code", 200}}, false},
      {{{"_http_code", "200"}}, false},
      {ApiResult::rate_limited().dict, false},
      {ApiResult::failure("network error").dict, false},
      {ApiResult::http_failure(200).dict, false},
      {json::object(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.dump());
    ApiResult r;
    // The record is set by hand, so the rule is also tested on combinations that no scripted
    // answer produces. The record of http_failure(200) is refused because its status is under
    // http_code, not _http_code.
    r.dict = c.record;
    EXPECT_EQ(Api::is_accepted(r), c.accepted);
  }
}

TEST_F(ApiCore, ErrorsAreTrackedUnderTheEndpointWithoutItsQueryAndNeverForTheUpload) {
  // All three uploads meet the same 500, so only the endpoint decides whether an event is tracked.
  fake->on_prefix("PUT", "/api/", HttpResponse::answer(500, ""));
  run(api->_put("/leaderboard/wobbin?limit=10&me=1", json::object()));
  run(api->_put("/player/playerTrace", json::object()));
  // The query is dropped before the endpoint is compared, so this form is left out of the events
  // as well. Only the leaderboard call remains, tracked without its limit and me values.
  run(api->_put("/player/playerTrace?batch=2", json::object()));
  EXPECT_EQ(event_lines(),
            std::vector<std::string>{
                R"(api_error {"code":0,"endpoint":"/leaderboard/wobbin","http_code":500,"reason":"http_error"})"});
  // The request itself goes out as asked: method, address with its query, JSON body.
  ASSERT_EQ(fake->requests().size(), 3u);
  EXPECT_EQ(fake->requests()[0].method, "PUT");
  EXPECT_EQ(fake->requests()[0].url, std::string(kBase) + "/leaderboard/wobbin?limit=10&me=1");
  EXPECT_EQ(fake->requests()[0].body, "{}");
}

// The header lists are compared whole, so a token that slipped into a call made without auth would
// fail the first check.
TEST_F(ApiCore, HeadersCarryTheBearerOnlyWithAuth) {
  gm->access_token = "T1";
  fake->on_prefix("GET", "/api/", HttpResponse::answer(200, "{}"));
  run(api->_http_get("/open"));
  run(api->_http_get("/mine", true));
  // Emptied between calls, which shows that the header is built from the token held at the time of
  // the call.
  gm->access_token.clear();
  run(api->_http_get("/mine", true));
  ASSERT_EQ(fake->requests().size(), 3u);
  using H = engine::HttpHeaders;
  EXPECT_EQ(fake->requests()[0].headers, (H{{"Content-Type", "application/json"}}));
  EXPECT_EQ(fake->requests()[1].headers, (H{{"Content-Type", "application/json"}, {"Authorization", "Bearer T1"}}));
  // Sent even without a token: the server answers 401 and the renewal starts.
  EXPECT_EQ(fake->requests()[2].headers, (H{{"Content-Type", "application/json"}, {"Authorization", "Bearer "}}));
  EXPECT_DOUBLE_EQ(fake->requests()[0].timeout, Api::REQUEST_TIMEOUT_SEC);
}

// After a 429 nothing is sent for 30 s; one timer then pushes the state once.
TEST_F(ApiCore, A429DefersEveryCallAndPushesOnceWhenTheCooldownEnds) {
  // A token has to be held, because the end of the cooldown pushes nothing when logged out.
  gm->access_token = "T";
  fake->on("GET", "/api/busy", HttpResponse::answer(429, ""));
  fake->on("GET", "/api/ok", HttpResponse::answer(200, R"({"success":true})"));
  EXPECT_EQ(run(api->_http_get("/busy")).dict, ApiResult::rate_limited().dict);
  EXPECT_TRUE(api->_rate_limit_retry_scheduled);
  // The clock just after the 429 arrived, from which the end of the window is worked out below.
  const double hit = tree.time();

  // Inside the window: answered at once, nothing sent, nothing tracked.
  tree.step(10.0);
  // Started without stepping the tree: inside the window the answer must be there before any time
  // passes.
  auto during = start(api->_http_get("/ok"));
  ASSERT_TRUE(during->has_value());
  EXPECT_EQ((*during)->dict, ApiResult::rate_limited().dict);
  EXPECT_EQ(sent("/ok"), 0);

  while (tree.time() < hit + Api::RATE_LIMIT_COOLDOWN_SEC - 0.5) tree.step(0.5);
  EXPECT_TRUE(api->pushes.empty());
  // The loop above stopped about half a second before the end. These two seconds carry the clock
  // past it, so the push falls between the two checks.
  for (int i = 0; i < 4; ++i) tree.step(0.5);
  EXPECT_EQ(api->pushes, (std::vector<std::pair<bool, bool>>{{false, false}}));
  EXPECT_FALSE(api->_rate_limit_retry_scheduled);

  EXPECT_TRUE(run(api->_http_get("/ok")).success());
  EXPECT_EQ(sent("/ok"), 1);
  // Long enough for another cooldown to run out several times over, so a timer that repeated would
  // show up as a second push.
  tree.step(100.0);
  EXPECT_EQ(api->pushes.size(), 1u);
  EXPECT_TRUE(event_lines().empty());
}

// A 429 that lands inside the window (a request already in flight) extends it without a
// second timer, and the first timer's end then pushes nothing.
TEST_F(ApiCore, ALater429ExtendsTheCooldownWithoutASecondTimer) {
  // Held so that the missing push below comes from the extended window and not from being logged
  // out.
  gm->access_token = "T";
  fake->on("GET", "/api/fast", HttpResponse::answer(429, ""));
  // The last argument delays this answer by 10 seconds, so its 429 arrives while the window of the
  // fast one is open.
  fake->on("GET", "/api/slow", HttpResponse::answer(429, ""), 10.0);
  fake->on("GET", "/api/ok", HttpResponse::answer(200, "{}"));
  // Must start before the fast call. Once the window is open, a new call is answered at once and
  // never sent, so no second 429 would come.
  auto slow = start(api->_http_get("/slow"));
  auto fast = start(api->_http_get("/fast"));
  // The first window opens at about t0 and would end at t0 + 30. The slow 429 comes at about t0 +
  // 10 and moves the end to about t0 + 40.
  const double t0 = tree.time();
  for (int i = 0; i < 500 && !slow->has_value(); ++i) tree.step(0.1);
  ASSERT_TRUE(fast->has_value() && slow->has_value());
  EXPECT_EQ((*slow)->dict, ApiResult::rate_limited().dict);

  // The first timer ends at t0 + 30 inside the extended window: no push, no new timer.
  while (tree.time() < t0 + 31.0) tree.step(0.5);
  // The flag drops when the first timer ends, even though the window is still open, and stays down
  // because no new timer takes over.
  EXPECT_FALSE(api->_rate_limit_retry_scheduled);
  EXPECT_TRUE(api->pushes.empty());
  // At t0 + 31 the first window alone would be over, so this refusal comes from the extension.
  EXPECT_EQ(start(api->_http_get("/ok"))->value_or(ApiResult{}).dict, ApiResult::rate_limited().dict);
  // Goes far past the extended end as well: no push is made up for later.
  tree.step(200.0);
  EXPECT_TRUE(api->pushes.empty());
  EXPECT_EQ(sent("/ok"), 0);
  // The window of the later 429 is over.
  EXPECT_TRUE(run(api->_http_get("/ok")).dict.contains("_http_code"));
  // Counts only the call just made. The one refused inside the window was not queued for sending.
  EXPECT_EQ(sent("/ok"), 1);
}

// No access token is set here, unlike in the two tests before it. The timer still runs and clears
// its flag, but skips the push.
TEST_F(ApiCore, TheCooldownsEndPushesNothingWhenLoggedOut) {
  fake->on("GET", "/api/busy", HttpResponse::answer(429, ""));
  run(api->_http_get("/busy"));
  tree.step(Api::RATE_LIMIT_COOLDOWN_SEC + 1.0);
  EXPECT_FALSE(api->_rate_limit_retry_scheduled);
  EXPECT_TRUE(api->pushes.empty());
}

// A renewal that leaves a token counts; the one retry is then sent with it and its own
// 401 is an http_error. None leaves the session expired. Endpoints that renew the session
// themselves never start one.
TEST_F(ApiCore, A401RenewsOnceAndRetriesOnceWithFreshHeaders) {
  struct Case {
    const char* name;
    const char* endpoint;
    bool auth;
    bool guest;
    const char* renewed_token;  // what the renewal endpoint gives; "" leaves none
    // The token held before the call. If a renewal gives nothing, this one stays, so holding T1
    // still leads to a retry that meets a second 401, while holding none ends the session without
    // a retry.
    std::string held;
    int renewals;
    // Requests to the endpoint itself: the first one plus the retry, if there is one. Renewal
    // requests are counted apart, in renewals.
    int sends;
    json record;
    const char* event;
  } cases[] = {
      {"account renewed", "/player/data", true, false, "T2", "T1", 1, 2, {{"success", true}, {"_http_code", 200}}, ""},
      {"guest renewed", "/player/data", true, true, "T2", "T1", 1, 2, {{"success", true}, {"_http_code", 200}}, ""},
      {"retry meets 401 again", "/player/data", true, false, "", "T1", 1, 2, {{"success", false}, {"http_code", 401}},
       R"(api_error {"code":0,"endpoint":"/player/data","http_code":401,"reason":"http_error"})"},
      {"no token after renewal", "/player/data", true, false, "", "", 1, 1, {{"success", false}, {"http_code", 401}},
       R"(api_error {"code":0,"endpoint":"/player/data","http_code":401,"reason":"session_expired"})"},
      {"refresh itself", "/auth/refresh", true, false, "T2", "T1", 0, 1, {{"success", false}, {"http_code", 401}},
       R"(api_error {"code":0,"endpoint":"/auth/refresh","http_code":401,"reason":"http_error"})"},
      {"guest login itself", "/auth/guest/login?x=1", true, true, "T2", "T1", 0, 1,
       {{"success", false}, {"http_code", 401}},
       R"(api_error {"code":0,"endpoint":"/auth/guest/login","http_code":401,"reason":"http_error"})"},
      {"without auth", "/player/data", false, false, "T2", "T1", 0, 1, {{"success", false}, {"http_code", 401}},
       R"(api_error {"code":0,"endpoint":"/player/data","http_code":401,"reason":"http_error"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Token, guest flag and counters all change during a case, so each case starts from a new
    // world.
    FakeWorld w;
    w.gm->access_token = c.held;
    w.gm->is_guest = c.guest;
    int expired = 0;
    w.gm->session_expired.connect([&] { ++expired; });
    // Only "T2" is taken; the renewal endpoints answer without auth.
    auto guarded = [](const engine::HttpRequest& r) {
      // Headers are a list of name and value pairs, so the token has to be searched for.
      for (const auto& [name, value] : r.headers) {
        // The retry passes only if its headers are built again after the renewal. Sending the
        // first request's headers once more would carry T1 and get another 401.
        if (name == "Authorization" && value == "Bearer T2") return HttpResponse::answer(200, R"({"success":true})");
      }
      return HttpResponse::answer(401, "");
    };
    // Answers are registered by path, so the query is cut off. With no question mark, find returns
    // npos and substr keeps the whole endpoint.
    const std::string path = std::string(c.endpoint).substr(0, std::string(c.endpoint).find('?'));
    w.fake->on("GET", "/api" + path, guarded);
    // A refused renewal is still a 200, with success false in its body, so the client has to read
    // the body to know that no token came.
    const json renewal = *c.renewed_token ? json{{"success", true}, {"data", {{"access_token", c.renewed_token}}}}
                                          : json{{"success", false}};
    // Both renewal endpoints give the same reply, so the outcome alone would not show which was
    // used; the counters below do. They answer POST only, which keeps them apart from the GET
    // under test on the same paths.
    w.fake->on("POST", "/api/auth/refresh", HttpResponse::answer(200, renewal.dump()));
    w.fake->on("POST", "/api/auth/guest/login", HttpResponse::answer(200, renewal.dump()));

    const ApiResult result = w.run(w.api->_http_get(c.endpoint, c.auth));
    EXPECT_EQ(result.dict, c.record);
    EXPECT_EQ(w.api->refreshes + w.api->guest_logins, c.renewals);
    // A guest must never go through refresh, nor an account through the guest login, so the
    // counter of the other route stays at zero.
    EXPECT_EQ(c.guest ? w.api->refreshes : w.api->guest_logins, 0);
    EXPECT_EQ(int(w.fake->requests_to("GET", "/api" + path).size()), c.sends);
    // The signal and the session_expired event go together: one of each when no token is left, and
    // none for a plain http_error.
    EXPECT_EQ(expired, std::string(c.event).find("session_expired") != std::string::npos ? 1 : 0);
    std::vector<std::string> events = w.event_lines();
    EXPECT_EQ(events, *c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
    // The flag has to be down again after every outcome, a failed renewal included.
    EXPECT_FALSE(w.api->_refresh_in_progress);
  }
}

// No server configured: every call answers at once, as an unreachable server, and nothing
// is sent or tracked.
TEST(ApiOffline, WithoutABaseNothingIsSentOrTracked) {
  if (std::string(WOBBIN_API_BASE_DEFAULT) != "") GTEST_SKIP() << "this build names a server";
  test::ApiWorld w("");
  // A client is present and would answer 200 to a GET, so the failures below come from the missing
  // base and not from a missing client.
  auto* fake = w.tree.add_singleton(std::make_unique<FakeHttpClient>(), HTTP_CLIENT_NAME);
  fake->on_prefix("GET", "/", HttpResponse::answer(200, "{}"));
  w.gm->access_token = "T";
  // The three calls are started without a step in between, so each must have its answer before the
  // clock moves.
  auto get = w.start(w.api->_http_get("/player/data", true));
  auto post = w.start(w.api->_post("/auth/guest/login", json::object()));
  auto probe = w.start(w.api->check_connection());
  ASSERT_TRUE(get->has_value() && post->has_value() && probe->has_value());
  EXPECT_EQ((*get)->dict, ApiResult::failure("connection failed").dict);
  EXPECT_EQ((*post)->dict, ApiResult::failure("connection failed").dict);
  // The connection check has a record form of its own, and here it is the same one that a refused
  // connection gives.
  EXPECT_EQ((*probe)->dict, (json{{"success", false}, {"message", "cant_connect"}, {"result_code", 1}, {"http_code", 0}}));
  // One more step, so a request that was only put off would still show up.
  w.tree.step(1.0);
  EXPECT_TRUE(fake->requests().empty());
  EXPECT_TRUE(w.event_lines().empty());
}

// Nothing is registered as the HTTP client. Unlike a missing base, this is tracked as an error,
// but only for the ordinary call: the check adds no event.
TEST(ApiOffline, WithoutAClientCallsFailAtOnce) {
  test::ApiWorld w(kBase);
  auto get = w.start(w.api->_http_get("/player/data"));
  auto probe = w.start(w.api->check_connection());
  ASSERT_TRUE(get->has_value() && probe->has_value());
  EXPECT_EQ((*get)->dict, ApiResult::failure("network error").dict);
  EXPECT_EQ((*probe)->dict, (json{{"success", false}, {"message", "request_failed"}, {"error_code", 105}}));
  EXPECT_EQ(w.event_lines(), std::vector<std::string>{
                                 R"(api_error {"code":105,"endpoint":"/player/data","http_code":0,"reason":"request_failed"})"});
}

// Only reachability counts, so 503 and 429 pass like 200. Transport failures get a named message
// where there is one, otherwise error_ followed by the code, as in error_6. A request that could
// not be made at all reports error_code and has no http_code.
TEST_F(ApiCore, CheckConnectionIsABareGetThatAnyAnswerPasses) {
  struct Case {
    HttpResponse response;
    json record;
  } cases[] = {
      {HttpResponse::answer(200, "{}"), {{"success", true}, {"http_code", 200}}},
      {HttpResponse::answer(503, ""), {{"success", true}, {"http_code", 503}}},
      {HttpResponse::answer(429, ""), {{"success", true}, {"http_code", 429}}},
      {FakeHttpClient::refused(), {{"success", false}, {"message", "cant_connect"}, {"result_code", 1}, {"http_code", 0}}},
      {HttpResponse::failure(engine::http_error::HOST_NOT_FOUND),
       {{"success", false}, {"message", "cant_resolve"}, {"result_code", 2}, {"http_code", 0}}},
      {HttpResponse::failure(engine::http_error::TLS_FAILED),
       {{"success", false}, {"message", "tls_handshake_error"}, {"result_code", 3}, {"http_code", 0}}},
      {FakeHttpClient::timed_out(), {{"success", false}, {"message", "timeout"}, {"result_code", 4}, {"http_code", 0}}},
      {HttpResponse::failure(engine::http_error::NOT_HTTP),
       {{"success", false}, {"message", "error_6"}, {"result_code", 6}, {"http_code", 0}}},
      {HttpResponse::failure(engine::http_error::UNSUPPORTED_SCHEME),
       {{"success", false}, {"message", "request_failed"}, {"error_code", 104}}},
  };
  // Held so that the empty header list below shows that the check leaves the token out.
  gm->access_token = "T";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.dump());
    // One world serves all the cases, so the list is emptied to make the count of one hold each
    // time. The 429 in the middle does not stop the checks that follow it.
    fake->clear_requests();
    fake->on("GET", "/api", c.response);
    EXPECT_EQ(run(api->check_connection()).dict, c.record);
    ASSERT_EQ(fake->requests().size(), 1u);
    EXPECT_EQ(fake->requests()[0].url, kBase);
    EXPECT_TRUE(fake->requests()[0].headers.empty());
    // The check has its own timeout, apart from the one for ordinary calls.
    EXPECT_DOUBLE_EQ(fake->requests()[0].timeout, Api::CHECK_CONNECTION_TIMEOUT_SEC);
  }
  // No cooldown test and no event.
  api->_rate_limited_until_ms = std::llround(tree.time() * 1000) + 60'000;
  // Registered by path alone, though the address checked is on another host. The cooldown was set
  // 60 seconds ahead just above, so an answer here shows that the check ignores it.
  fake->on("GET", "/elsewhere", HttpResponse::answer(204, ""));
  EXPECT_EQ(run(api->check_connection("https://other.example.org/elsewhere")).dict,
            (json{{"success", true}, {"http_code", 204}}));
  // Covers the failed checks in the table too: none of them was tracked.
  EXPECT_TRUE(event_lines().empty());
}

// Replies of the auth endpoints hold tokens: no line of the console shows them.
TEST_F(ApiCore, NoTokenReachesTheConsole) {
  // Has to be capturing before the first call, or lines written earlier would escape the search.
  test::LogCapture log;
  // Each token in this test contains the same word, so one search covers the held token, the
  // request body, the reply and the query.
  gm->access_token = "SECRET-ACCESS";
  fake->on("POST", "/api/auth/refresh",
           HttpResponse::answer(200, R"({"success":true,"data":{"access_token":"SECRET-NEW","refresh_token":"SECRET-R"}})"));
  // An error reply that repeats the token, so writing the body of a failed call to the log would
  // be caught as well.
  fake->on("GET", "/api/player/data", HttpResponse::answer(500, R"({"echo":"SECRET-ACCESS"})"));
  run(api->_post("/auth/refresh", {{"refresh_token", "SECRET-R"}}, true));
  run(api->_http_get("/player/data?token=SECRET-Q", true));
  // Without any lines the loop below would pass having checked nothing.
  EXPECT_FALSE(log.lines.empty());
  for (const std::string& line : log.lines) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
}

}  // namespace
}  // namespace wobbin
