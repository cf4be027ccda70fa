/*
 * Collects a frame's quads as commands, vertices and clip rects, and puts them into drawing order.
 * Each command has a 64-bit key made of the current place and its index, so set_place() must come
 * before the quads it is meant for. sort() then orders the commands by key, and the hashes let
 * frames or single quads be compared.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cstring>

namespace engine {

void DrawList::clear() {
  commands_.clear();
  vertices_.clear();
  clips_.clear();
  keys_.clear();
  place_ = 0;
  sorted_ = true;
}

void DrawList::set_place(int layer, int z) {
  // Layer and z in the top 32 bits, the emission index below: one integer sort, in place.
  uint64_t l = static_cast<uint64_t>(std::clamp(layer, -32768, 32767) + 32768);
  // The offset makes negative values sort below zero: z -1 becomes 32767 and z 0 becomes 32768.
  uint64_t zz = static_cast<uint64_t>(std::clamp(z, -32768, 32767) + 32768);
  place_ = (l << 48) | (zz << 32);
}

int DrawList::add_clip(const PixelRect& rect) {
  clips_.push_back(rect);
  return static_cast<int>(clips_.size()) - 1;
}

void DrawList::add_quad(const Texture* texture, BlendMode blend, int clip, const Vertex (&v)[4]) {
  uint64_t key = place_ | commands_.size();
  // The index grows with each quad, so only a step back to a lower place calls for a sort.
  if (!keys_.empty() && key < keys_.back()) sorted_ = false;
  keys_.push_back(key);
  commands_.push_back({texture, blend, clip, static_cast<uint32_t>(vertices_.size())});
  vertices_.insert(vertices_.end(), v, v + 4);
}

void DrawList::add_triangle(const Texture* texture, BlendMode blend, int clip, const Vertex (&v)[3]) {
  // The last corner is repeated, so the second triangle has no area and every command still owns
  // four vertices.
  const Vertex quad[4] = {v[0], v[1], v[2], v[2]};
  add_quad(texture, blend, clip, quad);
}

void DrawList::sort() {
  if (sorted_) return;
  std::sort(keys_.begin(), keys_.end());
  scratch_.clear();
  // The low half of a key is the command's old position. Vertices stay put, as first_vertex still
  // points to them.
  for (uint64_t key : keys_) scratch_.push_back(commands_[key & 0xffffffffu]);
  commands_.swap(scratch_);
  // Renumbered to the new positions, so quads can be added and sorted again afterwards.
  for (size_t i = 0; i < keys_.size(); ++i) keys_[i] = (keys_[i] & ~uint64_t{0xffffffffu}) | i;
  sorted_ = true;
}

namespace {
// A 64-bit multiply-xorshift mix per word: cheap, and a changed word changes every bit.
struct Hasher {
  uint64_t h = 0x9e3779b97f4a7c15ull;
  void add(uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
  }
  void add_bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    add(bits);
  }
};

void add_command(Hasher& hash, const DrawCommand& c, const std::vector<PixelRect>& clips,
                 const std::vector<Vertex>& vertices) {
  hash.add(c.texture ? c.texture->id() : 0);
  hash.add(c.texture ? c.texture->version() : 0);
  hash.add(static_cast<uint64_t>(c.blend));
  if (c.clip >= 0) {
    // Hashes the rect itself, not its index, so a quad keeps its hash when clips are numbered
    // differently.
    const PixelRect& r = clips[c.clip];
    hash.add((uint64_t{static_cast<uint32_t>(r.x)} << 32) | static_cast<uint32_t>(r.y));
    hash.add((uint64_t{static_cast<uint32_t>(r.w)} << 32) | static_cast<uint32_t>(r.h));
  } else {
    hash.add(~uint64_t{0});
  }
  for (uint32_t i = c.first_vertex; i < c.first_vertex + 4; ++i) {
    const Vertex& v = vertices[i];
    hash.add_bits(v.x);
    hash.add_bits(v.y);
    hash.add((uint32_t{v.r} << 24) | (uint32_t{v.g} << 16) | (uint32_t{v.b} << 8) | v.a);
    hash.add_bits(v.u);
    hash.add_bits(v.v);
  }
}

}  // namespace

uint64_t DrawList::fingerprint() const {
  Hasher hash;
  // Commands are mixed in one after another, so their order counts as well as their content.
  hash.add(commands_.size());
  for (const DrawCommand& c : commands_) add_command(hash, c, clips_, vertices_);
  return hash.h;
}

uint64_t DrawList::hash_of(const DrawCommand& command) const {
  Hasher hash;
  add_command(hash, command, clips_, vertices_);
  return hash.h;
}

}  // namespace engine
