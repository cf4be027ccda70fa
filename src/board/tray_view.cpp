// The tray on the screen: its deal, which pieces fit and their shading, and the pieces'
// pictures, cut from the blocks atlas, kept per shape and colour, in the HUD's slot panels.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/texture_library.h"
#include "src/art/board_art.h"
#include "src/board/rules/board_grid.h"
#include "src/board/board_nodes.h"
#include "src/board/rules/piece_deal.h"
#include "src/board/tile_map.h"
#include "src/board/tray_view.h"

namespace wobbin {

using engine::Control;
using engine::Vec2;
using engine::Vec2i;
using board_nodes::ref_of;

// Only the texture is fetched here; its pixels are read on the first call of _get_atlas_image.
// While the texture is null no piece picture can be made.
void TrayView::load_atlas() { blocks_full_texture = engine::TextureLibrary::shared().get(board_art::BLOCKS); }

// Panels that are not found are skipped, so the lists close up: without BlockSlot2, BlockSlot3
// lands at index 1. With no active HUD both lists end up empty.
void TrayView::_find_block_slots() {
  block_slots.clear();
  block_panels.clear();
  Control* root = board_._get_active_hud_control();
  for (int i = 1; i <= Tray::SLOTS; ++i) {
    const std::string name = "BlockSlot" + std::to_string(i);
    auto slot = ref_of<Control>(root ? root->find_child(name) : nullptr);
    if (!slot) continue;
    block_slots.push_back(slot);
    block_panels.push_back(slot);
  }
}

// Does nothing for an empty slot, an index beyond the panels found, or a piece whose picture can't
// be made.
void TrayView::_create_block_sprite(int i) {
  if (i < 0 || i >= static_cast<int>(block_slots.size()) || !board_.run().tray.has_piece(i)) return;
  std::shared_ptr<engine::Texture> texture = _get_block_texture(i);
  if (!texture) return;
  block_textures[i] = texture;
  std::string name = "BlockSprite";
  name += std::to_string(i + 1);
  auto sprite = std::make_unique<engine::Sprite>(name, texture);
  // Taken before the move below, which leaves the unique_ptr empty; from then on the parent node
  // owns the sprite.
  engine::Sprite* raw = sprite.get();
  if (auto* panel = block_slots[i].get()) {
    raw->set_scale(Vec2(1, 1) * (TRAY_PIECE_SCALE * board_.view_scale_));
    panel->add_child(std::move(sprite));
    raw->set_position(panel->size() * 0.5);
  } else {
    board_.add_child(std::move(sprite));
  }
  block_sprites[i] = engine::Ref<engine::Sprite>(raw);
}

void TrayView::recenter_block_shapes() {
  for (int i = 0; i < Tray::SLOTS && i < static_cast<int>(block_slots.size()); ++i) {
    auto* sprite = block_sprites[i].get();
    auto* panel = block_slots[i].get();
    // A sprite that hangs on the board instead of its panel keeps its place, since the panel's
    // centre means nothing in the board's coordinates.
    if (sprite && panel && sprite->parent() == panel) sprite->set_position(panel->size() * 0.5);
  }
  engine::log::info("DEBUG: Recentered all 3 block shapes in their panels");
}

void TrayView::_free_tray_pictures() {
  for (int i = 0; i < Tray::SLOTS; ++i) {
    if (auto* sprite = block_sprites[i].get()) sprite->queue_free();
    block_sprites[i].reset();
    block_textures[i].reset();
  }
  // Every piece picture still inside a slot panel goes too.
  for (const auto& slot : block_slots) {
    auto* panel = slot.get();
    if (!panel) continue;
    for (const auto& c : panel->children()) {
      if (dynamic_cast<engine::Sprite*>(c.get())) c->queue_free();
    }
  }
}

std::shared_ptr<engine::Texture> TrayView::_get_block_texture(int i) {
  if (i < 0 || i >= Tray::SLOTS || !board_.run().tray.has_piece(i) || !board_.run().tray.block_colors[i]) return nullptr;
  const ShapeCells* piece = board_.run().tray.current_piece(i);
  if (!piece) return nullptr;
  return _get_block_texture_from_data(*piece, *board_.run().tray.block_colors[i]);
}

std::shared_ptr<engine::Texture> TrayView::_get_block_texture_from_data(const ShapeCells& piece, Vec2i color) {
  if (!blocks_full_texture) return nullptr;
  // The bounds start at 0, so the box always includes the origin cell. Cells (-1,0), (0,0), (0,1)
  // give min_x -1 and max_x 0, a width of 2, and shift to (0,0), (1,0), (1,1). Cells (1,0), (2,0)
  // stay unshifted in a width of 3, with an empty first column.
  int min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  for (Vec2i c : piece) {
    min_x = std::min(min_x, c.x);
    min_y = std::min(min_y, c.y);
    max_x = std::max(max_x, c.x);
    max_y = std::max(max_y, c.y);
  }
  std::vector<Vec2i> normal;
  for (Vec2i c : piece) normal.push_back({c.x - min_x, c.y - min_y});
  // Sorted so that the same cells listed in another order give the same key. Colour (2,0) with
  // cells (0,0) and (1,0) becomes "2,0|[(0, 0), (1, 0)]".
  std::sort(normal.begin(), normal.end());
  std::string key = std::to_string(color.x);
  key += ',';
  key += std::to_string(color.y);
  key += "|[";
  for (size_t k = 0; k < normal.size(); ++k) {
    if (k) key += ", ";
    key += '(';
    key += std::to_string(normal[k].x);
    key += ", ";
    key += std::to_string(normal[k].y);
    key += ')';
  }
  key += ']';
  if (auto it = _block_texture_cache.find(key); it != _block_texture_cache.end()) return it->second;

  // Must come before the scale is used below, because this call is what fills
  // _blocks_full_image_scale. The tile lookup on the next line serves as a check that the colour's
  // tile can be cut whole from the atlas; its texture isn't used here.
  const engine::Image* atlas = _get_atlas_image();
  if (!atlas || !_get_texture_from_atlas(color)) return nullptr;
  // The picture keeps the atlas's pixel density, so it is as sharp as the board's cells.
  const int cell = static_cast<int>(std::lround(BoardGrid::CELL_SIZE * _blocks_full_image_scale));
  // Both bounds are inclusive, hence the + 1: columns 0 to 2 make three cells.
  engine::Image image = engine::Image::create((max_x - min_x + 1) * cell, (max_y - min_y + 1) * cell);
  const engine::PixelRect tile{color.x * cell, color.y * cell, cell, cell};
  for (Vec2i c : normal) image.blit_rect(*atlas, tile, {c.x * cell, c.y * cell});
  auto texture = engine::Texture::from_image(std::move(image), _blocks_full_image_scale);
  // Stored only once the picture is complete, so a failed attempt is tried again on the next
  // request.
  _block_texture_cache[key] = texture;
  return texture;
}

std::shared_ptr<engine::Texture> TrayView::_get_texture_from_atlas(Vec2i coords) {
  const engine::Image* atlas = _get_atlas_image();
  if (!atlas) return nullptr;
  const auto key = std::make_pair(coords.x, coords.y);
  if (auto it = _atlas_tile_cache.find(key); it != _atlas_tile_cache.end()) return it->second;
  const int cell = static_cast<int>(std::lround(BoardGrid::CELL_SIZE * _blocks_full_image_scale));
  engine::Image tile = atlas->get_region({coords.x * cell, coords.y * cell, cell, cell});
  // A region that doesn't come back at full cell size is refused and not cached.
  if (tile.width() != cell || tile.height() != cell) return nullptr;
  auto texture = engine::Texture::from_image(std::move(tile), _blocks_full_image_scale);
  _atlas_tile_cache[key] = texture;
  return texture;
}

// Pixels and scale are taken together on first use and then kept, so the cell sizes worked out
// from the scale match the image. The pointer refers to the member, so it must not outlive this
// view.
const engine::Image* TrayView::_get_atlas_image() {
  if (!_blocks_full_image) {
    if (!blocks_full_texture) return nullptr;
    _blocks_full_image = blocks_full_texture->image();
    _blocks_full_image_scale = blocks_full_texture->scale();
  }
  return &*_blocks_full_image;
}


// The order matters: the deal fills the slots, the sprites are built from them, and the shading
// comes last because it skips a slot that has no sprite yet.
void TrayView::_create_random_pieces(PieceDeal::Rescue rescue) {
  PieceDeal::create_random_pieces(board_._get_shapes_res(), board_.grid_, board_.run_, rescue);
  board_._tray_changed();
  for (int i = 0; i < Tray::SLOTS; ++i) _create_block_sprite(i);
  _update_blocks_visibility();
}

// The same test as Tray::can_block_be_placed, but counted in work_.fit_tests. A slot without a
// current piece returns before the count.
bool TrayView::_can_block_be_placed(int i) {
  const ShapeCells* piece = board_.run().tray.current_piece(i);
  if (!piece) return false;
  ++board_.work_.fit_tests;
  return board_.grid_.can_place_piece_data(*piece);
}

// Stops at the first piece that fits, so one call adds between 0 and 3 fit tests.
bool TrayView::_at_least_one_placeable() {
  for (int i = 0; i < Tray::SLOTS; ++i) {
    if (_can_block_be_placed(i)) return true;
  }
  return false;
}

void TrayView::_update_blocks_visibility() {
  ++board_.work_.shading_passes;
  // Records which board and tray state this shading belongs to; shade_if_changed compares against
  // these two numbers. They are set even if no slot has a sprite, so a sprite made afterwards
  // needs its own call of this method, as _create_random_pieces does.
  shaded_board_version_ = board_.board_version_;
  shaded_tray_version_ = board_.tray_version_;
  for (int i = 0; i < Tray::SLOTS; ++i) {
    auto* sprite = block_sprites[i].get();
    if (!sprite || !board_.run().tray.has_piece(i)) continue;
    const double alpha = _can_block_be_placed(i) ? 1.0 : 0.5;
    sprite->set_opacity(alpha);
  }
}

// Spares the fit tests while neither version has moved. A change to the board or the tray that
// doesn't alter its version number leaves the old shading in place.
void TrayView::shade_if_changed() {
  if (board_.board_version_ != shaded_board_version_ || board_.tray_version_ != shaded_tray_version_) {
    _update_blocks_visibility();
  }
}

}  // namespace wobbin
