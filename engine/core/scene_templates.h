#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/node.h"

namespace engine {

class SceneTree;

// A loaded screen template: it makes a new instance of its node tree on the main loop.
// Whatever its loading prepared (pictures) stays alive in the caches it filled.
class PackedScene {
 public:
  using Builder = std::function<std::unique_ptr<Node>()>;
  PackedScene(std::string path, Builder build) : path_(std::move(path)), build_(std::move(build)) {}
  const std::string& path() const { return path_; }
  std::unique_ptr<Node> instantiate() const { return build_ ? build_() : nullptr; }

 private:
  std::string path_;
  Builder build_;
};

enum class LoadStatus { InvalidResource, InProgress, Failed, Loaded };

// Screen templates by path. Loading runs a template's preparation (drawing its pictures)
// either on the calling thread or, for the screens the boot loads ahead, on a worker
// thread with a progress figure. Instancing is always on the main loop.
class SceneTemplates {
 public:
  // Reports 0..1 from a worker thread.
  using Progress = std::function<void(double)>;
  // Prepares what the template will need; false when it cannot (the load fails).
  // Runs on a worker thread: it must not touch the scene tree.
  using Preparer = std::function<bool(const Progress&)>;

  static SceneTemplates& shared();

  SceneTemplates() = default;
  ~SceneTemplates();
  SceneTemplates(const SceneTemplates&) = delete;
  SceneTemplates& operator=(const SceneTemplates&) = delete;

  void register_template(const std::string& path, PackedScene::Builder build, Preparer prepare = {});
  bool has(const std::string& path) const;

  // Prepares on this thread; null (with an error line) for an unknown path or a failed
  // preparation.
  std::shared_ptr<PackedScene> load(const std::string& path);

  // Starts a background load; ERR_FILE_NOT_FOUND for an unknown path. A second request
  // for a path that is loading or loaded changes nothing.
  Error load_threaded_request(const std::string& path);
  LoadStatus load_threaded_get_status(const std::string& path, double* progress = nullptr) const;
  // The template once its status is Loaded, else null.
  std::shared_ptr<PackedScene> load_threaded_get(const std::string& path) const;

  // Waits for every worker (at exit, and in tests).
  void wait_all();
  // Forgets every template and load (tests).
  void clear();

 private:
  struct Entry {
    PackedScene::Builder build;
    Preparer prepare;
  };
  struct Load {
    std::atomic<double> progress{0.0};
    std::atomic<LoadStatus> status{LoadStatus::InProgress};
    std::shared_ptr<PackedScene> scene;
  };

  mutable std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> templates_;
  std::map<std::string, std::shared_ptr<Load>, std::less<>> loads_;
  std::vector<std::thread> workers_;
};

// Replaces the current screen by a new instance of the template: the old screen's exit
// runs now, the new one is added at the end of the frame, after the old one is freed.
void change_scene(SceneTree& tree, const PackedScene& scene);

}  // namespace engine
