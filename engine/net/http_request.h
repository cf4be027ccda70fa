#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  static constexpr double DEFAULT_TIMEOUT = 15.0;
  // Far above any answer of the game's server; a larger body is not ours.
  static constexpr size_t DEFAULT_MAX_BODY_BYTES = size_t{4} << 20;

  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  std::string body;
  double timeout = DEFAULT_TIMEOUT;  // seconds for the whole exchange; zero or less: the default
  // Off by default: a redirect is answered as it is (status and location header).
  bool follow_redirects = false;
  // A longer answer body ends the transfer and is answered as the error "answer too large".
  size_t max_body_bytes = DEFAULT_MAX_BODY_BYTES;
  // Leaves out the client's own log line, for a caller that says what it wants itself (or
  // must say nothing).
  bool quiet = false;
};

}  // namespace engine
