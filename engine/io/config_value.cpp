/*
 * Turns typed values into their file spelling and back, and converts them between kinds. Encoding
 * walks a value recursively and appends to one string; decoding moves a cursor over the text by
 * recursive descent and succeeds only if a single value uses all of it. Finite reals go through
 * number_text in both directions, so its format and the spelling check here must agree. The
 * to_int, to_real and to_bool conversions do not report failure: what they cannot convert becomes
 * zero or false.
 */
#include "engine/io/config_value.h"

#include <bit>
#include <charconv>
#include <cmath>

#include "engine/io/number_text.h"

namespace engine {
namespace {

// Deeper lists than this are garbage, and would otherwise exhaust the stack.
constexpr int kMaxListDepth = 64;

bool is_space(char c) { return c == ' ' || c == '\t'; }

// Refusing an empty run is what makes is_real_spelling reject a missing part, as in ".5", "5." or
// "1e+".
bool is_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// -?D+(.D+)?([eE][+-]?D+)? with a dot or an exponent: what format_real writes, and
// strict enough that a number cut short ("-10.", "1e") is not mistaken for another.
bool is_real_spelling(std::string_view s) {
  if (s.starts_with('-')) s.remove_prefix(1);
  size_t e = s.find_first_of("eE");
  // When there is no exponent, e is npos and substr takes the whole rest. The dot search below
  // leans on the same behaviour.
  std::string_view mantissa = s.substr(0, e);
  size_t dot = mantissa.find('.');
  if (!is_digits(mantissa.substr(0, dot))) return false;
  if (dot != std::string_view::npos && !is_digits(mantissa.substr(dot + 1))) return false;
  // Plain digits are not a real: "12" is refused here and stays an integer, while "12.0" and "1e5"
  // pass. This keeps the kind of a value across a round trip.
  if (e == std::string_view::npos) return dot != std::string_view::npos;
  std::string_view exponent = s.substr(e + 1);
  if (exponent.starts_with('+') || exponent.starts_with('-')) exponent.remove_prefix(1);
  return is_digits(exponent);
}

// Each continuation byte carries six bits, lowest last: 0xE9 becomes 0xC3 0xA9. Surrogate halves
// must not be passed in; text() joins or refuses them first.
void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void append_quoted(std::string& out, const std::string& text) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (b < 0x20 || b == 0x7F) {
          out += "\\u00";
          out += hex[b >> 4];
          out += hex[b & 0xF];
        } else {
          out += c;  // UTF-8 (or any other byte) goes as it is, so text stays byte-exact
        }
    }
  }
  out += '"';
}

void append_encoded(std::string& out, const ConfigValue& v) {
  switch (v.type()) {
    case ConfigValue::Type::Int: out += std::to_string(*v.as_int()); break;
    case ConfigValue::Type::Real: out += number_text::format_real(*v.as_real()); break;
    case ConfigValue::Type::Bool: out += *v.as_bool() ? "true" : "false"; break;
    case ConfigValue::Type::Text: append_quoted(out, *v.as_text()); break;
    case ConfigValue::Type::List: {
      out += '[';
      bool first = true;
      for (const ConfigValue& item : *v.as_list()) {
        if (!first) out += ", ";
        first = false;
        append_encoded(out, item);
      }
      out += ']';
      break;
    }
  }
}

