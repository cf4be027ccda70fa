#pragma once

#include <cstdint>
#include <string>

namespace wobbin {

class TileMap;
struct AchievementTier;

// What the board keeps outside the run: coins and tool uses, which live in the core state
// and are read and written there, the best score, and the saves that follow their changes
// (each announced on the board's events, where the app pushes them to the server).
class BoardStore {
 public:
  explicit BoardStore(TileMap& board) : board_(board) {}
  BoardStore(const BoardStore&) = delete;
  BoardStore& operator=(const BoardStore&) = delete;

  int64_t coins() const;
  void set_coins(int64_t value);
  int64_t rotate_left_uses() const;
  void set_rotate_left_uses(int64_t value);
  int64_t rotate_right_uses() const;
  void set_rotate_right_uses(int64_t value);
  int64_t bomb_uses() const;
  void set_bomb_uses(int64_t value);
  int64_t undo_uses() const;
  void set_undo_uses(int64_t value);

  void _save_coins();
  void _save_tool_uses();
  void _load_best_score();
  void _save_best_score();

  // The coins of a tier that unlocked while this board is on the screen.
  void _on_achievement_unlocked(const std::string& achievement_id, int tier_index, const AchievementTier& tier_data);

 private:
  TileMap& board_;
};

}  // namespace wobbin
