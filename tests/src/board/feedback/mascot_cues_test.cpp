// The mascot's cues on the game screen's HUD, the reject streak from real drops, and the
// two board measures the encouragement reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "src/board/board_sketch.h"
#include "src/board/game_screen_fixture.h"
#include "src/board/feedback/mascot_cues.h"
#include "src/board/feedback/reject_streak.h"
#include "src/mascot/wobbin_holders.h"

namespace wobbin::testing_board {
namespace {

using engine::Vec2;
using engine::Vec2i;

// Rejected drops at these clock times (ms): the streak each reached, and the kept one.
TEST(RejectStreakTest, CountsWithinTheWindowAndStartsAgainAfterAnger) {
  // `reached` is what each call returned, `kept` the streak still stored after the last one. They
  // differ when the last drop is a third in a row.
  struct Case {
    const char* name;
    std::vector<int64_t> at_ms;
    std::vector<int> reached;
    int kept;
  };
  // In the first row the third drop returns 3 but leaves 0 stored, so the fourth counts as 1. In
  // the last row the gap from 11000 to 17001 is 6001 ms, one too many, so the count goes back to 1
  // and 18000 makes it 2.
  const Case cases[] = {
      {"three in a row, then a fourth", {10000, 11000, 12000, 13000}, {1, 2, 3, 1}, 1},
      {"a pause of exactly 6000 ms continues", {10000, 16000}, {1, 2}, 2},
      {"a pause of 6001 ms starts again", {10000, 16001}, {1, 1}, 1},
      {"a long pause before the third", {10000, 11000, 17001, 18000}, {1, 2, 1, 2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int streak = 0;
    int64_t last = 0;
    std::vector<int> reached;
    // `streak` and `last` are updated by the call itself and carry the state from one drop to the
    // next.
    for (int64_t t : c.at_ms) reached.push_back(RejectStreak::step(streak, last, t));
    EXPECT_EQ(reached, c.reached);
    EXPECT_EQ(streak, c.kept);
    // The time is stored at every rejection, whether it continues a streak, starts one or
    // completes it.
    EXPECT_EQ(last, c.at_ms.back());
  }
}

// Fill ratio over the non-stone cells (ice filled); empty after a clear never with ice.
TEST(BoardMeasuresTest, StoneIsLeftOutAndIceCountsAsFilledAndNeverEmpty) {
  const BoardGrid all_stone = sketch_board({
      "SSSSSSSSS", "SSSSSSSSS", "SSSSSSSSS", "SSSSSSSSS", "SSSSSSSSS",
      "SSSSSSSSS", "SSSSSSSSS", "SSSSSSSSS", "SSSSSSSSS",
  });
  // With no cell but stone there is nothing to divide by; the ratio is then 0 rather than a
  // division by zero, and the board counts as empty.
  EXPECT_EQ(all_stone.board_fill_ratio(), 0.0);
  EXPECT_TRUE(all_stone.board_empty_after_clear({}, {}));

  // Whole ice in the very row and column being cleared still holds the board.
  const BoardGrid icy = sketch_board({
      "111I11111", "S........", ".........", ".........", ".........",
      ".........", ".........", ".........", ".........",
  });
  // Eight blocks and one ice cell are filled, and the single stone leaves 80 of the 81 cells to
  // count.
  EXPECT_DOUBLE_EQ(icy.board_fill_ratio(), 9.0 / 80.0);
  // Lines are named in tile coordinates, so the play area's start is added; column 3 of the sketch
  // is the one holding the ice.
  const int row = BoardGrid::PLAY_AREA_START.y, col = BoardGrid::PLAY_AREA_START.x + 3;
  EXPECT_FALSE(icy.board_empty_after_clear({row}, {}));
  EXPECT_FALSE(icy.board_empty_after_clear({row}, {col}));
  // The same row of plain blocks (and the stone) clears to empty.
  const BoardGrid plain = sketch_board({
      "111111111", "S........", ".........", ".........", ".........",
      ".........", ".........", ".........", ".........",
  });
  // The stone left in the second row does not keep the board from being empty.
  EXPECT_TRUE(plain.board_empty_after_clear({row}, {}));
}

// Opens the game, finds the mascot the way the cues do, and writes down each emotion he changes
// to. Tests send a cue, let time pass on the tree's clock and compare the journal.
class MascotCuesTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    // Runs after the base set-up but before the screen is opened, so a derived fixture can replace
    // singletons the screen will use.
    before_open();
    ASSERT_NE(open_game(), nullptr);
    w = MascotCues(*board())._get_wobbin();
    ASSERT_NE(w, nullptr);
    w->emotion_changed.connect(w, [this](const std::string& e) { journal.push_back(e); });
  }

  virtual void before_open() {}
  // Past every protection window and every step of the cue before.
  void settle() {
    // The longest window among the cues tested is 3800 ms, so 6 s ends any of them. The journal is
    // emptied afterwards, so changes made during the wait are not counted for the next cue.
    tree.advance(6.0);
    journal.clear();
  }
  // The same clock the mascot's protection time is given in, so the two can be subtracted.
  int64_t now_ms() const { return static_cast<int64_t>(tree.ticks_msec()); }

  Wobbin* w = nullptr;
  std::vector<std::string> journal;
};

TEST_F(MascotCuesTest, TheHudMascotIsLookedUpAtEachCue) {
  TileMap* b = board();
  EXPECT_EQ(MascotCues(*b)._get_wobbin(), wobbin_holders::find_in_hud(b->_get_active_hud_control(), false));
  w->queue_free();
  // A step of no length carries out the deferred deletion without moving the clock. A mascot
  // pointer kept from before would now dangle, which is why the lookup is repeated.
  tree.step(0.0);
  EXPECT_EQ(MascotCues(*b)._get_wobbin(), nullptr);
  // No mascot: every cue is skipped quietly.
  MascotCues(*b)._wobbin_on_run_start();
  MascotCues(*b).on_reject_streak(3);
}

// Each cue: the emotions he goes through, the priority, the protected time, his last emotion.
TEST_F(MascotCuesTest, EveryCueSendsItsStepsPriorityAndFinalEmotion) {
  // `emotions` is the start of the expected journal, `window_ms` the protected time from the
  // moment of sending, and `stays` what he shows two seconds after the window has passed.
  struct Case {
    const char* name;
    void (*send)(MascotCues&);
    std::vector<std::string> emotions;
    int priority;
    int64_t window_ms;
    const char* stays;
  };
  // Three stars go through love, happy and wave inside one window of 3800 ms and end in idle.
  // Opening the menu has priority 5 but a window of 0, so he stays sleepy while anything may
  // replace it. No star gives the same as losing.
  const Case cases[] = {
      {"run start", [](MascotCues& c) { c._wobbin_on_run_start(); }, {"happy", "idle"}, 10, 1000, "idle"},
      {"combo 2", [](MascotCues& c) { c._wobbin_on_combo(2); }, {"happy", "idle"}, 0, 1200, "idle"},
      {"combo 3", [](MascotCues& c) { c._wobbin_on_combo(3); }, {"excited", "idle"}, 0, 1500, "idle"},
      {"combo 4", [](MascotCues& c) { c._wobbin_on_combo(4); }, {"excited", "idle"}, 0, 1500, "idle"},
      {"combo 5", [](MascotCues& c) { c._wobbin_on_combo(5); }, {"jump"}, 0, 1150, "idle"},
      {"talk", [](MascotCues& c) { c.on_talk(); }, {"talk", "idle"}, -1, 900, "idle"},
      {"bomb", [](MascotCues& c) { c.on_bomb(); }, {"excited", "idle"}, 0, 1000, "idle"},
      {"undo", [](MascotCues& c) { c.on_undo(); }, {"surprised", "idle"}, 0, 800, "idle"},
      {"second rejection", [](MascotCues& c) { c.on_reject_streak(2); }, {"surprised", "idle"}, 0, 700, "idle"},
      {"third rejection", [](MascotCues& c) { c.on_reject_streak(3); }, {"angry", "idle"}, 0, 1000, "idle"},
      {"coin milestone", [](MascotCues& c) { c.on_coin_milestone(); }, {"excited", "idle"}, 0, 1200, "idle"},
      {"menu opens", [](MascotCues& c) { c.on_menu_open(); }, {"sleepy"}, 5, 0, "sleepy"},
      {"menu closes", [](MascotCues& c) { c.on_menu_close(); }, {"happy", "idle"}, 5, 800, "idle"},
      {"revive", [](MascotCues& c) { c.on_revive(); }, {"happy", "idle"}, 10, 1200, "idle"},
      {"lose", [](MascotCues& c) { c._wobbin_on_lose(); }, {"sad", "scared"}, 10, 1500, "scared"},
      {"win 3 stars", [](MascotCues& c) { c._wobbin_on_win(3); }, {"love", "happy", "wave"}, 10, 3800, "idle"},
      {"win 2 stars", [](MascotCues& c) { c._wobbin_on_win(2); }, {"happy", "wave"}, 10, 1800, "idle"},
      {"win 1 star", [](MascotCues& c) { c._wobbin_on_win(1); }, {"happy", "idle"}, 10, 1400, "idle"},
      {"a level with no star", [](MascotCues& c) { c._wobbin_on_win(0); }, {"sad", "scared"}, 10, 1500, "scared"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one screen and one mascot, so each must wait out the one before or its cue
    // could be refused.
    settle();
    MascotCues cues(*board());
    const int64_t sent = now_ms();
    c.send(cues);
    EXPECT_EQ(w->react_priority(), c.priority);
    // Both times are whole milliseconds, so a difference of one is allowed.
    EXPECT_NEAR(static_cast<double>(w->react_until_ms() - sent), static_cast<double>(c.window_ms), 1.0);
    tree.advance(c.window_ms / 1000.0 + 0.1);
    // Must stop the test here: the next line reads that many entries and would run past the end of
    // a shorter journal.
    ASSERT_GE(journal.size(), c.emotions.size());
    // Only the first entries are compared, as more may follow: after combo 5 the row lists just
    // the jump, though he is idle in the end.
    EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + c.emotions.size()), c.emotions);
    tree.advance(2.0);
    EXPECT_EQ(w->current_emotion(), c.stays);
  }
}

TEST_F(MascotCuesTest, CombosBelowTwoAndFirstRejectionsSendNothing) {
  settle();
  MascotCues cues(*board());
  cues._wobbin_on_combo(0);
  cues._wobbin_on_combo(1);
  cues.on_reject_streak(0);
  cues.on_reject_streak(1);
  tree.advance(0.5);
  EXPECT_TRUE(journal.empty());
}

TEST_F(MascotCuesTest, PlayCuesDoNotCutAProtectedCueButTheMenuOpenProtectsNothing) {
  settle();
  MascotCues cues(*board());
  cues._wobbin_on_run_start();
  tree.advance(0.5);
  // At 0.5 s the run start, priority 10, is still protected for another 0.5 s, so neither the
  // combo at 0 nor the talk at -1 gets through.
  cues._wobbin_on_combo(3);
  cues.on_talk();
  EXPECT_EQ(w->current_emotion(), "happy");
  settle();
  cues.on_menu_open();
  // Sent in the same instant as the menu cue and lower in priority, 0 against 5, yet it wins
  // because the menu cue has no protected time.
  cues.on_bomb();
  EXPECT_EQ(w->current_emotion(), "excited");
  settle();
  // The lose cue leaves him scared until the next reaction.
  cues._wobbin_on_lose();
  tree.advance(5.0);
  EXPECT_EQ(w->current_emotion(), "scared");
  // The lose cue's 1500 ms are long over after 5 s, so priority 10 no longer counts and a combo of
  // priority 0 replaces the scared look.
  cues._wobbin_on_combo(2);
  EXPECT_EQ(w->current_emotion(), "happy");
}

TEST_F(MascotCuesTest, TheEndlessMenuMakesHimSleepyAndHappyAgain) {
  settle();
  board()->menu().open();
  tree.advance(3.0);
  EXPECT_EQ(w->current_emotion(), "sleepy");
  EXPECT_EQ(w->react_priority(), 5);
  board()->menu().close();
  // No time passes between closing and this check: the cue must change him within the call.
  EXPECT_EQ(w->current_emotion(), "happy");
  tree.advance(1.5);
  EXPECT_EQ(w->current_emotion(), "idle");
}

// The tutorial's veto: every drop refused.
class VetoAll : public engine::Node, public BoardTutorial {
 public:
  VetoAll() : engine::Node("VetoAll") {}
  // Input and tools are let through, so a piece can be lifted and carried as usual and only its
  // drop is refused.
  bool allow_input(engine::Node*, const engine::InputEvent&) override { return true; }
  bool allow_drop(engine::Node*, int, Vec2i) override { return false; }
  bool tool_press(engine::Node*, const std::string&) override { return true; }
  bool is_free_use(engine::Node*, const std::string&) override { return false; }
  bool consume_back() override { return false; }
};

// Makes real drops with the pointer on a nearly full board and records what the board reports, so
// the streak, the cues and the counters are checked together.
class RejectedDropsTest : public MascotCuesTest {
 protected:
  void SetUp() override {
    MascotCuesTest::SetUp();
    TileMap* b = board();
    // The screen's feedback sends the cues; this only records what the board told.
    b->events.drop_failed.connect(b, [this](const DropFailed& d) { failed.push_back(d); });
    // One free cell in every row and column, none beside another: a single dropped in the
    // middle fits nowhere near, yet the tray can still lift it, and filling a free cell
    // clears only its own row and column.
    std::vector<Vec2i> holes;
    // Doubling the row modulo 9 gives columns 0, 2, 4, 6, 8, 1, 3, 5, 7: each column once, and
    // never the same or the next column in neighbouring rows.
    for (int r = 0; r < 9; ++r) holes.push_back({(2 * r) % 9, r});
    fill_all_but(holes);
    b->presets().ob_set_deal({{"single", 0, 1, {}}, {"single", 0, 2, {}}, {"single", 0, 3, {}}});
    tree.advance(0.5);
    settle();
  }

