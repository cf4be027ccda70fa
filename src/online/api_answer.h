#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/net/http_response.h"
#include "src/core/api_result.h"

namespace wobbin {

// A failed exchange as the server client names it: whether the request was refused
// before anything was sent, the failure kind's number (the `code` of API_ERROR events,
// check_connection's `result_code` and `error_code`), and how check_connection words it.
struct TransportFailure {
  bool refused = false;
  int code = 0;
  // "cant_connect", "cant_resolve", "tls_handshake_error", "timeout"; empty for the
  // other kinds, which are reported as "error_<code>".
  const char* kind = "";
  // check_connection's console line.
  const char* console = "";

  std::string message() const;
};

// The kinds, numbered for the events (0 is no failure).
namespace transport_code {
inline constexpr int CANT_CONNECT = 1;
inline constexpr int CANT_RESOLVE = 2;
inline constexpr int TLS_HANDSHAKE = 3;
inline constexpr int TIMEOUT = 4;
inline constexpr int CONNECTION_LOST = 5;
inline constexpr int NOT_HTTP = 6;
inline constexpr int TOO_LARGE = 7;
inline constexpr int CANCELLED = 8;
inline constexpr int OUT_OF_MEMORY = 9;
inline constexpr int OTHER = 99;
// Refusals, before anything is sent.
inline constexpr int INVALID_URL = 101;
inline constexpr int INVALID_METHOD = 102;
inline constexpr int INVALID_HEADER = 103;
inline constexpr int UNSUPPORTED_SCHEME = 104;
inline constexpr int NO_CLIENT = 105;
}  // namespace transport_code

// The error text the server client gives when it has no HTTP client to send through.
inline constexpr const char* NO_HTTP_CLIENT_ERROR = "no http client";

// The engine's error text (engine/net/http_response.h) as a failure; an unknown text is
// a transport failure of kind OTHER.
TransportFailure transport_failure(std::string_view error_text);

// One answer (or failure) read, before the client's cooldown and renewal act on it.
struct ApiAnswer {
  enum class Kind {
    Refused,      // never sent: "network error"
    NoAnswer,     // no HTTP answer: "connection failed"
    RateLimited,  // 429: the cooldown record
    HttpError,    // another status of 400 or more (401 included): `http_code`
    Read,         // below 400: the body read as JSON (parse error, not an object, an object)
  };
  Kind kind = Kind::Read;
  ApiResult result;
  int status = 0;
  // For Refused and NoAnswer: the failure kind's number.
  int code = 0;
};

// Pure: any status and any bytes give one of the client's records.
ApiAnswer read_api_answer(const engine::HttpResponse& response);

// True when the server took the data: `success` true, or a 2xx answer that said nothing
// against it (no `success` key, or no JSON at all).
bool is_accepted_result(const ApiResult& result);

// The version check's answer read: {needs_update, url}. Any failure says no update; a
// `data` without `isUpdate` says one is needed.
struct VersionAnswer {
  enum class Kind {
    ServerError,    // `success` not true
    DataNotObject,  // `data` missing or no object
    Read,
  };
  Kind kind = Kind::ServerError;
  bool needs_update = false;
  std::string url;

  nlohmann::json info() const { return {{"needs_update", needs_update}, {"url", url}}; }
};
VersionAnswer read_version_answer(const ApiResult& result);

// The popup check's answer read: {exists false}, or {exists true, popup_id (a whole number
// as text), popup_type ("img" unless said), action, url, image}; members that are no
// text, number or bool read as absent.
nlohmann::json read_popup_answer(const ApiResult& result);

// `data` of an answer whose `success` is true when it is an object, else an empty object.
nlohmann::json answer_data_object(const ApiResult& result);

}  // namespace wobbin
