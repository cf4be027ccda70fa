#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace wobbin {

// The trophy shelf: nine cells, each empty or holding one achievement's cup, each cup in
// at most one cell. Files and the server write the cell numbers as text.
class TrophyShelf {
 public:
  static constexpr int CELLS = 9;
  using Cells = std::map<int, std::string>;

  const Cells& cells() const { return cells_; }
  bool empty() const { return cells_.empty(); }
  void clear() { cells_.clear(); }

  // "0".."8" to the cell; anything else, "09", "+1", " 3" and "3.0" among them, is empty,
  // so a cup can never land in a cell the trophy screen does not show.
  static std::optional<int> cell_key(std::string_view key);

  // Puts a cup in a cell without further rules (the file's own layout).
  void set(int cell, const std::string& id) { cells_[cell] = id; }
  // Takes the cup out of every other cell and puts it here, over any other cup.
  void place_exclusive(int cell, const std::string& id);
  // The player's placement: the cup leaves every other cell, and a different cup standing
  // here moves to the lowest empty cell of the nine (not this one), or off the shelf when
  // none is empty.
  void place(int cell, const std::string& id);
  // True when the cell held a cup.
  bool remove(int cell) { return cells_.erase(cell) > 0; }
  // Walks the cells upwards and takes a cup out of any cell above its lowest one; true
  // when something was taken out.
  bool _normalize_cabinet();

  nlohmann::json to_json() const;
  bool operator==(const TrophyShelf&) const = default;

 private:
  Cells cells_;
};

}  // namespace wobbin
