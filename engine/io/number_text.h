#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::number_text {

// The number spellings shared by the lenient readers of ConfigValue and the JSON
// getters, so "12", " -3.9 " and "1e3" read the same wherever a setting comes from.

// A whole text holding one decimal number (spaces around and a leading '+' allowed),
// else nullopt. "inf" and "nan" count as numbers.
std::optional<double> parse_real(std::string_view text);

// As parse_real, truncated toward zero and clamped to the int64 range; integers too
// large for a double keep every digit.
std::optional<int64_t> parse_int(std::string_view text);

// Truncates toward zero and clamps to the int64 range; NaN gives 0. A plain cast of an
// out-of-range double is undefined.
int64_t clamp_to_int(double value);

// The shortest spelling that reads back to the same double, always with a dot or an
// exponent ("-10.0", "1e+30"), and "inf", "-inf", "nan" for the special values.
std::string format_real(double value);

}  // namespace engine::number_text
