/*
 * Maps asset paths to painters and draws each picture when it is first asked for, keeping the
 * texture for later calls. One mutex guards the entries, the warned paths and the scale, but
 * painting runs outside it, so get() checks the entry again before storing its result. A change of
 * scale drops the stored textures, and the next get() draws anew.
 */
#include "engine/render/texture_library.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/picture.h"

namespace engine {

TextureLibrary& TextureLibrary::shared() {
  static TextureLibrary library;
  return library;
}

void TextureLibrary::register_picture(const std::string& path, Vec2 logical_size, Painter paint) {
  std::lock_guard lock(mutex_);
  // Registering a path again also drops its drawn texture; holders of the old one keep it.
  entries_[path] = Entry{logical_size, std::move(paint), nullptr};
}

bool TextureLibrary::has(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return entries_.contains(path);
}

Vec2 TextureLibrary::logical_size(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(path);
  return it == entries_.end() ? Vec2{} : it->second.size;
}

std::shared_ptr<Texture> TextureLibrary::get(const std::string& path) {
  Painter paint;
  Vec2 size;
  double scale;
  {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(path);
    if (it == entries_.end()) {
      if (std::find(warned_.begin(), warned_.end(), path) == warned_.end()) {
        warned_.push_back(path);
        log::warn("[Art] no picture registered at '" + path + "'");
      }
      return nullptr;
    }
    if (it->second.texture) return it->second.texture;
    paint = it->second.paint;
    size = it->second.size;
    scale = scale_;
  }
  // Drawn outside the lock: pictures with text take a while.
  Picture picture(size, scale);
  if (paint) paint(picture.cr(), size);
  auto texture = Texture::from_picture(picture);
  texture->keep_packed();
  std::lock_guard lock(mutex_);
  // Meanwhile the entry may have been removed, drawn by another thread or hit by a new scale. The
  // first stored texture wins; one drawn at an outdated scale is returned but not stored.
  auto it = entries_.find(path);
  if (it == entries_.end()) return texture;
  if (!it->second.texture && scale == scale_) it->second.texture = texture;
  return it->second.texture ? it->second.texture : texture;
}

std::string TextureLibrary::path_of(const Texture& texture) const {
  std::lock_guard lock(mutex_);
  for (const auto& [path, entry] : entries_) {
    if (entry.texture.get() == &texture) return path;
  }
  return {};
}

bool TextureLibrary::prepare(const std::vector<std::string>& paths, const std::function<void(double)>& progress) {
  bool all = true;
  for (size_t i = 0; i < paths.size(); ++i) {
    // get() stands before the &&, so the remaining pictures are still drawn after one fails.
    all = get(paths[i]) != nullptr && all;
    if (progress) progress(static_cast<double>(i + 1) / static_cast<double>(paths.size()));
  }
  return all;
}

void TextureLibrary::release_unheld() {
  std::lock_guard lock(mutex_);
  for (auto& [path, entry] : entries_) {
    // A count of 1 means only the library holds it. The lock is held during the release, so an
    // upload owner must not call back into the library.
    if (entry.texture && entry.texture.use_count() == 1) entry.texture->release_uploads();
  }
}

void TextureLibrary::set_scale(double scale) {
  if (scale <= 0.0) return;
  std::lock_guard lock(mutex_);
  if (scale == scale_) return;
  scale_ = scale;
  for (auto& [path, entry] : entries_) entry.texture.reset();
}

double TextureLibrary::scale() const {
  std::lock_guard lock(mutex_);
  return scale_;
}

void TextureLibrary::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  warned_.clear();
  scale_ = 1.0;
}

}  // namespace engine
