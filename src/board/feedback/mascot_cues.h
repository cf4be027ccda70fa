#pragma once

#include <string>

#include "src/mascot/wobbin.h"

namespace wobbin {

class TileMap;

// The mascot's reactions to play: which steps, at which priority, for each moment the
// board's listeners hear about. It holds nothing but the board: the mascot is looked up
// under the active HUD at every cue and skipped when he is not there, so a cue can be sent
// from anywhere (the in-game menu makes one on the spot).
class MascotCues {
 public:
  explicit MascotCues(TileMap& board) : board_(board) {}

  // The HUD's mascot (the level bar's in a level run), or none.
  Wobbin* _get_wobbin() const;
  // Passes the reaction on unchanged when the mascot is there.
  void _wobbin_react(ReactionSteps steps, int priority = 0, std::string then = "idle");

  void _wobbin_on_run_start();
  // Nothing below a combo of 2.
  void _wobbin_on_combo(int count);
  // Leaves him scared until the next reaction.
  void _wobbin_on_lose();
  // 1 to 3 stars; 0 or less is the loss cue.
  void _wobbin_on_win(int stars);

  // A score text is shown: under every other cue, so it never cuts into one.
  void on_talk();
  void on_bomb();
  void on_undo();
  void on_coin_milestone();
  void on_revive();
  // The streak a rejected drop on the board reached: surprised at 2, angry at 3 (after
  // which the board starts counting again).
  void on_reject_streak(int streak);
  // The endless in-game menu: sleepy while it is open, happy when it closes.
  void on_menu_open();
  void on_menu_close();

  static constexpr double WOBBIN_TALK_SEC = 0.9;

 private:
  TileMap& board_;
};

}  // namespace wobbin