  void before_open() override {
    // The recorder must be in place before the screen opens, or the game could already hold the
    // one it replaces.
    analytics = test::replace_singleton(tree, ANALYTICS_NAME, test::recording<RecordingAnalytics>({"count"}));
  }

  // Drops a slot's piece with its cell over `cell`; the emotion he shows as it is let go.
  std::string drop_at(Vec2i cell, int slot = 0) {
    pointer.press(slot_centre(slot));
    tree.advance(0.25);
    const Vec2 over = pointer_for_first_cell(cell);
    pointer.move(over, true);
    pointer.move(over, true);
    pointer.release(over);
    // Read before any time passes, so it is the direct answer to the drop and not a later step of
    // the cue. The second that follows still leaves the next drop well inside the 6 s streak
    // window.
    const std::string shown = w->current_emotion();
    tree.advance(1.0);
    return shown;
  }
  // Tile (4, 8) is board-local (4, 4), a filled cell; the free cells of rows 3, 4 and 5 are in
  // columns 6, 8 and 1, none of them beside it.
  std::string drop_in_the_middle(int slot = 0) { return drop_at({4, 8}, slot); }
  void drop_off_the_board() {
    const Vec2 from = slot_centre(0);
    pointer.drag(from, from + Vec2(0, 60));
    tree.advance(0.5);
  }
  // Drops that did not count as on the board become -1, so a single list shows both kinds in
  // order.
  std::vector<int> streaks() const {
    std::vector<int> s;
    for (const DropFailed& d : failed) s.push_back(d.on_board ? d.streak : -1);
    return s;
  }

