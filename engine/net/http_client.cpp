/*
 * Holds what the clients share: the convenience form of request(), the check made before sending
 * and the log line. The check works on the raw text of the request and returns one of the
 * http_error constants, or nullptr to let it through. Logging checks the method and address again,
 * because refused requests are logged as well.
 */
#include "engine/net/http_client.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/core/log.h"
#include "engine/net/url.h"

namespace engine {

namespace {

constexpr size_t MAX_METHOD_LENGTH = 16;

// The scheme as written before the first ':', lower-cased; empty when there is none.
std::string scheme_of(const std::string& url) {
  // Only the text before the first colon counts: "localhost:80/x" gives "localhost", which
  // refusal() calls an unsupported scheme, while "/a:b" gives nothing and is an invalid url.
  size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string scheme = url.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
  for (char& c : scheme) {
    // The ctype functions are undefined for negative values, which a plain char above 127 can
    // have.
    unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
    c = static_cast<char>(std::tolower(u));
  }
  return scheme;
}

bool is_token_char(unsigned char c) {
  return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool valid_header(const std::pair<std::string, std::string>& h) {
  if (h.first.empty() || !std::all_of(h.first.begin(), h.first.end(), [](char c) { return is_token_char(c); })) {
    return false;
  }
  // The length is given because the set itself contains a NUL, where a plain C string would end. A
  // line break in a value would start a new header line; an empty value passes.
  return h.second.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

bool valid_method(const std::string& m) {
  return !m.empty() && m.size() <= MAX_METHOD_LENGTH &&
         std::all_of(m.begin(), m.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

Task<HttpResponse> HttpClient::request(std::string method, std::string url, HttpHeaders headers, std::string body,
                                       double timeout) {
  HttpRequest r;
  r.method = std::move(method);
  r.url = std::move(url);
  r.headers = std::move(headers);
  r.body = std::move(body);
  r.timeout = timeout;
  return request(std::move(r));
}

// The first failing check names the error. The scheme is judged before the whole address is
// parsed, so an ftp address is always "unsupported scheme", even if the rest of it is malformed.
const char* HttpClient::refusal(const HttpRequest& request) {
  if (!valid_method(request.method)) return http_error::INVALID_METHOD;
  std::string scheme = scheme_of(request.url);
  if (scheme.empty()) return http_error::INVALID_URL;
  if (scheme != "http" && scheme != "https") return http_error::UNSUPPORTED_SCHEME;
  if (!parse_url(request.url)) return http_error::INVALID_URL;
  if (!std::all_of(request.headers.begin(), request.headers.end(), valid_header)) return http_error::INVALID_HEADER;
  return nullptr;
}

void HttpClient::log_answer(const HttpRequest& request, const HttpResponse& response) {
  if (request.quiet) return;
  auto parts = parse_url(request.url);
  std::string target = parts ? parts->host_and_path() : "(invalid address)";
  // A refused method may hold anything, line breaks included, so its text is kept out of the log.
  std::string method = valid_method(request.method) ? request.method : "(invalid method)";
  if (response.ok()) {
    log::info("[Http] " + method + " " + target + " -> " + std::to_string(response.status));
  } else {
    log::warn("[Http] " + method + " " + target + " -> " + response.error);
  }
}

}  // namespace engine
