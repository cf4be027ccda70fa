#include "src/achievements/cup_visual.h"

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/texture_library.h"
#include "engine/ui/texture_rect.h"

namespace wobbin {
namespace {

// What a picture is shown as: its cut, or none when the picture itself is shown (no margin,
// or nothing visible), so the cache never keeps a run-time texture alive.
struct Cut {
  std::shared_ptr<engine::Texture> texture;
};

struct PathEntry {
  double scale = 0.0;
  // The drawing it was cut from: a path registered again is drawn anew at the same scale.
  uint64_t source_id = 0;
  Cut cut;
};

struct IdEntry {
  uint64_t version = 0;
  std::weak_ptr<engine::Texture> source;
  Cut cut;
};

// One entry per path: a redraw at a new scale replaces the old cut instead of piling up
// one per window size.
std::map<std::string, PathEntry>& by_path() {
  static std::map<std::string, PathEntry> cache;
  return cache;
}

std::unordered_map<uint64_t, IdEntry>& by_id() {
  static std::unordered_map<uint64_t, IdEntry> cache;
  return cache;
}

uint64_t g_cuts = 0;

// The pixels wherever they are (packed, or held by a renderer) without bringing them home:
// a library picture stays packed after its cut.
std::optional<engine::Image> pixels_of(const engine::Texture& tex) {
  const engine::Vec2i size = tex.pixel_size();
  if (size.x <= 0 || size.y <= 0) return std::nullopt;
  std::vector<uint32_t> argb(static_cast<size_t>(size.x) * size.y);
  if (!tex.write_argb(argb.data(), size.x * 4)) return std::nullopt;
  engine::Image image = engine::Image::create(size.x, size.y);
  uint8_t* p = image.data();
  for (uint32_t w : argb) {
    p[0] = static_cast<uint8_t>(w >> 16);
    p[1] = static_cast<uint8_t>(w >> 8);
    p[2] = static_cast<uint8_t>(w);
    p[3] = static_cast<uint8_t>(w >> 24);
    p += 4;
  }
  return image;
}

// Steps 3 to 6 of a trim; none when the picture cannot be read (then nothing is cached).
std::optional<Cut> cut_of(const engine::Texture& tex) {
  std::optional<engine::Image> image = pixels_of(tex);
  if (!image) return std::nullopt;
  const engine::PixelRect used = CupVisual::used_rect(*image);
  if (used.empty() || used == image->bounds()) return Cut{};
  ++g_cuts;
  auto cut = engine::Texture::from_image(image->get_region(used), tex.scale());
  cut->keep_packed();
  return Cut{std::move(cut)};
}

std::shared_ptr<engine::Texture> shown(const Cut& cut, const std::shared_ptr<engine::Texture>& tex) {
  return cut.texture ? cut.texture : tex;
}

}  // namespace

engine::PixelRect CupVisual::used_rect(const engine::Image& image) {
  int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
  const uint8_t* p = image.data();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x, p += 4) {
      if (p[3] == 0) continue;
      if (x < x0) x0 = x;
      if (x > x1) x1 = x;
      if (y < y0) y0 = y;
      y1 = y;
    }
  }
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

uint64_t CupVisual::cuts_made() { return g_cuts; }

std::shared_ptr<engine::Texture> CupVisual::trimmed(const std::shared_ptr<engine::Texture>& tex) {
  if (!tex) return nullptr;

  const std::string path = engine::TextureLibrary::shared().path_of(*tex);
  if (!path.empty()) {
    auto& cache = by_path();
    auto it = cache.find(path);
    if (it != cache.end() && it->second.scale == tex->scale() && it->second.source_id == tex->id()) {
      return shown(it->second.cut, tex);
    }
    std::optional<Cut> cut = cut_of(*tex);
    if (!cut) return tex;
    cache[path] = PathEntry{tex->scale(), tex->id(), *cut};
    return shown(*cut, tex);
  }

  auto& cache = by_id();
  auto it = cache.find(tex->id());
  if (it != cache.end() && it->second.version == tex->version()) return shown(it->second.cut, tex);
  std::optional<Cut> cut = cut_of(*tex);
  if (!cut) return tex;
  // Textures that died leave their entries behind; ids are never reused, so this only frees memory.
  std::erase_if(cache, [](const auto& kv) { return kv.second.source.expired(); });
  cache[tex->id()] = IdEntry{tex->version(), tex, *cut};
  return shown(*cut, tex);
}

void CupVisual::apply(engine::TextureRect* cup, const std::shared_ptr<engine::Texture>& tex, engine::Vec2 pivot_size) {
  if (!cup) return;
  cup->set_texture(trimmed(tex));
  const engine::Vec2 size = (pivot_size.x == 0 && pivot_size.y == 0) ? cup->size() : pivot_size;
  cup->set_pivot_offset(size * 0.5);
}

}  // namespace wobbin
