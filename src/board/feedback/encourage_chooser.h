#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "src/board/feedback/encourage_texts.h"

namespace wobbin {

// One possible score-channel text of a move.
struct EncourageCandidate {
  int priority = 0;
  std::string text;
  bool particles = false;
  // Two colours; the display picks one.
  std::vector<engine::Color> colors;
  std::string sound_key;
};

// The move's combo-channel text.
struct EncourageComboEntry {
  int priority = 0;
  std::string text;
  std::vector<engine::Color> colors;
  // 2..5.
  int key = 2;
};

// What a move hands the chooser: its figures and the facts the move left on the board.
struct EncourageMove {
  int total_cleared = 0;
  int bonus_color_rows = 0;
  int combo_count_now = 0;
  int move_score = 0;
  bool is_first_move = false;
  int current_score = 0;
  int best_score_val = 0;
  double fill_ratio = 0.0;
  bool perfect_clear = false;
  int move_count = 0;
  bool level_run = false;
};

// What the move's encouragement does, in the order it must be done: the sounds due at
// once (confetti pop, then record break), the score text with the talk cue, the combo
// text, then the one encouragement sound.
struct EncourageDecision {
  bool play_confetti_pop = false;
  bool play_record_break = false;
  std::optional<EncourageCandidate> best;
  std::optional<EncourageComboEntry> combo;
  double score_angle = 0.0;
  double combo_angle = 0.0;
  double score_delay = 0.0;
  double combo_delay = 0.0;
  // Empty: no sound.
  std::string sound_key;
  // Every candidate collected, in collection order.
  std::vector<EncourageCandidate> candidates;

  // The talk cue goes with a score text, shown or dropped.
  bool talk_cue() const { return best.has_value(); }
};

// Picks a move's encouragement texts and sound and keeps what a run remembers of them
// (records, milestones, cooldowns, shuffle bags). It shows and plays nothing: the caller
// carries out the decision. Candidates act as they are collected, chosen or not, so
// a record found under a perfect clear still counts as broken.
class EncourageChooser {
 public:
  static constexpr int SCORE_TIER1_MAX = 1500;
  static constexpr int SCORE_TIER2_MAX = 4000;
  static constexpr int SCORE_MILESTONE_STEP = 1000;
  static constexpr int PLAIN_CLEAR_COOLDOWN = 3;
  static constexpr double RESCUE_FILL_RATIO = 0.7;
  static constexpr int RESCUE_COOLDOWN_MOVES = 5;
  static constexpr double ENCOURAGE_STAGGER = 0.35;
  static constexpr int RECORD_MIN_BEST = 500;
  static constexpr int HIGH_MOVE_SCORE = 500;

  void reset_for_run(int best_at_game_start);

  // The bag's next text; an empty or missing bag is refilled with a shuffled copy of
  // `source` first, so no text repeats within a pass.
  std::string _next_from_bag(const std::string& bag_name, const std::vector<std::string>& source,
                             engine::Random& rng);
  static int _score_tier(int current_score);
  std::string _combo_message(int combo_count_now, int current_score, engine::Random& rng);

  // The move's decision. `score_channel_priority` is the priority the score channel shows
  // now. Lowers `_pending_row_col_combo_sound`.
  EncourageDecision choose(const EncourageMove& move, int score_channel_priority, engine::Random& rng);

  bool _record_broken_this_game = false;
  bool _near_record_shown_this_game = false;
  int _best_at_game_start = 0;
  int _last_thousand_milestone_shown = 0;
  int _plain_clear_skip_counter = 0;
  int _last_rescue_move = -999;
  // Up when the move cleared rows and columns together; the next decision lowers it.
  bool _pending_row_col_combo_sound = false;
  std::map<std::string, std::vector<std::string>> _encourage_shuffle_bags;
};

}  // namespace wobbin
