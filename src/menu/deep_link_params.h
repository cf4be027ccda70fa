#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace wobbin {

// A login callback's address in parts, as the deep-link receiver hands it on and as the
// login panel's raw callback is cut up. The query is a text of key=value pairs joined by
// "&", or a dictionary when a platform hands it over already split.
struct DeepLinkUrl {
  using Dictionary = std::map<std::string, std::string>;
  using Query = std::variant<std::string, Dictionary>;

  std::string scheme;
  std::string host;
  std::string path;
  Query query;
  std::string fragment;
};

// The four values a callback carries, each "" when absent.
struct DeepLinkParams {
  std::string token;
  std::string username;
  std::string react;
  std::string state;
};

// Cuts an address at its first "#", then its first "?", then its first "://", then the
// host's first "/". What is not there stays empty; nothing is decoded.
DeepLinkUrl to_deeplink_url(std::string_view raw);

// One query value. A dictionary's value as it is (not decoded). In a text, only a piece
// between "&"s that splits at "=" into exactly two parts counts, and the first such piece
// with this key gives its right part, percent-decoded. "" when nothing matches.
std::string extract_param(const DeepLinkUrl::Query& query, std::string_view key);
DeepLinkParams read_deeplink_params(const DeepLinkUrl& url);

// Every byte but A-Z, a-z, 0-9 and "-_.~" as %XX.
std::string uri_encode(std::string_view text);
// %XX sequences to their bytes; a "%" without two hex digits after it stays as it is, and
// so does "+".
std::string uri_decode(std::string_view text);

// The login page on the web host `web_base` (no trailing "/"): the query keys in the order
// the page reads them, only the device id and the player's name encoded.
std::string login_page_url(std::string_view web_base, std::string_view game, std::string_view device_id,
                           std::string_view state, std::string_view guid);

}  // namespace wobbin
