#pragma once

#include <string>

#include "engine/core/math.h"
#include "src/board/feedback/encourage_chooser.h"
#include "src/board/rules/move_result.h"

namespace wobbin {

class TileMap;
class EncourageDisplay;
class MascotCues;

// The board's words of praise: after a move's numbers have been shown it has the chooser
// pick the texts, hands them to the display's channels, sends the mascot's talk cue and
// plays the one encouragement sound; after a tool it sends the tool's cue and text. What a
// run remembers of its texts lives in the chooser, reset with each new game.
class BoardEncourage {
 public:
  static constexpr int TOOL_TEXT_PRIORITY = 10;

  BoardEncourage(TileMap& board, EncourageDisplay& display, MascotCues& cues);
  BoardEncourage(const BoardEncourage&) = delete;
  BoardEncourage& operator=(const BoardEncourage&) = delete;

  // Reads the best score as it stands when the new game begins.
  void reset_for_run();

  // The facts the move left for its encouragement (fill ratio, perfect clear, the move
  // count); kept until the move's numbers have been shown. The cross accent is read from
  // the board's own flag.
  void set_move_facts(const MoveResult& r);

  void _encourage_on_score(int total_cleared, int bonus_color_rows, int combo_count_now, int move_score,
                           bool is_first_move, int current_score, int best_score_val,
                           engine::Vec2 origin_screen = {-1, -1});

  void _encourage_on_left_rotate();
  void _encourage_on_right_rotate();
  void _encourage_on_bomb();
  void _encourage_on_undo();

  // A key of SOUND_PRIORITY; any other plays nothing.
  void _play_encourage_sound(const std::string& key);

  EncourageChooser& chooser() { return chooser_; }
  const EncourageChooser& chooser() const { return chooser_; }

 private:
  void _show_tool_text(const char* bag, const EncourageTexts::List& list);

  TileMap& board_;
  EncourageDisplay& display_;
  MascotCues& cues_;
  EncourageChooser chooser_;
  double _last_move_fill_ratio = 0.0;
  bool _last_move_perfect_clear = false;
  int _move_count = 0;
};

}  // namespace wobbin
