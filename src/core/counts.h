#pragma once

#include <cstdint>

#include "engine/io/config_value.h"

namespace wobbin {

// Coins, tool uses, scores and level numbers stay within 0 .. MAX_COUNT whatever a file
// or the server says, and additions saturate, so a damaged value can neither overflow
// into a negative balance nor be spent below zero. The cap fits an int, which the
// labels and run counters use.
inline constexpr int64_t MAX_COUNT = 999'999'999;

int64_t clamp_count(int64_t value);
// count + amount (amount may be negative), held within the range.
int64_t add_count(int64_t count, int64_t amount);
// A count from the settings file, converted from whatever kind it holds (see
// ConfigValue::to_int), then clamped.
int64_t count_from(const engine::ConfigValue& value);

}  // namespace wobbin
