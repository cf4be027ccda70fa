// The move: from a valid drop to the board taking input again.
#include <algorithm>
#include <cstdlib>

#include "engine/anim/canvas_props.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "src/board/board_move.h"
#include "src/board/board_nodes.h"
#include "src/board/rules/placement_move.h"
#include "src/board/tile_map.h"
#include "src/core/counts.h"
#include "src/core/global.h"
#include "src/core/singletons.h"

namespace wobbin {

using engine::Vec2;
using engine::Vec2i;

namespace {

using board_nodes::screen_position;
using board_nodes::visible_rect_of;

}  // namespace

// Runs as a coroutine with two waits, the fly-in and the game-over test. The run serial is
// compared after each, because a restart can happen while it is suspended.
engine::Task<void> BoardMove::_place_piece(int s, Vec2i a) {
  board_.run()._reject_streak = 0;
  is_placing = true;
  // A restart during the fly-in or the darkening starts a run that owns the board_.run().tray, the
  // drag and the preview: this move must not touch them when it resumes.
  const uint64_t serial = board_._run_serial;
  co_await _animate_block_placement(s, a);
  if (!board_._same_run(serial)) co_return;

  const int64_t now_ms = board_.tree() ? static_cast<int64_t>(board_.tree()->ticks_msec()) : 0;
  // The move is decided from the grid and run as they are after the fly-in, not as they were at
  // the drop, so an empty result has to be handled even though the drop was valid.
  std::optional<MoveResult> move = PlacementMove::apply(board_.grid_, board_.run_, s, a, now_ms);
  if (!move) {
    // The slot changed under the fly-in: the piece goes back to the board_.run().tray.
    board_.drag_.free_picture();
    if (auto* tray_sprite = board_.tray_view_.block_sprites[s].get()) tray_sprite->show();
    is_placing = false;
    board_.drag_._reset_preview_state();
    board_.drag_.active_piece_index = -1;
    co_return;
  }
  _move_epilogue(*move);
  board_.tray_view()._update_blocks_visibility();
  // Cleared before the game-over test, while the preview and the active slot are reset only after
  // it; until then active_piece_index still holds its old value.
  is_placing = false;
  co_await board_.game_over_flow()._check_and_handle_game_over();
  if (!board_._same_run(serial)) co_return;
  board_.drag_._reset_preview_state();
  board_.drag_.active_piece_index = -1;
}

// By now apply() has already decided the move; this method plays out the result, and finish()
// completes the change to the grid and run partway through.
void BoardMove::_move_epilogue(MoveResult& r) {
  const int s = r.slot;
  // Milestones, achievement rewards and a new best each save the core state: the move
  // writes the settings file once, when it has been played out.
  Global::SaveBatch saves(singleton<Global>(&board_, GLOBAL));
  board_._board_changed();
  board_.effects_._safe_play_sound("drop");
  board_.events.piece_set.emit(r);
  board_.hud().update_resource_label();

  if (r.undo_cleared) board_.effects_._safe_play_sound("clean");
  board_.tool_bar()._update_back_button_state();

  for (const IceHitRecord& hit : r.ice_hits) {
    if (hit.broke) {
      board_.effects_._play_ice_break_sound();
    } else {
      board_.effects_._play_ice_hit_sound();
    }
  }

  if (r.center_cross) {
    board_.effects_._show_center_combo_text(BoardEffects::CENTER_CROSS_TEXT, engine::Color(1.0, 0.84, 0.0));
    // Started before move_scored goes out, so a count that a listener starts in response takes
    // over from the number this one has reached.
    board_.hud().animate_score_to(r.score_after_center_cross, 0.35);
  }
  if (r.lines_cleared() > 0) board_.events.combo_raised.emit(r.combo_count);
  board_.events.move_scored.emit(r);
  if (r.report_cross_clear || r.report_multi_row || r.report_combo || !r.same_color_lines.empty()) {
    board_.events.special_clears.emit(r);
  }
  // After the achievement reports, so a reward they unlock is paid before the milestones
  // and the coin total reported with them includes it.
  _pay_coin_milestones(r.coin_milestones);
  if (r.best_score_raised) {
    board_.store_._save_best_score();
    board_.hud().update_best_score_label();
  }

  // A level end here tells the tutorial run_ended before it hears of the placement.
  const bool won = _check_level_goal(r);
  // The win is tested first, so a level won with its last allowed move does not also end as out of
  // moves.
  if (!won && board_.run().move_limit_reached()) _end_level_out_of_moves();

  // Has to follow the goal check, which needs the tiles of the cleared lines. The board and tray
  // are announced as changed afterwards, so that listeners see the finished state.
  PlacementMove::finish(board_.grid_, board_.run_, r);
  board_._board_changed();
  board_._tray_changed();
  board_.drag_.free_picture();
  if (auto* tray_sprite = board_.tray_view_.block_sprites[s].get()) tray_sprite->queue_free();
  // With the sprite and texture references dropped, the slot holds no picture; the fly-in needed
  // the texture, so this cannot happen earlier.
  board_.tray_view_.block_sprites[s].reset();
  board_.tray_view_.block_textures[s].reset();
  if (!r.fade_list.empty()) {
    board_.effects_._show_fade_pictures(r.fade);
    board_.tray_view()._update_blocks_visibility();
  }

  board_.events.move_made.emit(r);

  // The new deal comes after move_made, so listeners handle the finished move before fresh pieces
  // fill the tray. The old pictures are freed first to make room for the new ones.
  if (r.new_tray_due) {
    board_.tool_bar()._update_back_button_state();
    board_.tray_view_._free_tray_pictures();
    board_.tray_view()._create_random_pieces();
  }
}

engine::Task<void> BoardMove::_animate_block_placement(int s, Vec2i a) {
  const ShapeCells* piece = board_.run().tray.current_piece(s);
  std::shared_ptr<engine::Texture> texture = Tray::valid_slot(s) ? board_.tray_view_.block_textures[s] : nullptr;
  // With no piece or picture to fly, the animation ends at once and _place_piece() goes straight
  // on to apply the move.
  if (!piece || piece->empty() || !texture) co_return;

  int min_x = piece->front().x, max_x = min_x, min_y = piece->front().y, max_y = min_y;
  for (Vec2i c : *piece) {
    min_x = std::min(min_x, c.x);
    max_x = std::max(max_x, c.x);
    min_y = std::min(min_y, c.y);
    max_y = std::max(max_y, c.y);
  }
  const double cell = BoardGrid::CELL_SIZE;
  // The centre of the piece's bounding box; the +1 counts the full width of the last cell. For
  // anchor (2, 3) and offsets 0 to 1 in x and 0 in y, it lies 3 cells across and 3.5 down, times
  // the cell size.
  const Vec2 centre_local{(a.x + (min_x + max_x + 1) * 0.5) * cell, (a.y + (min_y + max_y + 1) * 0.5) * cell};
  const engine::Transform2D to_screen = board_.screen_transform();
  const Vec2 target = to_screen.xform(centre_local);
  // Measured as the distance between two transformed points, so the board's position cancels out
  // and only its scale is left.
  const double cell_on_screen = to_screen.xform({cell, 0}).distance_to(to_screen.xform({0, 0}));
  const double target_scale = cell_on_screen / cell;

  auto* parent = board_._screen_layer_parent();
  auto* sprite = parent->make_child<engine::Sprite>("PlacingPiece", texture);
  sprite->set_z_index(90);
  auto local = [parent](Vec2 screen) { return parent->to_local(screen); };
  // Scales on screen, turned into the parent's units.
  const double parent_scale = std::max(1e-9, parent->screen_transform().basis_xform({1, 0}).length());
  Vec2 start = target;
  double start_scale = TileMap::DRAG_VISUAL_SCALE * board_.view_scale_;
  // The flying sprite takes over the dragged picture's place and size, and the picture is hidden
  // so the piece is not seen twice. With no dragged picture it starts at the target and only its
  // scale changes.
  if (auto* dragged = board_.drag_.picture()) {
    start = screen_position(*dragged);
    start_scale = dragged->screen_transform().basis_xform({1, 0}).length();
    dragged->hide();
  }
  sprite->set_position(local(start));
  sprite->set_scale(Vec2(1, 1) * (start_scale / parent_scale));
  auto tween = board_.create_tween();
  // Position and scale run together, so the whole flight takes 0.12 s and not twice that.
  tween->set_parallel(true);
  tween->tween_property(engine::prop::position(*sprite), local(target), 0.12).set_ease(engine::Ease::Out);
  tween->tween_property(engine::prop::scale(*sprite), Vec2(1, 1) * (target_scale / parent_scale), 0.12)
      .set_ease(engine::Ease::Out);
  co_await engine::wait_for(tween->finished);
  sprite->queue_free();
}

void BoardMove::_lock_piece_at_grid(Vec2i pos) {
  const ShapeCells* piece = board_.run().tray.current_piece(board_.drag_.active_piece_index);
  if (!piece || !board_.run().tray.block_colors[board_.drag_.active_piece_index]) return;
  for (Vec2i offset : *piece) board_.set_cell(pos + offset, BoardGrid::block_tile(*board_.run().tray.block_colors[board_.drag_.active_piece_index]));
}

bool BoardMove::_check_level_goal(const MoveResult& r) {
  return board_.level_run()._check_win_condition(r.lines.rows, r.lines.cols);
}

void BoardMove::_end_level_out_of_moves() { board_.level_run()._trigger_level_complete(true); }

void BoardMove::_check_coin_milestone() { _pay_coin_milestones(board_.run().check_coin_milestone()); }

void BoardMove::_pay_coin_milestones(const std::vector<CoinMilestone>& milestones) {
  // Most of the work below is visible or writes to storage, so a move without milestones leaves
  // the coins, the label and the listeners alone.
  if (milestones.empty()) return;
  int earned = 0;
  for (const CoinMilestone& m : milestones) {
    board_.store_.set_coins(add_count(board_.store_.coins(), m.coins));
    earned += m.coins;
  }
  // One save after the loop covers all the milestones, and the label and the event then show the
  // final total: milestones of 10 and 20 coins are reported as 30 earned.
  board_.store_._save_coins();
  board_.hud().animate_coin_to(board_.store_.coins());
  board_.events.coins_earned.emit({earned, board_.store_.coins(), board_.run().score});
}

void BoardMove::_fade_cells(const std::vector<Vec2i>& cells, Vec2i center_cell) {
  if (cells.empty()) return;
  std::vector<Vec2i> order = cells;
  // A centre of (-1, -1) means there is none, and the cells keep the order given. Otherwise they
  // are sorted by steps across plus steps down: from (4, 4), the cell (5, 4) is 1 away and (6, 5)
  // is 3. The stable sort keeps equally distant cells in their given order.
  if (center_cell != Vec2i{-1, -1}) {
    auto distance = [&](Vec2i c) { return std::abs(c.x - center_cell.x) + std::abs(c.y - center_cell.y); };
    std::stable_sort(order.begin(), order.end(), [&](Vec2i p, Vec2i q) { return distance(p) < distance(q); });
  }
  std::vector<FadeCell> fades;
  for (size_t i = 0; i < order.size(); ++i) {
    const Vec2i cell = order[i];
    if (board_.grid_.cell_type(cell) != BoardGrid::CELL_NORMAL) continue;
    const auto tile = board_.grid_.tile_at(cell);
    if (!tile) continue;
    // The index is the place in the sorted list, and skipped cells still use up theirs: if the
    // second of three cells is not a normal one, the others get 0 and 2. The tile's atlas is
    // stored before the cell is erased, because the fading picture is made from it.
    fades.push_back({cell, static_cast<int>(i), tile->atlas});
    board_.erase_cell(cell);
  }
  board_.effects_._show_fade_pictures(fades);
  board_.tray_view()._update_blocks_visibility();
}

}  // namespace wobbin
