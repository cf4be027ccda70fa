/*
 * Holds the process-wide factory for web views and the address checks for them. The checks parse
 * the address first, and one that does not parse matches nothing.
 */
#include "engine/platform/web_view.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/net/url.h"

namespace engine {

namespace {

// A function-local static is built on first use, so install() works even during static
// initialisation. An empty factory means no plug-in.
WebViewPlugin::Factory& installed() {
  static WebViewPlugin::Factory factory;
  return factory;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

void WebViewPlugin::install(Factory factory) { installed() = std::move(factory); }

bool WebViewPlugin::available() { return static_cast<bool>(installed()); }

std::unique_ptr<WebView> WebViewPlugin::make() { return installed() ? installed()() : nullptr; }

namespace web_view_rules {

std::string host_of(const std::string& url) {
  const std::optional<UrlParts> parts = parse_url(url);
  return parts ? parts->host : std::string();
}

// An empty scheme or host in the settings disables the callback.
bool is_callback(const std::string& url, const WebViewSettings& settings) {
  const std::optional<UrlParts> parts = parse_url(url);
  if (!parts || settings.callback_scheme.empty() || settings.callback_host.empty()) return false;
  // Only the settings are lowered here; the parsed parts are compared as parse_url gives them.
  return parts->scheme == lower(settings.callback_scheme) && parts->host == lower(settings.callback_host);
}

bool may_load(const std::string& url, const WebViewSettings& settings) {
  const std::optional<UrlParts> parts = parse_url(url);
  if (!parts || parts->scheme != "https") return false;
  return std::any_of(settings.allowed_hosts.begin(), settings.allowed_hosts.end(),
                     [&](const std::string& host) { return !host.empty() && lower(host) == parts->host; });
}

}  // namespace web_view_rules

}  // namespace engine
