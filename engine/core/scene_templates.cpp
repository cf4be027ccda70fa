#include "engine/core/scene_templates.h"

#include "engine/core/log.h"
#include "engine/core/main_loop_wake.h"
#include "engine/core/scene_tree.h"

namespace engine {

SceneTemplates& SceneTemplates::shared() {
  static SceneTemplates templates;
  return templates;
}

SceneTemplates::~SceneTemplates() { wait_all(); }

void SceneTemplates::register_template(const std::string& path, PackedScene::Builder build, Preparer prepare) {
  std::lock_guard lock(mutex_);
  templates_[path] = Entry{std::move(build), std::move(prepare)};
}

bool SceneTemplates::has(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return templates_.contains(path);
}

std::shared_ptr<PackedScene> SceneTemplates::load(const std::string& path) {
  Entry entry;
  {
    std::lock_guard lock(mutex_);
    auto it = templates_.find(path);
    if (it == templates_.end()) {
      log::error("[Scenes] no screen template at '" + path + "'");
      return nullptr;
    }
    entry = it->second;
  }
  if (entry.prepare && !entry.prepare([](double) {})) {
    log::error("[Scenes] the screen template '" + path + "' could not be prepared");
    return nullptr;
  }
  return std::make_shared<PackedScene>(path, entry.build);
}

Error SceneTemplates::load_threaded_request(const std::string& path) {
  std::lock_guard lock(mutex_);
  auto it = templates_.find(path);
  if (it == templates_.end()) {
    log::error("[Scenes] no screen template at '" + path + "'");
    return Error::ERR_FILE_NOT_FOUND;
  }
  if (auto l = loads_.find(path); l != loads_.end() && l->second->status != LoadStatus::Failed) return Error::OK;
  auto load = std::make_shared<Load>();
  loads_[path] = load;
  Entry entry = it->second;
  workers_.emplace_back([load, entry, path] {
    bool ok = true;
    if (entry.prepare) {
      ok = entry.prepare([&load](double p) {
        // The figure never goes back.
        double old = load->progress.load();
        while (p > old && !load->progress.compare_exchange_weak(old, p)) {
        }
        wake_main_loop();  // the boot screen's progress figure
      });
    }
    if (ok) {
      load->scene = std::make_shared<PackedScene>(path, entry.build);
      load->progress = 1.0;
      load->status = LoadStatus::Loaded;
    } else {
      log::error("[Scenes] the screen template '" + path + "' could not be prepared");
      load->status = LoadStatus::Failed;
    }
    wake_main_loop();
  });
  return Error::OK;
}

LoadStatus SceneTemplates::load_threaded_get_status(const std::string& path, double* progress) const {
  std::lock_guard lock(mutex_);
  auto it = loads_.find(path);
  if (it == loads_.end()) {
    if (progress) *progress = 0.0;
    return LoadStatus::InvalidResource;
  }
  if (progress) *progress = it->second->progress.load();
  return it->second->status.load();
}

std::shared_ptr<PackedScene> SceneTemplates::load_threaded_get(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = loads_.find(path);
  if (it == loads_.end() || it->second->status.load() != LoadStatus::Loaded) return nullptr;
  return it->second->scene;
}

void SceneTemplates::wait_all() {
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (auto& w : workers) {
    if (w.joinable()) w.join();
  }
}

void SceneTemplates::clear() {
  wait_all();
  std::lock_guard lock(mutex_);
  templates_.clear();
  loads_.clear();
}

void SceneTree::change_scene(const PackedScene& scene) {
  std::unique_ptr<Node> instance = scene.instantiate();
  if (!instance) {
    log::error("[Scenes] the screen template '" + scene.path() + "' made nothing");
    return;
  }
  change_scene_to_node(std::move(instance));
}

void change_scene(SceneTree& tree, const PackedScene& scene) { tree.change_scene(scene); }

}  // namespace engine
