// The board's deal, its placement tests and the pictures of the tray pieces.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "src/board/piece_deal.h"
#include "src/board/tile_map.h"

namespace wobbin {

using engine::Vec2;
using engine::Vec2i;

void TileMap::_create_random_pieces(PieceDeal::Rescue rescue) {
  PieceDeal::create_random_pieces(_get_shapes_res(), grid_, *this, rescue);
  _tray_changed();
  for (int i = 0; i < Tray::SLOTS; ++i) _create_block_sprite(i);
  _update_blocks_visibility();
}

bool TileMap::_can_place_piece(const ShapeCells& piece, Vec2i pos) { return grid_.can_place_piece(piece, pos); }

bool TileMap::_can_place_piece_data(const ShapeCells& piece) {
  ++work_.fit_tests;
  return grid_.can_place_piece_data(piece);
}

bool TileMap::_can_block_be_placed(int i) {
  const ShapeCells* piece = tray.current_piece(i);
  return piece && _can_place_piece_data(*piece);
}

bool TileMap::_at_least_one_placeable() {
  for (int i = 0; i < Tray::SLOTS; ++i) {
    if (_can_block_be_placed(i)) return true;
  }
  return false;
}

int TileMap::_get_shape_index_from_def(const ShapeDef& def) {
  return PieceDeal::_get_shape_index_from_def(_get_shapes_res(), def);
}

void TileMap::_create_block_sprite(int i) {
  if (i < 0 || i >= static_cast<int>(block_slots.size()) || !tray.has_piece(i)) return;
  std::shared_ptr<engine::Texture> texture = _get_block_texture(i);
  if (!texture) return;
  block_textures[i] = texture;
  std::string name = "BlockSprite";
  name += std::to_string(i + 1);
  auto sprite = std::make_unique<engine::Sprite>(name, texture);
  engine::Sprite* raw = sprite.get();
  if (auto* panel = block_slots[i].get()) {
    raw->set_scale(Vec2(1, 1) * (TRAY_PIECE_SCALE * view_scale_));
    panel->add_child(std::move(sprite));
    raw->set_position(panel->size() * 0.5);
  } else {
    add_child(std::move(sprite));
  }
  block_sprites[i] = engine::Ref<engine::Sprite>(raw);
}

void TileMap::recenter_block_shapes() {
  for (int i = 0; i < Tray::SLOTS && i < static_cast<int>(block_slots.size()); ++i) {
    auto* sprite = block_sprites[i].get();
    auto* panel = block_slots[i].get();
    if (sprite && panel && sprite->parent() == panel) sprite->set_position(panel->size() * 0.5);
  }
  engine::log::info("DEBUG: Recentered all 3 block shapes in their panels");
}

void TileMap::recenter_tool_labels() {
  for (auto* label : {_rotate_left_label.get(), _rotate_right_label.get(), _bomb_label.get(), _undo_label.get()}) {
    if (!label) continue;
    auto* parent = dynamic_cast<engine::Control*>(label->parent());
    if (!parent) continue;
    const Vec2 p = parent->size(), l = label->size();
    label->set_position({(p.x - l.x) * 0.5, p.y - l.y - 6});
  }
  engine::log::info("DEBUG: Recentered all 4 tool count labels under their panels");
}

std::shared_ptr<engine::Texture> TileMap::_get_block_texture(int i) {
  if (i < 0 || i >= Tray::SLOTS || !tray.has_piece(i) || !tray.block_colors[i]) return nullptr;
  const ShapeCells* piece = tray.current_piece(i);
  if (!piece) return nullptr;
  return _get_block_texture_from_data(*piece, *tray.block_colors[i]);
}

std::shared_ptr<engine::Texture> TileMap::_get_block_texture_from_data(const ShapeCells& piece, Vec2i color) {
  if (!blocks_full_texture) return nullptr;
  int min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  for (Vec2i c : piece) {
    min_x = std::min(min_x, c.x);
    min_y = std::min(min_y, c.y);
    max_x = std::max(max_x, c.x);
    max_y = std::max(max_y, c.y);
  }
  std::vector<Vec2i> normal;
  for (Vec2i c : piece) normal.push_back({c.x - min_x, c.y - min_y});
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

  const engine::Image* atlas = _get_atlas_image();
  if (!atlas || !_get_texture_from_atlas(color)) return nullptr;
  // The picture keeps the atlas's pixel density, so it is as sharp as the board's cells.
  const int cell = static_cast<int>(std::lround(BoardGrid::CELL_SIZE * _blocks_full_image_scale));
  engine::Image image = engine::Image::create((max_x - min_x + 1) * cell, (max_y - min_y + 1) * cell);
  const engine::PixelRect tile{color.x * cell, color.y * cell, cell, cell};
  for (Vec2i c : normal) image.blit_rect(*atlas, tile, {c.x * cell, c.y * cell});
  auto texture = engine::Texture::from_image(std::move(image), _blocks_full_image_scale);
  _block_texture_cache[key] = texture;
  return texture;
}

std::shared_ptr<engine::Texture> TileMap::_get_texture_from_atlas(Vec2i coords) {
  const engine::Image* atlas = _get_atlas_image();
  if (!atlas) return nullptr;
  const auto key = std::make_pair(coords.x, coords.y);
  if (auto it = _atlas_tile_cache.find(key); it != _atlas_tile_cache.end()) return it->second;
  const int cell = static_cast<int>(std::lround(BoardGrid::CELL_SIZE * _blocks_full_image_scale));
  engine::Image tile = atlas->get_region({coords.x * cell, coords.y * cell, cell, cell});
  if (tile.width() != cell || tile.height() != cell) return nullptr;
  auto texture = engine::Texture::from_image(std::move(tile), _blocks_full_image_scale);
  _atlas_tile_cache[key] = texture;
  return texture;
}

const engine::Image* TileMap::_get_atlas_image() {
  if (!_blocks_full_image) {
    if (!blocks_full_texture) return nullptr;
    _blocks_full_image = blocks_full_texture->image();
    _blocks_full_image_scale = blocks_full_texture->scale();
  }
  return &*_blocks_full_image;
}

// ---------------------------------------------------------------------------------------
// Tutorial presets

std::vector<Vec2i> TileMap::ob_piece_cells_local(int slot, Vec2i grid_pos) const {
  const ShapeCells* piece = tray.current_piece(slot);
  return piece ? BoardGrid::ob_piece_cells_local(*piece, grid_pos) : std::vector<Vec2i>{};
}

bool TileMap::ob_would_clear(int slot, Vec2i grid_pos) const {
  const ShapeCells* piece = tray.current_piece(slot);
  return piece && grid_.ob_would_clear(*piece, grid_pos);
}

std::vector<Vec2i> TileMap::ob_find_spot(int slot) const {
  const ShapeCells* piece = tray.current_piece(slot);
  return piece ? grid_.ob_find_spot(*piece) : std::vector<Vec2i>{};
}

void TileMap::ob_fill_cells(const std::vector<Vec2i>& cells, int color_index) {
  const Vec2i color{std::clamp(color_index, 0, Shapes::COLOR_COUNT - 1), 0};
  for (Vec2i local : cells) {
    const Vec2i cell = BoardGrid::to_tile(local);
    if (!BoardGrid::in_play_area(cell)) continue;
    set_cell(cell, BoardGrid::block_tile(color));
    _show_flash(cell);
  }
  _update_blocks_visibility();
}

void TileMap::ob_set_deal(const std::vector<PresetPiece>& pieces) {
  drag_._cancel_drag();
  tool_bar_.disarm();
  _free_tray_pictures();
  tray.clear_all();
  const auto& defs = _get_shapes_res().get_shape_defs();
  for (size_t i = 0; i < pieces.size() && i < static_cast<size_t>(Tray::SLOTS); ++i) {
    const PresetPiece& p = pieces[i];
    auto def = std::find_if(defs.begin(), defs.end(), [&](const ShapeDef& d) { return d.name == p.shape; });
    if (def == defs.end()) {
      std::string line = "[TileMap] Onboarding: شکلِ ناشناخته ";
      line += p.shape;
      engine::log::warn(line);
      continue;
    }
    const int count = static_cast<int>(def->shape->size());
    tray.block_pieces[i] = def->shape;
    tray.block_rotations[i] = ((p.rotation % count) + count) % count;
    tray.block_colors[i] = Vec2i{std::clamp(p.color_index, 0, Shapes::COLOR_COUNT - 1), 0};
    tray.block_shape_types[i] = static_cast<int>(def - defs.begin());
    tray.block_min_scores[i] = def->min_score;
  }
  score_multiplier = 1.0;
  undo_stack.clear();
  _tray_changed();
  for (int i = 0; i < Tray::SLOTS; ++i) _create_block_sprite(i);
  _update_blocks_visibility();
  tool_bar()._update_back_button_state();
}

}  // namespace wobbin
