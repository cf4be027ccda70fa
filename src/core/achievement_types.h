#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wobbin {

// One tier of an achievement. The achievements singleton owns the live records and hands
// them out by reference (the unlock signal passes the live tier); readers do not change them.
struct AchievementTier {
  // 1..3, the tier's place in its list.
  int level = 1;
  // The progress value at which the tier unlocks.
  int64_t requirement = 0;
  std::string title;
  // Paid once, by the board, when the tier unlocks.
  int64_t reward_coins = 0;
  bool unlocked = false;
};

// One achievement: its texts, where it is listed and its one to three tiers in order.
struct AchievementDef {
  std::string id;
  std::string title;
  // May hold "%d" (the next requirement).
  std::string description;
  std::string mission_description;
  std::string category;
  // "rotate", "bomb" or "undo" for the tool achievements; empty for all others.
  std::string tool_type;
  std::string icon;
  bool is_hidden = false;
  bool show_in_hud = false;
  bool show_in_hudl = false;
  bool show_in_level_select = false;
  bool featured = false;
  std::vector<AchievementTier> levels;

  // The record handed out for an id outside the catalogue.
  bool empty() const { return id.empty(); }
};

}  // namespace wobbin
