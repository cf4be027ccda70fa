/*
 * Accepts a level key only in its one plain decimal spelling.
 */
#include "src/core/level_selection.h"

#include <charconv>

namespace wobbin {

std::optional<int> LevelSelection::level_key(std::string_view key) {
  if (key.empty() || key.front() == '0') return std::nullopt;
  int number = 0;
  const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
  // Parsing "7.0" gives 7 but stops at the dot, so end falls short.
  if (error != std::errc() || end != key.data() + key.size()) return std::nullopt;
  if (number < 1 || number > TOTAL_LEVELS) return std::nullopt;
  return number;
}

}  // namespace wobbin
