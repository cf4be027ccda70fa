#pragma once

#include <string>

#include "engine/core/input_event.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "src/achievements/achievements_tutorial.h"
#include "src/board/board_events.h"
#include "src/board/rules/move_result.h"

namespace wobbin {

// WobbinOnboarding: the bridge between the game and the tutorial add-on. The board, the
// game screen and the menu call its hooks; the add-on is not part of this build, so
// every veto allows, nothing is consumed and the notices go nowhere. It still keeps the
// little state the hooks define (the one attached board, the expected intro), so the
// callers behave exactly as they will once the add-on is there.
//
// Board calls are accepted only from the board it attached; calls from any other object
// are ignored and its vetoes allow.
class WobbinOnboarding : public engine::Node, public BoardListener, public BoardTutorial, public AchievementsTutorial {
 public:
  WobbinOnboarding() : Node("WobbinOnboarding") { add_to_group(BoardListener::GROUP); }

  // Attaches the board, registers as its tutorial and hears its events.
  void board_entered(TileMap& board) override;

  // Ignored for a board outside the tree or directly under the root. The board is
  // dropped again when it leaves the tree.
  void attach_board(engine::Node* board);
  engine::Node* attached_board() const { return board_.get(); }

  void expect_intro() { intro_expected_ = true; }
  bool is_intro_expected() const { return intro_expected_; }

  void run_starting(engine::Node* board, const std::string& mode, int level, const std::string& win_condition);
  // Announces play unless an intro is expected.
  void board_ready(engine::Node* board);
  void intro_finished(engine::Node* board);
  // The add-on (and a test) hears these two.
  virtual void run_ended(engine::Node* board, const std::string& reason);
  virtual void piece_placed(engine::Node* board, const PiecePlacedInfo& params);

  // Vetoes: without a lesson presenting, everything passes.
  bool allow_input(engine::Node* board, const engine::InputEvent& event) override;
  // A drop from the attached board goes to the lesson's lesson_allows_drop.
  bool allow_drop(engine::Node* board, int slot, engine::Vec2i grid_pos) override;
  bool tool_press(engine::Node* board, const std::string& tool) override;
  bool is_free_use(engine::Node* board, const std::string& tool) override;

  void tool_armed(engine::Node* board, const std::string& tool);
  void tool_used(engine::Node* board, const std::string& tool);
  void apply_tool_visuals(engine::Node* board);
  void buy_popup_opened(engine::Node* board, const std::string& tool);
  void tool_purchased(engine::Node* board, const std::string& tool, int qty);
  void buy_popup_closed(engine::Node* board);

  // True when the tutorial took the back press (the menu's, the board's, the trophy screen's).
  bool consume_back() override { return false; }
  // The trophy screen is up: no tour without the add-on.
  void achievements_entered(engine::Node*) override {}
  void menu_entered(engine::Node* menu);
  void mode_selected(const std::string& mode);

  // How many times play was announced as ready ("play_ready"), for tests of the order.
  int play_ready_count() const { return play_ready_count_; }

 protected:
  // The lesson's say on dropping tray slot `slot` with its first cell at `grid_pos`; the
  // add-on (and a test) overrides it, here no lesson is presenting.
  virtual bool lesson_allows_drop(int slot, engine::Vec2i grid_pos);

 private:
  bool from_board(const engine::Node* board) const;
  void announce_play_ready() { ++play_ready_count_; }

  engine::Ref<engine::Node> board_;
  engine::Ref<engine::Node> menu_;
  bool intro_expected_ = false;
  int play_ready_count_ = 0;
};

}  // namespace wobbin
