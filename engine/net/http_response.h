#pragma once

#include <map>
#include <string>
#include <utility>

namespace engine {

// The short texts an HttpResponse carries in `error`; callers compare against these
// rather than spelling them again.
namespace http_error {
inline constexpr const char* CONNECTION_REFUSED = "connection refused";
inline constexpr const char* TIMED_OUT = "timed out";
inline constexpr const char* UNSUPPORTED_SCHEME = "unsupported scheme";
inline constexpr const char* INVALID_URL = "invalid url";
inline constexpr const char* INVALID_METHOD = "invalid method";
inline constexpr const char* INVALID_HEADER = "invalid header";
inline constexpr const char* HOST_NOT_FOUND = "host not found";
inline constexpr const char* CERTIFICATE_NOT_TRUSTED = "certificate not trusted";
inline constexpr const char* TLS_FAILED = "tls handshake failed";
inline constexpr const char* CONNECTION_LOST = "connection lost";
inline constexpr const char* CANCELLED = "cancelled";
// The body passed the request's max_body_bytes, or the headers a fixed cap.
inline constexpr const char* TOO_LARGE = "answer too large";
// Something answered, but not in HTTP (or in broken HTTP).
inline constexpr const char* NOT_HTTP = "not an http answer";
inline constexpr const char* OUT_OF_MEMORY = "out of memory";
}  // namespace http_error

// What came back from a request. A transport failure leaves status 0 and names itself in
// `error`; any HTTP status, 404 and 500 included, is an answer and ok().
struct HttpResponse {
  int status = 0;
  std::string body;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string error;

  bool ok() const { return error.empty(); }

  static HttpResponse answer(int status, std::string body = {}) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
  }
  static HttpResponse failure(std::string error_text) {
    HttpResponse r;
    r.error = std::move(error_text);
    return r;
  }
};

}  // namespace engine
