/*
 * Tables of addresses pin down two decisions of the web view: which address ends the login as a
 * callback, and which pages may load at all. Both depend on the parsed scheme and host, not on
 * text found elsewhere in the address. A last test covers the factory that makes web views
 * available.
 */
#include <gtest/gtest.h>

#include "engine/platform/web_view.h"

namespace engine {
namespace {

WebViewSettings game_settings() {
  WebViewSettings s;
  s.allowed_hosts = {"play.example.org"};
  s.callback_scheme = "wobbin";
  s.callback_host = "auth-callback";
  return s;
}

TEST(WebViewRules, TheCallbackIsMatchedOnSchemeAndHostExactly) {
  struct Case {
    const char* url;
    bool callback;
  } cases[] = {
      {"wobbin://auth-callback?token=t&username=u&react=login&state=s", true},
      {"wobbin://auth-callback", true},
      {"WOBBIN://Auth-Callback/?x=1", true},
      {"wobbin://auth-callback.evil.example?token=t", false},
      {"wobbin://evil.example/auth-callback?token=t", false},
      {"wobbin://user@evil.example?auth-callback", false},
      {"wobbinx://auth-callback?token=t", false},
      {"https://auth-callback/?token=t", false},
      {"https://play.example.org/wobbin://auth-callback", false},
      {"wobbin:auth-callback", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(web_view_rules::is_callback(c.url, game_settings()), c.callback) << c.url;
  WebViewSettings none = game_settings();
  // With no callback host configured, even the usual callback address is refused.
  none.callback_host.clear();
  EXPECT_FALSE(web_view_rules::is_callback("wobbin://auth-callback", none));
}

// A port is ignored when hosts are compared, so 8443 loads, while a subdomain or a longer name
// ending differently does not.
TEST(WebViewRules, OnlyHttpsPagesOfTheAllowedHostsLoad) {
  struct Case {
    const char* url;
    bool loads;
  } cases[] = {
      {"https://play.example.org/login?state=s", true},
      {"https://PLAY.example.org/", true},
      {"https://play.example.org:8443/login", true},
      {"http://play.example.org/login", false},
      {"https://sub.play.example.org/", false},
      {"https://play.example.org.evil.example/", false},
      {"https://evil.example/?next=https://play.example.org/", false},
      {"https://play.example.org@evil.example/", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"not an address", false},
  };
  for (const Case& c : cases) EXPECT_EQ(web_view_rules::may_load(c.url, game_settings()), c.loads) << c.url;
  // No host configured: nothing loads, an empty entry included.
  WebViewSettings empty = game_settings();
  empty.allowed_hosts = {""};
  EXPECT_FALSE(web_view_rules::may_load("https://play.example.org/", empty));
  EXPECT_EQ(web_view_rules::host_of("https://Evil.Example:8080/x"), "evil.example");
}

TEST(WebViewPlugin, IsAvailableWhileAFactoryIsInstalled) {
  EXPECT_FALSE(WebViewPlugin::available());
  EXPECT_EQ(WebViewPlugin::make(), nullptr);
  // This factory yields a null view, yet the plugin counts as available: only its being installed
  // matters.
  WebViewPlugin::install([] { return std::unique_ptr<WebView>(); });
  EXPECT_TRUE(WebViewPlugin::available());
  // Installing an empty factory removes the old one, which would otherwise outlive this test.
  WebViewPlugin::install({});
  EXPECT_FALSE(WebViewPlugin::available());
}

}  // namespace
}  // namespace engine
