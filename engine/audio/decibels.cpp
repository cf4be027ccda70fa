/*
 * Converts between decibels and linear amplitude, 20 dB per factor of ten; the negated comparisons
 * send NaN to silence.
 */
#include "engine/audio/decibels.h"

#include <cmath>
#include <limits>

namespace engine {

bool is_silent_db(double db) { return !(db > SILENCE_DB); }

double db_to_linear(double db) {
  if (is_silent_db(db)) return 0.0;
  return std::pow(10.0, db / 20.0);
}

double linear_to_db(double linear) {
  if (!(linear > 0.0)) return -std::numeric_limits<double>::infinity();
  return 20.0 * std::log10(linear);
}

}  // namespace engine
