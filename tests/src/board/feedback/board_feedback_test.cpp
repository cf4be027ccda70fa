// The order of one move's feedback on a real game screen: the mascot's cue, the flying
// numbers, the praise texts and their one chime.
#include "src/board/feedback/board_feedback.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "src/board/game_screen_fixture.h"
#include "src/board/feedback/encourage_display.h"
#include "src/board/feedback/mascot_cues.h"
#include "src/board/feedback/score_feedback.h"

namespace wobbin {
namespace {

using engine::Vec2i;

// The encouragement's chimes, stamped into one journal with the board's sounds and the rest.
const std::set<std::string> CHIMES = {"line", "combo", "rainbow", "oneshot_xy"};

class BoardFeedbackTest : public testing_board::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    tree.singleton(SOUNDAUTOLOAD_NAME)->queue_free();
    tree.step(0.0);
    std::set<std::string> calls = testing_board::BOARD_SOUNDS;
    calls.insert(CHIMES.begin(), CHIMES.end());
    auto* recording = tree.add_singleton(test::recording<test::RecordingSounds>(calls), SOUNDAUTOLOAD_NAME);
    recording->share(&sounds, "", testing_board::BOARD_SOUNDS);
    recording->share(&sounds, "chime ", CHIMES);
    ASSERT_NE(open_game(), nullptr);
    parts = BoardFeedback::parts_of(*board());
    ASSERT_NE(parts, nullptr);
    // Past the run-start cue's protected hold.
    tree.advance(2.0);
  }

  BoardFeedbackParts* parts = nullptr;
};

TEST_F(BoardFeedbackTest, EveryBoardOfTheScreenGetsItsPartsOnce) {
  EXPECT_NE(parts->cues->_get_wobbin(), nullptr);
  EXPECT_NE(parts->display->score_label(), nullptr);
  BoardFeedback second;
  second.board_entered(*board());
  EXPECT_EQ(BoardFeedback::parts_of(*board()), parts);
}

// A single into the one free cell of its row and its column, with a combo running: the
// cue comes with the move, then the numbers fly, then the two texts and one chime.
TEST_F(BoardFeedbackTest, OneMovesCueNumbersTextsAndChimeComeInThatOrder) {
  std::vector<Vec2i> holes;
  for (int r = 0; r < 9; ++r) holes.push_back({(2 * r) % 9, r});
  fill_all_but(holes, 1);
  board()->presets().ob_set_deal({{"single", 0, 4, {}}, {"single", 0, 2, {}}, {"single", 0, 3, {}}});
  board()->run().combo_count = 1;
  tree.advance(0.5);

  Wobbin* w = parts->cues->_get_wobbin();
  ASSERT_NE(w, nullptr);
  sounds.clear();
  double moved_at = -1;
  // The tiles are set just before the move's feedback hears of it.
  board()->events.piece_set.connect(board(), [&](const MoveResult&) {
    moved_at = tree.time();
    sounds.push_back("move");
  });
  w->emotion_changed.connect(w, [&](const std::string& e) { sounds.push_back("mascot " + e); });

  pointer.press(slot_centre(0));
  tree.advance(0.25);
  const engine::Vec2 over = pointer_for_first_cell({4, 4 + 2});  // tile (4, 6): board-local (4, 2)
  pointer.move(over, true);
  pointer.move(over, true);
  pointer.release(over);

  bool numbers_seen = false, combo_seen = false, score_seen = false;
  double numbers_at = -1, combo_at = -1, score_at = -1;
  int combo_priority = 0, score_priority = 0;
  for (int frame = 0; frame < 240; ++frame) {
    tree.step(1.0 / 60.0);
    if (!numbers_seen && parts->numbers->numbers_in_flight() > 0) {
      numbers_seen = true;
      numbers_at = tree.time();
      sounds.push_back("numbers");
    }
    // A text is under way once its box grows out of the burst's starting 0.35.
    auto flying = [](const engine::Label* label) {
      return label && label->is_visible() && label->modulate().a > 0.0 && label->scale().x > 0.4;
    };
    if (!combo_seen && flying(parts->display->combo_label())) {
      combo_seen = true;
      combo_at = tree.time();
      combo_priority = parts->display->combo_priority();
      sounds.push_back("combo text");
    }
    if (!score_seen && flying(parts->display->score_label())) {
      score_seen = true;
      score_at = tree.time();
      score_priority = parts->display->score_priority();
      sounds.push_back("score text");
    }
  }
  ASSERT_GT(moved_at, 0);
  EXPECT_EQ(board()->run().combo_count, 2);

  std::vector<std::string> order;
  for (const std::string& s : sounds) {
    if (s == "move" || s == "mascot happy" || s == "numbers" || s.starts_with("chime") || s.ends_with("text")) {
      order.push_back(s);
    }
  }
  // The board was nearly full, so the clear is a rescue (55) over the two lines (25); its
  // text flies first and the lower combo text (35) a stagger later. Rows and columns
  // together outrank both for the one chime.
  EXPECT_EQ(order, (std::vector<std::string>{"move", "mascot happy", "numbers", "chime oneshot_xy",
                                             "score text", "combo text"}));
  EXPECT_NEAR(numbers_at - moved_at, 0.0, 1.0 / 30.0);
  // The texts wait for the cell number, the 0.22 s pause and every bonus spawn.
  EXPECT_GT(score_at - moved_at, 0.22 + 3 * 0.15);
  EXPECT_NEAR(combo_at - score_at, 0.35, 1.0 / 30.0);
  EXPECT_EQ(combo_priority, 35);
  EXPECT_EQ(score_priority, 55);
  // Every number has landed on the true score.
  EXPECT_EQ(parts->numbers->numbers_in_flight(), 0);
  EXPECT_EQ(parts->numbers->_score_display_running, board()->run().score);
}

// Leaving while the numbers fly: the counter, and the achievements that hear it, still
// get the move's last points.
TEST_F(BoardFeedbackTest, LeavingMidShowDeliversTheRestAtOnce) {
  int last_heard = -1;
  board()->events.score_changed.connect(board(), [&](const ScoreChange& c) { last_heard = c.score; });
  drop_first_cell_at(0, {4, 8}, 0.3);
  const int score = board()->run().score;
  ASSERT_GT(score, 0);
  ASSERT_LT(parts->numbers->_score_display_running, score);
  board()->_go_to_main_menu();
  EXPECT_EQ(last_heard, score);
  EXPECT_EQ(parts->numbers->_score_display_running, score);
}

TEST_F(BoardFeedbackTest, ToolsLossesAndALevelsEndReachTheMascot) {
  Wobbin* w = parts->cues->_get_wobbin();
  ASSERT_NE(w, nullptr);
  board()->events.tool_used.emit(Tool::undo);
  EXPECT_EQ(w->current_emotion(), "surprised");
  EXPECT_FALSE(parts->display->tool_label()->text().empty());
  tree.advance(2.0);
  board()->events.game_over.emit({});
  tree.advance(2.5);
  EXPECT_EQ(w->current_emotion(), "scared");
  board()->events.level_outcome.emit(2);
  tree.advance(0.1);
  EXPECT_EQ(w->current_emotion(), "happy");
}

}  // namespace
}  // namespace wobbin
