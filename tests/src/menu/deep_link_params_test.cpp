/*
 * Checks how a deep link is cut into its parts, how single values are read from its query, and how
 * the login page's address is put together. to_deeplink_url splits the raw text without decoding
 * it, extract_param finds and decodes one value, and read_deeplink_params combines the two for a
 * login callback. The tests of encoding and of the login address go the other way and read back
 * what was written.
 */
#include "src/menu/deep_link_params.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace wobbin {
namespace {

using Dictionary = DeepLinkUrl::Dictionary;

TEST(DeepLinkParams, AQueryValueIsFoundByOneRuleForTextsAndDictionaries) {
  struct Case {
    const char* note;
    DeepLinkUrl::Query query;
    const char* key;
    const char* expected;
  };
  // A piece counts only if it splits at "=" into exactly a key and a value: "token=ab=c" gives
  // three parts and is passed over, so a later "token=good" is found. Values from a text are
  // percent-decoded but keys are not, and a dictionary's values are taken as they stand.
  const std::vector<Case> cases = {
      {"a text pair", std::string("token=abc&username=ana"), "username", "ana"},
      {"percent-decoded", std::string("username=%D8%A2%D9%86%D8%A7&x=1"), "username", "آنا"},
      {"upper and lower hex", std::string("t=%2f%2F"), "t", "//"},
      {"a plus stays a plus", std::string("token=a+b"), "token", "a+b"},
      {"a lone percent stays", std::string("token=100%"), "token", "100%"},
      {"a percent without two hex digits stays", std::string("token=%G1%4"), "token", "%G1%4"},
      {"the first match wins", std::string("react=login&react=logout"), "react", "login"},
      {"a bare = makes its pair absent", std::string("token=ab=c&username=ana"), "token", ""},
      {"and a later good pair then counts", std::string("token=ab=c&token=good"), "token", "good"},
      {"a key without =", std::string("react&token=t"), "react", ""},
      {"an empty value counts as given", std::string("react=&react=login"), "react", ""},
      {"keys are exact", std::string("Token=x&token_=y"), "token", ""},
      {"a key is not decoded", std::string("%74oken=x"), "token", ""},
      {"empty pieces are skipped", std::string("&&state=s&"), "state", "s"},
      {"an empty text", std::string(""), "state", ""},
      {"a dictionary value is not decoded", Dictionary{{"username", "%41na"}}, "username", "%41na"},
      {"a dictionary value may hold =", Dictionary{{"token", "ab=c"}}, "token", "ab=c"},
      {"a key the dictionary lacks", Dictionary{{"token", "x"}}, "state", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(extract_param(c.query, c.key), c.expected) << c.note;
  }
}

TEST(DeepLinkParams, ARawAddressIsCutAtItsFirstHashThenQuestionMarkThenScheme) {
  struct Case {
    const char* raw;
    const char* scheme;
    const char* host;
    const char* path;
    const char* query;
    const char* fragment;
  };
  const Case cases[] = {
      {"wobbin://auth-callback?token=t&state=s", "wobbin", "auth-callback", "", "token=t&state=s", ""},
      {"wobbin://auth-callback/done?a=1#frag#more", "wobbin", "auth-callback", "/done", "a=1", "frag#more"},
      // A "?" after the "#" belongs to the fragment.
      {"wobbin://h#x?y=1", "wobbin", "h", "", "", "x?y=1"},
      {"wobbin://h?a=1?b=2", "wobbin", "h", "", "a=1?b=2", ""},
      // A "://" inside the query does not make a scheme.
      {"host/p?u=https://x", "", "host", "/p", "u=https://x", ""},
      {"a://b://c/d", "a", "b:", "//c/d", "", ""},
      {"", "", "", "", "", ""},
      {"?#", "", "", "", "", ""},
      {"://", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    const DeepLinkUrl url = to_deeplink_url(c.raw);
    EXPECT_EQ(url.scheme, c.scheme) << c.raw;
    EXPECT_EQ(url.host, c.host) << c.raw;
    EXPECT_EQ(url.path, c.path) << c.raw;
    // std::get throws if the query holds a dictionary, so the kind is asserted first.
    ASSERT_TRUE(std::holds_alternative<std::string>(url.query)) << c.raw;
    EXPECT_EQ(std::get<std::string>(url.query), c.query) << c.raw;
    EXPECT_EQ(url.fragment, c.fragment) << c.raw;
  }
}

TEST(DeepLinkParams, ACallbackGivesItsFourValues) {
  const DeepLinkParams p =
      read_deeplink_params(to_deeplink_url("wobbin://auth-callback?token=t%2Bk&username=ana&react=login&state=ab12"));
  EXPECT_EQ(p.token, "t+k");
  EXPECT_EQ(p.username, "ana");
  EXPECT_EQ(p.react, "login");
  EXPECT_EQ(p.state, "ab12");
  const DeepLinkParams none = read_deeplink_params(to_deeplink_url("wobbin://auth-callback"));
  // The joined text is empty only if each of the four values is.
  EXPECT_EQ(none.token + none.username + none.react + none.state, "");
}

TEST(DeepLinkParams, EncodingKeepsOnlyTheUnreservedCharactersAndRoundTrips) {
  EXPECT_EQ(uri_encode("aZ09-_.~"), "aZ09-_.~");
  EXPECT_EQ(uri_encode("a b&c=d/e?f#%+"), "a%20b%26c%3Dd%2Fe%3Ff%23%25%2B");
  // Encoding works on bytes: this one letter is two bytes in UTF-8 and becomes two escapes.
  EXPECT_EQ(uri_encode("آ"), "%D8%A2");
  const std::string all = [] {
    std::string s;
    // The counter is an int because a char could not reach 256. The text includes the zero byte,
    // which must survive the round trip as well.
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    return s;
  }();
  EXPECT_EQ(uri_decode(uri_encode(all)), all);
}

TEST(DeepLinkParams, TheLoginPageAddressHasItsKeysInOrderWithOnlyTheIdAndNameEncoded) {
  // The name holds "&" and "=" on purpose: unencoded, they would split the query and guid would
  // come back as "u12".
  const std::string url = login_page_url("https://web.example", "wobbin", "id/with space", "0123abcd", "u12&x=y");
  EXPECT_EQ(url,
            "https://web.example/login?platform=game&pro=wobbin&device_id=id%2Fwith%20space&state=0123abcd"
            "&guid=u12%26x%3Dy");
  // What the page reads back is what went in.
  const DeepLinkUrl parsed = to_deeplink_url(url);
  EXPECT_EQ(extract_param(parsed.query, "device_id"), "id/with space");
  EXPECT_EQ(extract_param(parsed.query, "guid"), "u12&x=y");
}

}  // namespace
}  // namespace wobbin
