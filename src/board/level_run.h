#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "src/board/board_events.h"

namespace wobbin {

class TileMap;

// The level run on the board: the win test after a placement, the countdown of a timed
// level, the level's end with everything it records (progress, the lightning cup, the
// season change, the report and its calibration line), the pause before the level HUD's
// panel, and the plain popup that ends a level on a screen without a level HUD.
//
// LevelRunRules decides; this plays it out on the board and tells the listeners in the
// order of BoardEvents.
class LevelRun {
 public:
  explicit LevelRun(TileMap& board) : board_(board) {}
  LevelRun(const LevelRun&) = delete;
  LevelRun& operator=(const LevelRun&) = delete;

  // The win test of a placement, with the tile rows and columns it cleared (their tiles
  // still there); true when the level ended by its objective.
  bool _check_win_condition(const std::vector<int>& rows_cleared, const std::vector<int>& cols_cleared);
  // The end of the level by its objective (false) or by its time or moves (true).
  void _trigger_level_complete(bool timed_out);
  // A stuck level run that earned at least half its target: a win with these stars.
  void _trigger_level_complete_from_game_over(int stars);
  void _report_level_run_end(int level_num, int stars, const std::string& reason, bool timed_out);
  void _print_calibration_log(int level_num, int stars, const std::string& reason) const;

  // The countdown's frame step.
  void process(double delta);
  // The run on the board ends (a new run, or the board leaves): a win whose panel never
  // came is reported now.
  void flush_unreported_win();

  // The plain popup of a screen without a level HUD, while it is up.
  engine::Control* level_complete_popup() const { return popup_.get(); }
  void _show_level_complete_popup(bool timed_out);
  void _on_next_level_pressed();
  void _on_retry_level_pressed();
  void _on_back_to_levels_from_popup();

  // The record's number, 0 when it has none.
  int level_number() const;

 private:
  // The level progress of an end and its season change, when the service is there.
  void _record_progress(int level, int stars);
  // The pause, then the mascot and the panel.
  engine::Task<void> _show_end(int level, int stars, bool timed_out, bool stuck);
  int64_t _now_ms() const;
  void _close_popup();

  TileMap& board_;
  // The win waiting for its panel, which makes its report.
  std::optional<LevelWin> unreported_win_;
  // Held while the countdown runs, so the frame loop does not sleep through it.
  engine::KeepAwake countdown_awake_;
  engine::Ref<engine::Control> popup_;
};

}  // namespace wobbin
