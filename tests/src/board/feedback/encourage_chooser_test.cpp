// The move's encouragement without a screen: which texts a move brings, what a run
// remembers of them, the stagger, the angles and the one sound.
#include "src/board/feedback/encourage_chooser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"

namespace wobbin {
namespace {

using engine::Color;

// The chooser gets the move, the priority now on the score channel and the random source as
// arguments, so no screen is needed. What it remembers between calls is the run's state, and many
// tests read or set those fields directly.
class EncourageChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The generator is shared by the whole program, so it is seeded anew to make the draws of each
    // test repeatable.
    engine::rng().seed(11);
    chooser.reset_for_run(0);
  }

  // A move of the run: the next move_count unless told; the score channel idle.
  EncourageDecision play(EncourageMove m, int channel_priority = 0) {
    // A move_count of 0 means not given. The move is passed by value, so a test can play the same
    // one again and it is numbered afresh. The counter here runs on when a test resets the
    // chooser.
    if (m.move_count == 0) m.move_count = ++moves;
    return chooser.choose(m, channel_priority, engine::rng());
  }
  // The default score of 100 stays below the first milestone at 1000, so the lines are judged
  // without a milestone text.
  static EncourageMove lines(int n, int score = 100) {
    EncourageMove m;
    m.total_cleared = n;
    m.current_score = score;
    return m;
  }
  static bool in(const EncourageTexts::List& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
  }

  EncourageChooser chooser;
  int moves = 0;
};

TEST_F(EncourageChooserTest, FirstMoveThatClearsNothing) {
  EncourageMove m;
  m.is_first_move = true;
  m.current_score = 6;
  const EncourageDecision d = play(m);
  ASSERT_TRUE(d.best);
  EXPECT_EQ(d.best->priority, 1);
  EXPECT_TRUE(in(ENCOURAGE_TEXTS().FIRST_MOVE_MESSAGES, d.best->text));
  EXPECT_FALSE(d.combo);
  EXPECT_TRUE(d.talk_cue());
  // The first move borrows the one-line chime although it cleared nothing.
  EXPECT_EQ(d.sound_key, "line1");
  EXPECT_FALSE(d.play_confetti_pop);
  EXPECT_FALSE(d.play_record_break);
}

