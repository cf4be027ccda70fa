/*
 * Keeps cups in a map from cell number to achievement id and moves them so that one id does not
 * stand in two cells; set() bypasses that, and _normalize_cabinet() restores it afterwards.
 */
#include "src/achievements/trophy_shelf.h"

#include <set>

namespace wobbin {

std::optional<int> TrophyShelf::cell_key(std::string_view key) {
  if (key.size() != 1 || key[0] < '0' || key[0] >= '0' + CELLS) return std::nullopt;
  return key[0] - '0';
}

void TrophyShelf::place_exclusive(int cell, const std::string& id) {
  std::erase_if(cells_, [&](const auto& entry) { return entry.first != cell && entry.second == id; });
  cells_[cell] = id;
}

// With A in 0 and B in 3, place(3, A) first empties cell 0, so B moves there and the two swap.
void TrophyShelf::place(int cell, const std::string& id) {
  std::erase_if(cells_, [&](const auto& entry) { return entry.first != cell && entry.second == id; });
  auto here = cells_.find(cell);
  if (here != cells_.end() && here->second != id) {
    // Looked for after the cup left its old cell, which may be the one it gets.
    for (int free = 0; free < CELLS; ++free) {
      if (free != cell && !cells_.contains(free)) {
        cells_[free] = here->second;
        break;
      }
    }
  }
  cells_[cell] = id;
}

bool TrophyShelf::_normalize_cabinet() {
  std::set<std::string> seen;
  const size_t before = cells_.size();
  // The map runs in ascending cell order, so a repeated id is dropped from its higher cells.
  std::erase_if(cells_, [&seen](const auto& entry) { return !seen.insert(entry.second).second; });
  return cells_.size() != before;
}

nlohmann::json TrophyShelf::to_json() const {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [cell, id] : cells_) object[std::to_string(cell)] = id;
  return object;
}

}  // namespace wobbin
