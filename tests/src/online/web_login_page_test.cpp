// The web site's stand-in login page on the loopback server, as a browser meets it.
#include <map>
#include <regex>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/net/url.h"
#include "support/game_test_server.h"

namespace wobbin::test {
namespace {

struct Page {
  int status = 0;
  std::string content_type;
  std::string body;
};

class WebLoginPage : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game.running()); }

  // A fresh connection per request, so none is kept alive when the server stops.
  Page get(const std::string& target) {
    httplib::Client client("127.0.0.1", game.server().port());
    httplib::Result r = client.Get(target);
    if (!r) return {};
    return {r->status, r->get_header_value("Content-Type"), r->body};
  }

  // The link's address, as a browser reads the attribute.
  static std::string callback_of(const std::string& body) {
    std::smatch m;
    if (!std::regex_search(body, m, std::regex(R"re(id="callback" href="([^"]*)")re"))) return {};
    std::string href = m[1];
    for (auto [from, to] : {std::pair{"&amp;", "&"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&#39;", "'"}}) {
      for (size_t at = href.find(from); at != std::string::npos; at = href.find(from, at + 1)) {
        href.replace(at, std::string(from).size(), to);
      }
    }
    return href;
  }

  static std::map<std::string, std::string> query_of(const std::string& address) {
    std::map<std::string, std::string> out;
    const auto parts = engine::parse_url(address);
    if (!parts) return out;
    httplib::Params params;
    httplib::detail::parse_query_text(parts->query, params);
    for (const auto& [k, v] : params) out[k] = v;
    return out;
  }

  GameTestServer game;
};

TEST_F(WebLoginPage, ShowsItsQueryAndLinksBackToTheGameWithALiveSessionAndTheSameState) {
  const Page page = get("/login?platform=desktop&pro=0&device_id=dev%2B1&state=0123abcd&guid=g-7");
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.content_type.find("text/html"), std::string::npos);
  for (const char* shown : {"platform", "desktop", "device_id", "dev+1", "state", "0123abcd", "guid", "g-7"}) {
    EXPECT_NE(page.body.find(shown), std::string::npos) << shown;
  }

  const std::string callback = callback_of(page.body);
  ASSERT_EQ(callback.rfind("wobbin://auth-callback?", 0), 0u) << callback;
  const auto query = query_of(callback);
  EXPECT_EQ(query.at("react"), "login");
  EXPECT_EQ(query.at("state"), "0123abcd");
  EXPECT_EQ(query.at("username"), "web_player");
  // The token is the account's own session: the game can pull its state with it.
  const auto user = game.user_of_access_token(query.at("token"));
  ASSERT_TRUE(user.has_value());
  EXPECT_EQ(user->username, "web_player");
  EXPECT_FALSE(user->is_guest);

  // Each visit is a new session of the same account.
  const auto again = query_of(callback_of(get("/login?state=ff").body));
  EXPECT_NE(again.at("token"), query.at("token"));
  EXPECT_EQ(game.user_of_access_token(again.at("token"))->id, user->id);
  EXPECT_EQ(again.at("state"), "ff");
}

TEST_F(WebLoginPage, EchoesNothingAsMarkupAndKeepsAStateWhole) {
  game.set_web_login("ana <b>");
  const std::string state = "\"><script>alert(1)</script>&react=logout";
  httplib::Params params{{"state", state}, {"<i>key</i>", "x"}};
  const Page page = get("/login?" + httplib::detail::params_to_query_str(params));
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.body.find("<script>"), std::string::npos);
  EXPECT_EQ(page.body.find("<i>"), std::string::npos);
  EXPECT_EQ(page.body.find("<b>"), std::string::npos);
  EXPECT_NE(page.body.find("&lt;script&gt;"), std::string::npos);

  // The state goes back as one value: it cannot add a key of its own.
  const auto query = query_of(callback_of(page.body));
  EXPECT_EQ(query.at("state"), state);
  EXPECT_EQ(query.at("react"), "login");
  EXPECT_EQ(query.at("username"), "ana <b>");
}

TEST_F(WebLoginPage, WithoutAStateTheLinkCarriesAnEmptyOne) {
  const auto query = query_of(callback_of(get("/login").body));
  ASSERT_TRUE(query.count("state"));
  EXPECT_EQ(query.at("state"), "");
}

}  // namespace
}  // namespace wobbin::test