// One candidate of each kind alone: its priority, particles, colours and sound.
TEST_F(EncourageChooserTest, EachKindCarriesItsRow) {
  // Each move is built so that a single kind applies, which makes the best text, its colours and
  // its sound that kind's own.
  struct Case {
    const char* name;
    EncourageMove move;
    int priority;
    bool particles;
    unsigned color0, color1;
    const char* sound;
    const EncourageTexts::List* list;
  };
  const EncourageTexts& t = ENCOURAGE_TEXTS();
  auto move = [](int cleared, int score) {
    EncourageMove m;
    m.total_cleared = cleared;
    m.current_score = score;
    return m;
  };
  // A colour bonus without cleared lines would not come from a real move, but it keeps the line
  // text out of this case. The perfect clear below does the same.
  EncourageMove colour = move(0, 100);
  colour.bonus_color_rows = 60;
  EncourageMove rescue = move(1, 100);
  // 0.7 is the lowest fill that still counts as a rescue.
  rescue.fill_ratio = 0.7;
  EncourageMove perfect = move(0, 100);
  perfect.perfect_clear = true;
  EncourageMove high = move(0, 600);
  high.move_score = 501;
  // 1000 / 1000 = 1, so this score takes the first list of milestone texts.
  EncourageMove milestone = move(0, 1000);
  const Case cases[] = {
      {"one line", move(1, 100), 10, false, 0x4CAF50, 0x66BB6A, "line1", &t.PLAIN_CLEAR_MESSAGES},
      {"two lines", move(2, 100), 25, false, 0x26A69A, 0x4DB6AC, "line2", &t.CLEAR_2_MESSAGES},
      {"three lines", move(3, 100), 30, false, 0xFFEB3B, 0xFFF176, "line3", &t.CLEAR_3_MESSAGES},
      {"four lines", move(4, 100), 65, true, 0xFF1744, 0xFF5252, "line4", &t.CLEAR_4PLUS_MESSAGES},
      {"six lines", move(6, 100), 65, true, 0xFF1744, 0xFF5252, "line4", &t.CLEAR_4PLUS_MESSAGES},
      {"colour line", colour, 60, false, 0x00E676, 0x69F0AE, "rainbow", &t.COLOR_ROW_MESSAGES},
      {"perfect clear", perfect, 75, true, 0xFFD600, 0xFF6D00, "rainbow", &t.PERFECT_CLEAR_MESSAGES},
      {"high move score", high, 50, true, 0xFFD600, 0xFFEA00, "line4", &t.HIGH_MOVE_SCORE_MESSAGES},
      {"milestone", milestone, 45, true, 0x8E24AA, 0xAB47BC, "line4", &t.MILESTONE_MESSAGES.at(1)},
  };
  for (const Case& c : cases) {
    // Without a new run for each case, the cooldown started by the one-line text or a milestone
    // already shown could reach into the next.
    chooser.reset_for_run(0);
    const EncourageDecision d = play(c.move);
    ASSERT_TRUE(d.best) << c.name;
    EXPECT_EQ(d.best->priority, c.priority) << c.name;
    EXPECT_EQ(d.best->particles, c.particles) << c.name;
    ASSERT_EQ(d.best->colors.size(), 2u) << c.name;
    EXPECT_EQ(d.best->colors[0], Color::hex(c.color0)) << c.name;
    EXPECT_EQ(d.best->colors[1], Color::hex(c.color1)) << c.name;
    EXPECT_EQ(d.sound_key, c.sound) << c.name;
    EXPECT_TRUE(in(*c.list, d.best->text)) << c.name << ": " << d.best->text;
  }

  // The rescue (55) outranks its own line (10).
  chooser.reset_for_run(0);
  // A rescue needs a cleared line, so it cannot stand alone and has no row in the table.
  const EncourageDecision d = play(rescue);
  ASSERT_TRUE(d.best);
  EXPECT_EQ(d.best->priority, 55);
  EXPECT_TRUE(d.best->particles);
  EXPECT_EQ(d.best->colors[0], Color::hex(0x29B6F6));
  EXPECT_EQ(d.best->colors[1], Color::hex(0x4FC3F7));
  EXPECT_EQ(d.sound_key, "line3");
  EXPECT_TRUE(in(t.RESCUE_MESSAGES, d.best->text));
  // Candidates stay in the order they were found, not sorted by priority: the line's 10 comes
  // first although the rescue wins.
  ASSERT_EQ(d.candidates.size(), 2u);
  EXPECT_EQ(d.candidates[0].priority, 10);
}

TEST_F(EncourageChooserTest, OneLineTextThenThreeQuietOneLineClears) {
  EXPECT_TRUE(play(lines(1)).best);
  EXPECT_EQ(chooser._plain_clear_skip_counter, EncourageChooser::PLAIN_CLEAR_COOLDOWN);
  // The counter goes 3, 2, 1, 0. The third clear is still quiet although it brings the counter to
  // 0; the fourth one speaks.
  for (int i = 0; i < 3; ++i) {
    const EncourageDecision d = play(lines(1));
    EXPECT_FALSE(d.best) << i;
    EXPECT_TRUE(d.candidates.empty()) << i;
    EXPECT_FALSE(d.talk_cue()) << i;
    EXPECT_EQ(d.sound_key, "") << i;
  }
  EXPECT_EQ(chooser._plain_clear_skip_counter, 0);
  const EncourageDecision fourth = play(lines(1));
  ASSERT_TRUE(fourth.best);
  EXPECT_EQ(fourth.best->priority, 10);
}

