#include "engine/render/damage_grid.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  h *= 0xff51afd7ed558ccdull;
  return h ^ (h >> 33);
}

bool whole(float v) { return v == std::floor(v); }

struct Box {
  float x0, y0, x1, y1;
};

// The axis-aligned box around a quad's four corners.
Box corners_box(const Vertex* v) {
  Box b{v[0].x, v[0].y, v[0].x, v[0].y};
  for (int i = 1; i < 4; ++i) {
    b.x0 = std::min(b.x0, v[i].x);
    b.x1 = std::max(b.x1, v[i].x);
    b.y0 = std::min(b.y0, v[i].y);
    b.y1 = std::max(b.y1, v[i].y);
  }
  return b;
}

}  // namespace

PixelRect DamageGrid::reach(const DrawList& list, const DrawCommand& command, Vec2i size) {
  const Vertex* v = list.vertices().data() + command.first_vertex;
  const auto [x0, y0, x1, y1] = corners_box(v);
  if (!(x1 > x0 && y1 > y0)) return {};
  // A pixel of margin: the rasteriser truncates and rounds positions its own way.
  const double lx = std::floor(x0) - 1.0, ly = std::floor(y0) - 1.0;
  const double hx = std::ceil(x1) + 1.0, hy = std::ceil(y1) + 1.0;
  PixelRect screen{0, 0, size.x, size.y};
  PixelRect r{static_cast<int>(std::clamp(lx, -1.0, size.x + 1.0)), static_cast<int>(std::clamp(ly, -1.0, size.y + 1.0)),
              0, 0};
  r.w = static_cast<int>(std::clamp(hx, -1.0, size.x + 1.0)) - r.x;
  r.h = static_cast<int>(std::clamp(hy, -1.0, size.y + 1.0)) - r.y;
  r = r.intersection(screen);
  if (command.clip >= 0) r = r.intersection(list.clip(command.clip));
  return r.empty() ? PixelRect{} : r;
}

bool DamageGrid::source_texels(const DrawList& list, const DrawCommand& command, PixelRect& out) {
  if (!command.texture) return false;
  const Vertex* v = list.vertices().data() + command.first_vertex;
  const Vec2i ts = command.texture->pixel_size();
  // Worked out in floats, as the software renderer does.
  const float tw = static_cast<float>(ts.x), th = static_cast<float>(ts.y);
  const float sx0 = v[0].u * tw, sx1 = v[2].u * tw, sy0 = v[0].v * th, sy1 = v[2].v * th;
  if (!(whole(sx0) && whole(sx1) && whole(sy0) && whole(sy1))) return false;
  if (!(sx0 >= 0 && sy0 >= 0 && sx1 <= tw && sy1 <= th && sx1 > sx0 && sy1 > sy0)) return false;
  out = {static_cast<int>(sx0), static_cast<int>(sy0), static_cast<int>(sx1 - sx0), static_cast<int>(sy1 - sy0)};
  return true;
}

QuadCut DamageGrid::cut_of(const DrawList& list, const DrawCommand& command, bool resampling) {
  const Vertex* v = list.vertices().data() + command.first_vertex;
  const auto [x0, y0, x1, y1] = corners_box(v);
  bool boxed = true;
  for (int i = 0; i < 4; ++i) {
    boxed = boxed && (v[i].x == x0 || v[i].x == x1) && (v[i].y == y0 || v[i].y == y1);
  }
  bool uniform = true;
  for (int i = 1; i < 4; ++i) {
    uniform = uniform && v[i].r == v[0].r && v[i].g == v[0].g && v[i].b == v[0].b && v[i].a == v[0].a;
  }
  // Anything else is drawn as two triangles, pixel by pixel from its corners.
  if (!boxed || !uniform) return QuadCut::Exact;
  // An upright box of one colour becomes a rect fill or a texture copy, which must be laid
  // out as emitted (top left, top right, bottom right, bottom left) to be neither turned
  // nor flipped.
  const bool upright = v[0].x == x0 && v[0].y == y0 && v[1].x == x1 && v[1].y == y0 && v[2].x == x1 &&
                       v[2].y == y1 && v[3].x == x0 && v[3].y == y1;
  if (!upright || !(x1 > x0 && y1 > y0)) return QuadCut::Whole;
  if (!command.texture) return QuadCut::Exact;
  PixelRect src;
  if (!source_texels(list, command, src)) return QuadCut::Whole;
  if (!(whole(x0) && whole(y0) && whole(x1) && whole(y1))) return QuadCut::Whole;
  // Equal in size to the destination, the copy only shifts under a clip.
  if (src.w == x1 - x0 && src.h == y1 - y0) return QuadCut::Exact;
  if (!resampling) return QuadCut::Whole;
  // Its own clip cutting it would cut it before the scaling.
  if (command.clip >= 0) {
    const PixelRect& c = list.clip(command.clip);
    if (x0 < c.x || y0 < c.y || x1 > c.x + c.w || y1 > c.y + c.h) return QuadCut::Whole;
  }
  return QuadCut::Resampled;
}

