#pragma once

#include <string>
#include <vector>

#include "src/onboarding/input_policy.h"

namespace wobbin {

class TileMap;

// The input policy's view of a real board: its armed bomb, its cells and tray, and the
// locked tool's shake with its text on the tool encouragement line.
class TileMapPolicyBoard : public PolicyBoard {
 public:
  explicit TileMapPolicyBoard(TileMap& board) : board_(board) {}

  bool bomb_armed() const override;
  engine::Vec2i screen_to_local(engine::Vec2 position) const override;
  // The board's own pointer tests, which read the pointer its input handler saw last:
  // the board sets it from the event before it asks.
  bool is_over_slot(int slot, engine::Vec2 position) const override;
  std::vector<engine::Vec2i> piece_cells_local(int slot, engine::Vec2i grid_pos) const override;
  bool would_clear(int slot, engine::Vec2i grid_pos) const override;
  void show_locked_feedback(const std::string& tool, const std::string& text) override;

 private:
  TileMap& board_;
};

}  // namespace wobbin