TEST_F(EncourageChooserTest, ADroppedOneLineTextStartsNoCooldown) {
  // The score channel still shows a two-line text (25): the one-line text will be dropped.
  const EncourageDecision dropped = play(lines(1), 25);
  // The text is returned all the same, since dropping it is left to the display. The channel's
  // priority decides here whether the cooldown starts: 10 against 25 will not be seen, so the next
  // one-line clear may speak.
  ASSERT_TRUE(dropped.best);
  EXPECT_EQ(dropped.best->priority, 10);
  EXPECT_EQ(chooser._plain_clear_skip_counter, 0);
  // An equal priority takes the channel over, so it counts as shown.
  EXPECT_TRUE(play(lines(1), 10).best);
  EXPECT_EQ(chooser._plain_clear_skip_counter, 3);
}

// The 600 points bring a text of priority 50 that beats the line's 10. The one-line text was not
// shown, so it must not silence the clears that follow.
TEST_F(EncourageChooserTest, OneLineLosingToAnotherTextStartsNoCooldown) {
  EncourageMove m = lines(1);
  m.move_score = 600;
  const EncourageDecision d = play(m);
  ASSERT_TRUE(d.best);
  EXPECT_EQ(d.best->priority, 50);
  EXPECT_EQ(chooser._plain_clear_skip_counter, 0);
}

TEST_F(EncourageChooserTest, ComboOrColourLineEndsTheCooldown) {
  // Both ways out are tried from the same state, a counter of 3 left by a shown one-line text.
  for (const bool by_combo : {true, false}) {
    chooser.reset_for_run(0);
    play(lines(1));
    ASSERT_EQ(chooser._plain_clear_skip_counter, 3);
    EncourageMove m = lines(1);
    if (by_combo) {
      m.combo_count_now = 2;
    } else {
      m.bonus_color_rows = 60;
    }
    // The counter still drops for this move (no one-line candidate), then is cleared.
    const EncourageDecision d = play(m);
    EXPECT_EQ(chooser._plain_clear_skip_counter, 0) << by_combo;
    for (const auto& c : d.candidates) EXPECT_NE(c.priority, 10) << by_combo;
    // Left to run down, the counter would keep two more one-line clears quiet; this one speaks at
    // once.
    const EncourageDecision next = play(lines(1));
    ASSERT_TRUE(next.best) << by_combo;
    EXPECT_EQ(next.best->priority, 10) << by_combo;
  }
}

TEST_F(EncourageChooserTest, AComboTextAloneBringsNoScoreTextNorTalk) {
  // This starts the cooldown, so the next move has no one-line text and its combo stands alone.
  // Without it the score channel would get a text of 10 and a talk cue.
  play(lines(1));
  EncourageMove m = lines(1);
  m.combo_count_now = 2;
  const EncourageDecision d = play(m);
  EXPECT_FALSE(d.best);
  EXPECT_FALSE(d.talk_cue());
  ASSERT_TRUE(d.combo);
  EXPECT_EQ(d.combo->priority, 35);
  // With no score text to keep apart from, the combo does not wait.
  EXPECT_EQ(d.combo_delay, 0.0);
  EXPECT_EQ(d.sound_key, "combo2");
}

TEST_F(EncourageChooserTest, NothingAppliesLowersTheCrossSound) {
  // Raised by hand, as a move with rows and columns would leave it. It has to fall even when no
  // text is chosen, or the accent would sound on a later move.
  chooser._pending_row_col_combo_sound = true;
  EncourageMove m;
  m.current_score = 40;
  const EncourageDecision d = play(m);
  EXPECT_FALSE(d.best);
  EXPECT_FALSE(d.combo);
  EXPECT_EQ(d.sound_key, "");
  EXPECT_FALSE(chooser._pending_row_col_combo_sound);
}

TEST_F(EncourageChooserTest, NoRecordTextsUnderABestOf500) {
  // A best of 499 is one short of the limit. 450 is about 90 percent of it and would be a near
  // record, 500 and 800 would break it, and all three stay below the milestone at 1000.
  chooser.reset_for_run(499);
  for (const int score : {450, 500, 800}) {
    EncourageMove m;
    m.current_score = score;
    m.best_score_val = 499;
    const EncourageDecision d = play(m);
    EXPECT_FALSE(d.best) << score;
    EXPECT_FALSE(d.play_record_break) << score;
  }
  EXPECT_FALSE(chooser._record_broken_this_game);
  EXPECT_FALSE(chooser._near_record_shown_this_game);
}

