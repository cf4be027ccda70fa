// The board's praise on a headless game screen: what a move's encouragement hands the
// display, the mascot and the audio service, and the tool texts.
#include "src/board/feedback/board_encourage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "src/board/game_screen_fixture.h"
#include "src/board/feedback/encourage_display.h"
#include "src/board/feedback/mascot_cues.h"

namespace wobbin {
namespace {

// The board's sounds plus the encouragement's own.
std::set<std::string> encourage_and_board_sounds() {
  // This is a copy, so the shared BOARD_SOUNDS stays unchanged for other tests.
  std::set<std::string> calls = testing_board::BOARD_SOUNDS;
  calls.insert({"line", "combo", "rainbow", "oneshot_xy", "confetti_pop", "record_break"});
  return calls;
}

// The tests call the encouragement directly instead of playing moves. Scores, line counts and
// combos are therefore plain arguments, while the labels, the mascot and the sounds belong to a
// real game screen.
class BoardEncourageTest : public testing_board::GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    // The step lets the queued removal happen before the recorder is added under the same name.
    // Both come before open_game, so the screen opens with the recorder already in place.
    tree.singleton(SOUNDAUTOLOAD_NAME)->queue_free();
    tree.step(0.0);
    tree.add_singleton(test::recording<test::RecordingSounds>(encourage_and_board_sounds(), &sounds),
                       SOUNDAUTOLOAD_NAME);
    // A fatal failure here keeps googletest from running the test body, which would otherwise use
    // the null pointers below.
    ASSERT_NE(open_game(), nullptr);
    // Past the run-start cue's hold, so the talk cue is heard.
    tree.advance(2.0);
    display = std::make_unique<EncourageDisplay>(*board());
    display->bind();
    cues = std::make_unique<MascotCues>(*board());
    encourage = std::make_unique<BoardEncourage>(*board(), *display, *cues);
    encourage->reset_for_run();
    // Opening the screen may already have logged sounds, so each test starts from an empty
    // journal.
    sounds.clear();
  }

  // The encouragement sounds only, in order.
  std::vector<std::string> encourage_sounds() const {
    // An entry is the call's name followed by its argument, and the match is on the whole string.
    // A sound added to the encouragement has to be listed here as well, or these tests will not
    // see it.
    static const std::set<std::string> ours = {"line 1",  "line 2",  "combo 2",    "combo 3",      "combo 4",
                                               "combo 5", "rainbow", "oneshot_xy", "confetti_pop", "record_break"};
    std::vector<std::string> out;
    for (const auto& s : sounds) {
      if (ours.count(s)) out.push_back(s);
    }
    return out;
  }
  Wobbin* wobbin() const { return cues->_get_wobbin(); }
  // Texts are drawn at random, so the tests check that a text belongs to its list instead of
  // naming one.
  static bool in(const EncourageTexts::List& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
  }

  // Members are destroyed in reverse order, so encourage goes before the display and the cues it
  // was built on.
  std::unique_ptr<EncourageDisplay> display;
  std::unique_ptr<MascotCues> cues;
  std::unique_ptr<BoardEncourage> encourage;
};

TEST_F(BoardEncourageTest, FirstMoveShowsItsTextTalksAndChimes) {
  ASSERT_NE(display->score_label(), nullptr);
  ASSERT_NE(wobbin(), nullptr);
  // No line, no combo, 6 points on the first move, a score of 6 and no earlier best.
  encourage->_encourage_on_score(0, 0, 0, 6, true, 6, 0);
  EXPECT_EQ(display->score_priority(), 1);
  EXPECT_TRUE(in(ENCOURAGE_TEXTS().FIRST_MOVE_MESSAGES, display->score_label()->text()))
      << display->score_label()->text();
  EXPECT_EQ(encourage_sounds(), std::vector<std::string>{"line 1"});
  // Talking is no reaction: the priority stays at -1, and the emotion is read after a short wait.
  EXPECT_EQ(wobbin()->react_priority(), -1);
  tree.advance(0.2);
  EXPECT_EQ(wobbin()->current_emotion(), "talk");
}

