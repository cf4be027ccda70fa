/*
 * Works out where a dragged piece would land and what to draw for it, without changing the grid.
 * The point from first_cell_screen_center is turned into a tile by the caller, snap turns that
 * tile into a PlacementPreview, and paint turns the preview into lines, ghost tiles and
 * highlights. An empty piece or an invalid preview passes through as a default result.
 */
#include "src/board/rules/snap.h"

namespace wobbin {

engine::Vec2 Snap::first_cell_screen_center(engine::Vec2 sprite_pos, engine::Vec2 texture_size,
                                            engine::Vec2 scale, const ShapeCells& piece) {
  const engine::Vec2 top_left = sprite_pos - texture_size * scale * 0.5;
  if (piece.empty()) return top_left;
  const double cell = BoardGrid::CELL_SIZE * scale.x;
  // With 64-pixel cells at scale 0.5, a first cell of (1, 0) has its centre 48 right of and 16
  // below the corner. Both axes use scale.x, so the scale must be uniform.
  const engine::Vec2i first = piece.front();
  return top_left + engine::Vec2((first.x + 0.5) * cell, (first.y + 0.5) * cell);
}

PlacementPreview Snap::snap(const BoardGrid& grid, const ShapeCells& piece, engine::Vec2i tile_under_first_cell) {
  PlacementPreview preview;
  if (piece.empty()) return preview;
  // Tile (5, 7) with a first offset of (1, 0) gives base (4, 7); the tries are then (4, 7), (5,
  // 7), (3, 7), (4, 8) and (4, 6).
  const engine::Vec2i base = tile_under_first_cell - piece.front();
  for (engine::Vec2i step : NEIGHBOURS) {
    const engine::Vec2i anchor = base + step;
    if (!grid.can_place_piece(piece, anchor)) continue;
    preview.valid = true;
    preview.grid_pos = anchor;
    for (engine::Vec2i offset : piece) preview.cells.push_back(anchor + offset);
    break;
  }
  return preview;
}

PreviewPaint Snap::paint(const BoardGrid& grid, const PlacementPreview& preview, engine::Vec2i color) {
  PreviewPaint paint;
  if (!preview.valid) return paint;
  // The lines are judged as if the preview cells were already filled.
  paint.lines = grid.full_lines_with(preview.cells);
  paint.would_clear = paint.lines.any();
  const Tile ghost_tile = paint.would_clear ? Tile{BoardGrid::green_tile_id, {0, 0}} : BoardGrid::block_tile(color);
  for (engine::Vec2i cell : preview.cells) {
    if (!grid.is_filled(cell)) paint.ghost.emplace_back(cell, ghost_tile);
  }
  for (int y : paint.lines.rows) {
    for (int x = BoardGrid::PLAY_AREA_START.x; x <= BoardGrid::PLAY_AREA_END.x; ++x) {
      if (grid.is_filled({x, y})) paint.highlight.push_back({x, y});
    }
  }
  for (int x : paint.lines.cols) {
    for (int y = BoardGrid::PLAY_AREA_START.y; y <= BoardGrid::PLAY_AREA_END.y; ++y) {
      if (grid.is_filled({x, y})) paint.highlight.push_back({x, y});
    }
  }
  return paint;
}

}  // namespace wobbin
