#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/error.h"

namespace engine {

// JSON for server answers and our own files, without exceptions. The getters are
// lenient because the server and older files are not strict about kinds: "12" and 12.9
// both read as the integer 12. A missing key, a null, or a value of no use for the kind
// asked (an object where a number is wanted, a text that is not a number) gives the
// fallback; so does a text reading as NaN, and anything asked of a value that is not
// an object. Nothing logs: the caller knows what the text was for and writes the line.

// Nullopt for anything that is not one whole JSON text, including nesting deeper than
// kMaxJsonDepth, which would otherwise overflow the stack when the value is copied or
// dumped.
inline constexpr int kMaxJsonDepth = 256;
std::optional<nlohmann::json> parse_json(std::string_view text);
// The same, keeping each object's keys in the order the text gives them (parse_json sorts
// them), for the few readers whose lists are written as objects.
std::optional<nlohmann::ordered_json> parse_ordered_json(std::string_view text);

// Compact when indent < 0. UTF-8 is written as it is, not as \u escapes; a text that is
// not valid UTF-8 gets U+FFFD in place of its bad bytes. NaN and infinities become null.
std::string dump_json(const nlohmann::json& value, int indent = -1);

// Integers as they are (unsigned ones clamped), reals truncated toward zero and clamped
// to the int64 range (NaN gives the fallback), booleans 1/0, texts read by
// number_text::parse_int.
int64_t json_int(const nlohmann::json& object, std::string_view key, int64_t fallback);
// Numbers widened, booleans 1/0, texts read by number_text::parse_real.
double json_real(const nlohmann::json& object, std::string_view key, double fallback);
// Booleans as they are, numbers non-zero, texts "true"/"false" in any case or a number.
bool json_bool(const nlohmann::json& object, std::string_view key, bool fallback);
// Texts as they are; numbers and booleans in their JSON spelling ("12", "1.5", "true").
std::string json_text(const nlohmann::json& object, std::string_view key,
                      std::string_view fallback = {});
// The member when it is an object (an array); else a shared empty one, so a chain such
// as json_int(json_object(answer, "user"), "coins", 0) never needs a check.
const nlohmann::json& json_object(const nlohmann::json& object, std::string_view key);
const nlohmann::json& json_array(const nlohmann::json& object, std::string_view key);

struct JsonFile {
  // OK with a value; ERR_FILE_NOT_FOUND, ERR_FILE_CANT_OPEN or ERR_PARSE_ERROR without.
  // On a parse error the file is left where it is: keep_aside() it before a rewrite.
  Error err = Error::OK;
  std::optional<nlohmann::json> value;
};
JsonFile load_json_file(const std::string& path);
// Writes dump_json(value, indent) and a newline through write_file_atomic.
Error save_json_file(const std::string& path, const nlohmann::json& value, int indent = -1);

}  // namespace engine
