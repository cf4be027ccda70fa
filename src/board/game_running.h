#pragma once

#include <cstdint>

namespace wobbin {

// Why a run is held still for a while. Each reason is lifted only by whoever raised it.
enum class RunPause : uint8_t {
  menu,               // the in-game menu
  intro,              // an intro panel over the board
  shop,               // a tool shop that stops the run (the level HUD's)
  achievement_popup,  // unlock popups on screen
  revive,             // the revive sequence, until play resumes
  held,               // a plain `game_running = false` from outside the board
};

// The board's `game_running`: true while a run is under way, has not ended and no pause is
// in force. It was once a single flag that every pause cleared and every resume set again,
// so closing the menu over a game over (or a revive, or a level's end) started the run
// again; now each pause lifts only its own reason, and only a new run or a revive lifts
// the end of one.
//
// Reads as a bool. Writing false holds the run (RunPause::held) and writing true lifts that
// hold only; it never resumes an ended run nor lifts a named pause.
class GameRunning {
 public:
  operator bool() const { return !ended_ && paused_ == 0; }
  GameRunning& operator=(bool running) {
    running ? resume(RunPause::held) : pause(RunPause::held);
    return *this;
  }

  // A new run: the end mark, the revive and any outside hold go; pauses of panels that are
  // still open (menu, intro, shop, popups) stay until those panels close.
  void begin_run() {
    ended_ = false;
    resume(RunPause::revive);
    resume(RunPause::held);
  }
  // Game over or the level's end.
  void end_run() { ended_ = true; }
  // A revive gives the ended run back.
  void resume_ended_run() { ended_ = false; }
  // No run has begun yet, or the last one ended.
  bool has_ended() const { return ended_; }

  void pause(RunPause reason) { paused_ |= bit(reason); }
  void resume(RunPause reason) { paused_ &= static_cast<uint8_t>(~bit(reason)); }
  bool is_paused(RunPause reason) const { return (paused_ & bit(reason)) != 0; }
  bool any_pause() const { return paused_ != 0; }

 private:
  static uint8_t bit(RunPause reason) { return static_cast<uint8_t>(1u << static_cast<unsigned>(reason)); }

  bool ended_ = true;
  uint8_t paused_ = 0;
};

}  // namespace wobbin