  RecordingAnalytics* analytics = nullptr;
  std::vector<DropFailed> failed;
};

TEST_F(RejectedDropsTest, ThreeOnTheBoardMakeHimSurprisedThenAngryAndAFourthStartsAgain) {
  EXPECT_EQ(drop_in_the_middle(), "idle");
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(drop_in_the_middle(), "surprised");
  EXPECT_EQ(drop_in_the_middle(), "angry");
  // The third rejection has used up the streak, so 0 is stored although 3 was reported.
  EXPECT_EQ(board()->run()._reject_streak, 0);
  journal.clear();
  // Lets the angry cue finish its return to idle; the journal is then emptied again so that the
  // fourth drop's silence is judged alone.
  tree.advance(1.0);
  journal.clear();
  drop_in_the_middle();
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(streaks(), (std::vector<int>{1, 2, 3, 1}));
  EXPECT_EQ(board()->run()._reject_streak, 1);
  EXPECT_EQ(count("wrong"), 4);
  EXPECT_EQ(analytics->count("count drops_rejected 1"), 4);
  EXPECT_EQ(board()->run().move_count, 0);
}

TEST_F(RejectedDropsTest, OffTheBoardAndVetoedDropsNeitherCountNorBreakAStreakButAPlacedPieceDoes) {
  const Vec2i free_corner{0, 4};  // board-local (0, 0)
  drop_in_the_middle();
  drop_off_the_board();
  EXPECT_EQ(board()->run()._reject_streak, 1);
  VetoAll* veto = board()->make_child<VetoAll>();
  // The same object goes in twice, since it is both a node and a tutorial.
  board()->set_tutorial(veto, veto);
  drop_at(free_corner);  // it fits; the tutorial refuses
  EXPECT_EQ(board()->run().move_count, 0);
  EXPECT_EQ(board()->run()._reject_streak, 1);
  // The earlier rejection is only about 3 s old, so this one is the second of its streak despite
  // the two drops between them.
  EXPECT_EQ(drop_in_the_middle(), "surprised");
  // The refused drop is reported as off the board, just like the one let go below the tray, though
  // its cell was free.
  EXPECT_EQ(streaks(), (std::vector<int>{1, -1, -1, 2}));
  EXPECT_EQ(count("return"), 2);
  EXPECT_EQ(analytics->count("count drops_cancelled 1"), 2);
  EXPECT_EQ(analytics->count("count drops_rejected 1"), 2);

  board()->set_tutorial(nullptr, nullptr);
  drop_at(free_corner);
  EXPECT_EQ(board()->run().move_count, 1);
  // Checked before settling: the 6 s wait there would start a new streak by itself and hide
  // whether placing the piece ended the old one.
  EXPECT_EQ(board()->run()._reject_streak, 0);
  settle();
  // Slot 0 gave its piece to the corner, so the next drop takes slot 1. Its cue-free first
  // rejection confirms that the count began again at 1.
  EXPECT_EQ(drop_in_the_middle(1), "idle");
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(failed.back().streak, 1);
}

}  // namespace
}  // namespace wobbin::testing_board
