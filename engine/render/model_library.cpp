/*
 * Keeps one builder per path and runs it at the first get(), handing the same mesh to later
 * callers; a single mutex guards both maps.
 */
#include "engine/render/model_library.h"

#include "engine/core/log.h"

namespace engine {

ModelLibrary& ModelLibrary::shared() {
  static ModelLibrary library;
  return library;
}

void ModelLibrary::register_model(const std::string& path, Builder build) {
  std::lock_guard lock(mutex_);
  // Registering a path again drops its cached mesh, so the next get() builds anew; holders of the
  // old one keep it.
  entries_[path] = Entry{std::move(build), nullptr};
}

bool ModelLibrary::has(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return entries_.contains(path);
}

std::shared_ptr<const Mesh> ModelLibrary::get(const std::string& path) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(path);
  if (it == entries_.end()) {
    if (!warned_[path]) {
      warned_[path] = true;
      log::warnf("[Render] no model at %s", path.c_str());
    }
    return nullptr;
  }
  Entry& e = it->second;
  // The builder runs with the mutex held, so it must not call the library.
  if (!e.mesh) e.mesh = std::make_shared<const Mesh>(e.build ? e.build() : Mesh{});
  return e.mesh;
}

void ModelLibrary::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  warned_.clear();
}

}  // namespace engine
