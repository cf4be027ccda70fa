/*
 * Pins the arithmetic that keeps counts between 0 and MAX_COUNT: add_count for sums, clamp_count
 * for plain integers and count_from for decoded settings values. They are driven with the limits
 * of int64 as well as ordinary numbers, to show that a result saturates instead of wrapping round.
 */
#include "src/core/counts.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace wobbin {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(Counts, AdditionsSaturateWithinTheRange) {
  struct Case {
    int64_t count;
    int64_t amount;
    int64_t sum;
  };
  const Case cases[] = {
      {0, 0, 0},
      {10, 20, 30},
      {MAX_COUNT - 5, 5, MAX_COUNT},
      {MAX_COUNT - 5, 6, MAX_COUNT},
      {MAX_COUNT, 70, MAX_COUNT},
      {MAX_COUNT, kMax, MAX_COUNT},   // would overflow int64
      {kMax, 1, MAX_COUNT},           // a count beyond the cap is held to it first
      {100, -30, 70},
      {5, -6, 0},
      {0, kMin, 0},                   // would overflow int64 downwards
      {-5, 5, 5},                     // a negative count counts as none
  };
  for (const Case& c : cases) {
    EXPECT_EQ(add_count(c.count, c.amount), c.sum) << c.count << " + " << c.amount;
  }
}

TEST(Counts, ClampAndFileValues) {
  EXPECT_EQ(clamp_count(-1), 0);
  EXPECT_EQ(clamp_count(kMin), 0);
  EXPECT_EQ(clamp_count(42), 42);
  EXPECT_EQ(clamp_count(kMax), MAX_COUNT);

  struct Case {
    const char* spelling;
    int64_t count;
  };
  // A fraction is cut (7.9 gives 7) and a quoted number is converted, but a text without a number
  // and a list give 0.
  const Case cases[] = {
      {"12", 12},          {"-5", 0},         {"1e300", MAX_COUNT}, {"-1e300", 0}, {"inf", MAX_COUNT},
      {"nan", 0},          {"7.9", 7},        {"\"33\"", 33},       {"\"lots\"", 0}, {"true", 1},
      {"[1, 2]", 0},       {"9223372036854775807", MAX_COUNT},
  };
  for (const Case& c : cases) {
    auto value = engine::ConfigValue::decode(c.spelling);
    // Stops the test here, since the next step dereferences the value.
    ASSERT_TRUE(value) << c.spelling;
    EXPECT_EQ(count_from(*value), c.count) << c.spelling;
  }
  // A cap raised past the int range stops the build, before a narrowing could cut a count.
  static_assert(MAX_COUNT <= std::numeric_limits<int>::max(), "labels and run counters use int");
}

}  // namespace
}  // namespace wobbin
