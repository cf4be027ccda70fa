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

}  // namespace

std::optional<double> parse_real(std::string_view text) {
  std::string_view s = strip_plus(trim(text));
  if (s.empty()) return std::nullopt;
  double value = 0.0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (end != s.data() + s.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Beyond a double either way: an underflow reads as zero, an overflow as infinity.
    size_t e = s.find_first_of("eE");
    size_t dot = s.find('.');
    bool tiny = e != std::string_view::npos
                    ? s.substr(e + 1).starts_with('-')
                    : dot != std::string_view::npos &&
                          s.substr(0, dot).find_first_not_of("-0") == std::string_view::npos;
    double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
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
