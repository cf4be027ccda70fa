/*
 * Keeps suspended coroutines as wait slots and resumes them in the tasks phase. A started root
 * runs at once up to its first suspension, where the awaiter gets a slot from wait() or
 * wait_next_frame(). A deadline, a new frame or complete() moves that slot to ready_, which run()
 * drains through resume(). Slots name their root by id, so one that outlives its root is dropped.
 * Destroying a frame can call back in here, so a root leaves roots_ first.
 */
#include "engine/core/task_scheduler.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"

namespace engine {

namespace {
constexpr double DUE_EPSILON = 1e-9;
// A burst of completions is spread over frames rather than stalling one.
constexpr size_t MAX_RESUMES_PER_FRAME = 10000;

void log_exception(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    log::error(std::string("[Task] a task ended with an exception: ") + ex.what());
  } catch (...) {
    log::error("[Task] a task ended with an unknown exception");
  }
}
}  // namespace

TaskScheduler::~TaskScheduler() { destroy_all(); }

void TaskScheduler::start_root(ObjectId owner, std::coroutine_handle<> handle, detail::PromiseBase* promise) {
  uint64_t id = next_root_id_++;
  promise->ctx = TaskContext{tree_, owner, id};
  // Registered before the first resume because the body may finish at once. The later lookup is by
  // id, which still works if the body starts more roots and the map rehashes.
  roots_[id] = Root{owner, handle, promise};
  handle.resume();
  finish_if_done(id);
}

std::shared_ptr<WaitSlot> TaskScheduler::wait(const TaskContext& ctx, std::coroutine_handle<> h, double deadline) {
  auto slot = std::make_shared<WaitSlot>();
  slot->handle = h;
  slot->root_id = ctx.root_id;
  slot->deadline = deadline;
  if (deadline != std::numeric_limits<double>::infinity()) timed_.push_back(slot);
  return slot;
}

std::shared_ptr<WaitSlot> TaskScheduler::wait_next_frame(const TaskContext& ctx, std::coroutine_handle<> h) {
  auto slot = wait(ctx, h);
  // A wait made while the count is 7 is held until run() gets frame 8 or later.
  slot->not_before_frame = tree_->frame_count() + 1;
  next_frame_.push_back(slot);
  return slot;
}

void TaskScheduler::complete(const std::shared_ptr<WaitSlot>& slot) {
  if (!slot || slot->queued || slot->cancelled) return;
  slot->queued = true;
  ready_.push_back(slot);
}

void TaskScheduler::run(double now, uint64_t frame) {
  sweep();
  // Deadlines in order of time, so two waits of one frame resume as they were due.
  std::vector<std::shared_ptr<WaitSlot>> due;
  std::erase_if(timed_, [&](const std::shared_ptr<WaitSlot>& s) {
    if (s->cancelled || s->queued) return true;
    if (s->deadline <= now + DUE_EPSILON) {
      due.push_back(s);
      return true;
    }
    return false;
  });
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a->deadline < b->deadline; });
  for (auto& s : due) {
    s->timed_out = true;
    complete(s);
  }
  std::erase_if(next_frame_, [&](const std::shared_ptr<WaitSlot>& s) {
    if (s->cancelled || s->queued) return true;
    if (s->not_before_frame <= frame) {
      complete(s);
      return true;
    }
    return false;
  });

  size_t resumed = 0;
  // Waits completed by resumed code join the back and run in this same loop. Past the limit the
  // rest stay in ready_, and next_deadline() gives -inf while they do.
  while (!ready_.empty() && resumed < MAX_RESUMES_PER_FRAME) {
    auto slot = ready_.front();
    ready_.pop_front();
    ++resumed;
    resume(slot);
  }
}

double TaskScheduler::next_deadline() const {
  const double none = std::numeric_limits<double>::infinity();
  if (!ready_.empty()) return -none;
  for (const auto& s : next_frame_) {
    if (!s->cancelled && !s->queued) return -none;
  }
  double earliest = none;
  for (const auto& s : timed_) {
    if (!s->cancelled && !s->queued) earliest = std::min(earliest, s->deadline);
  }
  return earliest;
}

void TaskScheduler::resume(const std::shared_ptr<WaitSlot>& slot) {
  if (slot->cancelled) return;
  auto it = roots_.find(slot->root_id);
  if (it == roots_.end()) return;
  if (!ObjectDB::get(it->second.owner)) {
    // The owner is gone: never resume, destroy instead.
    auto root = it->second;
    roots_.erase(it);
    root.handle.destroy();
    return;
  }
  slot->cancelled = true;  // one resume per wait
  uint64_t root_id = slot->root_id;
  // This may be a nested coroutine; when it ends, its final suspend passes control to its awaiter,
  // so the root can finish within this call.
  slot->handle.resume();
  finish_if_done(root_id);
}

void TaskScheduler::finish_if_done(uint64_t root_id) {
  auto it = roots_.find(root_id);
  if (it == roots_.end() || !it->second.handle.done()) return;
  Root root = it->second;
  roots_.erase(it);
  // The promise lives in the frame, so its exception is read before destroy().
  if (root.promise->exception) log_exception(root.promise->exception);
  root.handle.destroy();
}

void TaskScheduler::sweep() {
  std::vector<std::coroutine_handle<>> dead;
  for (auto it = roots_.begin(); it != roots_.end();) {
    if (!ObjectDB::get(it->second.owner)) {
      dead.push_back(it->second.handle);
      it = roots_.erase(it);
    } else {
      ++it;
    }
  }
  // Destroyed after the walk, since destructors in a frame may start tasks and an insertion can
  // invalidate the iterator.
  for (auto h : dead) h.destroy();
}

void TaskScheduler::destroy_all() {
  // Destroying a frame can end other roots' waits; take them one by one.
  while (!roots_.empty()) {
    auto it = roots_.begin();
    auto h = it->second.handle;
    roots_.erase(it);
    h.destroy();
  }
  timed_.clear();
  next_frame_.clear();
  ready_.clear();
}

void start_task(const TaskContext& ctx, Task<void> task) {
  if (!ctx.tree || !task.valid()) return;
  // Until release() the Task owns the frame, so the early return above destroys it; afterwards the
  // scheduler must.
  auto h = task.release();
  ctx.tree->tasks().start_root(ctx.owner, h, &h.promise());
}

void start_task(Node* owner, Task<void> task) {
  if (!owner || !owner->tree() || !task.valid()) return;
  auto h = task.release();
  owner->tree()->tasks().start_root(owner->object_id(), h, &h.promise());
}

}  // namespace engine
