/*
 * Checks the conversions between decibels and linear gain with small tables, including the floor
 * at -80 dB, where sound counts as silence.
 */
#include "engine/audio/decibels.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

TEST(AudioDecibels, ToLinearTable) {
  struct Case {
    double db;
    double linear;
  };
  // -79.9 still gives about 1.01e-4, but at -80 the result drops to 0 instead of the formula's
  // 1e-4. The tolerance of 1e-6 is fine enough to tell these apart.
  const Case cases[] = {
      {0.0, 1.0},         {-10.0, 0.316227766}, {-6.0206, 0.5},   {6.0206, 2.0},   {-20.0, 0.1},
      {-79.9, 1.0116e-4}, {-80.0, 0.0},         {-90.0, 0.0},     {-INF, 0.0},     {std::nan(""), 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(db_to_linear(c.db), c.linear, 1e-6) << c.db << " dB";
  }
}

TEST(AudioDecibels, ToDecibelsTable) {
  struct Case {
    double linear;
    double db;
  };
  const Case cases[] = {{1.0, 0.0}, {0.316227766, -10.0}, {0.5, -6.0206}, {2.0, 6.0206}, {0.1, -20.0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(linear_to_db(c.linear), c.db, 1e-4) << c.linear;
  }
  // Zero, negative and NaN gains have no usable logarithm and all become -INF.
  EXPECT_EQ(linear_to_db(0.0), -INF);
  EXPECT_EQ(linear_to_db(-0.5), -INF);
  EXPECT_EQ(linear_to_db(std::nan("")), -INF);
}

TEST(AudioDecibels, SilenceStartsAtMinus80) {
  EXPECT_TRUE(is_silent_db(-INF));
  EXPECT_TRUE(is_silent_db(-80.0));
  EXPECT_TRUE(is_silent_db(-200.0));
  EXPECT_FALSE(is_silent_db(-79.99));
  EXPECT_FALSE(is_silent_db(0.0));
  // The round trip holds only above -80, since lower values become 0 and come back as -INF.
  for (double db : {-60.0, -12.5, 0.0, 3.0}) EXPECT_NEAR(linear_to_db(db_to_linear(db)), db, 1e-9);
}

}  // namespace
}  // namespace engine
