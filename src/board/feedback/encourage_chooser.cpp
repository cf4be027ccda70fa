/*
 * Picks the text, colours, timing and sound a move earns. choose tests the move's figures in a
 * fixed order; each test that passes draws a text from a named shuffle bag and adds a candidate
 * with a fixed priority, and the highest wins. The combo text stays outside that contest and can
 * go up beside the winner. Flags, counters and bags carry over between moves, so choose must run
 * once per move, in move order, with reset_for_run before each run.
 */
#include "src/board/feedback/encourage_chooser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace wobbin {

namespace {

using engine::Color;

std::string keyed(const char* format, int a) {
  char buf[48];
  std::snprintf(buf, sizeof buf, format, a);
  return buf;
}

std::string keyed(const char* format, int a, int b) {
  char buf[48];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

EncourageCandidate candidate(int priority, std::string text, bool particles, unsigned c1, unsigned c2,
                             const char* sound_key) {
  return {priority, std::move(text), particles, {Color::hex(c1), Color::hex(c2)}, sound_key};
}

}  // namespace

// With -999 as the last rescue, move 1 already lies 1000 moves past it, so the cooldown cannot
// hold back a run's first rescue.
void EncourageChooser::reset_for_run(int best_at_game_start) {
  _record_broken_this_game = false;
  _near_record_shown_this_game = false;
  _best_at_game_start = best_at_game_start;
  _last_thousand_milestone_shown = 0;
  _plain_clear_skip_counter = 0;
  _last_rescue_move = -999;
  _pending_row_col_combo_sound = false;
  _encourage_shuffle_bags.clear();
}

// The source list is read only when the bag is empty; a different list under the same name waits
// until the old texts run out.
std::string EncourageChooser::_next_from_bag(const std::string& bag_name, const std::vector<std::string>& source,
                                             engine::Random& rng) {
  std::vector<std::string>& bag = _encourage_shuffle_bags[bag_name];
  if (bag.empty()) {
    bag = source;
    rng.shuffle(bag);
  }
  if (bag.empty()) return {};
  std::string text = std::move(bag.back());
  bag.pop_back();
  return text;
}

// The upper limits are exclusive: 1499 is tier 1, 1500 and 3999 are tier 2, 4000 is tier 3.
int EncourageChooser::_score_tier(int current_score) {
  if (current_score < SCORE_TIER1_MAX) return 1;
  if (current_score < SCORE_TIER2_MAX) return 2;
  return 3;
}

// A combo of 7 at score 2000 draws from bag combo_5_2; the clamp keeps the lookup on keys 2 to 5.
std::string EncourageChooser::_combo_message(int combo_count_now, int current_score, engine::Random& rng) {
  const int k = std::clamp(combo_count_now, 2, 5);
  const int tier = _score_tier(current_score);
  return _next_from_bag(keyed("combo_%d_%d", k, tier), ENCOURAGE_TEXTS().COMBO_MESSAGES.at(k).at(tier), rng);
}

EncourageDecision EncourageChooser::choose(const EncourageMove& m, int score_channel_priority, engine::Random& rng) {
  const EncourageTexts& texts = ENCOURAGE_TEXTS();
  EncourageDecision d;
  std::vector<EncourageCandidate>& c = d.candidates;
  const int tier = _score_tier(m.current_score);
  const int lines = m.total_cleared;
  int plain_clear_index = -1;

  if (m.is_first_move) {
    c.push_back(candidate(1, _next_from_bag("first_move", texts.FIRST_MOVE_MESSAGES, rng), false, 0x00BCD4, 0x26C6DA,
                          "line1"));
  }

  if (lines == 1) {
    // Once a plain clear has started the cooldown, the next three single lines get no plain text
    // and the fourth does, unless a combo or colour line resets the count.
    if (_plain_clear_skip_counter > 0) {
      --_plain_clear_skip_counter;
    } else {
      plain_clear_index = static_cast<int>(c.size());
      c.push_back(candidate(10, _next_from_bag("plain_clear", texts.PLAIN_CLEAR_MESSAGES, rng), false, 0x4CAF50,
                            0x66BB6A, "line1"));
    }
  } else if (lines == 2) {
    c.push_back(candidate(25, _next_from_bag("clear_2", texts.CLEAR_2_MESSAGES, rng), false, 0x26A69A, 0x4DB6AC,
                          "line2"));
  } else if (lines == 3) {
    c.push_back(candidate(30, _next_from_bag("clear_3", texts.CLEAR_3_MESSAGES, rng), false, 0xFFEB3B, 0xFFF176,
                          "line3"));
  } else if (lines >= 4) {
    c.push_back(candidate(65, _next_from_bag("clear_4plus", texts.CLEAR_4PLUS_MESSAGES, rng), true, 0xFF1744,
                          0xFF5252, "line4"));
  }

  // A combo or a colour line ends the one-line cooldown.
  if (m.combo_count_now >= 2 || m.bonus_color_rows > 0) _plain_clear_skip_counter = 0;

  if (m.bonus_color_rows > 0) {
    c.push_back(candidate(60, _next_from_bag("color_row", texts.COLOR_ROW_MESSAGES, rng), false, 0x00E676, 0x69F0AE,
                          "rainbow"));
  }

  // A rescue on move 12 blocks the next until move 17, even if a higher candidate beat it.
  if (lines >= 1 && m.fill_ratio >= RESCUE_FILL_RATIO && m.move_count - _last_rescue_move >= RESCUE_COOLDOWN_MOVES) {
    _last_rescue_move = m.move_count;
    c.push_back(candidate(55, _next_from_bag("rescue", texts.RESCUE_MESSAGES, rng), true, 0x29B6F6, 0x4FC3F7,
                          "line3"));
  }

  if (m.perfect_clear) {
    d.play_confetti_pop = true;
    c.push_back(candidate(75, _next_from_bag("perfect_clear", texts.PERFECT_CLEAR_MESSAGES, rng), true, 0xFFD600,
                          0xFF6D00, "rainbow"));
  }

  if (m.move_score > HIGH_MOVE_SCORE) {
    c.push_back(candidate(50, _next_from_bag("high_move_score", texts.HIGH_MOVE_SCORE_MESSAGES, rng), true, 0xFFD600,
                          0xFFEA00, "line4"));
  }

  // The least best score of 500 also keeps the division below away from zero.
  const bool record_possible = !m.level_run && m.best_score_val >= RECORD_MIN_BEST && !_record_broken_this_game;
  // Strictly greater: equalling the best gives neither this text nor the near-record one, whose
  // ratio must stay under 1.
  if (record_possible && m.current_score > m.best_score_val) {
    _record_broken_this_game = true;
    d.play_record_break = true;
    c.push_back(candidate(70, _next_from_bag(keyed("record_tier_%d", tier), texts.RECORD_MESSAGES.at(tier), rng), true,
                          0xFF6D00, 0xFF9100, "record"));
  } else if (record_possible && !_near_record_shown_this_game) {
    const double ratio = static_cast<double>(m.current_score) / m.best_score_val;
    if (ratio >= 0.8 && ratio < 1.0) {
      _near_record_shown_this_game = true;
      const int pct = static_cast<int>(std::lround(ratio * 100.0));
      // The list is built for one percentage, 85 for 1700 against 2000. One bag name is enough
      // because it is drawn once per run and reset_for_run empties the bags.
      c.push_back(candidate(5, _next_from_bag("near_record", EncourageTexts::near_record_messages(pct), rng), false,
                            0x64B5F6, 0x90CAF9, "line1"));
    }
  }

  if (m.current_score >= SCORE_MILESTONE_STEP) {
    const int thousands = m.current_score / SCORE_MILESTONE_STEP;
    // A jump from 900 to 2300 gives one text, for 2, and the first thousand is not made up later.
    if (thousands > _last_thousand_milestone_shown) {
      _last_thousand_milestone_shown = thousands;
      c.push_back(candidate(45,
                            _next_from_bag(keyed("milestone_tier_%d", tier), texts.MILESTONE_MESSAGES.at(tier), rng),
                            true, 0x8E24AA, 0xAB47BC, "line4"));
    }
  }

  if (m.combo_count_now >= 2) {
    // Priorities run from 35 for a combo of 2 to 65 for 5 or more.
    const int k = std::min(m.combo_count_now, 5);
    d.combo = EncourageComboEntry{15 + 10 * k,
                                  _combo_message(m.combo_count_now, m.current_score, rng),
                                  {Color::hex(0xFF9800), Color::hex(0xFF5722), Color::hex(0xE91E63), Color::hex(0x9C27B0)},
                                  k};
  }

  // Lowered before the early return, so a move with nothing to show does not pass the accent on.
  const bool row_col_sound = _pending_row_col_combo_sound;
  _pending_row_col_combo_sound = false;
  if (c.empty() && !d.combo) return d;

  // Highest priority; the first collected among equals.
  int best_index = -1;
  for (int i = 0; i < static_cast<int>(c.size()); ++i) {
    if (best_index < 0 || c[i].priority > c[best_index].priority) best_index = i;
  }
  if (best_index >= 0) {
    d.best = c[best_index];
    // The cooldown starts only if the plain text won and its priority is enough for the channel;
    // otherwise the next single line may try again.
    if (best_index == plain_clear_index && d.best->priority >= score_channel_priority) {
      _plain_clear_skip_counter = PLAIN_CLEAR_COOLDOWN;
    }
  }

  d.score_angle = rng.randf_range(0.0, 360.0);
  // Puts the combo text 90 to 270 degrees round from the score text; 300 plus 150 wraps to 90.
  if (d.combo) d.combo_angle = std::fmod(d.score_angle + rng.randf_range(90.0, 270.0), 360.0);

  if (d.best && d.combo) {
    // The stronger text goes first and a tie favours the score: a two-line clear at 25 waits 0.35
    // s behind a combo of 2 at 35.
    if (d.best->priority < d.combo->priority) {
      d.score_delay = ENCOURAGE_STAGGER;
    } else {
      d.combo_delay = ENCOURAGE_STAGGER;
    }
  }

  std::vector<std::string> keys;
  // The record key is left out because play_record_break already covers that sound.
  if (d.best && d.best->sound_key != "record") keys.push_back(d.best->sound_key);
  if (d.combo) keys.push_back(keyed("combo%d", d.combo->key));
  if (row_col_sound) keys.push_back("combo_lines");
  int top = -1;
  for (const std::string& key : keys) {
    const int rank = texts.sound_priority(key);
    if (rank > top) {
      top = rank;
      d.sound_key = key;
    }
  }
  return d;
}

}  // namespace wobbin
