#pragma once

#include <cstdint>
#include <string>

#include "engine/core/input_event.h"
#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "src/board/rules/move_result.h"
#include "src/core/game_types.h"

namespace engine {
class Node;
}

namespace wobbin {

class TileMap;

struct RunStart {
  GameMode mode = GameMode::endless;
  int level = 0;
  WinCondition win_condition = WinCondition::target_score;
};

// "quit" (leaving for the main menu), "no_moves" (game over) or "level_end", with the run's
// figures as they stood.
struct RunEnd {
  std::string reason;
  int score = 0;
  int moves = 0;
  int board_fill_pct = 0;
};

// Nothing fits any more. Sent after run_ended("no_moves"), only when the run really is lost
// (a stuck level run past half its target ends as a win instead).
struct GameOver {
  GameMode mode = GameMode::endless;
  int level = 0;
  int score = 0;
  int moves = 0;
  int board_fill_pct = 0;
  int target_score = 0;
  bool beat_record = false;
};

// A level run's end as its report gives it, after the calibration line: won with stars
// above 0. `reason` is "objective", "timeout" or "no_moves_but_qualified".
struct LevelEnd {
  int level = 0;
  int stars = 0;
  std::string reason;
  bool timed_out = false;
  int score = 0;
  int target_score = 0;
  int moves = 0;
  int board_fill_pct = 0;

  bool won() const { return stars > 0; }
};

// A level won with these stars.
struct LevelWin {
  int level = 0;
  int stars = 0;
};

struct ScoreChange {
  int score = 0;
  bool endless = true;
  bool tools_used = false;
};

struct CoinsEarned {
  int amount = 0;
  int64_t balance = 0;
  int at_score = 0;
};

struct ShopOpen {
  Tool tool = Tool::left;
  int price = 0;
  int64_t balance = 0;
};

// A purchase of tool uses; `bought` false when the coins fell short (nothing changed).
struct Purchase {
  Tool tool = Tool::left;
  int qty = 0;
  int64_t cost = 0;
  int64_t balance = 0;
  bool bought = false;
};

// A drop that did not place. `on_board` false for one released off the board or vetoed by
// the tutorial (cancelled), true for one onto no fit (rejected); `streak` is the reject
// streak this drop reached (see RejectStreak), 0 off the board.
struct DropFailed {
  bool on_board = false;
  int streak = 0;
};

// What the board tells others happened. Achievements, analytics, the tutorial bridge, the
// mascot and encouragement cues and the level HUD connect in their own set-up (see
// BoardListener); the board never names them.
//
// Listeners of one signal must not rely on each other's order. Where the game fixes an
// order across services, the board sends separate signals in that order. The move's
// epilogue (BoardMove::_move_epilogue) sends piece_set; score_changed for a centre cross;
// combo_raised when lines cleared; move_scored; special_clears; with new thousands
// coins_changed then coins_earned; run_ended when the move ends a level; then move_made.
// The rest of the move's score_changed come as its flying numbers land (the score label
// counts them). The game-over test after it sends run_ended, then game_over; leaving for
// the menu sends run_ended, then left_for_menu.
struct BoardEvents {
  BoardEvents() = default;
  BoardEvents(const BoardEvents&) = delete;
  BoardEvents& operator=(const BoardEvents&) = delete;

  // --- The run ---
  engine::Signal<const RunStart&> run_started;
  // Every new game of a run (also a restart): counters, tray and board are fresh.
  engine::Signal<> new_game;
  // The screen will show an intro before play; play is announced by intro_finished then.
  engine::Signal<> intro_pending;
  engine::Signal<> board_ready;
  engine::Signal<> intro_finished;
  // The player asked for the same run again; the next run_started is a retry.
  engine::Signal<> restart_requested;
  engine::Signal<const RunEnd&> run_ended;
  // The player left the run for the main menu. Sent after run_ended("quit"), so the
  // tutorial has closed its context before analytics closes the run.
  engine::Signal<const RunEnd&> left_for_menu;
  // The player state should go to the server now: the run is left for the main menu (after
  // left_for_menu and the best score's save) or for the level list. Coin and tool saves
  // ask for it through coins_changed and tool_uses_changed.
  engine::Signal<> state_push_wanted;
  engine::Signal<const GameOver&> game_over;
  // A revive was granted, before play resumes.
  engine::Signal<> revived;

