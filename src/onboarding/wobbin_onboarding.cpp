#include "src/onboarding/wobbin_onboarding.h"

#include "engine/core/scene_tree.h"
#include "src/board/tile_map.h"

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

void WobbinOnboarding::board_entered(TileMap& board) {
  attach_board(&board);
  if (!from_board(&board)) return;
  board.set_tutorial(this, this);
  engine::Node* b = &board;
  BoardEvents& e = board.events;
  e.run_started.connect(this, [this, b](const RunStart& run) { 
    run_starting(b, std::string(to_text(run.mode)), run.level, std::string(to_text(run.win_condition)));
  });
  e.intro_pending.connect(this, [this] { expect_intro(); });
  e.board_ready.connect(this, [this, b] { board_ready(b); });
  e.intro_finished.connect(this, [this, b] { intro_finished(b); });
  e.run_ended.connect(this, [this, b](const RunEnd& end) { run_ended(b, end.reason); });
  e.move_made.connect(this, [this, b](const MoveResult& r) { piece_placed(b, r.piece_placed_info()); });
  e.tool_armed.connect(this, [this, b](Tool tool) { tool_armed(b, std::string(to_text(tool))); });
  e.tool_done.connect(this, [this, b](Tool tool) { tool_used(b, std::string(to_text(tool))); });
  e.tool_buttons_refreshed.connect(this, [this, b] { apply_tool_visuals(b); });
  e.shop_opened.connect(this, [this, b](const ShopOpen& shop) { buy_popup_opened(b, std::string(to_text(shop.tool))); });
  e.shop_closed.connect(this, [this, b] { buy_popup_closed(b); });
  e.purchase.connect(this, [this, b](const Purchase& p) {
    if (p.bought) tool_purchased(b, std::string(to_text(p.tool)), p.qty);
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
