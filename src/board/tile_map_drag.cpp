// The board's input handler: which presses lift a piece, the drag that follows the finger,
// the snapped ghost with its would-clear marks, and the drop or the way back to the tray.
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/render/canvas_props.h"
#include "engine/render/viewport.h"
#include "engine/ui/gui_router.h"
#include "src/audio/sounds.h"
#include "src/board/board_nodes.h"
#include "src/board/snap.h"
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
  // Lengths of the two transformed axes, so a rotation doesn't disturb the result: a quarter turn
  // at scale 0.5 gives a = 0 and b = 0.5, which is still 0.5. A mirrored item comes out with a
  // positive scale too.
  const engine::Transform2D m = item.screen_transform();
  return {std::hypot(m.a, m.b), std::hypot(m.c, m.d)};
}

// A position is relative to the parent, so the screen point is taken into the parent's space
// first. An item without a parent goes through the inverse of its canvas transform instead.
void set_screen_position(engine::CanvasItem& item, Vec2 screen) {
  if (auto* parent = item.parent_item()) {
    item.set_position(parent->to_local(screen));
  } else {
    item.set_position(item.canvas_transform().affine_inverse().xform(screen));
  }
}

// Falls back to the design height when the node is outside a tree or the tree has no router.
double visible_height(const engine::Node& node) {
  const engine::GuiRouter* router = node.tree() ? engine::GuiRouter::find(*node.tree()) : nullptr;
  return router ? router->visible_rect().size.y : engine::Viewport::kDesignSize.y;
}

}  // namespace

Vec2i TileMap::_screen_pos_to_map(Vec2 screen_pos) const { return local_to_map(to_local(screen_pos)); }

Vec2i TileMap::ob_screen_to_local(Vec2 position) const { return BoardGrid::to_local(_screen_pos_to_map(position)); }

bool TileMap::_is_screen_pos_over_board(Vec2 screen_pos) const {
  return BoardGrid::in_play_area(_screen_pos_to_map(screen_pos));
}

// There may be fewer panels than slots, or a panel that is gone; both count as not over.
bool TileMap::_is_over_panel(int i) const {
  if (i < 0 || i >= static_cast<int>(block_panels.size())) return false;
  auto* panel = block_panels[i].get();
  return panel && panel->get_rect().has_point(panel->to_local(pointer_position_));
}

// The hit box is the texture's size on the screen, centred on the sprite. A 100 x 60 texture at
// scale 0.5 takes presses up to 25 to the side and 15 up or down. Pixels aren't looked at, so a
// press in a gap of the shape counts as well.
bool TileMap::_is_over_sprite(int i) const {
  if (i < 0 || i >= Tray::SLOTS) return false;
  auto* sprite = block_sprites[i].get();
  if (!sprite || !sprite->texture()) return false;
  const Vec2 size = sprite->texture()->size() * screen_scale(*sprite);
  return engine::Rect2(screen_position(*sprite) - size * 0.5, size).has_point(pointer_position_);
}

engine::CanvasItem* TileMap::_screen_layer_parent() {
  if (auto* root = _get_active_hud_control()) return root;
  return this;
}

// ---------------------------------------------------------------------------------------
// Input routing

void TileMap::input(engine::InputEvent& event) {
  // Stored before the early returns below, so the position stays current while input is blocked.
  // The hit tests, the armed tools and the drag step read it instead of the event.
  if (event.is_pointer()) pointer_position_ = event.position;
  // While an undo runs its piece is flying home: a placement now could deal a new tray
  // into the very slot the undo is about to fill. The shop takes the screen's presses too.
  if (!game_running || _achievement_popup_up || is_rotating || is_placing || _undo_in_progress) return;
  // Only presses are held back while the popup shows; motion and releases go on to the checks
  // below.
  if (endless_tool_shop().is_buy_popup_visible() && event.type == engine::InputType::PointerButton && event.pressed) return;
  if (auto* t = tutorial(); t && !t->allow_input(this, event)) return;
  if (event.type == engine::InputType::PointerMotion) {
    if (dragging) {
      // Moves just the picture, so that it keeps up with the pointer; the snap and the ghost are
      // worked out in _drag_step.
      if (auto* sprite = dragging_sprite.get()) set_screen_position(*sprite, event.position - drag_offset_pixel);
    }
    return;
  }
  if (event.type != engine::InputType::PointerButton || event.button != 1) return;

  if (event.pressed) {
    // A tool button takes its own press.
    if (tool_bar_._is_point_on_tool_button(event.position)) return;
    // An armed tool takes the press for itself.
    if (tool_bar_._handle_armed_tool_press()) return;
    // The first slot in order that is hit and whose piece fits somewhere on the board is lifted. A
    // piece that fits nowhere can't be picked up, and the search then goes on to the next slot.
    // The fit test comes last because it is the costly one.
    for (int i = 0; i < Tray::SLOTS; ++i) {
      auto* sprite = block_sprites[i].get();
      if (!tray.has_piece(i) || !sprite || !sprite->texture()) continue;
      if (!_is_over_sprite(i) && !_is_over_panel(i)) continue;
      if (!_can_block_be_placed(i)) continue;
      _lift_piece(i);
      break;
    }
    return;
  }
  if (dragging && active_piece_index >= 0 && !is_placing) _on_drop();
}

