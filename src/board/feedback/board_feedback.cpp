// The board's feedback, connected to its events in one place.
#include "src/board/feedback/board_feedback.h"

#include "src/board/feedback/board_encourage.h"
#include "src/board/feedback/encourage_display.h"
#include "src/board/feedback/mascot_cues.h"
#include "src/board/feedback/score_feedback.h"
#include "src/board/tile_map.h"

namespace wobbin {

namespace {

constexpr const char* HOLDER_NAME = "BoardFeedbackParts";

// Keeps the parts as a child of their board, so they die with it and never outlive the
// tasks and connections that reach them.
class PartsHolder : public engine::Node {
 public:
  PartsHolder(TileMap& board) : Node(HOLDER_NAME), parts(board) {}
  BoardFeedbackParts parts;
};

}  // namespace

BoardFeedbackParts::BoardFeedbackParts(TileMap& board)
    : cues(std::make_unique<MascotCues>(board)),
      display(std::make_unique<EncourageDisplay>(board)),
      encourage(std::make_unique<BoardEncourage>(board, *display, *cues)),
      numbers(std::make_unique<ScoreFeedback>(board)) {}

BoardFeedbackParts::~BoardFeedbackParts() = default;

BoardFeedback::BoardFeedback() : Node("BoardFeedback") { add_to_group(BoardListener::GROUP); }

BoardFeedbackParts* BoardFeedback::parts_of(TileMap& board) {
  auto* holder = dynamic_cast<PartsHolder*>(board.find_child(HOLDER_NAME, false));
  return holder ? &holder->parts : nullptr;
}

void BoardFeedback::board_entered(TileMap& board) {
  if (parts_of(board)) return;
  BoardFeedbackParts& p = board.make_child<PartsHolder>(board)->parts;
  p.display->bind();
  BoardEvents& e = board.events;
  TileMap* b = &board;

  e.run_started.connect(b, [&p](const RunStart&) { p.cues->_wobbin_on_run_start(); });
  e.new_game.connect(b, [&p] {
    p.numbers->reset_for_run();
    p.display->reset_for_run();
    p.encourage->reset_for_run();
  });
  e.move_made.connect(b, [&p](const MoveResult& r) { on_move_made(p, r); });
  e.left_for_menu.connect(b, [&p](const RunEnd&) { p.numbers->settle(); });
  e.tool_used.connect(b, [&p](Tool tool) {
    switch (tool) {
      case Tool::left: p.encourage->_encourage_on_left_rotate(); break;
      case Tool::right: p.encourage->_encourage_on_right_rotate(); break;
      case Tool::bomb: p.encourage->_encourage_on_bomb(); break;
      case Tool::undo: p.encourage->_encourage_on_undo(); break;
    }
  });
  e.game_over.connect(b, [&p](const GameOver&) { p.cues->_wobbin_on_lose(); });
  e.revived.connect(b, [&p] { p.cues->on_revive(); });
  e.level_outcome.connect(b, [&p](int stars) {
    // The level's panel opens now: the HUD behind it shows the whole score.
    p.numbers->settle();
    if (stars > 0) {
      p.cues->_wobbin_on_win(stars);
    } else {
      p.cues->_wobbin_on_lose();
    }
  });
  e.drop_failed.connect(b, [&p](const DropFailed& drop) {
    if (drop.on_board) p.cues->on_reject_streak(drop.streak);
  });
}

// A move's feedback, in its order: the combo cue, the coin milestone's cheer, then the
// number show, whose end brings the move's praise with the facts of this move.
void BoardFeedback::on_move_made(BoardFeedbackParts& p, const MoveResult& r) {
  if (r.lines_cleared() > 0) p.cues->_wobbin_on_combo(r.combo_count);
  if (!r.coin_milestones.empty()) p.cues->on_coin_milestone();
  BoardEncourage* encourage = p.encourage.get();
  ScoreFeedback* numbers = p.numbers.get();
  p.numbers->_play_score_feedback_sequence(r, [encourage, numbers, r] {
    encourage->set_move_facts(r);
    encourage->_encourage_on_score(r.lines_cleared(), r.same_color_points, r.combo_count, r.move_total, r.first_move,
                                   r.score, r.best_at_game_start, numbers->piece_center_screen(r));
  });
}

}  // namespace wobbin
