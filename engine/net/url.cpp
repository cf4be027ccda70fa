/*
 * Splits an address with libcurl's URL parser and copies the parts into plain strings, so no curl
 * type leaves this code. The handle lives only as long as one parse_url() call.
 */
#include "engine/net/url.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace engine {

namespace {

struct UrlHandleFree {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Empty when the part is absent.
std::string part(CURLU* u, CURLUPart which) {
  // curl allocates the text and the caller must release it with curl_free, hence the copy first.
  // With no flags set, a default port is not filled in.
  char* text = nullptr;
  if (curl_url_get(u, which, &text, 0) != CURLUE_OK || !text) return {};
  std::string out(text);
  curl_free(text);
  return out;
}

}  // namespace

std::string UrlParts::host_and_path() const {
  std::string out = host;
  if (!port.empty()) out += ":" + port;
  return out + path;
}

std::optional<UrlParts> parse_url(const std::string& url) {
  std::unique_ptr<CURLU, UrlHandleFree> u(curl_url());
  if (!u) return std::nullopt;
  // Any scheme parses here; which ones are fetched is the client's decision.
  if (curl_url_set(u.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  UrlParts parts;
  parts.scheme = lower(part(u.get(), CURLUPART_SCHEME));
  parts.host = lower(part(u.get(), CURLUPART_HOST));
  if (parts.scheme.empty() || parts.host.empty()) return std::nullopt;
  parts.port = part(u.get(), CURLUPART_PORT);
  parts.path = part(u.get(), CURLUPART_PATH);
  if (parts.path.empty()) parts.path.push_back('/');  // not = "/": GCC 12 warns falsely (-Wrestrict)
  parts.query = part(u.get(), CURLUPART_QUERY);
  return parts;
}

}  // namespace engine