TEST_F(BoardEncourageTest, ADroppedTextStillTalksAndSounds) {
  // A text of priority 70 holds the score channel. The two-line text below has 25, so the label
  // keeps its words while the chime and the talk cue still go out.
  display->_show_score_encourage("نگه‌دار", 70, {});
  ASSERT_EQ(display->score_priority(), 70);
  encourage->_encourage_on_score(2, 0, 0, 60, false, 200, 0);
  EXPECT_EQ(display->score_priority(), 70);
  EXPECT_EQ(display->score_label()->text(), "نگه‌دار");
  EXPECT_EQ(encourage_sounds(), std::vector<std::string>{"line 2"});
  EXPECT_EQ(wobbin()->react_priority(), -1);
  tree.advance(0.2);
  EXPECT_EQ(wobbin()->current_emotion(), "talk");
}

TEST_F(BoardEncourageTest, AComboAloneSendsNoTalkCue) {
  // The one-line text starts the cooldown; the next one-line clear brings only its combo.
  encourage->_encourage_on_score(1, 0, 1, 40, false, 100, 0);
  // The cooldown counts moves, not seconds, so this wait does not end it.
  tree.advance(2.0);
  // The first call's talk cue may have changed these values, so the second call is judged by
  // leaving both as they were.
  const int before = wobbin()->react_priority();
  const int64_t until = wobbin()->react_until_ms();
  sounds.clear();
  encourage->_encourage_on_score(1, 0, 2, 60, false, 160, 0);
  EXPECT_EQ(display->combo_priority(), 35);
  // Combo 2 at a score of 160 reads the first tier.
  EXPECT_TRUE(in(ENCOURAGE_TEXTS().COMBO_MESSAGES.at(2).at(1), display->combo_label()->text()));
  EXPECT_EQ(encourage_sounds(), std::vector<std::string>{"combo 2"});
  EXPECT_EQ(wobbin()->react_priority(), before);
  EXPECT_EQ(wobbin()->react_until_ms(), until);
}

TEST_F(BoardEncourageTest, NothingAppliesIsSilent) {
  encourage->_encourage_on_score(0, 0, 0, 6, false, 30, 0);
  EXPECT_EQ(display->score_priority(), 0);
  EXPECT_EQ(display->combo_priority(), 0);
  EXPECT_TRUE(encourage_sounds().empty());
}

TEST_F(BoardEncourageTest, PerfectClearWithARecordSoundsInOrder) {
  // The run's best has to be set before the reset, which copies it as the best at game start.
  // Records count from a best of 500 up.
  board()->run().best_score = 600;
  encourage->reset_for_run();
  EXPECT_EQ(encourage->chooser()._best_at_game_start, 600);
  MoveResult r;
  r.perfect_clear = true;
  r.move_count = 9;
  // A perfect clear is not among the arguments of _encourage_on_score, so the move's facts must be
  // handed over first.
  encourage->set_move_facts(r);
  encourage->_encourage_on_score(2, 0, 0, 120, false, 700, 600);
  EXPECT_EQ(display->score_priority(), 75);
  EXPECT_TRUE(in(ENCOURAGE_TEXTS().PERFECT_CLEAR_MESSAGES, display->score_label()->text()));
  // The perfect clear (75) outranks the record (70) for the text, yet the record keeps its own
  // sound. Both one-off effects come before the chosen chime.
  EXPECT_EQ(encourage_sounds(), (std::vector<std::string>{"confetti_pop", "record_break", "rainbow"}));
}

TEST_F(BoardEncourageTest, NoRecordInALevelRun) {
  // The mode is set after the reset and still counts, so it is read when the move is judged. In an
  // endless run 900 over 800 would be a record.
  board()->run().game_mode = GameMode::level;
  encourage->_encourage_on_score(0, 0, 0, 10, false, 900, 800);
  EXPECT_TRUE(encourage_sounds().empty());
  EXPECT_FALSE(encourage->chooser()._record_broken_this_game);
}