// Recursive descent over one spelling. Each method starts with pos_ at its first character and, on
// success, leaves it just past its last. After a failure pos_ means nothing, as nullopt is passed
// straight up to whole().
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  std::optional<ConfigValue> whole() {
    std::optional<ConfigValue> v = value(0);
    skip_space();
    // Leftover characters make the whole spelling invalid, so "1 2" is not read as 1.
    if (!v || pos_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  void skip_space() {
    while (pos_ < s_.size() && is_space(s_[pos_])) ++pos_;
  }

  std::optional<ConfigValue> value(int depth) {
    skip_space();
    if (pos_ >= s_.size()) return std::nullopt;
    if (s_[pos_] == '"') return text();
    // Depth counts open brackets: the outermost list gets 1, so 64 nested lists are read and the
    // 65th is refused.
    if (s_[pos_] == '[') return list(depth + 1);
    return word();
  }

  // The word may be empty when a comma or bracket comes at once. It then matches nothing and
  // fails, which is how "[1, ]" and "[, 1]" are refused.
  std::optional<ConfigValue> word() {
    size_t start = pos_;
    while (pos_ < s_.size() && !is_space(s_[pos_]) && s_[pos_] != ',' && s_[pos_] != ']' &&
           s_[pos_] != '[' && s_[pos_] != '"')
      ++pos_;
    std::string_view w = s_.substr(start, pos_ - start);
    if (w == "true") return ConfigValue(true);
    if (w == "false") return ConfigValue(false);
    if (w == "inf") return ConfigValue(HUGE_VAL);
    if (w == "-inf") return ConfigValue(-HUGE_VAL);
    if (w == "nan") return ConfigValue(std::nan(""));
    std::string_view digits = w.starts_with('-') ? w.substr(1) : w;
    if (is_digits(digits)) {
      int64_t i = 0;
      auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), i);
      // An integer outside the 64-bit range is an error and does not fall through to a real, which
      // would lose digits. from_chars gets the minus sign too, so the lowest int64_t is still
      // readable.
      if (ec != std::errc() || end != w.data() + w.size()) return std::nullopt;
      return ConfigValue(i);
    }
    if (is_real_spelling(w)) {
      if (std::optional<double> d = number_text::parse_real(w)) return ConfigValue(*d);
    }
    return std::nullopt;
  }

  std::optional<uint32_t> hex4() {
    // pos_ never exceeds the size, so this subtraction cannot wrap.
    if (s_.size() - pos_ < 4) return std::nullopt;
    uint32_t cp = 0;
    auto [end, ec] = std::from_chars(s_.data() + pos_, s_.data() + pos_ + 4, cp, 16);
    // from_chars stops at the first character that is not a hex digit, so the end must be checked
    // as well: "12g4" would otherwise pass as 0x12.
    if (ec != std::errc() || end != s_.data() + pos_ + 4) return std::nullopt;
    pos_ += 4;
    return cp;
  }

  std::optional<ConfigValue> text() {
    ++pos_;  // the opening quote
    std::string out;
    while (pos_ < s_.size()) {
      char c = s_[pos_++];
      if (c == '"') return ConfigValue(std::move(out));
      // A raw tab or line break inside quotes is refused; append_quoted writes them as escapes.
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) return std::nullopt;
      switch (s_[pos_++]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          std::optional<uint32_t> cp = hex4();
          // A low surrogate is valid only as the second half of a pair, so one standing first is
          // an error.
          if (!cp || (*cp >= 0xDC00 && *cp <= 0xDFFF)) return std::nullopt;
          if (*cp >= 0xD800 && *cp <= 0xDBFF) {
            if (s_.substr(pos_, 2) != "\\u") return std::nullopt;
            pos_ += 2;
            std::optional<uint32_t> low = hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
            *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
          }
          append_utf8(out, *cp);
          break;
        }
        default: return std::nullopt;
      }
    }
    return std::nullopt;  // cut before the closing quote
  }

  std::optional<ConfigValue> list(int depth) {
    if (depth > kMaxListDepth) return std::nullopt;
    ++pos_;  // the opening bracket
    ConfigValue::List items;
    skip_space();
    // The empty list is handled before the loop, because the loop demands a value after the
    // opening bracket and after each comma.
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      return ConfigValue(std::move(items));
    }
    while (true) {
      std::optional<ConfigValue> item = value(depth);
      if (!item) return std::nullopt;
      items.push_back(std::move(*item));
      skip_space();
      if (pos_ >= s_.size()) return std::nullopt;
      char c = s_[pos_++];
      if (c == ']') return ConfigValue(std::move(items));
      if (c != ',') return std::nullopt;
    }
  }

  std::string_view s_;
  size_t pos_ = 0;
};

}  // namespace

ConfigValue::ConfigValue(double v) : data_(std::isnan(v) ? std::numeric_limits<double>::quiet_NaN() : v) {}

int64_t ConfigValue::to_int() const {
  switch (type()) {
    case Type::Int: return *as_int();
    // A plain cast of NaN or of a real outside the int64_t range is undefined behaviour, hence the
    // clamp.
    case Type::Real: return number_text::clamp_to_int(*as_real());
    case Type::Bool: return *as_bool() ? 1 : 0;
    case Type::Text: return number_text::parse_int(*as_text()).value_or(0);
    case Type::List: return 0;
  }
  return 0;
}

double ConfigValue::to_real() const {
  switch (type()) {
    // Beyond 2^53 not every integer has a double: 9007199254740993 becomes 9007199254740992.
    case Type::Int: return static_cast<double>(*as_int());
    case Type::Real: return *as_real();
    case Type::Bool: return *as_bool() ? 1.0 : 0.0;
    case Type::Text: return number_text::parse_real(*as_text()).value_or(0.0);
    case Type::List: return 0.0;
  }
  return 0.0;
}

bool ConfigValue::to_bool() const {
  switch (type()) {
    case Type::Int: return *as_int() != 0;
    case Type::Real: return *as_real() != 0.0;
    case Type::Bool: return *as_bool();
    case Type::Text: {
      std::string_view t = *as_text();
      while (!t.empty() && is_space(t.front())) t.remove_prefix(1);
      while (!t.empty() && is_space(t.back())) t.remove_suffix(1);
      if (t == "1") return true;
      // Only a four-letter text can still match, so longer ones are not copied. Other numbers in
      // text are false: "2" gives false although the integer 2 gives true.
      if (t.size() != 4) return false;
      std::string lower;
      for (char c : t) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      return lower == "true";
    }
    case Type::List: return false;
  }
  return false;
}

std::string ConfigValue::to_text() const {
  if (const std::string* t = as_text()) return *t;
  return encode();
}

ConfigValue::List ConfigValue::list() const {
  if (const List* l = as_list()) return *l;
  return {};
}

std::string ConfigValue::encode() const {
  std::string out;
  append_encoded(out, *this);
  return out;
}

std::optional<ConfigValue> ConfigValue::decode(std::string_view spelling) {
  return Reader(spelling).whole();
}

bool ConfigValue::operator==(const ConfigValue& other) const {
  if (const double* a = as_real()) {
    const double* b = other.as_real();
    return b && std::bit_cast<uint64_t>(*a) == std::bit_cast<uint64_t>(*b);
  }
  // Lists compare element by element through this same operator, so reals nested in them are also
  // matched bit for bit.
  return data_ == other.data_;
}

}  // namespace engine
