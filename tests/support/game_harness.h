#pragma once

#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/input_event.h"
#include "engine/core/log.h"
#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/render/canvas_item.h"
#include "engine/io/files.h"
#include "engine/io/user_data.h"

namespace wobbin::test {

// Console lines printed while it lives.
class LogCapture {
 public:
  LogCapture() {
    previous_ = engine::log::set_sink([this](engine::log::Level level, const std::string& line) {
      lines.push_back(line);
      if (level != engine::log::Level::Info) warnings.push_back(line);
    });
  }
  ~LogCapture() { engine::log::set_sink(previous_); }
  int count_containing(const std::string& part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  std::vector<std::string> lines;
  std::vector<std::string> warnings;

 private:
  engine::log::Sink previous_;
};

// A fresh data folder for one test, pointed at by WOBBIN_DATA_DIR, removed afterwards.
class DataFolder {
 public:
  DataFolder() {
    std::string pattern = "/tmp/wobbin-data-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
    EXPECT_FALSE(path_.empty());
    ::setenv("WOBBIN_DATA_DIR", path_.c_str(), 1);
    engine::UserData::configure("wobbin", "WOBBIN_DATA_DIR");
  }
  ~DataFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    ::unsetenv("WOBBIN_DATA_DIR");
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::string read(const std::string& name) const { return engine::read_file(file(name)).value_or(""); }
  void write(const std::string& name, const std::string& bytes) const {
    ASSERT_EQ(engine::write_file_atomic(file(name), bytes), engine::Error::OK);
  }
  bool exists(const std::string& name) const { return engine::file_exists(file(name)); }

 private:
  std::string path_;
};

// Pointer and key input pushed into a tree, one frame per event (as a finger would).
struct Pointer {
  engine::SceneTree& tree;
  double frame = 1.0 / 60.0;

  void press(engine::Vec2 p, int button = 1) { send(engine::InputEvent::pointer_button(p, true, button)); }
  void release(engine::Vec2 p, int button = 1) { send(engine::InputEvent::pointer_button(p, false, button)); }
  void move(engine::Vec2 p, bool down) { send(engine::InputEvent::pointer_motion(p, {}, down)); }
  void tap(engine::Vec2 p, int button = 1) {
    press(p, button);
    release(p, button);
  }
  void key(engine::Key k) {
    send(engine::InputEvent::key_event(k, true));
    send(engine::InputEvent::key_event(k, false));
  }
  void send(const engine::InputEvent& e) {
    tree.push_input(e);
    tree.step(frame);
  }
  // Press at `from`, move in `steps` frames to `to` with the button held, release there.
  void drag(engine::Vec2 from, engine::Vec2 to, int steps = 6) {
    press(from);
    for (int i = 1; i <= steps; ++i) move(from + (to - from) * (static_cast<double>(i) / steps), true);
    release(to);
  }
  // The centre of an item whose local rect is (0, 0, size), in viewport units.
  static engine::Vec2 centre(const engine::CanvasItem& item, engine::Vec2 size) {
    return item.screen_transform().xform(size * 0.5);
  }
};

// Runs frames of `dt` until `done()` holds, at most `max_frames`; true when it held.
template <class Done>
bool step_until(engine::SceneTree& tree, Done done, int max_frames = 600, double dt = 1.0 / 60.0) {
  for (int i = 0; i < max_frames; ++i) {
    if (done()) return true;
    tree.step(dt);
  }
  return done();
}

// Puts a test double in place of the singleton `name`; the old one is freed first.
template <class T>
T* replace_singleton(engine::SceneTree& tree, const char* name, std::unique_ptr<T> node) {
  if (engine::Node* old = tree.singleton(name)) old->queue_free();
  tree.step(0.0);
  return tree.add_singleton(std::move(node), name);
}

// Waits on the wall clock for work on other threads (background screen preparation),
// without moving the tree's clock; false when it did not come within `seconds`.
template <class Done>
bool wait_for_threads(Done done, double seconds = 10.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// A one-way gate between a test and a worker thread: a screen preparer waits on it until
// the test opens it, so the test decides when background preparation ends.
class Gate {
 public:
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    cv_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

// Makes a registered screen template the current screen; null when it cannot be loaded.
inline engine::Node* open_screen(engine::SceneTree& tree, const std::string& path) {
  auto scene = engine::SceneTemplates::shared().load(path);
  if (!scene) return nullptr;
  engine::change_scene(tree, *scene);
  tree.step(0.0);
  return tree.current_scene();
}

}  // namespace wobbin::test
