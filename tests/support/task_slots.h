#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"

namespace wobbin::test {

// Starts `task` under `owner`; the slot fills with its result when it ends.
template <class T>
std::shared_ptr<std::optional<T>> start_kept(engine::Node* owner, engine::Task<T> task) {
  auto slot = std::make_shared<std::optional<T>>();
  engine::start_task(owner, [](engine::Task<T> inner, std::shared_ptr<std::optional<T>> out) -> engine::Task<void> {
    *out = co_await std::move(inner);
  }(std::move(task), slot));
  return slot;
}
// The same for a task without a result: the flag is set when it ends.
inline std::shared_ptr<bool> start_kept(engine::Node* owner, engine::Task<void> task) {
  auto done = std::make_shared<bool>(false);
  engine::start_task(owner, [](engine::Task<void> inner, std::shared_ptr<bool> out) -> engine::Task<void> {
    co_await std::move(inner);
    *out = true;
  }(std::move(task), done));
  return done;
}

// Real network time passes against the loopback server: frames of 1/60 s on the tree's
// clock, a short sleep between them, until `done` holds or the wall-clock limit is up.
// `each_frame` runs before every frame. True when `done` held.
struct NoFrameStep {
  void operator()() const {}
};
template <class Done, class EachFrame = NoFrameStep>
bool frames_until(engine::SceneTree& tree, Done done, std::chrono::milliseconds limit = std::chrono::seconds(10),
                  EachFrame each_frame = {}) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    each_frame();
    tree.step(1.0 / 60.0);
    if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return done();
}

}  // namespace wobbin::test
