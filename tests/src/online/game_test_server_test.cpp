// The game's loopback server over real HTTP, as the client will meet it.
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "support/game_test_server.h"

namespace wobbin::test {
namespace {

using nlohmann::json;

// Status 0 with a null body stands for a request that got no HTTP response at all, so a check
// against a real code such as 200 fails plainly.
struct Answer {
  int status = 0;
  json body;
};

class GameTestServerTest : public ::testing::Test {
 protected:
  // A fresh connection per request, so none is kept alive when the server stops.
  Answer send(const std::string& method, const std::string& path, const json& body = nullptr,
              const std::string& bearer = "") {
    // The port is read from the running server on each call, so no port number is fixed in the
    // tests.
    httplib::Client client("127.0.0.1", game.server().port());
    httplib::Headers headers;
    // An empty bearer leaves the header out altogether, so "no credentials" and "wrong
    // credentials" are two different requests.
    if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
    // Tests name paths without the prefix, while scripts and request counts on the server use the
    // full one: "/auth/guest" here is "/api/auth/guest" there.
    const std::string full = "/api" + path;
    // A null body becomes empty text, but json::object() is sent as "{}". Pass the latter to a
    // POST or PUT that should carry valid, empty JSON.
    const std::string text = body.is_null() ? "" : body.dump();
    // Whatever is neither GET nor POST goes out as a PUT, so a new verb needs its own branch. A
    // GET drops the body, which lets a loop over mixed verbs pass the same arguments for each.
    httplib::Result r = method == "GET"    ? client.Get(full, headers)
                        : method == "POST" ? client.Post(full, headers, text, "application/json")
                                           : client.Put(full, headers, text, "application/json");
    if (!r) return {};
    // With exceptions off, text that is not JSON yields a discarded value instead of throwing, so
    // the status can still be checked.
    return {r->status, json::parse(r->body, nullptr, false)};
  }

  // Returns the "data" part of the reply, which holds the three tokens and the user. The check is
  // an EXPECT because a gtest ASSERT needs a function that returns void; after a failed
  // registration the caller therefore still runs on.
  json register_guest(const std::string& name = "player_1") {
    Answer a = send("POST", "/auth/guest", {{"username", name}, {"game", "wobbin"}, {"device", json::object()},
                                            {"extra", json::object()}});
    EXPECT_EQ(a.status, 200);
    return a.body["data"];
  }

  // The probe for whether a bearer is accepted: pulling the player's data gives 200 with a live
  // access token and 401 with a dead one.
  int pull_status(const std::string& bearer) { return send("GET", "/player/data?game=wobbin", nullptr, bearer).status; }

  // A fatal failure in SetUp keeps gtest from running the test body, so a server that did not
  // start gives one clear failure instead of a row of status 0s.
  void SetUp() override { ASSERT_TRUE(game.running()); }

