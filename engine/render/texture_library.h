#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <cairo.h>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

// Pictures made by our own code, registered under asset paths ("assets/Blocks/red.png")
// and drawn on first use at the current art scale (device pixels per logical unit), so
// they stay sharp on a large window. Thread-safe: screens prepare their pictures on a
// worker thread at boot. An artist's file could replace a registration later without
// touching the callers.
class TextureLibrary {
 public:
  // Draws the picture in logical units into a surface of `size` (already scaled).
  using Painter = std::function<void(cairo_t* cr, Vec2 size)>;

  static TextureLibrary& shared();

  void register_picture(const std::string& path, Vec2 logical_size, Painter paint);
  bool has(const std::string& path) const;
  Vec2 logical_size(const std::string& path) const;

  // The picture at the current scale; null (warned once per path) for an unknown path.
  std::shared_ptr<Texture> get(const std::string& path);
  // The path under which `texture` is the drawn picture now; empty when it is not one (a
  // texture made at run time, or one dropped by a change of scale).
  std::string path_of(const Texture& texture) const;
  // Draws the given pictures ahead of use; false when one of them is unknown.
  bool prepare(const std::vector<std::string>& paths, const std::function<void(double)>& progress = {});

  // Drawn pictures are kept packed (see Texture::keep_packed). Those that no one else
  // holds let go of their renderers' uploads here, so a screen that went keeps only its
  // packed pictures; call on the renderers' thread (after a screen change).
  void release_unheld();

  // A new scale drops the drawn pictures; holders keep theirs until they ask again.
  void set_scale(double scale);
  double scale() const;

  void clear();  // tests

 private:
  struct Entry {
    Vec2 size;
    Painter paint;
    std::shared_ptr<Texture> texture;
  };

  mutable std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::vector<std::string> warned_;
  double scale_ = 1.0;
};

}  // namespace engine
