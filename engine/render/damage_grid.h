#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/image.h"

namespace engine {

// How a quad fares under an extra clip rect on the software renderer.
enum class QuadCut {
  Exact,      // the same pixels inside the rect as without it: fills, 1:1 copies, triangles
  Resampled,  // a scaled copy that is exact once scaled ahead into a texture of its size
  Whole,      // cut at the clip and then rescaled (or flipped): must be drawn whole
};

// Which parts of the screen a frame changes. The screen is cut into square tiles; each tile
// keeps a hash of every quad that can touch it, in drawing order, so a tile whose hash is the
// same as last frame's shows the same pixels. A quad that must be drawn whole damages all
// the tiles it covers once any of them is.
class DamageGrid {
 public:
  static constexpr int TILE = 32;

  // Compares the sorted `list` for an output of `size` against the frame last given.
  // `base` stands for everything under the quads (the clear colour): a new one damages all.
  // `resampling`: whether scaled copies are drawn through resampled textures.
  void update(const DrawList& list, Vec2i size, uint64_t base, bool resampling);
  // The next update damages everything (the picture on screen is no longer known).
  void invalidate() { valid_ = false; }

  // The damaged area as disjoint rects inside the output, top to bottom.
  std::span<const PixelRect> rects() const { return rects_; }
  int64_t damaged_pixels() const { return damaged_pixels_; }
  bool all_damaged() const { return all_; }
  // Per quad of the list last given, in its order: its reach and its cut.
  std::span<const PixelRect> reaches() const { return reaches_; }
  std::span<const QuadCut> cuts() const { return cuts_; }

  // The pixels a quad may touch, inside its clip and the output; empty if none.
  static PixelRect reach(const DrawList& list, const DrawCommand& command, Vec2i size);
  static QuadCut cut_of(const DrawList& list, const DrawCommand& command, bool resampling);
  // For a copy of whole texels: its source rect in texels; false for anything else.
  static bool source_texels(const DrawList& list, const DrawCommand& command, PixelRect& out);

 private:
  struct Span {
    int x0, y0, x1, y1;  // tiles, end exclusive
  };
  Span tiles_of(const PixelRect& r) const;

  Vec2i size_{0, 0};
  int cols_ = 0, rows_ = 0;
  bool valid_ = false;
  bool all_ = true;
  std::vector<uint64_t> hashes_, previous_;
  std::vector<uint8_t> damaged_;
  std::vector<Span> whole_;
  std::vector<PixelRect> rects_;
  std::vector<PixelRect> reaches_;
  std::vector<QuadCut> cuts_;
  int64_t damaged_pixels_ = 0;
};

}  // namespace engine
