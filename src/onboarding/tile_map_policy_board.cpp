/*
 * Answers the input policy's questions by passing them to the live board: its run state, its drag
 * handler and its presets. Nothing is cached here, so each answer reflects the board at the moment
 * of the call. The one visible effect is the refusal shown for a locked tool.
 */
#include "src/onboarding/tile_map_policy_board.h"

#include "engine/anim/canvas_props.h"
#include "src/board/feedback/board_feedback.h"
#include "src/board/feedback/encourage_display.h"
#include "src/board/tile_map.h"

namespace wobbin {

bool TileMapPolicyBoard::bomb_armed() const { return board_.run().pending_bomb; }

engine::Vec2i TileMapPolicyBoard::screen_to_local(engine::Vec2 position) const {
  return board_.presets().ob_screen_to_local(position);
}

bool TileMapPolicyBoard::is_over_slot(int slot, engine::Vec2) const {
  return board_.drag()._is_over_sprite(slot) || board_.drag()._is_over_panel(slot);
}

std::vector<engine::Vec2i> TileMapPolicyBoard::piece_cells_local(int slot, engine::Vec2i grid_pos) const {
  return board_.presets().ob_piece_cells_local(slot, grid_pos);
}

bool TileMapPolicyBoard::would_clear(int slot, engine::Vec2i grid_pos) const {
  return board_.presets().ob_would_clear(slot, grid_pos);
}

void TileMapPolicyBoard::show_locked_feedback(const std::string& tool, const std::string& text) {
  const auto nodes = board_.presets().ob_tool_nodes();
  // A tool with no entry or no button just goes without the shake; the text below is still shown.
  if (const auto it = nodes.find(tool); it != nodes.end() && it->second.button) {
    engine::BaseButton& button = *it->second.button;
    const engine::Vec2 rest = button.position();
    auto tween = button.create_tween();
    const auto position = engine::prop::position(button);
    // The three steps play in turn: right of the rest position, across to the left of it, then
    // back to exactly where the button stood.
    tween->tween_property(position, rest + engine::Vec2{InputPolicy::SHAKE_PX, 0}, InputPolicy::SHAKE_OUT_SEC);
    tween->tween_property(position, rest - engine::Vec2{InputPolicy::SHAKE_PX, 0}, InputPolicy::SHAKE_ACROSS_SEC);
    tween->tween_property(position, rest, InputPolicy::SHAKE_BACK_SEC);
  }
  // The feedback parts and their display can both be absent, and then no text appears.
  if (auto* parts = BoardFeedback::parts_of(board_); parts && parts->display) {
    parts->display->_show_tool_encourage(text, InputPolicy::LOCKED_TEXT_PRIORITY);
  }
}

}  // namespace wobbin
