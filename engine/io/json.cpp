/*
 * Turns text into nlohmann JSON values and back, and reads single members out of them with a
 * fallback when the stored kind is of no use. Parsing passes a nesting check before the library
 * sees the text. The getters share one lookup that treats a missing key, a null and a non-object
 * parent alike, then choose a conversion by the stored kind. Loading and saving join this to
 * whole-file reads and atomic writes, reporting failures as error codes.
 */
#include "engine/io/json.h"

#include <cmath>
#include <exception>
#include <limits>

#include "engine/io/files.h"
#include "engine/io/number_text.h"

namespace engine {
namespace {

using nlohmann::json;

// The parser itself is iterative, but copying, dumping and comparing recurse.
bool nests_deeper_than(std::string_view text, int limit) {
  // Counts open brackets outside quoted text without checking that they match; bad pairs are left
  // to the parser. With limit 2, "[[1]]" reaches depth 2 and passes, while "[[[" returns true at
  // the third bracket.
  int depth = 0;
  bool in_text = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_text) {
      // Steps over the escaped character, so the quote in \" does not end the text and a bracket
      // after it is not counted.
      if (c == '\\') ++i;
      else if (c == '"') in_text = false;
    } else if (c == '"') {
      in_text = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// The member, or null when there is none to read.
const json* member(const json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

std::string_view trim(std::string_view s) {
  auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

bool equals_lower(std::string_view s, std::string_view lower) {
  // `lower` must already be lower case, since only `s` is folded, and only over A to Z.
  if (s.size() != lower.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

template <class Json>
std::optional<Json> parse_checked(std::string_view text) {
  if (nests_deeper_than(text, kMaxJsonDepth)) return std::nullopt;
  try {
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    // Out of memory is all that is left once parse errors do not throw.
    return std::nullopt;
  }
}

}  // namespace

std::optional<json> parse_json(std::string_view text) { return parse_checked<json>(text); }

std::optional<nlohmann::ordered_json> parse_ordered_json(std::string_view text) {
  return parse_checked<nlohmann::ordered_json>(text);
}

std::string dump_json(const json& value, int indent) {
  // With the default handler dump would throw on invalid UTF-8; replace keeps such a text from
  // raising anything.
  return value.dump(indent, ' ', /*ensure_ascii=*/false, json::error_handler_t::replace);
}

int64_t json_int(const json& object, std::string_view key, int64_t fallback) {
  const json* v = member(object, key);
  if (!v) return fallback;
  switch (v->type()) {
    case json::value_t::number_integer: return v->get<int64_t>();
    // The parser stores a non-negative integer as unsigned, so this is the usual path for a plain
    // 12 and not only for huge values.
    case json::value_t::number_unsigned: {
      uint64_t u = v->get<uint64_t>();
      constexpr auto max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
      return u > max ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(u);
    }
    case json::value_t::number_float: {
      double d = v->get<double>();
      return std::isnan(d) ? fallback : number_text::clamp_to_int(d);
    }
    case json::value_t::boolean: return v->get<bool>() ? 1 : 0;
    case json::value_t::string: {
      const std::string& s = v->get_ref<const std::string&>();
      // NaN has to be caught here: parse_int passes it through clamp_to_int, which would turn
      // "nan" into 0 instead of the fallback. The integer is then read from the text again, not
      // from the double, so "9007199254740993" keeps its last digit.
      std::optional<double> real = number_text::parse_real(s);
      if (!real || std::isnan(*real)) return fallback;
      return number_text::parse_int(s).value_or(fallback);
    }
    default: return fallback;
  }
}

double json_real(const json& object, std::string_view key, double fallback) {
  const json* v = member(object, key);
  if (!v) return fallback;
  if (v->is_number()) return v->get<double>();
  if (v->is_boolean()) return v->get<bool>() ? 1.0 : 0.0;
  if (v->is_string()) {
    std::optional<double> real = number_text::parse_real(v->get_ref<const std::string&>());
    if (real && !std::isnan(*real)) return *real;
  }
  return fallback;
}

bool json_bool(const json& object, std::string_view key, bool fallback) {
  const json* v = member(object, key);
  if (!v) return fallback;
  if (v->is_boolean()) return v->get<bool>();
  // Compared as a real and not truncated, so 0.4 is true.
  if (v->is_number()) return v->get<double>() != 0.0;
  if (v->is_string()) {
    // equals_lower compares whole strings, so the spaces around " True " go first; parse_real
    // would trim by itself.
    std::string_view s = trim(v->get_ref<const std::string&>());
    if (equals_lower(s, "true")) return true;
    if (equals_lower(s, "false")) return false;
    std::optional<double> real = number_text::parse_real(s);
    if (real && !std::isnan(*real)) return *real != 0.0;
  }
  return fallback;
}

std::string json_text(const json& object, std::string_view key, std::string_view fallback) {
  const json* v = member(object, key);
  if (!v) return std::string(fallback);
  if (v->is_string()) return v->get<std::string>();
  if (v->is_number() || v->is_boolean()) return dump_json(*v);
  return std::string(fallback);
}

const json& json_object(const json& object, std::string_view key) {
  // The reference returned is either this shared constant, which lives until the program ends, or
  // a part of `object`, which must then outlive it.
  static const json empty = json::object();
  const json* v = member(object, key);
  return v && v->is_object() ? *v : empty;
}

const json& json_array(const json& object, std::string_view key) {
  static const json empty = json::array();
  const json* v = member(object, key);
  return v && v->is_array() ? *v : empty;
}

JsonFile load_json_file(const std::string& path) {
  ReadResult file = read_file_result(path);
  if (file.err != Error::OK) return JsonFile{file.err, std::nullopt};
  std::optional<json> value = parse_json(file.bytes);
  if (!value) return JsonFile{Error::ERR_PARSE_ERROR, std::nullopt};
  return JsonFile{Error::OK, std::move(value)};
}

Error save_json_file(const std::string& path, const json& value, int indent) {
  return write_file_atomic(path, dump_json(value, indent) + '\n');
}

}  // namespace engine
