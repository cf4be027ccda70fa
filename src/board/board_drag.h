#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/node.h"
#include "engine/core/input_event.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "src/board/board_tile_layer.h"
#include "src/board/rules/placement_preview.h"

namespace wobbin {

class TileMap;

// The board's pointer: which presses lift a piece, the picture that follows the finger,
// the snapped ghost with its would-clear marks on two layers above the board, and the
// drop, or the way back to the tray.
class BoardDrag {
 public:
  explicit BoardDrag(TileMap& board) : board_(board) {}
  BoardDrag(const BoardDrag&) = delete;
  BoardDrag& operator=(const BoardDrag&) = delete;

  // The ghost's and the marks' layers, children of the board, made in its set-up.
  void make_layers();

  void input(engine::InputEvent& event);
  // Per frame: the picture follows the pointer; the ghost is snapped again only when the
  // piece, the tile under it or the board changed.
  void _drag_step();
  // Puts a lifted piece back on the tray at once, without a drop.
  void _cancel_drag();
  void _clear_preview();
  void _reset_preview_state();
  // Frees the lifted piece's picture: the move's fly-in or a new run took over.
  void free_picture();
  // Nothing lifted, no ghost: the state a run starts with.
  void reset();

  // Viewport point to the tile cell under it.
  engine::Vec2i _screen_pos_to_map(engine::Vec2 screen_pos) const;
  bool _is_screen_pos_over_board(engine::Vec2 screen_pos) const;
  bool _is_over_panel(int i) const;
  bool _is_over_sprite(int i) const;
  // The pointer as the input handler last saw it, in viewport units.
  engine::Vec2 pointer_position() const { return pointer_position_; }
  engine::Sprite* picture() const { return dragging_sprite.get(); }

  bool dragging = false;
  int active_piece_index = -1;
  engine::Vec2 drag_offset_pixel;
  engine::Vec2i current_preview_grid = PlacementPreview::NO_GRID;
  bool is_preview_valid = false;
  BoardTileLayer* highlight_layer = nullptr;
  BoardTileLayer* preview_block_layer = nullptr;

 private:
  static constexpr double DRAG_LIFT_SCALE = 0.45;
  static constexpr double DRAG_SCALE = 0.4;

  // The preview drawn last, so an unmoved drag does no snap.
  struct PreviewKey {
    int slot = -1;
    int rotation = -1;
    engine::Vec2i tile{-9999, -9999};
    uint64_t board_version = 0;
    bool operator==(const PreviewKey&) const = default;
  };

  void _lift_piece(int i);
  void _on_drop();
  void _on_drop_rejected(bool on_board);
  // Tile under the drag picture's first cell, when a piece is lifted.
  std::optional<engine::Vec2i> _drag_first_cell_tile() const;
  PlacementPreview _calculate_preview_from_sprite();
  void _update_preview_from_data(const PlacementPreview& preview);
  void set_hover(bool enabled);

  TileMap& board_;
  engine::Ref<engine::Sprite> dragging_sprite;
  // The shader of the ghost's layer.
  std::shared_ptr<engine::Material> preview_block_shader;
  PreviewKey preview_key_;
  engine::Vec2 pointer_position_;
  int64_t _last_reject_ms = 0;
};

}  // namespace wobbin
