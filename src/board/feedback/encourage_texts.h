#pragma once

#include <map>
#include <string>
#include <vector>

namespace wobbin {

// The encouragement's message tables and the sound ranking. The texts are fixed Persian
// literals shown as they stand (no translation table); every list is drawn through a
// shuffle bag, so the order here only matters for the table itself.
struct EncourageTexts {
  using List = std::vector<std::string>;

  List ROTATE_MESSAGES;
  List BOMB_MESSAGES;
  List UNDO_MESSAGES;
  List FIRST_MOVE_MESSAGES;
  List PLAIN_CLEAR_MESSAGES;
  List CLEAR_2_MESSAGES;
  List CLEAR_3_MESSAGES;
  List CLEAR_4PLUS_MESSAGES;
  List COLOR_ROW_MESSAGES;
  List RESCUE_MESSAGES;
  List PERFECT_CLEAR_MESSAGES;
  List HIGH_MOVE_SCORE_MESSAGES;
  // Combo key (2..5) -> score tier (1..3) -> texts.
  std::map<int, std::map<int, List>> COMBO_MESSAGES;
  // Score tier (1..3) -> texts.
  std::map<int, List> RECORD_MESSAGES;
  std::map<int, List> MILESTONE_MESSAGES;
  // Encouragement sound key -> rank; the highest of a move's keys plays.
  std::map<std::string, int> SOUND_PRIORITY;

  // The four near-record texts, the first carrying `pct` in Latin digits.
  static List near_record_messages(int pct);
  // 0 for a key the table lacks.
  int sound_priority(const std::string& key) const;
};

// The one table set.
const EncourageTexts& ENCOURAGE_TEXTS();

}  // namespace wobbin
