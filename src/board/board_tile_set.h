#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace wobbin {

// The tile set the board's layers share: for each source number, the registered picture
// that holds its tiles side by side, CELL_SIZE units each, addressed by atlas coordinate.
// Textures come from the TextureLibrary on each ask, so they follow its art scale.
class BoardTileSet {
 public:
  void add_source(int source, std::string picture_path);
  bool has_source(int source) const { return paths_.count(source) > 0; }
  // The source's picture at the library's current scale; null for an unknown source.
  std::shared_ptr<engine::Texture> texture(int source) const;
  // Where an atlas coordinate lies in its picture, in the picture's logical units.
  static engine::Rect2 region(engine::Vec2i atlas);

  // The game screen's set: colour blocks (0), the green mark (1), stone (3), whole (5)
  // and cracked ice (6).
  static std::shared_ptr<BoardTileSet> make_default();

 private:
  std::map<int, std::string> paths_;
};

}  // namespace wobbin