TEST_F(EncourageChooserTest, RecordOncePerRunAndNeverInALevel) {
  chooser.reset_for_run(800);
  EncourageMove m;
  m.best_score_val = 800;
  // One point over the best is enough for a record.
  m.current_score = 801;
  const EncourageDecision first = play(m);
  ASSERT_TRUE(first.best);
  EXPECT_EQ(first.best->priority, 70);
  EXPECT_TRUE(first.play_record_break);
  EXPECT_TRUE(in(ENCOURAGE_TEXTS().RECORD_MESSAGES.at(1), first.best->text));
  // The record's own key plays no encouragement sound.
  EXPECT_EQ(first.sound_key, "");
  EXPECT_TRUE(first.talk_cue());
  EXPECT_TRUE(chooser._record_broken_this_game);

  // The score is still above the best, but the flag from the first record keeps it quiet until the
  // next run.
  m.current_score = 900;
  const EncourageDecision again = play(m);
  EXPECT_FALSE(again.best);
  EXPECT_FALSE(again.play_record_break);

  chooser.reset_for_run(800);
  // The same 900 against 800 in a fresh run, so the level flag alone holds the record back. The
  // run is not marked as broken either.
  m.level_run = true;
  const EncourageDecision level = play(m);
  EXPECT_FALSE(level.best);
  EXPECT_FALSE(level.play_record_break);
  EXPECT_FALSE(chooser._record_broken_this_game);
}

