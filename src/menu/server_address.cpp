/*
 * Filters addresses before they leave the game: the address is checked first, the opener looked up
 * second, and the opener's own answer is returned.
 */
#include "src/menu/server_address.h"

#include "engine/core/log.h"
#include "engine/net/url.h"
#include "engine/platform/url_opener.h"
#include "src/core/singletons.h"

namespace wobbin {

bool is_web_address(const std::string& address) {
  const auto parts = engine::parse_url(address);
  return parts && !parts->host.empty() && (parts->scheme == "http" || parts->scheme == "https");
}

bool open_server_address(engine::Node* from, const std::string& address, const char* tag) {
  if (address.empty()) return false;
  if (!is_web_address(address)) {
    // Not the address itself: it is the server's, and may be anything.
    engine::log::warn(std::string(tag) + " only http and https addresses open outside the game; this one does not");
    return false;
  }
  auto* opener = singleton<engine::UrlOpener>(from, engine::UrlOpener::URL_OPENER_NAME);
  if (!opener) {
    engine::log::warn(std::string(tag) + " no way to open an address outside the game here");
    return false;
  }
  return opener->open(address);
}

}  // namespace wobbin
