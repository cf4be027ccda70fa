// JSON text from the server and our own files: any bytes must parse or be refused
// without a crash, a parsed value must dump as JSON that parses again, and the lenient
// getters must answer for every member, whatever its kind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/io/json.h"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "json_fuzz: %s\n", what);
  std::abort();
}

// Every getter over every member of the object and of the objects nested in it.
void read_members(const nlohmann::json& value, int depth) {
  if (!value.is_object() || depth > 8) return;
  for (const auto& [key, member] : value.items()) {
    engine::json_int(value, key, 0);
    engine::json_real(value, key, 0.0);
    engine::json_bool(value, key, false);
    engine::json_text(value, key, "");
    read_members(engine::json_object(value, key), depth + 1);
    for (const nlohmann::json& element : engine::json_array(value, key)) read_members(element, depth + 1);
  }
  // Keys that are not there, and asking a non-object, give the fallback.
  require(engine::json_int(value, "\x01missing", 7) == 7, "a missing key gave no fallback");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<nlohmann::json> value = engine::parse_json(text);
  if (!value) return 0;
  read_members(*value, 0);
  require(engine::json_int(*value, "", 3) == 3 || value->is_object(), "a non-object gave no fallback");

  const std::string compact = engine::dump_json(*value);
  std::optional<nlohmann::json> again = engine::parse_json(compact);
  require(again.has_value(), "the dumped text does not parse");
  require(engine::dump_json(*again) == compact, "the dumped text reads back differently");
  require(engine::parse_json(engine::dump_json(*value, 2)).has_value(), "the indented text does not parse");
  return 0;
}
