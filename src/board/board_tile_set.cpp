/*
 * Maps source numbers to picture paths, and gives the texture of a source and the cell-sized
 * region of one tile within it.
 */
#include "src/board/board_tile_set.h"

#include "engine/render/texture_library.h"
#include "src/art/board_art.h"
#include "src/board/rules/board_grid.h"

namespace wobbin {

// Adding a source number again replaces its path.
void BoardTileSet::add_source(int source, std::string picture_path) { paths_[source] = std::move(picture_path); }

std::shared_ptr<engine::Texture> BoardTileSet::texture(int source) const {
  auto it = paths_.find(source);
  if (it == paths_.end()) return nullptr;
  return engine::TextureLibrary::shared().get(it->second);
}

engine::Rect2 BoardTileSet::region(engine::Vec2i atlas) {
  const double c = BoardGrid::CELL_SIZE;
  // Atlas (2, 0) spans x from 2c to 3c in the top row.
  return {atlas.x * c, atlas.y * c, c, c};
}

std::shared_ptr<BoardTileSet> BoardTileSet::make_default() {
  auto set = std::make_shared<BoardTileSet>();
  // The numbers are BoardGrid's own ids, so tiles stored with those ids find their picture here.
  set->add_source(BoardGrid::tile_id, board_art::BLOCKS);
  set->add_source(BoardGrid::green_tile_id, board_art::GREEN);
  set->add_source(BoardGrid::stone_tile_id, board_art::STONE);
  set->add_source(BoardGrid::ice_tile_id, board_art::ICE);
  set->add_source(BoardGrid::ice_broken_tile_id, board_art::ICE_BROKEN);
  return set;
}

}  // namespace wobbin
