/*
 * Checks how scenes are made from templates registered under a path, loaded either at once with
 * load or in the background by request, status and get. One case follows a change of screen across
 * frames, one holds a loader halfway to read its progress, and the last shows that failures come
 * back as values and not as exceptions.
 */
#include "engine/core/scene_templates.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"

namespace engine {
namespace {

class Screen : public Node {
 public:
  Screen(std::string name, std::vector<std::string>* journal) : Node(std::move(name)), journal_(journal) {}

 protected:
  void ready() override { journal_->push_back(name() + " ready"); }
  void exit_tree() override { journal_->push_back(name() + " exit"); }

 private:
  std::vector<std::string>* journal_;
};

// Polls until the load leaves InProgress. After five seconds it gives up and returns InProgress,
// so a stuck loader fails the caller's check and does not hang the run.
LoadStatus wait_for_load(SceneTemplates& t, const std::string& path) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (t.load_threaded_get_status(path) == LoadStatus::InProgress && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return t.load_threaded_get_status(path);
}

TEST(SceneTemplates, ChangeRunsTheOldExitBeforeTheNewReady) {
  SceneTemplates templates;
  // Declared before tree because the screen still in the tree writes its exit line here when the
  // tree is destroyed.
  std::vector<std::string> journal;
  templates.register_template("scenes/A", [&] { return std::make_unique<Screen>("A", &journal); });
  templates.register_template("scenes/B", [&] { return std::make_unique<Screen>("B", &journal); });
  SceneTree tree;
  change_scene(tree, *templates.load("scenes/A"));
  tree.step(0.0);
  change_scene(tree, *templates.load("scenes/B"));
  tree.step(0.0);
  EXPECT_EQ(journal, (std::vector<std::string>{"A ready", "A exit", "B ready"}));
  ASSERT_NE(tree.current_scene(), nullptr);
  EXPECT_EQ(tree.current_scene()->name(), "B");
}

TEST(SceneTemplates, BackgroundLoadReportsProgressAndTheTemplate) {
  SceneTemplates templates;
  std::atomic<bool> release{false};
  templates.register_template(
      "scenes/Slow", [] { return std::make_unique<Node>("Slow"); },
      [&](const SceneTemplates::Progress& progress) {
        progress(0.5);
        progress(0.2);  // a figure never goes back
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
      });
  // Registering is not enough: until a load has been requested, the status is InvalidResource.
  EXPECT_EQ(templates.load_threaded_get_status("scenes/Slow"), LoadStatus::InvalidResource);
  ASSERT_EQ(templates.load_threaded_request("scenes/Slow"), Error::OK);
  double progress = 0.0;
  while (progress < 0.5) templates.load_threaded_get_status("scenes/Slow", &progress);
  // The loader waits for release, so the status cannot move on between these checks. Its later
  // report of 0.2 leaves the figure at 0.5.
  EXPECT_EQ(templates.load_threaded_get_status("scenes/Slow", &progress), LoadStatus::InProgress);
  EXPECT_DOUBLE_EQ(progress, 0.5);
  // Asking too early gives null and does not wait for the load.
  EXPECT_EQ(templates.load_threaded_get("scenes/Slow"), nullptr);
  release = true;
  EXPECT_EQ(wait_for_load(templates, "scenes/Slow"), LoadStatus::Loaded);
  auto scene = templates.load_threaded_get("scenes/Slow");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->instantiate()->name(), "Slow");
}

TEST(SceneTemplates, FailuresAreValues) {
  SceneTemplates templates;
  templates.register_template("scenes/Broken", [] { return std::make_unique<Node>(); },
                              [](const SceneTemplates::Progress&) { return false; });
  EXPECT_EQ(templates.load_threaded_request("scenes/Missing"), Error::ERR_FILE_NOT_FOUND);
  EXPECT_EQ(templates.load("scenes/Missing"), nullptr);
  EXPECT_EQ(templates.load("scenes/Broken"), nullptr);
  // OK means only that the load was accepted; the loader's false shows up later as Failed.
  ASSERT_EQ(templates.load_threaded_request("scenes/Broken"), Error::OK);
  EXPECT_EQ(wait_for_load(templates, "scenes/Broken"), LoadStatus::Failed);
  EXPECT_EQ(templates.load_threaded_get("scenes/Broken"), nullptr);
}

}  // namespace
}  // namespace engine