TEST_F(BoardEncourageTest, TheCrossAccentPlaysOnceAndIsLowered) {
  MoveResult r;
  r.row_col_combo_sound = true;
  // The accent is raised both on the run and in the move's facts; the call has to lower the run's
  // flag, or it would stay up for a later move.
  board()->run()._pending_row_col_combo_sound = true;
  encourage->set_move_facts(r);
  encourage->_encourage_on_score(2, 0, 2, 100, false, 300, 0);
  EXPECT_EQ(encourage_sounds(), std::vector<std::string>{"oneshot_xy"});
  EXPECT_FALSE(board()->run()._pending_row_col_combo_sound);
  sounds.clear();
  // With blank facts the accent is gone, and the combo's own sound is heard again.
  encourage->set_move_facts(MoveResult{});
  encourage->_encourage_on_score(2, 0, 3, 100, false, 400, 0);
  EXPECT_EQ(encourage_sounds(), std::vector<std::string>{"combo 3"});
}

TEST_F(BoardEncourageTest, EachSoundKeyPlaysItsCall) {
  // Key and call differ on purpose in places: line3 and line4 play the combo sounds 3 and 4, and
  // combo_lines plays the cross accent.
  const std::pair<const char*, const char*> cases[] = {
      {"rainbow", "rainbow"}, {"combo_lines", "oneshot_xy"}, {"line4", "combo 4"}, {"combo5", "combo 5"},
      {"combo4", "combo 4"},  {"combo3", "combo 3"},         {"combo2", "combo 2"}, {"line3", "combo 3"},
      {"line2", "line 2"},    {"line1", "line 1"},
  };
  for (const auto& [key, call] : cases) {
    sounds.clear();
    encourage->_play_encourage_sound(key);
    EXPECT_EQ(encourage_sounds(), std::vector<std::string>{call}) << key;
  }
  // A record sounds through record_break instead, and combo keys end at 5.
  for (const char* key : {"record", "combo6", ""}) {
    sounds.clear();
    encourage->_play_encourage_sound(key);
    EXPECT_TRUE(encourage_sounds().empty()) << key;
  }
}

TEST_F(BoardEncourageTest, ToolsSendTheirCueThenTheirText) {
  struct Case {
    const char* name;
    void (BoardEncourage::*op)();
    const EncourageTexts::List* list;
    const char* emotion;  // empty: no cue
  };
  const EncourageTexts& t = ENCOURAGE_TEXTS();
  const Case cases[] = {
      {"bomb", &BoardEncourage::_encourage_on_bomb, &t.BOMB_MESSAGES, "excited"},
      {"undo", &BoardEncourage::_encourage_on_undo, &t.UNDO_MESSAGES, "surprised"},
      {"left", &BoardEncourage::_encourage_on_left_rotate, &t.ROTATE_MESSAGES, ""},
      {"right", &BoardEncourage::_encourage_on_right_rotate, &t.ROTATE_MESSAGES, ""},
  };
  for (const Case& c : cases) {
    tree.advance(3.0);  // the last text and cue are over
    // A rotation sends no cue, so the mascot must still show this emotion afterwards.
    const std::string before = wobbin()->current_emotion();
    (encourage.get()->*c.op)();
    EXPECT_EQ(display->tool_priority(), BoardEncourage::TOOL_TEXT_PRIORITY) << c.name;
    EXPECT_TRUE(in(*c.list, display->tool_label()->text())) << c.name;
    tree.advance(0.3);
    EXPECT_EQ(wobbin()->current_emotion(), *c.emotion ? c.emotion : before) << c.name;
  }
}

TEST_F(BoardEncourageTest, BothRotationsDrawFromOneBag) {
  std::set<std::string> shown;
  // Four draws show the whole list because left and right share one bag; with a bag each, the two
  // sides could repeat a text. The loop must run at least as often as the list is long.
  for (int i = 0; i < 4; ++i) {
    if (i % 2) {
      encourage->_encourage_on_right_rotate();
    } else {
      encourage->_encourage_on_left_rotate();
    }
    shown.insert(display->tool_label()->text());
  }
  EXPECT_EQ(shown.size(), ENCOURAGE_TEXTS().ROTATE_MESSAGES.size());
}

}  // namespace
}  // namespace wobbin