TEST_F(EncourageChooserTest, RecordTakesTheTierOfTheScore) {
  // The scores sit on both sides of each limit: tier 2 begins at 1500 and tier 3 at 4000.
  const struct {
    int score;
    int tier;
  } cases[] = {{1499, 1}, {1500, 2}, {3999, 2}, {4000, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(EncourageChooser::_score_tier(c.score), c.tier) << c.score;
    // A record comes once per run, so each score needs a run of its own. The best of 600 is high
    // enough for records and below all four scores.
    chooser.reset_for_run(600);
    EncourageMove m;
    m.best_score_val = 600;
    m.current_score = c.score;
    // No milestone text below the record; the counter already stands at the score.
    chooser._last_thousand_milestone_shown = c.score / 1000;
    const EncourageDecision d = play(m);
    ASSERT_TRUE(d.best) << c.score;
    EXPECT_TRUE(in(ENCOURAGE_TEXTS().RECORD_MESSAGES.at(c.tier), d.best->text)) << c.score;
  }
}

TEST_F(EncourageChooserTest, NearRecordOnceInItsBand) {
  // With a best of 1000 the band runs from 800, included, up to but not including 1000. Reaching
  // the best exactly is neither a near record nor a record.
  const struct {
    int score;
    bool shown;
  } cases[] = {{799, false}, {800, true}, {999, true}, {1000, false}};
  for (const auto& c : cases) {
    chooser.reset_for_run(1000);
    EncourageMove m;
    m.best_score_val = 1000;
    m.current_score = c.score;
    // The first milestone counts as shown, so a score of 1000 really brings no text.
    chooser._last_thousand_milestone_shown = 1;
    const EncourageDecision d = play(m);
    EXPECT_EQ(d.best.has_value(), c.shown) << c.score;
    EXPECT_EQ(chooser._near_record_shown_this_game, c.shown) << c.score;
    if (c.shown) {
      EXPECT_EQ(d.best->priority, 5);
      EXPECT_EQ(d.sound_key, "line1");
      EXPECT_FALSE(d.best->particles);
    }
  }
  // Both scores lie in the band, so the second is quiet because the text was already given in this
  // run.
  chooser.reset_for_run(1000);
  EncourageMove m;
  m.best_score_val = 1000;
  m.current_score = 850;
  EXPECT_TRUE(play(m).best);
  m.current_score = 900;
  EXPECT_FALSE(play(m).best);
}

TEST_F(EncourageChooserTest, NearRecordRoundsThePercent) {
  chooser.reset_for_run(1000);
  EncourageMove m;
  m.best_score_val = 1000;
  // 996 of 1000 is 99.6 percent, which must read as 100; cutting off the fraction would give 99.
  m.current_score = 996;
  const EncourageDecision d = play(m);
  ASSERT_TRUE(d.best);
  // The bag was filled with the move's percent: what it drew plus what it holds.
  std::vector<std::string> pass = chooser._encourage_shuffle_bags.at("near_record");
  pass.push_back(d.best->text);
  std::sort(pass.begin(), pass.end());
  std::vector<std::string> expected = EncourageTexts::near_record_messages(100);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(pass, expected);
}

TEST_F(EncourageChooserTest, NearRecordCountsEvenWhenItLoses) {
  chooser.reset_for_run(1000);
  // 900 of 1000 lies in the band, but two lines (25) beat the near record (5). The chance is used
  // up although the player never saw the text.
  EncourageMove m = lines(2, 900);
  m.best_score_val = 1000;
  const EncourageDecision d = play(m);
  ASSERT_TRUE(d.best);
  EXPECT_EQ(d.best->priority, 25);
  EXPECT_TRUE(chooser._near_record_shown_this_game);
  m.current_score = 950;
  // The line text is the sole candidate left; a second near record would make two.
  EXPECT_EQ(play(m).candidates.size(), 1u);
}

TEST_F(EncourageChooserTest, OneMilestonePerMoveAndLevelsToo) {
  // Milestones apply in both modes, unlike records.
  for (const bool level : {false, true}) {
    chooser.reset_for_run(0);
    EncourageMove m;
    m.level_run = level;
    m.current_score = 900;
    EXPECT_FALSE(play(m).best) << level;
    // From 900 to 2100 the score passes 1000 and 2000 in one move. Just the higher one is told,
    // and the counter goes straight to 2, so the skipped thousand is not made up for later.
    m.current_score = 2100;
    const EncourageDecision d = play(m);
    ASSERT_EQ(d.candidates.size(), 1u) << level;
    EXPECT_EQ(d.best->priority, 45) << level;
    EXPECT_TRUE(in(ENCOURAGE_TEXTS().MILESTONE_MESSAGES.at(2), d.best->text)) << level;
    EXPECT_EQ(chooser._last_thousand_milestone_shown, 2) << level;
    // 2900 / 1000 is still 2, so there is nothing new until 3000.
    m.current_score = 2900;
    EXPECT_FALSE(play(m).best) << level;
    m.current_score = 3000;
    EXPECT_TRUE(play(m).best) << level;
    EXPECT_EQ(chooser._last_thousand_milestone_shown, 3) << level;
  }
}

TEST_F(EncourageChooserTest, RescueNeedsFillAndSpacing) {
  struct Step {
    int move_count;
    int cleared;
    double fill;
    bool rescue;
  };
  // All steps belong to one run. A rescue needs a cleared line, a fill of at least 0.7 and five
  // moves since the last rescue: 9 - 5 = 4 is too soon, 10 - 5 = 5 is enough.
  const Step steps[] = {
      {3, 1, 0.69, false},  // not full enough
      {4, 0, 0.9, false},   // nothing cleared
      {5, 1, 0.7, true},    {9, 1, 0.9, false},  // four moves on
      {10, 2, 0.8, true},  // five moves on
  };
  for (const Step& s : steps) {
    EncourageMove m = lines(s.cleared);
    m.fill_ratio = s.fill;
    // The number is given by hand because the spacing is measured in moves; play would otherwise
    // count on from its own.
    m.move_count = s.move_count;
    const EncourageDecision d = play(m);
    // The priority 55 marks the rescue. The whole list is searched, so it is found whether or not
    // it wins.
    const bool rescue = std::any_of(d.candidates.begin(), d.candidates.end(),
                                    [](const EncourageCandidate& c) { return c.priority == 55; });
    EXPECT_EQ(rescue, s.rescue) << s.move_count;
  }
  // The refused steps leave this alone; a rescue moves it.
  EXPECT_EQ(chooser._last_rescue_move, 10);
}

TEST_F(EncourageChooserTest, PerfectClearWithARecord) {
  chooser.reset_for_run(600);
  // Three texts compete: two lines (25), the record of 700 over 600 (70) and the perfect clear
  // (75). The record loses its text but keeps its sound and is marked as broken, so it cannot come
  // again in this run.
  EncourageMove m = lines(2, 700);
  m.best_score_val = 600;
  m.perfect_clear = true;
  const EncourageDecision d = play(m);
  ASSERT_TRUE(d.best);
  EXPECT_EQ(d.best->priority, 75);
  EXPECT_TRUE(in(ENCOURAGE_TEXTS().PERFECT_CLEAR_MESSAGES, d.best->text));
  EXPECT_TRUE(d.play_confetti_pop);
  EXPECT_TRUE(d.play_record_break);
  EXPECT_TRUE(chooser._record_broken_this_game);
  EXPECT_EQ(d.sound_key, "rainbow");
}

TEST_F(EncourageChooserTest, StaggerAndAngles) {
  // The text of lower priority starts 0.35 later, and on a tie the combo waits. With three lines
  // and combo 9, the combo is held at 5 and gets 65 against 30, so the score text waits.
  const struct {
    int cleared;
    int combo;
    int best;
    int combo_priority;
    double score_delay;
    double combo_delay;
  } cases[] = {
      {2, 2, 25, 35, 0.35, 0.0},  // the lower score text waits
      {4, 5, 65, 65, 0.0, 0.35},  // equals: the combo waits
      {4, 2, 65, 35, 0.0, 0.35},
      {3, 9, 30, 65, 0.35, 0.0},  // combo 9 counts as 5
  };
  for (const auto& c : cases) {
    EncourageMove m = lines(c.cleared);
    m.combo_count_now = c.combo;
    // The angles are random, so many seeds are tried to test their bounds.
    for (int seed = 0; seed < 20; ++seed) {
      engine::rng().seed(seed);
      chooser.reset_for_run(0);
      const EncourageDecision d = play(m);
      ASSERT_TRUE(d.best && d.combo) << c.cleared;
      EXPECT_EQ(d.best->priority, c.best);
      EXPECT_EQ(d.combo->priority, c.combo_priority);
      EXPECT_EQ(d.combo->key, std::min(c.combo, 5));
      EXPECT_EQ(d.combo->colors.size(), 4u);
      EXPECT_DOUBLE_EQ(d.score_delay, c.score_delay) << c.cleared;
      EXPECT_DOUBLE_EQ(d.combo_delay, c.combo_delay) << c.cleared;
      EXPECT_GE(d.score_angle, 0.0);
      EXPECT_LT(d.score_angle, 360.0);
      EXPECT_GE(d.combo_angle, 0.0);
      EXPECT_LT(d.combo_angle, 360.0);
      // Adding 360 keeps the value positive before the remainder: a combo at 10 and a score at 350
      // are 20 apart, not -340. Between 90 and 270 means at least a quarter turn apart in either
      // direction, so the two texts do not fly the same way. The small margin allows for rounding.
      const double apart = std::fmod(d.combo_angle - d.score_angle + 360.0, 360.0);
      EXPECT_GE(apart, 90.0 - 1e-9);
      EXPECT_LE(apart, 270.0 + 1e-9);
    }
  }
}

TEST_F(EncourageChooserTest, ComboTextsByKeyAndTier) {
  // Combo 7 is held at key 5 and a score of 4200 gives tier 3, which together name both the list
  // and the bag combo_5_3.
  EncourageMove m = lines(1, 4200);
  m.combo_count_now = 7;
  const EncourageDecision d = play(m);
  ASSERT_TRUE(d.combo);
  EXPECT_EQ(d.combo->key, 5);
  EXPECT_TRUE(in(ENCOURAGE_TEXTS().COMBO_MESSAGES.at(5).at(3), d.combo->text));
  EXPECT_EQ(chooser._encourage_shuffle_bags.count("combo_5_3"), 1u);
  EXPECT_EQ(d.combo->colors[0], Color::hex(0xFF9800));
  EXPECT_EQ(d.combo->colors[3], Color::hex(0x9C27B0));
}

TEST_F(EncourageChooserTest, OneSoundByRank) {
  struct Case {
    const char* name;
    int cleared;
    int combo;
    int colour;
    bool cross;
    const char* sound;
  } cases[] = {
      {"two lines, combo 2", 2, 2, 0, false, "combo2"},
      {"three lines alone", 3, 0, 0, false, "line3"},
      {"three lines, combo 4", 3, 4, 0, false, "combo4"},
      {"four lines, combo 5", 4, 5, 0, false, "line4"},
      {"cross beats line4 and combo5", 4, 5, 0, true, "combo_lines"},
      {"rainbow beats the cross", 2, 0, 60, true, "rainbow"},
  };
  for (const Case& c : cases) {
    chooser.reset_for_run(0);
    // This has to follow the reset, which lowers the flag.
    chooser._pending_row_col_combo_sound = c.cross;
    EncourageMove m = lines(c.cleared);
    m.combo_count_now = c.combo;
    m.bonus_color_rows = c.colour;
    EXPECT_EQ(play(m).sound_key, c.sound) << c.name;
    // The accent is used up even when the rainbow was played in its place.
    EXPECT_FALSE(chooser._pending_row_col_combo_sound) << c.name;
  }
}

TEST_F(EncourageChooserTest, BagsRunThroughEveryTextBeforeRepeating) {
  const EncourageTexts::List& source = ENCOURAGE_TEXTS().PLAIN_CLEAR_MESSAGES;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    engine::rng().seed(seed);
    chooser.reset_for_run(0);
    std::set<std::string> pass;
    // As many draws as there are texts, so a single repeat would leave the set one short.
    for (size_t i = 0; i < source.size(); ++i) pass.insert(chooser._next_from_bag("plain_clear", source, engine::rng()));
    EXPECT_EQ(pass, std::set<std::string>(source.begin(), source.end())) << seed;
    // A new pass begins with any text.
    EXPECT_TRUE(in(source, chooser._next_from_bag("plain_clear", source, engine::rng()))) << seed;
    // The draw above found the bag empty, refilled it and took one text, hence one less than the
    // source.
    EXPECT_EQ(chooser._encourage_shuffle_bags.at("plain_clear").size(), source.size() - 1) << seed;
  }
  // An empty list yields an empty text instead of a draw from nothing.
  EXPECT_EQ(chooser._next_from_bag("empty", {}, engine::rng()), "");
}

