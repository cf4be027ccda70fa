#pragma once

#include <optional>
#include <string>

namespace engine {

// The parts of an address the HTTP layer looks at. The scheme and host are lower case;
// the path is "/" when the address has none.
struct UrlParts {
  std::string scheme;
  std::string host;
  std::string port;  // empty unless the address names one
  std::string path;
  std::string query;

  // "host[:port]/path": what a log line may show of an address (no query, no user).
  std::string host_and_path() const;
};

// Empty for anything that is not an absolute address with a host.
std::optional<UrlParts> parse_url(const std::string& url);

}  // namespace engine
