#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace engine {

// One corner of a quad in device pixels; laid out as SDL_Vertex so it is handed over as is.
struct Vertex {
  float x, y;
  uint8_t r, g, b, a;
  float u, v;
};

// One quad: four vertices (top-left, top-right, bottom-right, bottom-left of its source).
// A triangle is a quad whose last corner repeats its third: the second half has no area.
struct DrawCommand {
  const Texture* texture;  // null for a plain fill
  BlendMode blend;
  int clip;                // index into clips(), -1 for none
  uint32_t first_vertex;
};

// A frame's quads in the order they were emitted, then sorted by (layer, z, emission order).
// Its buffers keep their capacity between frames, so a steady frame allocates nothing.
class DrawList {
 public:
  void clear();
  void set_place(int layer, int z);
  int add_clip(const PixelRect& rect);
  void add_quad(const Texture* texture, BlendMode blend, int clip, const Vertex (&v)[4]);
  void add_triangle(const Texture* texture, BlendMode blend, int clip, const Vertex (&v)[3]);
  void sort();

  std::span<const DrawCommand> commands() const { return commands_; }
  std::span<const Vertex> vertices() const { return vertices_; }
  const PixelRect& clip(int index) const { return clips_[index]; }
  // A hash of what the sorted list puts on screen: each quad's texture (by id and version),
  // blend, clip rectangle and vertices (which carry the materials' effects). Two lists
  // with one fingerprint draw the same picture.
  uint64_t fingerprint() const;
  // The same hash for one quad alone.
  uint64_t hash_of(const DrawCommand& command) const;

 private:
  std::vector<DrawCommand> commands_;
  std::vector<DrawCommand> scratch_;
  std::vector<Vertex> vertices_;
  std::vector<PixelRect> clips_;
  std::vector<uint64_t> keys_;
  uint64_t place_ = 0;
  bool sorted_ = true;
};

}  // namespace engine