TEST_F(EncourageChooserTest, ResetStartsTheRunAfresh) {
  // Every field is moved off its starting value first, so one that the reset forgets shows up
  // below. A new piece of run memory belongs in both halves of this test.
  chooser._record_broken_this_game = true;
  chooser._near_record_shown_this_game = true;
  chooser._last_thousand_milestone_shown = 4;
  chooser._plain_clear_skip_counter = 2;
  chooser._last_rescue_move = 12;
  chooser._pending_row_col_combo_sound = true;
  // Drawing one of two texts leaves a bag with the other still in it.
  chooser._next_from_bag("x", {"a", "b"}, engine::rng());
  chooser.reset_for_run(1234);
  EXPECT_FALSE(chooser._record_broken_this_game);
  EXPECT_FALSE(chooser._near_record_shown_this_game);
  EXPECT_EQ(chooser._best_at_game_start, 1234);
  EXPECT_EQ(chooser._last_thousand_milestone_shown, 0);
  EXPECT_EQ(chooser._plain_clear_skip_counter, 0);
  // Far enough back for a rescue on the very first moves: 1 + 999 is well over the five needed,
  // while a 0 here would block one until move 5.
  EXPECT_EQ(chooser._last_rescue_move, -999);
  EXPECT_FALSE(chooser._pending_row_col_combo_sound);
  EXPECT_TRUE(chooser._encourage_shuffle_bags.empty());
}

}  // namespace
}  // namespace wobbin
