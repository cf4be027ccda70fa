#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/canvas_item.h"
#include "engine/render/texture.h"
#include "src/board/rules/board_grid.h"
#include "src/board/board_tile_set.h"
#include "src/board/tile.h"

namespace wobbin {

// One layer of the board's tile grid: a tile per cell of the play area, drawn from the
// shared tile set with cell (x, y) covering (x, y) × CELL_SIZE in local units. Nothing is
// ever stored or drawn outside the play area. The quads are worked out again only when
// the layer's content, its tile set or the art scale changed, so an unchanged layer costs
// one comparison a frame; redraw_count() tells how often that work was done.
//
// The engine has no tile layer kind of its own, so the board's layers live here.
class BoardTileLayer : public engine::CanvasItem {
 public:
  explicit BoardTileLayer(std::string name = {});

  void set_tile_set(std::shared_ptr<BoardTileSet> tile_set);
  const std::shared_ptr<BoardTileSet>& tile_set() const { return tile_set_; }

  // Cells are tile cells; writes outside the play area are ignored.
  virtual std::optional<Tile> get_cell(engine::Vec2i cell) const;
  virtual void set_cell(engine::Vec2i cell, Tile tile);
  virtual void erase_cell(engine::Vec2i cell);
  void set_cell(engine::Vec2i cell, int source, engine::Vec2i atlas) { set_cell(cell, Tile{source, atlas}); }
  // -1 and (-1, -1) for an empty cell.
  int get_cell_source_id(engine::Vec2i cell) const;
  engine::Vec2i get_cell_atlas_coords(engine::Vec2i cell) const;
  // Every filled cell of the play area, rows top to bottom, each left to right.
  std::vector<engine::Vec2i> get_used_cells() const;
  // Empties the layer's own cells.
  virtual void clear();

  // The cell containing a point of this layer's local units, and a cell's centre.
  static engine::Vec2i local_to_map(engine::Vec2 local);
  static engine::Vec2 map_to_local(engine::Vec2i cell);

  // The play area in local units.
  engine::Rect2 get_rect() const override;
  int redraw_count() const { return redraws_; }

 protected:
  void draw(engine::DrawContext& context) override;
  // Grows whenever a cell changes; a layer that shows another store bumps its own.
  virtual uint64_t content_version() const { return version_; }

 private:
  struct Quad {
    std::shared_ptr<engine::Texture> texture;
    engine::Rect2 source;
    engine::Rect2 dest;
  };
  static int index(engine::Vec2i cell);
  void rebuild(double art_scale);

  std::shared_ptr<BoardTileSet> tile_set_;
  std::array<std::optional<Tile>, BoardGrid::COLS * BoardGrid::ROWS> cells_{};
  uint64_t version_ = 1;

  std::vector<Quad> quads_;
  uint64_t built_version_ = 0;
  const BoardTileSet* built_set_ = nullptr;
  double built_scale_ = 0.0;
  int redraws_ = 0;
};

}  // namespace wobbin