void TileMap::_reset_preview_state() {
  is_preview_valid = false;
  current_preview_grid = PlacementPreview::NO_GRID;
}

// Starts a drag: the tray picture is hidden, not removed, and a separate sprite follows the
// pointer, so a failed drop only has to show the tray picture again. If the slot has no texture
// the drag is still on but without a picture, and _on_drop then ends it on its path for a missing
// sprite.
void TileMap::_lift_piece(int i) {
  dragging = true;
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_pickup_sound();
  if (auto* global = singleton<Global>(this, GLOBAL)) global->hover_enabled = false;
  active_piece_index = i;
  _reset_preview_state();
  _clear_preview();

  auto* tray_sprite = block_sprites[i].get();
  if (tray_sprite) tray_sprite->hide();
  if (auto* old = dragging_sprite.get()) old->queue_free();
  dragging_sprite.reset();
  if (!block_textures[i]) return;

  auto* parent = _screen_layer_parent();
  auto* sprite = parent->make_child<engine::Sprite>("DraggingPiece", block_textures[i]);
  sprite->set_z_index(100);
  // The picture starts a tenth of the visible height above its slot, so on a 1000 unit high screen
  // it stands 100 higher and the finger doesn't cover it. The offset is taken from that raised
  // point, which keeps the picture from jumping when the first motion arrives.
  const Vec2 start =
      (tray_sprite ? screen_position(*tray_sprite) : pointer_position_) - Vec2(0, 0.1 * visible_height(*this));
  set_screen_position(*sprite, start);
  drag_offset_pixel = pointer_position_ - start;
  const double lift = DRAG_LIFT_SCALE * view_scale_, held = DRAG_SCALE * view_scale_;
  sprite->set_scale({lift, lift});
  // Holds the lift scale for 0.1 s, then goes to the held scale in another 0.1 s.
  auto tween = sprite->create_tween();
  tween->tween_interval(0.1);
  tween->tween_property(engine::prop::scale(*sprite), Vec2(held, held), 0.1);
  dragging_sprite = engine::Ref<engine::Sprite>(sprite);
  // Forgets the last key, so the first step of this drag isn't taken for a repeat of the previous
  // drag's last step.
  preview_key_ = {};
}

// ---------------------------------------------------------------------------------------
// Drag step and snapping

std::optional<Vec2i> TileMap::_drag_first_cell_tile() const {
  // The snap starts from the centre of the piece's first cell, not from the finger. The sprite's
  // scale is read anew on each call, so the result stays right while the lift tween is still
  // changing it.
  auto* sprite = dragging_sprite.get();
  const ShapeCells* piece = tray.current_piece(active_piece_index);
  if (!sprite || !sprite->texture() || !piece) return std::nullopt;
  const Vec2 first =
      Snap::first_cell_screen_center(screen_position(*sprite), sprite->texture()->size(), screen_scale(*sprite), *piece);
  return _screen_pos_to_map(first);
}

// Reading the piece without a check is sound here: a tile comes back only if the active slot has a
// piece and the drag has a picture.
PlacementPreview TileMap::_calculate_preview_from_sprite() {
  const auto tile = _drag_first_cell_tile();
  if (!tile) return {};
  ++work_.fit_tests;
  return Snap::snap(grid_, *tray.current_piece(active_piece_index), *tile);
}

