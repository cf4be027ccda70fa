#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  static constexpr double DEFAULT_TIMEOUT = 15.0;

  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  std::string body;
  double timeout = DEFAULT_TIMEOUT;  // seconds for the whole exchange; zero or less: the default
  // Off by default: a redirect is answered as it is (status and location header).
  bool follow_redirects = false;
};

}  // namespace engine
