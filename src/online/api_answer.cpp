/*
 * Turns HTTP responses and the server's JSON into small answers the client can act on, holding no
 * state and sending nothing. read_api_answer() sorts a response into a kind and an ApiResult, with
 * the failure table deciding whether a request was refused before sending or got no answer. The
 * version, popup and data readers then take `data` out of such a result, and is_accepted_result()
 * judges it with the help of the _parse_error mark left at parsing.
 */
#include "src/online/api_answer.h"

#include <array>

#include "engine/io/json.h"

namespace wobbin {

namespace {

struct FailureRow {
  const char* text;
  // In order: refused before sending, code, kind, console text. The last two may be empty but not
  // null, since their first character is read to choose a fallback.
  TransportFailure failure;
};

// The one place the engine's error texts become the server client's kinds.
const std::array<FailureRow, 15> kFailures = {{
    {engine::http_error::CONNECTION_REFUSED,
     {false, transport_code::CANT_CONNECT, "cant_connect", "Can't connect to server"}},
    {engine::http_error::HOST_NOT_FOUND, {false, transport_code::CANT_RESOLVE, "cant_resolve", "Can't resolve hostname"}},
    {engine::http_error::CERTIFICATE_NOT_TRUSTED,
     {false, transport_code::TLS_HANDSHAKE, "tls_handshake_error", "TLS handshake failed"}},
    {engine::http_error::TLS_FAILED, {false, transport_code::TLS_HANDSHAKE, "tls_handshake_error", "TLS handshake failed"}},
    {engine::http_error::TIMED_OUT, {false, transport_code::TIMEOUT, "timeout", "Request timed out"}},
    {engine::http_error::CONNECTION_LOST, {false, transport_code::CONNECTION_LOST, "", ""}},
    {engine::http_error::NOT_HTTP, {false, transport_code::NOT_HTTP, "", ""}},
    {engine::http_error::TOO_LARGE, {false, transport_code::TOO_LARGE, "", ""}},
    {engine::http_error::CANCELLED, {false, transport_code::CANCELLED, "", ""}},
    {engine::http_error::OUT_OF_MEMORY, {false, transport_code::OUT_OF_MEMORY, "", ""}},
    {engine::http_error::INVALID_URL, {true, transport_code::INVALID_URL, "", ""}},
    {engine::http_error::INVALID_METHOD, {true, transport_code::INVALID_METHOD, "", ""}},
    {engine::http_error::INVALID_HEADER, {true, transport_code::INVALID_HEADER, "", ""}},
    {engine::http_error::UNSUPPORTED_SCHEME, {true, transport_code::UNSUPPORTED_SCHEME, "", ""}},
    {NO_HTTP_CLIENT_ERROR, {true, transport_code::NO_CLIENT, "", ""}},
}};

}  // namespace

// Both early returns leave needs_update at its default, so a missing "isUpdate" counts as outdated
// only inside a `data` object: an empty object there gives needs_update true.
VersionAnswer read_version_answer(const ApiResult& result) {
  VersionAnswer out;
  if (!result.success()) return out;
  auto data = result.dict.find("data");
  if (data == result.dict.end() || !data->is_object()) {
    out.kind = VersionAnswer::Kind::DataNotObject;
    return out;
  }
  out.kind = VersionAnswer::Kind::Read;
  // The server says whether the app is up to date; silence means it is not.
  out.needs_update = !engine::json_bool(*data, "isUpdate", false);
  out.url = engine::json_text(*data, "url");
  return out;
}

nlohmann::json read_popup_answer(const ApiResult& result) {
  const nlohmann::json none = {{"exists", false}};
  if (!result.success()) return none;
  auto data = result.dict.find("data");
  // Only the presence of popup_id is tested, and the order matters: the iterator may be followed
  // only once it is known not to be the end.
  if (data == result.dict.end() || !data->is_object() || !data->contains("popup_id")) return none;
  return {{"exists", true},
          {"popup_id", std::to_string(engine::json_int(*data, "popup_id", 0))},
          {"popup_type", engine::json_text(*data, "popup_type", "img")},
          {"action", engine::json_text(*data, "action_type")},
          {"url", engine::json_text(*data, "anchor")},
          {"image", engine::json_text(*data, "src")}};
}

nlohmann::json answer_data_object(const ApiResult& result) {
  if (!result.success()) return nlohmann::json::object();
  return engine::json_object(result.dict, "data");
}

std::string TransportFailure::message() const {
  // Kinds without a name fall back to their number: code 7 would give "error_7".
  if (*kind) return kind;
  return "error_" + std::to_string(code);
}

TransportFailure transport_failure(std::string_view error_text) {
  for (const FailureRow& row : kFailures) {
    // Compares the whole text by content, case included, not by pointer. A text the table lacks
    // falls through to OTHER, which is not refused and so is treated as no answer.
    if (error_text == row.text) return row.failure;
  }
  return {false, transport_code::OTHER, "", ""};
}

ApiAnswer read_api_answer(const engine::HttpResponse& response) {
  ApiAnswer answer;
  answer.status = response.status;
  // ok() tells that an HTTP answer arrived, whatever its status, so 404 and 503 pass on to the
  // tests below.
  if (!response.ok()) {
    const TransportFailure failure = transport_failure(response.error);
    answer.kind = failure.refused ? ApiAnswer::Kind::Refused : ApiAnswer::Kind::NoAnswer;
    answer.code = failure.code;
    answer.result = ApiResult::failure(failure.refused ? ApiResult::NETWORK_ERROR_MESSAGE
                                                       : ApiResult::CONNECTION_FAILED_MESSAGE);
    return answer;
  }
  // Must come before the test for 400 and above, which would take 429 as a plain HTTP error and
  // start no cooldown.
  if (response.status == 429) {
    answer.kind = ApiAnswer::Kind::RateLimited;
    answer.result = ApiResult::rate_limited();
    return answer;
  }
  if (response.status >= 400) {
    answer.kind = ApiAnswer::Kind::HttpError;
    // The body of an error answer is not read; the result is built from the status alone.
    answer.result = ApiResult::http_failure(response.status);
    return answer;
  }
  answer.kind = ApiAnswer::Kind::Read;
  // parse_json refuses text that is not UTF-8 and nesting too deep to copy safely.
  std::optional<nlohmann::json> value = engine::parse_json(response.body);
  if (!value) {
    // The kind stays Read, since the server did answer. The _parse_error mark lets
    // is_accepted_result() tell this from a refusal by the server.
    answer.result = ApiResult::failure(ApiResult::PARSE_ERROR_MESSAGE);
    answer.result.dict["_http_code"] = response.status;
    answer.result.dict["_parse_error"] = true;
  } else if (!value->is_object()) {
    // Valid JSON of another type, such as a list, gets `success` false and no _parse_error, so a
    // 200 with the body [1] is not accepted.
    answer.result.dict = {{"success", false}, {"_http_code", response.status}};
  } else {
    answer.result.dict = std::move(*value);
    // Written after the move, so it replaces any field of that name in the server's own object.
    answer.result.dict["_http_code"] = response.status;
  }
  return answer;
}

bool is_accepted_result(const ApiResult& result) {
  const nlohmann::json& d = result.dict;
  if (!d.is_object()) return false;
  auto success = d.find("success");
  // A boolean true is enough whatever the code; 1 or "true" does not count here.
  if (success != d.end() && success->is_boolean() && success->get<bool>()) return true;
  const int code = result.answer_code();
  if (code < 200 || code >= 300) return false;
  auto parse_error = d.find("_parse_error");
  const bool parse_failed = parse_error != d.end() && parse_error->is_boolean() && parse_error->get<bool>();
  // Within 2xx, any `success` field left at this point speaks against acceptance, be it false or
  // not a boolean. After a parse failure the record is the client's own, so its `success` says
  // nothing of the server's view and the 2xx code decides.
  return parse_failed || success == d.end();
}

}  // namespace wobbin