void TileMap::_drag_step() {
  auto* sprite = dragging_sprite.get();
  // The index check has to come before the key is built, since the key reads block_rotations at
  // that index and -1 means no active piece.
  if (!dragging || !game_running || active_piece_index < 0 || !sprite) return;
  set_screen_position(*sprite, pointer_position_ - drag_offset_pixel);
  // The preview depends only on the piece, the tile under its first cell and the board:
  // while none of them changed, the drawn preview stands.
  const auto tile = _drag_first_cell_tile();
  // A tile of {-9999, -9999} stands for no tile found. The board version is part of the key
  // because a cell that changes under a resting finger can make the same spot valid or invalid.
  const PreviewKey key{active_piece_index, tray.block_rotations[active_piece_index],
                       tile.value_or(Vec2i{-9999, -9999}), board_version_};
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

// Both layers are emptied first, since painting only sets cells and the ghost of the previous
// position would stay behind. A preview that isn't valid, or a slot without a colour, therefore
// leaves them empty.
void TileMap::_update_preview_from_data(const PlacementPreview& preview) {
  _clear_preview();
  if (!preview.valid || !Tray::valid_slot(active_piece_index)) return;
  const auto& color = tray.block_colors[active_piece_index];
  if (!color) return;
  ++work_.preview_updates;
  const PreviewPaint paint = Snap::paint(grid_, preview, *color);
  if (preview_block_layer) {
    for (const auto& [cell, tile] : paint.ghost) preview_block_layer->set_cell(cell, tile);
  }
  if (highlight_layer) {
    for (Vec2i cell : paint.highlight) highlight_layer->set_cell(cell, Tile{BoardGrid::green_tile_id, {0, 0}});
  }
}

void TileMap::_clear_preview() {
  if (preview_block_layer) preview_block_layer->clear();
  if (highlight_layer) highlight_layer->clear();
}

// ---------------------------------------------------------------------------------------
// Drop, return and cancel

void TileMap::_on_drop() {
  // Kept in a local because active_piece_index goes back to -1 on the ways out. The member itself
  // must stay set until the snap below is done, as _calculate_preview_from_sprite reads it.
  const int slot = active_piece_index;
  dragging = false;
  if (auto* global = singleton<Global>(this, GLOBAL)) global->hover_enabled = true;
  _clear_preview();
  preview_key_ = {};

  auto* sprite = dragging_sprite.get();
  // A lift without a texture ends here: the piece returns to its slot with no sound and no
  // drop_failed event.
  if (!sprite) {
    if (auto* tray_sprite = block_sprites[slot].get()) tray_sprite->show();
    active_piece_index = -1;
    _reset_preview_state();
    return;
  }

  // Snapped afresh from where the picture is now, not taken from the last drawn preview, which may
  // be a step behind the release.
  const PlacementPreview preview = _calculate_preview_from_sprite();
  bool allowed = false;
  if (preview.valid) {
    // The tutorial is asked only about drops that the board itself would accept.
    auto* t = tutorial();
    allowed = !t || t->allow_drop(this, slot, preview.grid_pos);
  }
  if (preview.valid && allowed) {
    // The move resets the preview state and the active slot when it has finished.
    start_task(this, _place_piece(slot, preview.grid_pos));
    return;
  }

  // A failed drop ends the combo, whether the piece didn't fit, was let go off the board or was
  // refused by the tutorial.
  combo_count = 0;
  // Read while the sprite still exists. A drop that fits but was refused by the tutorial is passed
  // on as false, so it sounds like a return to the tray and not like a mistake.
  const bool over_board = _is_screen_pos_over_board(screen_position(*sprite));
  _on_drop_rejected(over_board && !preview.valid);
  if (auto* tray_sprite = block_sprites[slot].get()) tray_sprite->show();
  sprite->queue_free();
  dragging_sprite.reset();
  is_placing = false;
  _reset_preview_state();
  active_piece_index = -1;
}

// Only misses on the board count towards the streak; a piece let go elsewhere plays the return
// sound and leaves the count as it was.
void TileMap::_on_drop_rejected(bool on_board) {
  events.drop_failed.emit(on_board);
  if (!on_board) {
    if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_piece_return_sound();
    return;
  }
  _safe_play_sound("wrong");
  const int64_t now = tree() ? static_cast<int64_t>(tree()->ticks_msec()) : 0;
  // The reset comes before the increment, so a miss after a long pause counts as the first of a
  // new streak. On reaching REJECT_ANGRY_STREAK the count goes back to 0 and the next miss starts
  // again at 1.
  if (now - _last_reject_ms > REJECT_STREAK_WINDOW_MS) _reject_streak = 0;
  _last_reject_ms = now;
  ++_reject_streak;
  // The mascot's surprised and angry cues go out here once the mascot is on the screen.
  if (_reject_streak >= REJECT_ANGRY_STREAK) _reject_streak = 0;
}

// Ends a drag without a drop: no event, no sound, and the combo stays. The slot is copied first
// because the index is cleared before the tray picture is shown again. With no drag on, all it
// does is show the picture of a slot that is still marked active.
void TileMap::_cancel_drag() {
  const int slot = active_piece_index;
  if (dragging) {
    dragging = false;
    if (auto* global = singleton<Global>(this, GLOBAL)) global->hover_enabled = true;
    _clear_preview();
    preview_key_ = {};
    if (auto* sprite = dragging_sprite.get()) sprite->queue_free();
    dragging_sprite.reset();
    active_piece_index = -1;
    is_placing = false;
  }
  if (Tray::valid_slot(slot)) {
    if (auto* tray_sprite = block_sprites[slot].get()) tray_sprite->show();
  }
}

}  // namespace wobbin
