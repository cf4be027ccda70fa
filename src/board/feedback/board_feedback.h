#pragma once

#include <memory>

#include "engine/core/node.h"
#include "src/board/board_events.h"

namespace wobbin {

class BoardEncourage;
class EncourageDisplay;
class MascotCues;
class ScoreFeedback;
class TileMap;

// What a board's play feels like around it: the flying numbers, the praise texts and the
// mascot's cues. They live as long as their board (kept on it) and hear only its events.
struct BoardFeedbackParts {
  explicit BoardFeedbackParts(TileMap& board);
  ~BoardFeedbackParts();
  BoardFeedbackParts(const BoardFeedbackParts&) = delete;
  BoardFeedbackParts& operator=(const BoardFeedbackParts&) = delete;

  std::unique_ptr<MascotCues> cues;
  std::unique_ptr<EncourageDisplay> display;
  std::unique_ptr<BoardEncourage> encourage;
  std::unique_ptr<ScoreFeedback> numbers;
};

// The game screen's listener that gives each board its feedback parts and connects them to
// the board's events. The order of one move's feedback is kept here and nowhere else.
class BoardFeedback : public engine::Node, public BoardListener {
 public:
  BoardFeedback();
  void board_entered(TileMap& board) override;

  // The parts of a board that was handed to a BoardFeedback; null otherwise.
  static BoardFeedbackParts* parts_of(TileMap& board);

 private:
  static void on_move_made(BoardFeedbackParts& parts, const MoveResult& r);
};

}  // namespace wobbin