  // gtest builds a new fixture for each test, so users, clock, tokens and the request log start
  // afresh and tests may reuse names like "player_1".
  GameTestServer game;
};

TEST_F(GameTestServerTest, RegistersAGuestAndLogsItInAgainWithItsToken) {
  json data = register_guest("player_7");
  ASSERT_TRUE(data["guest_token"].is_string());
  EXPECT_EQ(data["user"]["username"], "player_7");
  EXPECT_EQ(data["user"]["is_guest"], true);
  const int id = data["user"]["id"];
  // Reads the server's own record rather than a reply, so the test also covers what was stored.
  EXPECT_EQ(game.user(id)->username, "player_7");

  Answer again = send("POST", "/auth/guest/login", {{"guest_token", data["guest_token"]}, {"device", json::object()}});
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(again.body["success"], true);
  EXPECT_EQ(again.body["data"]["user"]["id"], id);
  // Logging in again opens the same user with a new access token, and the next line shows that
  // this new token is live.
  EXPECT_NE(again.body["data"]["access_token"], data["access_token"]);
  EXPECT_EQ(pull_status(again.body["data"]["access_token"]), 200);

  // A second guest is another user.
  EXPECT_NE(register_guest("player_8")["user"]["id"], id);
}

TEST_F(GameTestServerTest, ADeadOrUnknownGuestTokenIsNotFound) {
  json data = register_guest();
  game.kill_guest_token(data["user"]["id"]);
  // Three ways to have no guest behind a token: one that was issued and then killed, one that was
  // never issued, and an empty one. They must look alike to the client, with 404 rather than the
  // 401 of a bad session.
  for (const json& token : {data["guest_token"], json("guest-none"), json("")}) {
    Answer a = send("POST", "/auth/guest/login", {{"guest_token", token}, {"device", json::object()}});
    EXPECT_EQ(a.status, 404) << token;
    EXPECT_EQ(a.body["success"], false);
  }
}

TEST_F(GameTestServerTest, ARefreshRotatesThePairAndKillsTheOldOne) {
  json first = register_guest();
  // The reply to a refresh has the shape of a registration's, a new pair plus the user, so
  // `second` can be read just like `first`.
  Answer renewed = send("POST", "/auth/refresh", {{"refresh_token", first["refresh_token"]}});
  ASSERT_EQ(renewed.status, 200);
  json second = renewed.body["data"];
  EXPECT_NE(second["refresh_token"], first["refresh_token"]);
  EXPECT_EQ(second["user"]["id"], first["user"]["id"]);
  EXPECT_EQ(pull_status(second["access_token"]), 200);

  // The first access token dies by the rotation and not by age, since the clock has not been
  // moved.
  EXPECT_EQ(pull_status(first["access_token"]), 401);
  EXPECT_EQ(send("POST", "/auth/refresh", {{"refresh_token", first["refresh_token"]}}).status, 401);
  // Runs after the spent token was offered again, so it also shows that the replay did not end the
  // new session.
  EXPECT_EQ(send("POST", "/auth/refresh", {{"refresh_token", second["refresh_token"]}}).status, 200);
}

TEST_F(GameTestServerTest, AccessTokensGoStaleOnTheTestsClock) {
  // Set before the guest registers, so that the lifetime is in force when the token is issued.
  game.set_access_lifetime(60);
  json data = register_guest();
  const std::string access = data["access_token"];
  // The two steps straddle the limit: at 59.5 of 60 seconds the token is good, and at exactly 60.0
  // it is refused. A token is thus stale once its age equals the lifetime. Both steps are exact in
  // binary, so no rounding blurs the edge.
  game.advance(59.5);
  EXPECT_EQ(pull_status(access), 200);
  game.advance(0.5);
  EXPECT_EQ(pull_status(access), 401);

  // Expiring at once leaves the refresh token good.
  json renewed = send("POST", "/auth/refresh", {{"refresh_token", data["refresh_token"]}}).body["data"];
  EXPECT_EQ(pull_status(renewed["access_token"]), 200);
  game.expire_access_tokens();
  EXPECT_EQ(pull_status(renewed["access_token"]), 401);
  EXPECT_EQ(send("POST", "/auth/refresh", {{"refresh_token", renewed["refresh_token"]}}).status, 200);
}

TEST_F(GameTestServerTest, ALogoutEndsItsSession) {
  json data = register_guest();
  // No bearer is sent: the refresh token in the body says which session to end, so a client whose
  // access token is already stale can log out too.
  Answer out = send("POST", "/auth/logout", {{"refresh_token", data["refresh_token"]}});
  EXPECT_EQ(out.status, 200);
  EXPECT_EQ(out.body["success"], true);
  EXPECT_EQ(send("POST", "/auth/refresh", {{"refresh_token", data["refresh_token"]}}).status, 401);
  // The access token issued with that refresh token dies as well, without waiting for its lifetime
  // to run out.
  EXPECT_EQ(pull_status(data["access_token"]), 401);
  // The device's guest comes back with its token.
  EXPECT_EQ(send("POST", "/auth/guest/login", {{"guest_token", data["guest_token"]}}).status, 200);
}

TEST_F(GameTestServerTest, APasswordLoginOpensARegisteredAccount) {
  const int id = game.add_account("sara", "secret");
  EXPECT_EQ(send("POST", "/auth/login", {{"username", "sara"}, {"password", "wrong"}}).status, 401);
  Answer a = send("POST", "/auth/login", {{"username", "sara"}, {"password", "secret"}});
  ASSERT_EQ(a.status, 200);
  // The whole object is compared, so an unexpected extra field fails too. The parentheses around
  // json{...} are needed because the preprocessor would otherwise split the macro's arguments at
  // the commas inside the braces.
  EXPECT_EQ(a.body["data"]["user"], (json{{"id", id}, {"username", "sara"}, {"is_guest", false}}));
  EXPECT_FALSE(a.body["data"].contains("guest_token"));
}

TEST_F(GameTestServerTest, AnUpgradeAndANameChangeAreStored) {
  json data = register_guest("player_1");
  const std::string access = data["access_token"];
  // The bearer is good, so the 400 is about the body, which lacks the password and the username
  // that the next request adds.
  EXPECT_EQ(send("POST", "/auth/guest/upgrade", {{"method", "email"}, {"email", "a@b.c"}}, access).status, 400);
  Answer up = send("POST", "/auth/guest/upgrade",
                   {{"method", "email"}, {"email", "a@b.c"}, {"password", "pw"}, {"username", "sara"}}, access);
  ASSERT_EQ(up.status, 200);
  EXPECT_EQ(up.body["data"]["user"]["is_guest"], false);
  // The upgraded guest can log in by name and password like an account made with add_account.
  EXPECT_EQ(send("POST", "/auth/login", {{"username", "sara"}, {"password", "pw"}}).status, 200);

  game.add_account("taken", "x");
  // The token from before the upgrade is still in use here: a 409 and not a 401 shows that
  // upgrading did not end the session.
  EXPECT_EQ(send("PUT", "/auth/username", {{"username", "taken"}}, access).status, 409);
  EXPECT_EQ(send("PUT", "/auth/username", {{"username", "nima"}}, access).status, 200);
  EXPECT_EQ(game.user(data["user"]["id"])->username, "nima");
}

TEST_F(GameTestServerTest, APushedScoreIsPulledAsTheHighScoreWithTheExtra) {
  json data = register_guest();
  const std::string access = data["access_token"];
  const int id = data["user"]["id"];
  // nlohmann reads a braced list of pairs that start with a string as an object, so this is
  // {"coins":40,"tool_uses":{"bomb":2},"levels":{"1":{"stars":3}}}, with the level number as a
  // string key.
  json extra = {{"coins", 40}, {"tool_uses", {{"bomb", 2}}}, {"levels", {{"1", {{"stars", 3}}}}}};
  Answer push = send("PUT", "/player/data", {{"game", "wobbin"}, {"score", 500}, {"level", 7}, {"extra", extra}}, access);
  ASSERT_EQ(push.status, 200);
  EXPECT_EQ(push.body["success"], true);
  EXPECT_EQ(game.user(id)->high_score, 500);

  Answer pull = send("GET", "/player/data?game=wobbin", nullptr, access);
  ASSERT_EQ(pull.status, 200);
  EXPECT_EQ(pull.body["data"],
            (json{{"high_score", 500}, {"level", 7}, {"username", "player_1"}, {"extra", extra}}));

  // A currency push keeps the levels; a lower score is taken as sent.
  send("PUT", "/player/data", {{"game", "wobbin"}, {"score", 300}, {"extra", {{"coins", 5}}}}, access);
  json after = send("GET", "/player/data?game=wobbin", nullptr, access).body["data"];
  EXPECT_EQ(after["high_score"], 300);
  // The second push named no level, and a field left out keeps its stored value.
  EXPECT_EQ(after["level"], 7);
  // The extra is merged by its keys: coins, which was sent, goes from 40 to 5, while levels, which
  // was not, stays as it was.
  EXPECT_EQ(after["extra"]["coins"], 5);
  EXPECT_EQ(after["extra"]["levels"], extra["levels"]);

  // An explicitly empty extra starts the record afresh, as a logout's push does.
  send("PUT", "/player/data", {{"game", "wobbin"}, {"score", 0}, {"level", 1}, {"extra", json::object()}}, access);
  // Leaving the extra out and sending it empty are different requests. After {} both the coins and
  // the levels are gone, where a merge would have kept them.
  EXPECT_EQ(game.user(id)->extra, json::object());
  EXPECT_EQ(game.user(id)->level, 1);
}

TEST_F(GameTestServerTest, AGuestLoginWithResetClearsTheGuestsRecord) {
  json data = register_guest();
  const int id = data["user"]["id"];
  // `u` is a copy, so changing it does nothing on the server until set_user hands it back.
  GameTestServer::User u = *game.user(id);
  u.high_score = 900;
  u.extra = {{"coins", 12}};
  game.set_user(u);
  // The login without the flag comes first and leaves the 900 in place, which proves that it is
  // "reset" and not the login itself that clears the record.
  send("POST", "/auth/guest/login", {{"guest_token", data["guest_token"]}});
  EXPECT_EQ(game.user(id)->high_score, 900);
  send("POST", "/auth/guest/login", {{"guest_token", data["guest_token"]}, {"reset", true}});
  EXPECT_EQ(game.user(id)->high_score, 0);
  EXPECT_EQ(game.user(id)->extra, json::object());
}

TEST_F(GameTestServerTest, ScreenTimeAndTracesAreKeptPerUser) {
  json data = register_guest();
  const std::string access = data["access_token"];
  // Screen time arrives as an array with one object per entry, so a single request can deliver
  // several.
  EXPECT_EQ(send("PUT", "/player/screentime", {{"game", "wobbin"}, {"extra", json::array({{{"s", 1}}, {{"s", 2}}})}},
                 access).status,
            200);
  EXPECT_EQ(send("PUT", "/player/playerTrace", {{"game", "wobbin"}, {"extra", {{"event", "logout_sessions_flushed"}}}},
                 access).status,
            200);
  // A bare object in place of the array is refused, and the comparison below shows that its entry
  // {"s":3} was not stored.
  EXPECT_EQ(send("PUT", "/player/screentime", {{"game", "wobbin"}, {"extra", {{"s", 3}}}}, access).status, 400);
  GameTestServer::User u = *game.user(data["user"]["id"]);
  EXPECT_EQ(u.screentime, (std::vector<json>{{{"s", 1}}, {{"s", 2}}}));
  // A trace, unlike screen time, is one object per request and is kept whole as one element. The
  // size is asserted first because the next line indexes the vector.
  ASSERT_EQ(u.traces.size(), 1u);
  EXPECT_EQ(u.traces[0]["event"], "logout_sessions_flushed");
}

TEST_F(GameTestServerTest, TheVersionCheckAndThePopupAnswerWhatTheTestSet) {
  const std::string access = register_guest()["access_token"];
  const std::string version = "/player/uptodate?game=wobbin&version=1.0.0";
  // The defaults, before the test sets anything: up to date, with an empty link.
  EXPECT_EQ(send("GET", version, nullptr, access).body["data"], (json{{"isUpdate", true}, {"url", ""}}));
  game.set_version(false, "https://store.example/wobbin");
  EXPECT_EQ(send("GET", version, nullptr, access).body["data"],
            (json{{"isUpdate", false}, {"url", "https://store.example/wobbin"}}));
  // Only when opened does it answer a device that has no session yet.
  EXPECT_EQ(send("GET", version).status, 401);
  game.set_version_open(true);
  EXPECT_EQ(send("GET", version).body["data"], (json{{"isUpdate", false}, {"url", "https://store.example/wobbin"}}));

  // The popup is asked without a session.
  Answer none = send("GET", "/popup?game=wobbin");
  EXPECT_EQ(none.status, 200);
  // Having no popup is a normal answer, 200 with an empty object, so the client need not treat it
  // as an error.
  EXPECT_EQ(none.body["data"], json::object());
  json popup = {{"popup_id", 12}, {"popup_type", "img"}, {"action_type", "link"}, {"anchor", "https://x"}, {"src", "p.png"}};
  game.set_popup(popup);
  EXPECT_EQ(send("GET", "/popup?game=wobbin").body["data"], popup);

  // The click sends the id as the string "12" although the popup carries the number 12. The server
  // logs it as sent, so the check below compares with a string.
  EXPECT_EQ(send("POST", "/popup/click", {{"game", "wobbin"}, {"popup_id", "12"}, {"username", "u"}}, access).status, 200);
  ASSERT_EQ(game.popup_clicks().size(), 1u);
  EXPECT_EQ(game.popup_clicks()[0]["popup_id"], "12");
}

TEST_F(GameTestServerTest, AReferralCodeAppliesOnceAndIsListed) {
  json a = register_guest("a");
  json b = register_guest("b");
  json code = send("GET", "/referral/my-code?game=wobbin", nullptr, a["access_token"]).body["data"];
  ASSERT_TRUE(code["referral_code"].is_string());
  EXPECT_TRUE(code["share_link"].is_string());
  // The refusals differ by cause: 400 for one's own code, 404 for an unknown one and 409 for a
  // second use. As b's failed try comes before the good one, the 200 also shows that a failure
  // does not use up the single application.
  EXPECT_EQ(send("POST", "/referral/apply", {{"code", code["referral_code"]}}, a["access_token"]).status, 400);
  EXPECT_EQ(send("POST", "/referral/apply", {{"code", "NOPE"}}, b["access_token"]).status, 404);
  EXPECT_EQ(send("POST", "/referral/apply", {{"code", code["referral_code"]}}, b["access_token"]).status, 200);
  EXPECT_EQ(send("POST", "/referral/apply", {{"code", code["referral_code"]}}, b["access_token"]).status, 409);
  json list = send("GET", "/referral/list", nullptr, a["access_token"]).body["data"]["referrals"];
  // One entry after two tries with the same code: the 409 added nothing to the list.
  EXPECT_EQ(list, json::array({{{"id", b["user"]["id"]}, {"username", "b"}}}));
}

TEST_F(GameTestServerTest, TheLeaderboardRanksByBestScoreAndTheAvatarIsTheStoredOne) {
  json a = register_guest("a");
  json b = register_guest("b");
  // This guest pushes no score, yet is still on the board with 0, as the second page shows.
  register_guest("c");
  send("PUT", "/player/data", {{"game", "wobbin"}, {"score", 10}}, a["access_token"]);
  send("PUT", "/player/data", {{"game", "wobbin"}, {"score", 30}}, b["access_token"]);

  // With scores b 30, a 10 and c 0 and two rows a page, page 2 holds just c. Its rank is 3, not 1,
  // because ranks count over the whole board and not within the page.
  json page2 = send("GET", "/leaderboard?game=wobbin&limit=2&page=2").body["data"]["leaderboard"];
  EXPECT_EQ(page2, json::array({{{"rank", 3}, {"username", "c"}, {"score", 0}}}));
  json page1 = send("GET", "/leaderboard?game=wobbin&limit=2&page=1").body["data"]["leaderboard"];
  ASSERT_EQ(page1.size(), 2u);
  EXPECT_EQ(page1[0]["username"], "b");
  EXPECT_EQ(send("GET", "/leaderboard/me?game=wobbin", nullptr, a["access_token"]).body["data"]["rank"], 2);

  // The copy is taken after the pushes, so handing it back keeps the score and changes just the
  // avatar.
  GameTestServer::User u = *game.user(a["user"]["id"]);
  u.avatar_url = "https://cdn.example/a.png";
  game.set_user(u);
  EXPECT_EQ(send("GET", "/player/avatar", nullptr, a["access_token"]).body["data"]["avatar_url"], u.avatar_url);
}

TEST_F(GameTestServerTest, ATaggedServerHandsOutTokensNoUntaggedOneMatches) {
  json before = register_guest();
  game.set_token_tag("run2-");
  // Registers the default name a second time, and register_guest expects 200 again: guests may
  // share a name, so tests must tell them apart by id.
  json after = register_guest();
  for (const char* key : {"access_token", "refresh_token", "guest_token"}) {
    // rfind with position 0 can match only at the start, which makes it a prefix test: 0 means the
    // token begins with the tag, npos that it does not.
    EXPECT_EQ(after[key].get<std::string>().rfind("run2-", 0), 0u) << key;
    EXPECT_NE(after[key], before[key]) << key;
  }
  EXPECT_EQ(pull_status(after["access_token"]), 200);
}

// Every endpoint behind a session refuses a missing, unknown or stale bearer.
TEST_F(GameTestServerTest, EveryEndpointWithAuthRefusesABadBearer) {
  game.set_access_lifetime(10);
  const std::string stale = register_guest()["access_token"];
  // Moving the clock by the full lifetime is enough, as a token is refused from that very moment.
  game.advance(10);
  // A new endpoint that needs a session belongs in this list. The popup itself and the leaderboard
  // pages are absent because they answer without one.
  const std::pair<const char*, const char*> endpoints[] = {
      {"POST", "/auth/guest/upgrade"}, {"PUT", "/auth/username"},      {"GET", "/player/data?game=wobbin"},
      {"PUT", "/player/data"},         {"PUT", "/player/screentime"},  {"PUT", "/player/playerTrace"},
      {"GET", "/player/uptodate?game=wobbin&version=1"}, {"GET", "/player/avatar"},
      {"GET", "/leaderboard/me?game=wobbin"},            {"GET", "/referral/my-code?game=wobbin"},
      {"POST", "/referral/apply"},     {"GET", "/referral/list"},      {"POST", "/popup/click"},
  };
  for (const auto& [method, path] : endpoints) {
    // An empty string sends no header, "access-999" was not issued, and `stale` was issued but has
    // run out. Thirteen endpoints with three bearers make 39 requests.
    for (const std::string& bearer : {std::string(), std::string("access-999"), stale}) {
      // The body is an empty object, which the upgrade would refuse with 400 under a good bearer.
      // Getting 401 shows that the session is checked before the body.
      EXPECT_EQ(send(method, path, json::object(), bearer).status, 401) << method << " " << path << " " << bearer;
    }
  }
}

TEST_F(GameTestServerTest, ScriptsComeFirstAndEveryRequestIsLogged) {
  // The scripted reply stands in for the game's own handler for one request: the first POST gets
  // the 503 and creates no user, and the second registers normally.
  game.server().script("POST", "/api/auth/guest", TestServer::Reply::json(503, R"({"success":false})"));
  EXPECT_EQ(send("POST", "/auth/guest", {{"username", "x"}}).status, 503);
  EXPECT_TRUE(game.users().empty());
  register_guest();
  EXPECT_EQ(game.users().size(), 1u);
  // Both requests count, the scripted one included. The path is the full one with "/api", as the
  // server sees it.
  EXPECT_EQ(game.server().count("POST", "/api/auth/guest"), 2);
  EXPECT_EQ(send("GET", "").status, 200);  // the connection check
}

}  // namespace
}  // namespace wobbin::test
