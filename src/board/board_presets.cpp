// The tutorial's board-local queries and its presets of cells and pieces.
#include "src/board/board_presets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "src/board/tile_map.h"
#include "src/board/rules/tool_rules.h"

namespace wobbin {

using engine::Vec2;
using engine::Vec2i;

namespace {

// The axis-aligned screen box of an item's local rectangle.
engine::Rect2 screen_box(const engine::CanvasItem& item, engine::Rect2 local) {
  // Two opposite corners are enough while the transform scales, mirrors or turns by quarters. Min
  // and max put them back in order when an axis is flipped: corners (10, 0) and (0, 20) give lo
  // (0, 0) and hi (10, 20), so the size never comes out negative.
  const engine::Transform2D m = item.screen_transform();
  const Vec2 a = m.xform(local.position), b = m.xform(local.end());
  const Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)};
  const Vec2 hi{std::max(a.x, b.x), std::max(a.y, b.y)};
  return engine::Rect2(lo, hi - lo);
}

}  // namespace

// The pointers are borrowed from the tool bar and the map owns nothing. It is built anew on each
// call, so ask again instead of keeping one across a HUD change.
std::map<std::string, BoardPresets::ToolNodes> BoardPresets::ob_tool_nodes() const {
  const ToolBar& t = board_.tool_bar_;
  return {
      {"left", {t.left_rotate_button.get(), t._rotate_left_label.get()}},
      {"right", {t.right_rotate_button.get(), t._rotate_right_label.get()}},
      {"bomb", {t.bomb_button.get(), t._bomb_label.get()}},
      {"undo", {t.back_button.get(), t._undo_label.get()}},
  };
}

int BoardPresets::ob_tool_price(const std::string& tool) {
  // An unknown tool name costs 0 and raises no error, so a caller can't tell a misspelt name from
  // a free tool.
  const auto known = parse_tool(tool);
  return known ? ToolRules::price_of(*known) : 0;
}

Vec2i BoardPresets::ob_screen_to_local(Vec2 position) const {
  // Two steps: the drag's own mapping turns the screen point into a tile cell, then the grid
  // shifts that into board-local numbers. No range check is made here.
  return BoardGrid::to_local(board_.drag_._screen_pos_to_map(position));
}

bool BoardPresets::ob_is_free_cell(Vec2i local) const { return board_.grid_.ob_is_free_cell(local); }

bool BoardPresets::ob_is_filled_normal(Vec2i local) const { return board_.grid_.ob_is_filled_normal(local); }

Vec2i BoardPresets::ob_any_filled_cell() const { return board_.grid_.ob_any_filled_cell(); }

std::vector<Vec2i> BoardPresets::ob_piece_cells_local(int slot, Vec2i grid_pos) const {
  // A slot without a piece yields null, which becomes an empty list here and in ob_find_spot, and
  // false in ob_would_clear.
  const ShapeCells* piece = board_.run().tray.current_piece(slot);
  return piece ? BoardGrid::ob_piece_cells_local(*piece, grid_pos) : std::vector<Vec2i>{};
}

bool BoardPresets::ob_would_clear(int slot, Vec2i grid_pos) const {
  const ShapeCells* piece = board_.run().tray.current_piece(slot);
  return piece && board_.grid_.ob_would_clear(*piece, grid_pos);
}

std::vector<Vec2i> BoardPresets::ob_find_spot(int slot) const {
  const ShapeCells* piece = board_.run().tray.current_piece(slot);
  return piece ? board_.grid_.ob_find_spot(*piece) : std::vector<Vec2i>{};
}

void BoardPresets::ob_fill_cells(const std::vector<Vec2i>& cells, int color_index) {
  // An out-of-range index is pulled to the nearest colour: -3 gives 0, and COLOR_COUNT gives
  // COLOR_COUNT - 1.
  const Vec2i color{std::clamp(color_index, 0, Shapes::COLOR_COUNT - 1), 0};
  for (Vec2i local : cells) {
    const Vec2i cell = BoardGrid::to_tile(local);
    // Cells outside the play area are skipped before both the write and the flash. A cell inside
    // is overwritten whether or not it was free.
    if (!BoardGrid::in_play_area(cell)) continue;
    board_.set_cell(cell, BoardGrid::block_tile(color));
    board_.effects_._show_flash(cell);
  }
  // Runs once after the loop, so it works from the whole preset and not from a half-laid board.
  board_.tray_view()._update_blocks_visibility();
}

