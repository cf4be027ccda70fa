/*
 * Holds counts within 0 .. MAX_COUNT.
 */
#include "src/core/counts.h"

#include <algorithm>

namespace wobbin {

int64_t clamp_count(int64_t value) { return std::clamp<int64_t>(value, 0, MAX_COUNT); }

int64_t add_count(int64_t count, int64_t amount) {
  int64_t sum = 0;
  // 5 plus INT64_MAX overflows and gives MAX_COUNT; 3 plus -5 does not, and the clamp below gives
  // 0.
  if (__builtin_add_overflow(clamp_count(count), amount, &sum)) return amount < 0 ? 0 : MAX_COUNT;
  return clamp_count(sum);
}

int64_t count_from(const engine::ConfigValue& value) { return clamp_count(value.to_int()); }

}  // namespace wobbin
