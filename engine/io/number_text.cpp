#include "engine/io/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine::number_text {
namespace {

std::string_view trim(std::string_view s) {
  auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// from_chars takes no '+', but people write one.
std::string_view strip_plus(std::string_view s) {
  if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
  return s;
}

// For a spelling from_chars found out of range: whether its first significant digit
// lies below the units. Both the mantissa ("0.000…1e+100") and the exponent count.
bool underflows(std::string_view s) {
  if (s.starts_with('-')) s.remove_prefix(1);
  size_t e = s.find_first_of("eE");
  std::string_view mantissa = s.substr(0, e);
  size_t dot = mantissa.find('.');
  std::string_view whole = mantissa.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? "" : mantissa.substr(dot + 1);
  int64_t power = 0;  // of ten, of the first significant digit
  if (size_t lead = whole.find_first_not_of('0'); lead != std::string_view::npos) {
    power = static_cast<int64_t>(whole.size() - lead) - 1;
  } else {
    size_t first = fraction.find_first_not_of('0');
    if (first == std::string_view::npos) return true;  // all zeros
    power = -static_cast<int64_t>(first) - 1;
  }
  if (e == std::string_view::npos) return power < 0;
  std::string_view exponent = strip_plus(s.substr(e + 1));
  int64_t exp = 0;
  auto [end, ec] = std::from_chars(exponent.data(), exponent.data() + exponent.size(), exp);
  // An exponent beyond int64 outweighs any mantissa that fits in memory.
  if (ec == std::errc::result_out_of_range) return exponent.starts_with('-');
  return exp < -power;
}

}  // namespace

std::optional<double> parse_real(std::string_view text) {
  std::string_view s = strip_plus(trim(text));
  if (s.empty()) return std::nullopt;
  double value = 0.0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (end != s.data() + s.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Beyond a double either way: an underflow reads as zero, an overflow as infinity.
    double magnitude = underflows(s) ? 0.0 : std::numeric_limits<double>::infinity();
    return s.front() == '-' ? -magnitude : magnitude;
  }
  if (ec != std::errc()) return std::nullopt;
  return value;
}

std::optional<int64_t> parse_int(std::string_view text) {
  std::string_view s = strip_plus(trim(text));
  if (s.empty()) return std::nullopt;
  int64_t whole = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), whole);
  if (end == s.data() + s.size() && ec == std::errc()) return whole;
  std::optional<double> real = parse_real(s);
  if (!real) return std::nullopt;
  return clamp_to_int(*real);
}

int64_t clamp_to_int(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exact as a double; everything at or above it is out of range.
  constexpr double limit = 9223372036854775808.0;
  if (value >= limit) return std::numeric_limits<int64_t>::max();
  if (value < -limit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

std::string format_real(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), value);
  std::string out(buf, ec == std::errc() ? end : buf);
  // A whole number would read back as an integer.
  if (out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

}  // namespace engine::number_text
