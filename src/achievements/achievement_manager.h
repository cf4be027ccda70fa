#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "src/board/board_events.h"

namespace wobbin {

// ACHIEVEMENTS: tiers, progress and the trophy shelf. Each board's events are its progress
// reports, and each board is paid the coins of the tiers that unlock while it is there.
class AchievementManager : public engine::Node, public BoardListener {
 public:
  AchievementManager() : Node("ACHIEVEMENTS") { add_to_group(BoardListener::GROUP); }

  void board_entered(TileMap& board) override;

  // Locks every tier again and forgets all progress; saves.
  void reset_achievements();

  // Progress reports from the board. Until the catalogue exists they record nothing.
  virtual void report_game_started() {}
  virtual void report_score(int64_t /*current_score*/) {}
  virtual void report_level_score(int64_t /*current_score*/) {}
  virtual void report_coins_total(int64_t /*total_coins*/) {}
  virtual void report_economical(int64_t /*score*/, bool /*tools_used*/) {}
  virtual void report_special(const std::string& /*id*/) {}
  virtual void report_color_row() {}
  virtual void report_combo() {}
  // "rotate", "bomb" or "undo"; both rotate directions report "rotate".
  virtual void report_tool_used(const std::string& /*tool_type*/) {}

  // Sent during a report for every tier that unlocks, before its popup is queued:
  // achievement id, tier index and the tier's data (its "reward_coins" among them).
  engine::Signal<const std::string&, int, const nlohmann::json&> achievement_unlocked;

  // Unlocks, without popups, the score and coin cups the saved best score and coins reach.
  virtual void grant_score_coin_cups_silent() {}
};

}  // namespace wobbin