void BoardPresets::ob_set_deal(const std::vector<PresetPiece>& pieces) {
  // The drag, the armed tool and the pictures all belong to the old deal, so they go before the
  // tray data beneath them is cleared.
  board_.drag_._cancel_drag();
  board_.tool_bar_.disarm();
  board_.tray_view_._free_tray_pictures();
  board_.run().tray.clear_all();
  // A preset tray starts afresh: no slot keeps the least score of the piece it held.
  board_.run().tray.block_min_scores.fill(0);
  const auto& defs = board_._get_shapes_res().get_shape_defs();
  // The index is both the piece and its slot, so an unknown shape leaves a gap: known, unknown,
  // known fills slots 0 and 2. Pieces past the last slot are ignored.
  for (size_t i = 0; i < pieces.size() && i < static_cast<size_t>(Tray::SLOTS); ++i) {
    const PresetPiece& p = pieces[i];
    auto def = std::find_if(defs.begin(), defs.end(), [&](const ShapeDef& d) { return d.name == p.shape; });
    if (def == defs.end()) {
      std::string line = "[TileMap] Onboarding: شکلِ ناشناخته ";
      line += p.shape;
      engine::log::warn(line);
      continue;
    }
    // The number of rotations the shape lists. It divides below, so a shape must list at least
    // one.
    const int count = static_cast<int>(def->shape->size());
    board_.run().tray.block_pieces[i] = def->shape;
    // The remainder keeps the sign of the left side in C++, hence the second step. With four
    // rotations, -1 becomes 3 and 5 becomes 1.
    board_.run().tray.block_rotations[i] = ((p.rotation % count) + count) % count;
    board_.run().tray.block_colors[i] = Vec2i{std::clamp(p.color_index, 0, Shapes::COLOR_COUNT - 1), 0};
    // The type is the shape's position in the definitions, so it holds only while their order
    // stays the same.
    board_.run().tray.block_shape_types[i] = static_cast<int>(def - defs.begin());
    board_.run().tray.block_min_scores[i] = def->min_score;
  }
  // Only a move that empties the tray deals again: an empty preset tray would leave the
  // run stuck, so it gets an ordinary deal.
  const bool usable = !board_.run().tray.all_empty();
  if (!usable) engine::log::warn("[TileMap] Onboarding: preset deal has no usable piece, dealing as usual");
  // The preset starts without an earlier multiplier, and with the stack emptied an undo can't step
  // back past it.
  board_.run().score_multiplier = 1.0;
  board_.run().undo_stack.clear();
  board_._tray_changed();
  if (usable) {
    for (int i = 0; i < Tray::SLOTS; ++i) board_.tray_view_._create_block_sprite(i);
    board_.tray_view()._update_blocks_visibility();
  } else {
    board_.tray_view_._create_random_pieces();
  }
  // Comes after the undo stack was emptied, so the back button reflects that.
  board_.tool_bar()._update_back_button_state();
}

engine::Rect2 BoardPresets::ob_cells_screen_rect(const std::vector<Vec2i>& cells) const {
  engine::SceneTree* tree = board_.tree();
  engine::Node* screen = tree ? tree->current_scene() : nullptr;
  // The board may itself be the current scene or lie somewhere below it; both count as being on
  // the running screen.
  if (cells.empty() || !screen || (screen != &board_ && !screen->is_ancestor_of(&board_))) return {};
  const engine::Transform2D m = board_.screen_transform();
  auto centre = [&m](Vec2i local) { return m.xform(TileMap::map_to_local(BoardGrid::to_tile(local))); };
  // Measured between the centres of two neighbouring cells after the transform, so the board's
  // scale on screen is already included.
  const double side = (centre({1, 0}) - centre({0, 0})).length();
  Vec2 lo = centre(cells.front()), hi = lo;
  for (Vec2i cell : cells) {
    const Vec2 c = centre(cell);
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  // The loop bounds only the centres, so half a cell is added on every side. Two cells in a row
  // with centres at x 100 and 140 have side 40, giving a left edge of 80 and a width of 80.
  const Vec2 half{side / 2, side / 2};
  return engine::Rect2(lo - half, hi - lo + half * 2);
}

AnchorInfo BoardPresets::ob_slot_anchor(int slot) const {
  const TrayView& tray = board_.tray_view_;
  // The slot is checked against the panels, while the sprites are read only below SLOTS, so a
  // panel beyond the tray's slots can still serve as an anchor.
  if (slot < 0 || slot >= static_cast<int>(tray.block_panels.size())) return {};
  const engine::Sprite* sprite = slot < Tray::SLOTS ? tray.block_sprites[slot].get() : nullptr;
  if (sprite && sprite->texture() && sprite->is_visible_in_tree()) {
    // The texture stored for the slot is preferred; the sprite's own is the fallback.
    const auto& texture = tray.block_textures[slot] ? tray.block_textures[slot] : sprite->texture();
    return {screen_box(*sprite, sprite->get_rect()), texture};
  }
  // Reached when the sprite is missing, has no texture or is hidden. The null texture tells the
  // caller that there is a place but no picture.
  const engine::Control* panel = tray.block_panels[slot].get();
  if (panel && panel->is_visible_in_tree()) return {screen_box(*panel, panel->get_rect()), nullptr};
  return {};
}

}  // namespace wobbin
