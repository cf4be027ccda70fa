// The server client's reading of an answer: any status, any failure text and any body
// must give exactly one of the client's records, never a crash, and is_accepted must hold
// only for what the server took. The version and popup readers then give their own
// records from it, whatever it holds.
//
// Input: two bytes of status (big-endian, signed), one byte choosing the transport
// outcome (below 16: one of the failure texts, else an HTTP answer), then the body.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <charconv>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/json.h"
#include "engine/net/http_response.h"
#include "src/online/api_answer.h"

namespace {

// Aborts rather than returning an error, because the fuzzer keeps an input only when the process
// dies on it. Unlike assert, it also works in builds with NDEBUG.
void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "api_answer_fuzz: %s\n", what);
  std::abort();
}

// Indexed by the input's third byte, so the order decides what a stored input means. The size must
// agree with the "below 16" test in the entry point, and a shorter list would leave null pointers
// at its end.
const char* const kFailures[16] = {
    engine::http_error::CONNECTION_REFUSED, engine::http_error::TIMED_OUT,
    engine::http_error::UNSUPPORTED_SCHEME, engine::http_error::INVALID_URL,
    engine::http_error::INVALID_METHOD,     engine::http_error::INVALID_HEADER,
    engine::http_error::HOST_NOT_FOUND,     engine::http_error::CERTIFICATE_NOT_TRUSTED,
    engine::http_error::TLS_FAILED,         engine::http_error::CONNECTION_LOST,
    engine::http_error::CANCELLED,          engine::http_error::TOO_LARGE,
    engine::http_error::NOT_HTTP,           engine::http_error::OUT_OF_MEMORY,
    wobbin::NO_HTTP_CLIENT_ERROR,           "a failure of no known kind",
};

using nlohmann::json;
using Kind = wobbin::ApiAnswer::Kind;

// Printing the number again and comparing refuses spellings that parse but are not the plain form:
// "007" reads as 7 and prints as "7". Empty text, trailing characters and values beyond 64 bits
// fail before that.
bool whole_number_text(const std::string& s) {
  int64_t n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  return ec == std::errc() && end == s.data() + s.size() && std::to_string(n) == s;
}

// Runs on every record, failures included, since the readers must give a well-formed answer from
// those too.
void check_readers(const wobbin::ApiResult& result) {
  const wobbin::VersionAnswer version = wobbin::read_version_answer(result);
  const json info = version.info();
  require(info.size() == 2 && info["needs_update"].is_boolean() && info["url"].is_string(), "bad version record");
  if (!result.success()) require(version.kind == wobbin::VersionAnswer::Kind::ServerError, "a failure read as a version");
  if (version.kind != wobbin::VersionAnswer::Kind::Read) {
    require(!version.needs_update && version.url.empty(), "a failed version check asks for an update");
  }

  const json popup = wobbin::read_popup_answer(result);
  require(popup.is_object() && popup.contains("exists") && popup["exists"].is_boolean(), "bad popup record");
  if (!popup["exists"].get<bool>()) {
    require(popup == json({{"exists", false}}), "no popup with more to say");
  } else {
    require(result.success(), "a popup from a failure");
    // The five texts below and "exists" itself.
    require(popup.size() == 6, "popup keys added or lost");
    for (const char* key : {"popup_id", "popup_type", "action", "url", "image"}) {
      require(popup.contains(key) && popup[key].is_string(), "a popup field that is no text");
    }
    require(whole_number_text(popup["popup_id"].get<std::string>()), "a popup id that is no whole number");
  }

  require(wobbin::answer_data_object(result).is_object(), "data that is no object");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  engine::HttpResponse response;
  // The bytes are joined unsigned and then taken as signed: 01 AD gives 429, FF FF gives -1.
  response.status = static_cast<int16_t>(static_cast<uint16_t>(data[0] << 8 | data[1]));
  // A failure text does not clear the status or the body, so a failure that carries status 200 and
  // a sound body must still be read as a failure.
  if (data[2] < 16) response.error = kFailures[data[2]];
  response.body.assign(reinterpret_cast<const char*>(data + 3), size - 3);

  const wobbin::ApiAnswer answer = wobbin::read_api_answer(response);
  const json& d = answer.result.dict;
  require(d.is_object(), "the record is not a dictionary");
  const int status = response.status;
  // Each kind fixes the whole record, not just some keys. The two transport failures also keep
  // their codes apart: above 100 for a refusal, 1 to 99 for no answer.
  switch (answer.kind) {
    case Kind::Refused:
      require(!response.ok() && d == json({{"success", false}, {"message", "network error"}}), "bad refusal record");
      require(answer.code > 100, "a refusal without its number");
      break;
    case Kind::NoAnswer:
      require(!response.ok() && d == json({{"success", false}, {"message", "connection failed"}}),
              "bad no-answer record");
      require(answer.code >= 1 && answer.code <= 99, "a failure kind out of range");
      break;
    case Kind::RateLimited:
      require(response.ok() && status == 429 && d == wobbin::ApiResult::rate_limited().dict, "bad cooldown record");
      break;
    case Kind::HttpError:
      require(response.ok() && status >= 400 && status != 429 && d == json({{"success", false}, {"http_code", status}}),
              "bad http error record");
      break;
    case Kind::Read: {
      // Everything below 400 counts as read, so redirects, zero and negative statuses arrive here
      // too.
      require(response.ok() && status < 400, "read an answer that is no success status");
      require(d.contains("_http_code") && d["_http_code"] == status, "a read record without its status");
      // Parses the body a second time to learn which of three records to expect: a parse error, a
      // value that is no object, or the server's object with the status added.
      const auto parsed = engine::parse_json(response.body);
      if (!parsed) {
        require(d == json({{"success", false}, {"message", "parse error"}, {"_http_code", status}, {"_parse_error", true}}),
                "bad parse error record");
      } else if (!parsed->is_object()) {
        require(d == json({{"success", false}, {"_http_code", status}}), "bad not-an-object record");
      } else {
        for (const auto& [key, value] : parsed->items()) {
          // The real status replaces a "_http_code" sent by the server, so that key alone may
          // differ.
          require(key == "_http_code" || d.at(key) == value, "a key of the server's object was changed");
        }
        // The body {"a": 1} gives two keys, while {"_http_code": 5} stays at one because its key
        // is overwritten.
        require(d.size() == parsed->size() + (parsed->contains("_http_code") ? 0 : 1), "keys added or lost");
      }
      break;
    }
  }

  const bool accepted = wobbin::is_accepted_result(answer.result);
  if (answer.kind != Kind::Read) require(!accepted, "a failure record was accepted");
  if (accepted) {
    // A 302 whose body was read is accepted only if the record itself says success; within 2xx the
    // status is enough.
    require(answer.result.success() || (status >= 200 && status < 300), "accepted outside 2xx without a yes");
  }
  require(engine::parse_json(engine::dump_json(d)).has_value(), "the record does not dump as JSON");
  check_readers(answer.result);
  return 0;
}
