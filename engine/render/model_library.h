#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/render/mesh.h"

namespace engine {

// 3D models made by our own code, registered under asset paths and built on first use,
// as TextureLibrary does for pictures. "The model exists" means it is registered here.
// Thread-safe.
class ModelLibrary {
 public:
  using Builder = std::function<Mesh()>;

  static ModelLibrary& shared();

  void register_model(const std::string& path, Builder build);
  bool has(const std::string& path) const;
  // The model, built once; null (warned once per path) for an unknown path.
  std::shared_ptr<const Mesh> get(const std::string& path);

  void clear();  // tests

 private:
  struct Entry {
    Builder build;
    std::shared_ptr<const Mesh> mesh;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::map<std::string, bool, std::less<>> warned_;
};

}  // namespace engine