  // --- A level's end, in this order after run_ended("level_end") ---
  // Won within the lightning window of the run's first placement.
  engine::Signal<> lightning_win;
  // The level's progress opened the next one (`level`, from `from`).
  engine::Signal<int /*level*/, int /*from*/> level_unlocked;
  engine::Signal<const LevelEnd&> level_ended;
  // The board is left between a win and its win panel, whose report was never made.
  engine::Signal<const LevelWin&> level_win_unreported;
  // The level's end 0.6 s after its report, as its panel is about to show: the stars it
  // ended with (0 for a loss). Sent only while the run is still the board's.
  engine::Signal<int /*stars*/> level_outcome;
  // The player asked for the next level; the next run_started is that level.
  engine::Signal<> next_level_requested;

  // --- The move, in the order the epilogue sends them ---
  // The tiles are written and the move counted.
  engine::Signal<const MoveResult&> piece_set;
  // A clearing move raised the combo count to this.
  engine::Signal<int> combo_raised;
  // Lines and combo settled (also when nothing cleared).
  engine::Signal<const MoveResult&> move_scored;
  // Only for a move with a crossed or multi-line clear, a same-colour line or a third combo.
  engine::Signal<const MoveResult&> special_clears;
  // The whole move is done, the cleared cells fading; before the new deal and the
  // game-over test.
  engine::Signal<const MoveResult&> move_made;
  // A drop that did not place, sent after the reject streak has been counted.
  engine::Signal<const DropFailed&> drop_failed;

  // --- Score, coins, tools ---
  engine::Signal<const ScoreChange&> score_changed;
  // Coins saved with this balance (every payment, purchase and gift).
  engine::Signal<int64_t> coins_changed;
  // Coins paid by new thousands of score in a move.
  engine::Signal<const CoinsEarned&> coins_earned;
  // Tool stocks saved.
  engine::Signal<> tool_uses_changed;
  // The tool buttons were restyled from the stocks; a listener may restyle them further.
  engine::Signal<> tool_buttons_refreshed;
  // Left, right or bomb.
  engine::Signal<Tool> tool_armed;
  // A use was taken (or given free) and the tool acts.
  engine::Signal<Tool> tool_used;
  // The tool's action is handed over: rotate and bomb once started, undo once its piece
  // is back in the tray.
  engine::Signal<Tool> tool_done;
  engine::Signal<const ShopOpen&> shop_opened;
  engine::Signal<> shop_closed;
  engine::Signal<const Purchase&> purchase;

  // --- The in-game menu ---
  // The board's own menu and the level HUD's announce here alike, each at its own point of
  // its opening and closing.
  engine::Signal<> menu_opened;
  // `outcome` is "resumed" when the level HUD's resume closed it, empty for the board's close.
  engine::Signal<const std::string& /*outcome*/> menu_closed;
  // "music_volume" or "sfx_volume", slider value.
  engine::Signal<const std::string&, int64_t> setting_changed;
};

// A node that wants to hear boards: it joins GROUP in its own set-up, and every board, as
// it becomes ready, hands itself to each member, which connects to `board.events`.
class BoardListener {
 public:
  static constexpr const char* GROUP = "board_listeners";
  virtual ~BoardListener() = default;
  virtual void board_entered(TileMap& board) = 0;
};

// What the board asks the tutorial and must have answered: vetoes and the back press. The
// tutorial bridge implements it and registers on the board (TileMap::set_tutorial);
// without one, everything is allowed and nothing consumed.
class BoardTutorial {
 public:
  virtual ~BoardTutorial() = default;
  virtual bool allow_input(engine::Node* board, const engine::InputEvent& event) = 0;
  virtual bool allow_drop(engine::Node* board, int slot, engine::Vec2i grid_pos) = 0;
  virtual bool tool_press(engine::Node* board, const std::string& tool) = 0;
  virtual bool is_free_use(engine::Node* board, const std::string& tool) = 0;
  virtual bool consume_back() = 0;
};

}  // namespace wobbin
