#include "src/onboarding/wobbin_onboarding.h"

#include "engine/core/scene_tree.h"

namespace wobbin {

void WobbinOnboarding::attach_board(engine::Node* board) {
  if (!board || !board->is_inside_tree() || !board->tree() || board->parent() == board->tree()->root()) return;
  board_ = engine::Ref<engine::Node>(board);
  menu_.reset();
  // The board leaving ends the tutorial's board context; with no add-on that is only
  // forgetting the board.
  board->tree_exiting.connect(this, [this, id = board->object_id()] {
    if (board_.id() == id) board_.reset();
  });
}

bool WobbinOnboarding::from_board(const engine::Node* board) const {
  return board && board_.get() == board;
}

void WobbinOnboarding::run_starting(engine::Node*, const std::string&, int, const std::string&) {}

void WobbinOnboarding::board_ready(engine::Node* board) {
  if (!from_board(board)) return;
  if (!intro_expected_) announce_play_ready();
}

void WobbinOnboarding::intro_finished(engine::Node* board) {
  if (!from_board(board)) return;
  intro_expected_ = false;
  announce_play_ready();
}

void WobbinOnboarding::run_ended(engine::Node*, const std::string&) {}

void WobbinOnboarding::piece_placed(engine::Node*, const PiecePlacedInfo&) {}

bool WobbinOnboarding::allow_input(engine::Node*, const engine::InputEvent&) { return true; }

bool WobbinOnboarding::allow_drop(engine::Node* board, int slot, engine::Vec2i grid_pos) {
  return !from_board(board) || lesson_allows_drop(slot, grid_pos);
}

bool WobbinOnboarding::lesson_allows_drop(int, engine::Vec2i) { return true; }

bool WobbinOnboarding::tool_press(engine::Node*, const std::string&) { return true; }

bool WobbinOnboarding::is_free_use(engine::Node*, const std::string&) { return false; }

void WobbinOnboarding::tool_armed(engine::Node*, const std::string&) {}

void WobbinOnboarding::tool_used(engine::Node*, const std::string&) {}

void WobbinOnboarding::apply_tool_visuals(engine::Node*) {}

void WobbinOnboarding::buy_popup_opened(engine::Node*, const std::string&) {}

void WobbinOnboarding::tool_purchased(engine::Node*, const std::string&, int) {}

void WobbinOnboarding::buy_popup_closed(engine::Node*) {}

void WobbinOnboarding::menu_entered(engine::Node* menu) {
  menu_ = menu ? engine::Ref<engine::Node>(menu) : engine::Ref<engine::Node>();
}

void WobbinOnboarding::mode_selected(const std::string&) {}

}  // namespace wobbin
