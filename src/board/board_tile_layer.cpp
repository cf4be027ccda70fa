/*
 * Stores one optional tile per play-area cell and turns the filled ones into textured quads. A
 * write that alters a cell raises a version number; drawing compares that number, the tile set and
 * the art scale with those of the last rebuild and reuses the quads while all three match.
 * Rebuilding and the queries read through the virtual get_cell, so a subclass that shows other
 * cells must override content_version too, or its picture goes stale.
 */
#include "src/board/board_tile_layer.h"

#include <cmath>

#include "engine/render/draw_context.h"
#include "engine/render/texture_library.h"

namespace wobbin {

using engine::Vec2;
using engine::Vec2i;

BoardTileLayer::BoardTileLayer(std::string name) : CanvasItem(std::move(name)) {}

// No version is raised, since draw compares the set's pointer. Sources added later to the same set
// therefore don't cause a rebuild.
void BoardTileLayer::set_tile_set(std::shared_ptr<BoardTileSet> tile_set) { tile_set_ = std::move(tile_set); }

// Row by row from the play area's first cell: that cell is 0, and the one two to the right and one
// down is COLS + 2. Callers must check in_play_area first, as a cell outside would index past the
// array or into another row.
int BoardTileLayer::index(Vec2i cell) {
  return (cell.y - BoardGrid::PLAY_AREA_START.y) * BoardGrid::COLS + (cell.x - BoardGrid::PLAY_AREA_START.x);
}

std::optional<Tile> BoardTileLayer::get_cell(Vec2i cell) const {
  if (!BoardGrid::in_play_area(cell)) return std::nullopt;
  return cells_[index(cell)];
}

void BoardTileLayer::set_cell(Vec2i cell, Tile tile) {
  if (!BoardGrid::in_play_area(cell)) return;
  auto& slot = cells_[index(cell)];
  // Writing the same tile again keeps the version, so it costs no rebuild.
  if (slot == tile) return;
  slot = tile;
  ++version_;
}

void BoardTileLayer::erase_cell(Vec2i cell) {
  if (!BoardGrid::in_play_area(cell)) return;
  auto& slot = cells_[index(cell)];
  if (!slot) return;
  slot.reset();
  ++version_;
}

void BoardTileLayer::clear() {
  bool any = false;
  for (auto& slot : cells_) {
    any = any || slot.has_value();
    slot.reset();
  }
  // One step covers the whole clearing, and a layer that was already empty keeps its quads.
  if (any) ++version_;
}

int BoardTileLayer::get_cell_source_id(Vec2i cell) const {
  const auto tile = get_cell(cell);
  return tile ? tile->source : -1;
}

Vec2i BoardTileLayer::get_cell_atlas_coords(Vec2i cell) const {
  const auto tile = get_cell(cell);
  return tile ? tile->atlas : Vec2i{-1, -1};
}

std::vector<Vec2i> BoardTileLayer::get_used_cells() const {
  std::vector<Vec2i> used;
  for (int y = BoardGrid::PLAY_AREA_START.y; y <= BoardGrid::PLAY_AREA_END.y; ++y) {
    for (int x = BoardGrid::PLAY_AREA_START.x; x <= BoardGrid::PLAY_AREA_END.x; ++x) {
      if (get_cell({x, y})) used.push_back({x, y});
    }
  }
  return used;
}

Vec2i BoardTileLayer::local_to_map(Vec2 local) {
  const double c = BoardGrid::CELL_SIZE;
  // Floor, not a plain cast, which rounds towards zero: a point just left of the origin belongs to
  // column -1, and a cast would put it in column 0.
  return {static_cast<int>(std::floor(local.x / c)), static_cast<int>(std::floor(local.y / c))};
}

Vec2 BoardTileLayer::map_to_local(Vec2i cell) {
  const double c = BoardGrid::CELL_SIZE;
  return {(cell.x + 0.5) * c, (cell.y + 0.5) * c};
}

engine::Rect2 BoardTileLayer::get_rect() const {
  const double c = BoardGrid::CELL_SIZE;
  return {BoardGrid::PLAY_AREA_START.x * c, BoardGrid::PLAY_AREA_START.y * c, BoardGrid::COLS * c,
          BoardGrid::ROWS * c};
}

void BoardTileLayer::rebuild(double art_scale) {
  // The stamps are taken before the early return, so a layer without a tile set isn't rebuilt on
  // every frame.
  ++redraws_;
  quads_.clear();
  built_version_ = content_version();
  built_set_ = tile_set_.get();
  built_scale_ = art_scale;
  if (!tile_set_) return;
  // One texture per source for the whole rebuild.
  std::shared_ptr<engine::Texture> by_source[8];
  const double c = BoardGrid::CELL_SIZE;
  for (int y = BoardGrid::PLAY_AREA_START.y; y <= BoardGrid::PLAY_AREA_END.y; ++y) {
    for (int x = BoardGrid::PLAY_AREA_START.x; x <= BoardGrid::PLAY_AREA_END.x; ++x) {
      const auto tile = get_cell({x, y});
      if (!tile) continue;
      std::shared_ptr<engine::Texture> texture;
      // Sources 0 to 7 fit the local table and are looked up once; a number outside it is still
      // drawn, but asked for per tile.
      if (tile->source >= 0 && tile->source < 8) {
        if (!by_source[tile->source]) by_source[tile->source] = tile_set_->texture(tile->source);
        texture = by_source[tile->source];
      } else {
        texture = tile_set_->texture(tile->source);
      }
      // A tile whose source has no picture stays stored and is merely not drawn.
      if (!texture) continue;
      quads_.push_back({texture, BoardTileSet::region(tile->atlas), engine::Rect2(x * c, y * c, c, c)});
    }
  }
}

void BoardTileLayer::draw(engine::DrawContext& context) {
  const double art_scale = engine::TextureLibrary::shared().scale();
  // The art scale counts because the quads hold on to textures fetched at the scale of their
  // rebuild. The version starts at 1 and the stamp at 0, so the first draw of a plain layer builds
  // the quads.
  if (built_version_ != content_version() || built_set_ != tile_set_.get() || built_scale_ != art_scale) {
    rebuild(art_scale);
  }
  for (const Quad& q : quads_) context.draw_texture_region(*q.texture, q.source, q.dest);
}

}  // namespace wobbin
