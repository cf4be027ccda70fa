#pragma once

#include <coroutine>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class SceneTree;
namespace detail {
struct PromiseBase;
}

// One suspended wait of a task: what to resume, for which root task, and whether the
// wait ended by timing out. The awaiter that made it cancels it when its frame dies.
struct WaitSlot {
  std::coroutine_handle<> handle;
  uint64_t root_id = 0;
  double deadline = std::numeric_limits<double>::infinity();
  uint64_t not_before_frame = 0;
  bool queued = false;
  bool timed_out = false;
  bool cancelled = false;
};

// Where a running task belongs: its tree, its owner node and its root task.
struct TaskContext {
  SceneTree* tree = nullptr;
  ObjectId owner = 0;
  uint64_t root_id = 0;
};

// Runs the tree's tasks on the frame loop. Every root task has an owner node; when the
// owner is gone the task's frames are destroyed without being resumed.
class TaskScheduler {
 public:
  explicit TaskScheduler(SceneTree* tree) : tree_(tree) {}
  ~TaskScheduler();

  // Takes a root coroutine frame and runs it at once up to its first wait.
  void start_root(ObjectId owner, std::coroutine_handle<> handle, detail::PromiseBase* promise);

  // A wait that ends at `deadline` (tree time) or when completed, whichever is first.
  std::shared_ptr<WaitSlot> wait(const TaskContext& ctx, std::coroutine_handle<> h,
                                 double deadline = std::numeric_limits<double>::infinity());
  // A wait that ends at the tasks phase of a later frame.
  std::shared_ptr<WaitSlot> wait_next_frame(const TaskContext& ctx, std::coroutine_handle<> h);
  // Ends a wait: it resumes at the next tasks phase. Harmless when already ended.
  void complete(const std::shared_ptr<WaitSlot>& slot);

  // The tasks phase: due deadlines, then every completed wait, in order.
  void run(double now, uint64_t frame);
  // Destroys the frames of tasks whose owner has gone.
  void sweep();
  void destroy_all();

  size_t root_count() const { return roots_.size(); }
  // The tree time the tasks phase next has work: now-ish (-inf) when a wait has ended or
  // waits for the next frame, else the earliest deadline; +inf when nothing is timed.
  double next_deadline() const;

 private:
  struct Root {
    ObjectId owner;
    std::coroutine_handle<> handle;
    detail::PromiseBase* promise;
  };

  void resume(const std::shared_ptr<WaitSlot>& slot);
  void finish_if_done(uint64_t root_id);

  SceneTree* tree_;
  uint64_t next_root_id_ = 1;
  std::unordered_map<uint64_t, Root> roots_;
  std::vector<std::shared_ptr<WaitSlot>> timed_;
  std::vector<std::shared_ptr<WaitSlot>> next_frame_;
  std::deque<std::shared_ptr<WaitSlot>> ready_;
};

}  // namespace engine
