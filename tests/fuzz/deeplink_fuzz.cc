// The login callback's reading: any address a second start or a web page hands over must
// split into its parts and give its four values without a crash, and the login page's own
// encoding must bring back any device id and player name exactly.
//
// Input: the raw address. Its two halves also serve as a device id and a player name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/menu/deep_link_params.h"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "deeplink_fuzz: %s\n", what);
  std::abort();
}

bool unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string raw(reinterpret_cast<const char*>(data), size);
  const wobbin::DeepLinkUrl url = wobbin::to_deeplink_url(raw);
  const std::string& query = std::get<std::string>(url.query);
  require(url.scheme.size() + url.host.size() + url.path.size() + query.size() + url.fragment.size() <= raw.size(),
          "the parts hold more than the address");
  require(url.scheme.find_first_of("?#") == std::string::npos, "a scheme past the query or fragment");
  require(url.host.find_first_of("/?#") == std::string::npos, "a host holding a separator");
  require(url.path.empty() || url.path.front() == '/', "a path not starting at a slash");
  require(query.find('#') == std::string::npos, "a query holding the fragment");

  const wobbin::DeepLinkParams params = wobbin::read_deeplink_params(url);
  for (const std::string* value : {&params.token, &params.username, &params.react, &params.state}) {
    require(value->size() <= query.size(), "a value longer than its query");
  }
  // A dictionary gives its values as they are.
  const wobbin::DeepLinkUrl::Query dictionary = wobbin::DeepLinkUrl::Dictionary{{"token", raw}};
  require(wobbin::extract_param(dictionary, "token") == raw, "a dictionary value changed");

  const std::string encoded = wobbin::uri_encode(raw);
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%') {
      require(i + 2 < encoded.size(), "a cut escape");
      i += 2;
    } else {
      require(unreserved(encoded[i]), "a reserved character left unencoded");
    }
  }
  require(wobbin::uri_decode(encoded) == raw, "encoding does not round-trip");

  const std::string device(raw.substr(0, size / 2)), guid(raw.substr(size / 2));
  const std::string page = wobbin::login_page_url("https://web.example", "wobbin", device, "0123abcd", guid);
  const wobbin::DeepLinkUrl parsed = wobbin::to_deeplink_url(page);
  require(wobbin::extract_param(parsed.query, "device_id") == device, "the device id did not come back");
  require(wobbin::extract_param(parsed.query, "guid") == guid, "the player's name did not come back");
  require(wobbin::extract_param(parsed.query, "platform") == "game", "the platform did not come back");
  return 0;
}
