/*
 * Pins how text becomes numbers and back. The first test feeds the same strings to parse_real and
 * parse_int, so one table shows where the integer is cut toward zero, where it is clamped to the
 * int64_t range, and where both give no value. The second sends doubles through format_real and
 * back through parse_real.
 */
#include "engine/io/number_text.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(NumberTextTest, ParsesSpellingsAndClampsOutOfRange) {
  // Four hundred zeros lie beyond a double's range of roughly 1e308 down to 5e-324, and the small
  // exponents in the rows below cannot bring the value back: 1 with 400 zeros and e-50 is still
  // 1e350.
  const std::string zeros(400, '0');
  struct Case {
    std::string text;
    std::optional<double> real;  // a NaN here means "reads as NaN"
    std::optional<int64_t> whole;
  };
  const Case cases[] = {
      {"12", 12.0, 12},
      {" +5 ", 5.0, 5},
      {"-12.9", -12.9, -12},
      {"1e3", 1000.0, 1000},
      {"9223372036854775807", 9223372036854775807.0, kMax},  // every digit kept
      {"-9223372036854775808", -9223372036854775808.0, kMin},
      {"9223372036854775808", 9223372036854775808.0, kMax},
      {"-9223372036854775809", -9223372036854775808.0, kMin},
      {"1e400", kInf, kMax},
      {"-1e400", -kInf, kMin},
      {"1e-400", 0.0, 0},
      {"0." + zeros + "1e+10", 0.0, 0},  // underflow despite a positive exponent
      {"1" + zeros + "e-50", kInf, kMax},  // overflow despite a negative exponent
      {"-0." + zeros + "1", -0.0, 0},
      {"1e-99999999999999999999999", 0.0, 0},
      {"5e-324", 5e-324, 0},
      {"inf", kInf, kMax},
      {"nan", std::nan(""), 0},
      {"", {}, {}},
      {"+", {}, {}},
      {"+-5", {}, {}},
      {"1.5x", {}, {}},
      {"0x10", {}, {}},
      {"1 2", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size() > 40 ? c.text.substr(0, 40) + "..." : c.text);
    std::optional<double> real = number_text::parse_real(c.text);
    ASSERT_EQ(real.has_value(), c.real.has_value());
    if (real) {
      if (std::isnan(*c.real)) {
        EXPECT_TRUE(std::isnan(*real));
      } else {
        EXPECT_EQ(*real, *c.real);
      }
      // Comparison with == treats 0.0 and -0.0 as equal, so the "-0." row needs its sign checked
      // separately.
      EXPECT_EQ(std::signbit(*real), std::signbit(*c.real));
    }
    EXPECT_EQ(number_text::parse_int(c.text), c.whole);
  }
}

TEST(NumberTextTest, FormatReadsBackBitForBitAndNeverAsAnInteger) {
  const double values[] = {-10.0, 0.1, -0.0, 1e30, 5e-324, 1.7976931348623157e308, 123456789012345678.0, kInf, -kInf};
  for (double v : values) {
    std::string s = number_text::format_real(v);
    // A bare "-10" has none of these characters and would look like an integer; "-10.0" has the
    // point, "1e+30" the e, and "inf" the i.
    EXPECT_NE(s.find_first_of(".ein"), std::string::npos) << s;
    std::optional<double> back = number_text::parse_real(s);
    ASSERT_TRUE(back) << s;
    EXPECT_EQ(*back, v) << s;
    EXPECT_EQ(std::signbit(*back), std::signbit(v)) << s;
  }
  EXPECT_EQ(number_text::format_real(-10.0), "-10.0");
  EXPECT_EQ(number_text::format_real(1e30), "1e+30");
  EXPECT_EQ(number_text::format_real(-kInf), "-inf");
  EXPECT_EQ(number_text::format_real(std::nan("")), "nan");
}

}  // namespace
}  // namespace engine
