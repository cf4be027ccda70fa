#include "engine/render/draw_list.h"

#include <algorithm>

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
  uint64_t zz = static_cast<uint64_t>(std::clamp(z, -32768, 32767) + 32768);
  place_ = (l << 48) | (zz << 32);
}

int DrawList::add_clip(const PixelRect& rect) {
  clips_.push_back(rect);
  return static_cast<int>(clips_.size()) - 1;
}

void DrawList::add_quad(const Texture* texture, BlendMode blend, int clip, const Vertex (&v)[4]) {
  uint64_t key = place_ | commands_.size();
  if (!keys_.empty() && key < keys_.back()) sorted_ = false;
  keys_.push_back(key);
  commands_.push_back({texture, blend, clip, static_cast<uint32_t>(vertices_.size())});
  vertices_.insert(vertices_.end(), v, v + 4);
}

void DrawList::sort() {
  if (sorted_) return;
  std::sort(keys_.begin(), keys_.end());
  scratch_.clear();
  for (uint64_t key : keys_) scratch_.push_back(commands_[key & 0xffffffffu]);
  commands_.swap(scratch_);
  for (size_t i = 0; i < keys_.size(); ++i) keys_[i] = (keys_[i] & ~uint64_t{0xffffffffu}) | i;
  sorted_ = true;
}

}  // namespace engine