DamageGrid::Span DamageGrid::tiles_of(const PixelRect& r) const {
  return {r.x / TILE, r.y / TILE, std::min(cols_, (r.x + r.w + TILE - 1) / TILE),
          std::min(rows_, (r.y + r.h + TILE - 1) / TILE)};
}

void DamageGrid::update(const DrawList& list, Vec2i size, uint64_t base, bool resampling) {
  const bool same_size = size == size_;
  size_ = size;
  cols_ = std::max(0, (size.x + TILE - 1) / TILE);
  rows_ = std::max(0, (size.y + TILE - 1) / TILE);
  const size_t n = static_cast<size_t>(cols_) * rows_;
  hashes_.assign(n, mix(base, (uint64_t{static_cast<uint32_t>(size.x)} << 32) | static_cast<uint32_t>(size.y)));
  whole_.clear();
  reaches_.clear();
  cuts_.clear();
  for (const DrawCommand& c : list.commands()) {
    const PixelRect r = reach(list, c, size);
    reaches_.push_back(r);
    cuts_.push_back(cut_of(list, c, resampling));
    if (r.empty()) continue;
    const uint64_t h = list.hash_of(c);
    const Span s = tiles_of(r);
    for (int y = s.y0; y < s.y1; ++y) {
      uint64_t* row = hashes_.data() + static_cast<size_t>(y) * cols_;
      for (int x = s.x0; x < s.x1; ++x) row[x] = mix(row[x], h);
    }
    if (cuts_.back() == QuadCut::Whole) whole_.push_back(s);
  }

  all_ = !valid_ || !same_size || previous_.size() != n;
  damaged_.assign(n, all_ ? 1 : 0);
  if (!all_) {
    for (size_t i = 0; i < n; ++i) damaged_[i] = hashes_[i] != previous_[i];
    // A quad redrawn whole damages all it covers, which may reach further quads of its kind.
    for (bool grew = true; grew;) {
      grew = false;
      for (const Span& s : whole_) {
        bool any = false, every = true;
        for (int y = s.y0; y < s.y1; ++y) {
          for (int x = s.x0; x < s.x1; ++x) {
            const bool d = damaged_[static_cast<size_t>(y) * cols_ + x];
            any = any || d;
            every = every && d;
          }
        }
        if (!any || every) continue;
        for (int y = s.y0; y < s.y1; ++y) {
          for (int x = s.x0; x < s.x1; ++x) damaged_[static_cast<size_t>(y) * cols_ + x] = 1;
        }
        grew = true;
      }
    }
  }
  previous_.swap(hashes_);
  valid_ = true;

  // Runs of damaged tiles per row, a run joined to the one above it when they line up.
  rects_.clear();
  damaged_pixels_ = 0;
  std::vector<size_t> open, next;
  for (int y = 0; y < rows_; ++y) {
    next.clear();
    for (int x = 0; x < cols_;) {
      if (!damaged_[static_cast<size_t>(y) * cols_ + x]) {
        ++x;
        continue;
      }
      int end = x;
      while (end < cols_ && damaged_[static_cast<size_t>(y) * cols_ + end]) ++end;
      PixelRect run{x * TILE, y * TILE, std::min(end * TILE, size.x) - x * TILE, std::min((y + 1) * TILE, size.y) - y * TILE};
      auto above = std::find_if(open.begin(), open.end(), [&](size_t i) {
        return rects_[i].x == run.x && rects_[i].w == run.w;
      });
      if (above != open.end()) {
        rects_[*above].h += run.h;
        next.push_back(*above);
      } else {
        rects_.push_back(run);
        next.push_back(rects_.size() - 1);
      }
      x = end;
    }
    open.swap(next);
  }
  for (const PixelRect& r : rects_) damaged_pixels_ += static_cast<int64_t>(r.w) * r.h;
}

}  // namespace engine
