#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/node.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/control.h"
#include "src/board/rules/piece_deal.h"
#include "src/board/rules/shapes.h"
#include "src/board/tray.h"

namespace wobbin {

class TileMap;

// The tray on the screen: the deal, which pieces fit anywhere (faded when not), and one
// picture per dealt piece in its slot panel of the active HUD, cut from the blocks atlas
// at the atlas's own pixel density and kept per shape and colour.
class TrayView {
 public:
  // Scale of the tray's piece pictures, at the layout scale like the drag's (view_scale()).
  static constexpr double TRAY_PIECE_SCALE = 0.3;

  explicit TrayView(TileMap& board) : board_(board) {}
  TrayView(const TrayView&) = delete;
  TrayView& operator=(const TrayView&) = delete;

  // The blocks atlas; its pixels are taken on first use.
  void load_atlas();

  // A new tray and its pictures. The revive's deal passes Rescue::none: its own forced
  // piece takes slot 0.
  void _create_random_pieces(PieceDeal::Rescue rescue = PieceDeal::Rescue::last_resort);
  bool _can_block_be_placed(int i);
  bool _at_least_one_placeable();
  // Pieces that fit nowhere are shown at half opacity.
  void _update_blocks_visibility();
  // The shading again only when the board or the tray changed since it was last done.
  void shade_if_changed();

  // The slot panels "BlockSlot1".."BlockSlot3" of the active HUD.
  void _find_block_slots();
  void _create_block_sprite(int i);
  void recenter_block_shapes();
  // Every piece picture of the tray goes, also one left inside a slot panel.
  void _free_tray_pictures();
  std::shared_ptr<engine::Texture> _get_block_texture(int i);
  std::shared_ptr<engine::Texture> _get_block_texture_from_data(const ShapeCells& piece, engine::Vec2i color);
  std::shared_ptr<engine::Texture> _get_texture_from_atlas(engine::Vec2i coords);
  const engine::Image* _get_atlas_image();

  // Tray pictures, per slot, and the slot panels of the active HUD.
  std::array<engine::Ref<engine::Sprite>, Tray::SLOTS> block_sprites{};
  std::array<std::shared_ptr<engine::Texture>, Tray::SLOTS> block_textures{};
  std::vector<engine::Ref<engine::Control>> block_slots;
  std::vector<engine::Ref<engine::Control>> block_panels;
  // The blocks atlas, loaded at set-up.
  std::shared_ptr<engine::Texture> blocks_full_texture;

 private:
  TileMap& board_;
  uint64_t shaded_board_version_ = 0;
  uint64_t shaded_tray_version_ = 0;
  std::optional<engine::Image> _blocks_full_image;
  double _blocks_full_image_scale = 1.0;
  std::map<std::string, std::shared_ptr<engine::Texture>> _block_texture_cache;
  std::map<std::pair<int, int>, std::shared_ptr<engine::Texture>> _atlas_tile_cache;
};

}  // namespace wobbin
