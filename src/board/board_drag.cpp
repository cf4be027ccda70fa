// Which presses lift a piece, the drag that follows the finger, the snapped ghost with its
// would-clear marks, and the drop or the way back to the tray.
#include <cmath>

#include "engine/anim/canvas_props.h"
#include "engine/core/scene_tree.h"
#include "engine/render/viewport.h"
#include "engine/ui/gui_router.h"
#include "src/audio/sounds.h"
#include "src/board/board_drag.h"
#include "src/board/board_nodes.h"
#include "src/board/feedback/reject_streak.h"
#include "src/board/rules/snap.h"
#include "src/board/tile_map.h"
#include "src/core/global.h"
#include "src/core/singletons.h"

namespace wobbin {

using engine::Vec2;
using engine::Vec2i;

namespace {

using board_nodes::screen_position;

// Screen (viewport) scale of an item, through every parent and its canvas.
Vec2 screen_scale(const engine::CanvasItem& item) {
  const engine::Transform2D m = item.screen_transform();
  // The length of each axis is its scale, so a rotated item still reports its size and a mirrored
  // one comes out positive.
  return {std::hypot(m.a, m.b), std::hypot(m.c, m.d)};
}

// Positions are stored in the parent's space, so the screen point is converted back through the
// parent, or through the canvas when the item has no parent item.
void set_screen_position(engine::CanvasItem& item, Vec2 screen) {
  if (auto* parent = item.parent_item()) {
    item.set_position(parent->to_local(screen));
  } else {
    item.set_position(item.canvas_transform().affine_inverse().xform(screen));
  }
}

// Falls back to the design height when there is no tree or no router to ask.
double visible_height(const engine::Node& node) {
  const engine::GuiRouter* router = node.tree() ? engine::GuiRouter::find(*node.tree()) : nullptr;
  return router ? router->visible_rect().size.y : engine::Viewport::kDesignSize.y;
}

}  // namespace

Vec2i BoardDrag::_screen_pos_to_map(Vec2 screen_pos) const { return board_.local_to_map(board_.to_local(screen_pos)); }

bool BoardDrag::_is_screen_pos_over_board(Vec2 screen_pos) const {
  return BoardGrid::in_play_area(_screen_pos_to_map(screen_pos));
}

bool BoardDrag::_is_over_panel(int i) const {
  if (i < 0 || i >= static_cast<int>(board_.tray_view().block_panels.size())) return false;
  auto* panel = board_.tray_view().block_panels[i].get();
  return panel && panel->get_rect().has_point(panel->to_local(pointer_position_));
}

// Tests the picture's rectangle on screen, centred on the sprite's position, with every scale
// above it counted in. An empty slot or a sprite without a texture is never hit.
bool BoardDrag::_is_over_sprite(int i) const {
  if (i < 0 || i >= Tray::SLOTS) return false;
  auto* sprite = board_.tray_view().block_sprites[i].get();
  if (!sprite || !sprite->texture()) return false;
  const Vec2 size = sprite->texture()->size() * screen_scale(*sprite);
  return engine::Rect2(screen_position(*sprite) - size * 0.5, size).has_point(pointer_position_);
}

void BoardDrag::make_layers() {
  highlight_layer = board_.make_child<BoardTileLayer>("HighlightLayer");
  highlight_layer->set_tile_set(board_.tile_set());
  preview_block_layer = board_.make_child<BoardTileLayer>("PreviewBlockLayer");
  preview_block_layer->set_tile_set(board_.tile_set());
  preview_block_shader = engine::Material::make();
  preview_block_shader->set_param("opacity", 0.5);
  preview_block_layer->set_material(preview_block_shader);
}

// Hover is off exactly while a piece is held: `_lift_piece()` turns it off, and each way out of a
// drag must turn it on again.
void BoardDrag::set_hover(bool enabled) {
  if (auto* global = singleton<Global>(&board_, GLOBAL)) global->hover_enabled = enabled;
}

void BoardDrag::free_picture() {
  if (auto* sprite = dragging_sprite.get()) sprite->queue_free();
  dragging_sprite.reset();
}

// Drops the drag without showing the tray picture again, unlike `_cancel_drag()`.
void BoardDrag::reset() {
  _reset_preview_state();
  free_picture();
  dragging = false;
  set_hover(true);
  active_piece_index = -1;
  _clear_preview();
}

// ---------------------------------------------------------------------------------------
// Input routing

void BoardDrag::input(engine::InputEvent& event) {
  // Recorded before the early returns, because `_drag_step()` places the picture from this
  // position even if the event itself is refused below.
  if (event.is_pointer()) pointer_position_ = event.position;
  // While an undo runs its piece is flying home: a placement now could deal a new tray
  // into the very slot the undo is about to fill. The shop takes the screen's presses too.
  if (!board_.run().game_running || board_._achievement_popup_up() || board_.tool_bar().is_rotating || board_.move().is_placing || board_.tool_bar()._undo_in_progress) return;
  // Only presses are stopped, so a release can still end a drag that began before the popup came
  // up.
  if (board_.endless_tool_shop().is_buy_popup_visible() && event.type == engine::InputType::PointerButton && event.pressed) return;
  if (auto* t = board_.tutorial(); t && !t->allow_input(&board_, event)) return;
  if (event.type == engine::InputType::PointerMotion) {
    // Only the picture moves here. The snapping is left to `_drag_step()`, so several motions
    // between two steps cost one preview at most.
    if (dragging) {
      if (auto* sprite = dragging_sprite.get()) set_screen_position(*sprite, event.position - drag_offset_pixel);
    }
    return;
  }
  if (event.type != engine::InputType::PointerButton || event.button != 1) return;

  if (event.pressed) {
    // A tool button takes its own press.
    if (board_.tool_bar_._is_point_on_tool_button(event.position)) return;
    // An armed tool takes the press for itself.
    if (board_.tool_bar_._handle_armed_tool_press()) return;
    for (int i = 0; i < Tray::SLOTS; ++i) {
      auto* sprite = board_.tray_view().block_sprites[i].get();
      if (!board_.run().tray.has_piece(i) || !sprite || !sprite->texture()) continue;
      // A press on either the picture or its panel will do. A piece that fits nowhere is passed
      // over, and the first match ends the search.
      if (!_is_over_sprite(i) && !_is_over_panel(i)) continue;
      if (!board_.tray_view()._can_block_be_placed(i)) continue;
      _lift_piece(i);
      break;
    }
    return;
  }
  if (dragging && active_piece_index >= 0 && !board_.move().is_placing) _on_drop();
}

void BoardDrag::_reset_preview_state() {
  is_preview_valid = false;
  current_preview_grid = PlacementPreview::NO_GRID;
}

void BoardDrag::_lift_piece(int i) {
  dragging = true;
  if (auto* sounds = singleton<Sounds>(&board_, SOUNDAUTOLOAD_NAME)) sounds->play_pickup_sound();
  set_hover(false);
  active_piece_index = i;
  _reset_preview_state();
  _clear_preview();

  auto* tray_sprite = board_.tray_view().block_sprites[i].get();
  // Hidden, not removed: a refused or cancelled drop shows the same sprite again.
  if (tray_sprite) tray_sprite->hide();
  if (auto* old = dragging_sprite.get()) old->queue_free();
  dragging_sprite.reset();
  // Without a texture the drag runs with no picture. `_drag_step()` then does nothing, and
  // `_on_drop()` only puts the tray sprite back.
  if (!board_.tray_view().block_textures[i]) return;

  auto* parent = board_._screen_layer_parent();
  auto* sprite = parent->make_child<engine::Sprite>("DraggingPiece", board_.tray_view().block_textures[i]);
  sprite->set_z_index(100);
  // The picture starts a tenth of the visible height above its tray place: 192 units up when 1920
  // are visible.
  const Vec2 start =
      (tray_sprite ? screen_position(*tray_sprite) : pointer_position_) - Vec2(0, 0.1 * visible_height(board_));
  set_screen_position(*sprite, start);
  // The grip is kept for the whole drag. With the pointer at y 1700 and the picture at 1500 the
  // offset is 200, so moving the pointer to 1600 puts the picture at 1400.
  drag_offset_pixel = pointer_position_ - start;
  const double lift = DRAG_LIFT_SCALE * board_.view_scale_, held = DRAG_SCALE * board_.view_scale_;
  sprite->set_scale({lift, lift});
  auto tween = sprite->create_tween();
  // Stays at the lift scale for 0.1 s, then takes another 0.1 s to reach the scale it is held at.
  tween->tween_interval(0.1);
  tween->tween_property(engine::prop::scale(*sprite), Vec2(held, held), 0.1);
  dragging_sprite = engine::Ref<engine::Sprite>(sprite);
  // An empty key makes the first `_drag_step()` work out a preview even if the last drag ended on
  // the same tile.
  preview_key_ = {};
}

// ---------------------------------------------------------------------------------------
// Drag step and snapping

std::optional<Vec2i> BoardDrag::_drag_first_cell_tile() const {
  auto* sprite = dragging_sprite.get();
  const ShapeCells* piece = board_.run().tray.current_piece(active_piece_index);
  if (!sprite || !sprite->texture() || !piece) return std::nullopt;
  // Uses the sprite's scale at this moment, so the tile matches the picture on screen also while
  // the lift tween is still changing it.
  const Vec2 first =
      Snap::first_cell_screen_center(screen_position(*sprite), sprite->texture()->size(), screen_scale(*sprite), *piece);
  return _screen_pos_to_map(first);
}

PlacementPreview BoardDrag::_calculate_preview_from_sprite() {
  const auto tile = _drag_first_cell_tile();
  if (!tile) return {};
  ++board_.work_.fit_tests;
  // A tile is found only when the slot holds a piece, so the pointer is not null here.
  return Snap::snap(board_.grid_, *board_.run().tray.current_piece(active_piece_index), *tile);
}

void BoardDrag::_drag_step() {
  auto* sprite = dragging_sprite.get();
  if (!dragging || !board_.run().game_running || active_piece_index < 0 || !sprite) return;
  set_screen_position(*sprite, pointer_position_ - drag_offset_pixel);
  // The preview depends only on the piece, the tile under its first cell and the board:
  // while none of them changed, the drawn preview stands.
  const auto tile = _drag_first_cell_tile();
  // The -9999 pair stands for "no tile", so losing the tile changes the key too and clears the old
  // ghost. The board version does the same for a board that changes under a finger at rest.
  const PreviewKey key{active_piece_index, board_.run().tray.block_rotations[active_piece_index],
                       tile.value_or(Vec2i{-9999, -9999}), board_.board_version_};
  if (key == preview_key_) return;
  preview_key_ = key;
  const PlacementPreview preview = _calculate_preview_from_sprite();
  if (preview.valid) {
    is_preview_valid = true;
    current_preview_grid = preview.grid_pos;
    _update_preview_from_data(preview);
  } else {
    _reset_preview_state();
    _clear_preview();
  }
}

void BoardDrag::_update_preview_from_data(const PlacementPreview& preview) {
  // Cleared before the checks, so that an early return leaves no cells of the previous ghost
  // behind.
  _clear_preview();
  if (!preview.valid || !Tray::valid_slot(active_piece_index)) return;
  const auto& color = board_.run().tray.block_colors[active_piece_index];
  if (!color) return;
  ++board_.work_.preview_updates;
  const PreviewPaint paint = Snap::paint(board_.grid_, preview, *color);
  if (preview_block_layer) {
    for (const auto& [cell, tile] : paint.ghost) preview_block_layer->set_cell(cell, tile);
  }
  if (highlight_layer) {
    for (Vec2i cell : paint.highlight) highlight_layer->set_cell(cell, Tile{BoardGrid::green_tile_id, {0, 0}});
  }
}

void BoardDrag::_clear_preview() {
  if (preview_block_layer) preview_block_layer->clear();
  if (highlight_layer) highlight_layer->clear();
}

// ---------------------------------------------------------------------------------------
// Drop, return and cancel

void BoardDrag::_on_drop() {
  // Copied because the active slot is reset on the way out, while the tray sprite still has to be
  // found by it.
  const int slot = active_piece_index;
  dragging = false;
  set_hover(true);
  _clear_preview();
  preview_key_ = {};

  auto* sprite = dragging_sprite.get();
  if (!sprite) {
    if (auto* tray_sprite = board_.tray_view().block_sprites[slot].get()) tray_sprite->show();
    active_piece_index = -1;
    _reset_preview_state();
    return;
  }

  // Worked out afresh and not taken from `current_preview_grid`: the picture may have moved since
  // the last `_drag_step()`.
  const PlacementPreview preview = _calculate_preview_from_sprite();
  bool allowed = false;
  if (preview.valid) {
    auto* t = board_.tutorial();
    allowed = !t || t->allow_drop(&board_, slot, preview.grid_pos);
  }
  if (preview.valid && allowed) {
    // The move resets the preview state and the active slot when it has finished.
    start_task(&board_, board_.move()._place_piece(slot, preview.grid_pos));
    // `active_piece_index` and the picture are left as they are here, because the move started
    // above is still using the slot.
    return;
  }

  // Any refused drop ends the combo, also one let go outside the board or turned down by the
  // tutorial.
  board_.run().combo_count = 0;
  const bool over_board = _is_screen_pos_over_board(screen_position(*sprite));
  // A spot that fits but that the tutorial refuses is passed as "not on the board", so the player
  // hears the piece return and not the error sound, and no reject is counted.
  _on_drop_rejected(over_board && !preview.valid);
  if (auto* tray_sprite = board_.tray_view().block_sprites[slot].get()) tray_sprite->show();
  sprite->queue_free();
  dragging_sprite.reset();
  board_.move().is_placing = false;
  _reset_preview_state();
  active_piece_index = -1;
}

void BoardDrag::_on_drop_rejected(bool on_board) {
  // A return from outside the board reports a streak of 0 and leaves the stored streak alone.
  if (!on_board) {
    if (auto* sounds = singleton<Sounds>(&board_, SOUNDAUTOLOAD_NAME)) sounds->play_piece_return_sound();
    board_.events.drop_failed.emit({false, 0});
    return;
  }
  board_.effects()._safe_play_sound("wrong");
  const int64_t now = board_.tree() ? static_cast<int64_t>(board_.tree()->ticks_msec()) : 0;
  const int streak = RejectStreak::step(board_.run()._reject_streak, _last_reject_ms, now);
  board_.events.drop_failed.emit({true, streak});
}

// Ends a drag quietly: no sound, no `drop_failed` event, and the combo count stays as it was.
void BoardDrag::_cancel_drag() {
  const int slot = active_piece_index;
  if (dragging) {
    dragging = false;
    set_hover(true);
    _clear_preview();
    preview_key_ = {};
    if (auto* sprite = dragging_sprite.get()) sprite->queue_free();
    dragging_sprite.reset();
    active_piece_index = -1;
    board_.move().is_placing = false;
  }
  // Runs even when no drag is on, since a slot can stay active after the finger has let go. `slot`
  // was read before the reset above, so it still names the piece.
  if (Tray::valid_slot(slot)) {
    if (auto* tray_sprite = board_.tray_view().block_sprites[slot].get()) tray_sprite->show();
  }
}

}  // namespace wobbin
