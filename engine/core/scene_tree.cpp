#include "engine/core/scene_tree.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/task.h"
#include "engine/core/timer.h"

namespace engine {

namespace {
constexpr int MAX_DEFERRED_ROUNDS = 64;
}  // namespace

SceneTree::SceneTree(ClockKind clock) {
  if (clock == ClockKind::Manual) {
    auto manual = std::make_unique<ManualClock>();
    manual_ = manual.get();
    clock_ = std::move(manual);
  } else {
    clock_ = std::make_unique<RealClock>();
  }
  last_frame_clock_ = clock_->now();
  tasks_ = std::make_unique<TaskScheduler>(this);
  root_ = std::make_unique<Node>("root");
  root_->propagate_enter(this);
  root_->propagate_ready();
}

SceneTree::~SceneTree() {
  in_teardown_ = true;
  // Tasks first: their frames may point at nodes.
  tasks_->destroy_all();
  if (tweens_) tweens_->clear();
  pending_scene_.reset();
  leaving_scene_.reset();
  // Screens and singletons leave from the back, so singletons outlive the screen.
  while (root_->child_count() > 0) {
    root_->remove_child(root_->child(-1)).reset();
  }
  root_->propagate_exit();
  root_.reset();
  tasks_->destroy_all();
}

void SceneTree::frame(double max_delta, double max_tween_delta) {
  double now = clock_->now();
  double delta = std::clamp(now - last_frame_clock_, 0.0, max_delta);
  last_frame_clock_ = now;
  time_ += delta;
  run_frame(delta, std::min(delta, max_tween_delta));
}

void SceneTree::step(double seconds) {
  if (manual_) manual_->advance(seconds);
  last_frame_clock_ = clock_->now();
  time_ += seconds;
  run_frame(seconds, seconds);
}

void SceneTree::advance(double seconds, double frame_dt) {
  if (frame_dt <= 0) frame_dt = seconds;  // a zero frame length would never get there
  double left = seconds;
  while (left > 1e-12) {
    double dt = std::min(frame_dt, left);
    step(dt);
    left -= dt;
  }
}

void SceneTree::run_frame(double delta, double tween_delta) {
  ++frame_;
  frame_request_ = std::numeric_limits<double>::infinity();
  std::vector<InputEvent> events;
  events.swap(input_queue_);
  for (InputEvent& e : events) dispatch_input(e);

  process_nodes(delta);
  run_timers(delta);
  if (tweens_) tweens_->step(tween_delta, paused_);
  tasks_->run(time_, frame_);
  flush_deferred();
  flush_deletes();
  if (draw_) draw_();
}

bool SceneTree::wants_frames() const {
  return *ambient_count_ > 0 || *awake_count_ > 0 || (tweens_ && tweens_->moving_count(paused_) > 0);
}
bool SceneTree::wants_full_rate() const {
  return *awake_count_ > 0 || (tweens_ && tweens_->moving_count(paused_) > tweens_->ambient_count(paused_));
}

double SceneTree::next_deadline() const {
  if (!input_queue_.empty() || !deferred_.empty() || !delete_queue_.empty() || pending_scene_) return time_;
  double earliest = std::min(tasks_->next_deadline(), frame_request_);
  for (const Ref<Timer>& ref : timers_) {
    const Timer* t = ref.get();
    if (t && t->is_inside_tree() && !t->is_stopped() && t->can_process()) {
      earliest = std::min(earliest, time_ + t->time_left());
    }
  }
  for (const auto& t : tree_timers_) {
    if (t->process_always || !paused_) earliest = std::min(earliest, time_ + t->time_left);
  }
  return earliest;
}

void SceneTree::collect_process_list(Node* node) {
  if (node->process_enabled_) process_list_.push_back(node->handle());
  for (const auto& c : node->children_) collect_process_list(c.get());
}

void SceneTree::process_nodes(double delta) {
  if (process_list_dirty_) {
    process_list_.clear();
    collect_process_list(root_.get());
    process_list_dirty_ = false;
  }
  // Walk a copy: process hooks may add and free nodes, which dirties the list.
  std::vector<Ref<Node>> list = process_list_;
  for (const Ref<Node>& ref : list) {
    Node* n = ref.get();
    if (!n || !n->tree_ || !n->process_enabled_ || n->queued_for_deletion_ || !n->can_process()) continue;
    n->process(delta);
  }
}

void SceneTree::run_timers(double delta) {
  std::erase_if(timers_, [](const Ref<Timer>& t) { return !t.get() || !t->is_inside_tree(); });
  std::vector<Ref<Timer>> list = timers_;
  for (const Ref<Timer>& ref : list) {
    if (Timer* t = ref.get()) t->tick(delta);
  }
  if (!tree_timers_.empty()) {
    std::vector<std::shared_ptr<SceneTreeTimer>> due;
    std::erase_if(tree_timers_, [&](const std::shared_ptr<SceneTreeTimer>& t) {
      if (t->armed_frame_ == frame_ || (!t->process_always && paused_)) return false;
      t->time_left -= delta;
      if (t->time_left > 1e-9) return false;
      due.push_back(t);
      return true;
    });
    for (auto& t : due) t->timeout.emit();
  }
}

void SceneTree::flush_deferred() {
  for (int round = 0; round < MAX_DEFERRED_ROUNDS && !deferred_.empty(); ++round) {
    std::vector<Deferred> batch;
    batch.swap(deferred_);
    for (Deferred& d : batch) {
      if (d.has_owner && !d.owner) continue;
      d.fn();
    }
  }
  if (!deferred_.empty()) {
    log::warn("[Tree] deferred calls keep queueing more; the rest run next frame");
  }
}

void SceneTree::flush_deletes() {
  // Exit hooks of freed nodes may queue more frees; those go in this frame too.
  for (int round = 0; round < MAX_DEFERRED_ROUNDS && !delete_queue_.empty(); ++round) {
    std::vector<Ref<Node>> queue;
    queue.swap(delete_queue_);
    for (const Ref<Node>& ref : queue) {
      Node* n = ref.get();
      if (!n) continue;
      if (n == current_scene_) current_scene_ = nullptr;
      if (Node* p = n->parent()) {
        p->remove_child(n).reset();
      } else if (n == leaving_scene_.get()) {
        leaving_scene_.reset();
      }
    }
  }
  leaving_scene_.reset();
  if (pending_scene_) {
    Node* scene = root_->add_child_node(std::move(pending_scene_));
    current_scene_ = scene;
    if (scene) scene_changed.emit();
  }
  tasks_->sweep();
}

void SceneTree::change_scene_to_node(std::unique_ptr<Node> scene) {
  if (current_scene_) {
    Node* old = current_scene_;
    current_scene_ = nullptr;
    leaving_scene_ = old->parent() ? old->parent()->remove_child(old) : nullptr;
  }
  pending_scene_ = std::move(scene);
}

void SceneTree::push_input(const InputEvent& event) { input_queue_.push_back(event); }

namespace {
void collect_input_receivers(Node* n, std::vector<Ref<Node>>& out) {
  out.push_back(n->handle());
  for (const auto& c : n->children()) collect_input_receivers(c.get(), out);
}
}  // namespace

void SceneTree::dispatch_input(InputEvent& event) {
  window_input.emit(event);
  if (event.handled) return;
  // Last drawn first: reverse tree order.
  std::vector<Ref<Node>> order;
  collect_input_receivers(root_.get(), order);
  for (auto it = order.rbegin(); it != order.rend() && !event.handled; ++it) {
    Node* n = it->get();
    if (!n || !n->tree_ || !n->input_enabled_ || n->queued_for_deletion_ || !n->can_process()) continue;
    n->input(event);
  }
  if (!event.handled && gui_phase_) gui_phase_->handle(event);
  if (!event.handled) unhandled_input.emit(event);
}

void SceneTree::notify_node(Node* node, AppNotice notice) {
  if (node) node->app_notice(notice);
}

void SceneTree::notify_app(AppNotice notice) {
  std::vector<Ref<Node>> order;
  collect_input_receivers(root_.get(), order);
  for (const Ref<Node>& ref : order) {
    if (Node* n = ref.get()) n->app_notice(notice);
  }
  app_notice.emit(notice);
  if (notice == AppNotice::CloseRequest && auto_accept_quit_) quit();
}

void SceneTree::quit(int exit_code) {
  quit_requested_ = true;
  exit_code_ = exit_code;
}

void SceneTree::call_deferred(std::function<void()> fn, const Node* owner) {
  deferred_.push_back({std::move(fn), Ref<Node>(owner), owner != nullptr});
}

std::shared_ptr<SceneTreeTimer> SceneTree::create_timer(double seconds, bool process_always) {
  auto t = std::make_shared<SceneTreeTimer>();
  t->time_left = seconds;
  t->process_always = process_always;
  t->armed_frame_ = frame_;
  tree_timers_.push_back(t);
  return t;
}

Node* SceneTree::singleton(const std::string& name) const {
  for (const auto& [n, ref] : singletons_) {
    if (n == name) return ref.get();
  }
  return nullptr;
}

void SceneTree::register_singleton(const std::string& name, Node* node) {
  for (auto& [n, ref] : singletons_) {
    if (n == name) {
      ref = Ref<Node>(node);
      return;
    }
  }
  singletons_.emplace_back(name, Ref<Node>(node));
}

std::vector<Node*> SceneTree::get_nodes_in_group(const std::string& group) const {
  std::vector<Node*> out;
  auto it = groups_.find(group);
  if (it == groups_.end()) return out;
  for (const Ref<Node>& ref : it->second) {
    if (Node* n = ref.get(); n && n->tree_ == this) out.push_back(n);
  }
  return out;
}

Node* SceneTree::last_in_group(const std::string& group) const {
  auto members = get_nodes_in_group(group);
  return members.empty() ? nullptr : members.back();
}

void SceneTree::node_entered(Node* node) {
  for (const std::string& g : node->groups_) group_joined(node, g);
  if (auto* t = dynamic_cast<Timer*>(node)) {
    if (t->armed_frame_ == Timer::ARM_ON_ENTER) t->armed_frame_ = frame_;
    timers_.push_back(Ref<Timer>(t));
  }
}

void SceneTree::node_exiting(Node* node) {
  for (const std::string& g : node->groups_) group_left(node, g);
  // A timer that leaves and comes back within a frame must not be counted twice.
  if (dynamic_cast<Timer*>(node)) std::erase_if(timers_, [&](const Ref<Timer>& r) { return r.get() == node; });
  if (node == current_scene_) current_scene_ = nullptr;
  structure_changed();
}

void SceneTree::group_joined(Node* node, const std::string& group) {
  auto& members = groups_[group];
  std::erase_if(members, [](const Ref<Node>& r) { return !r; });
  members.push_back(node->handle());
}

void SceneTree::group_left(Node* node, const std::string& group) {
  auto it = groups_.find(group);
  if (it == groups_.end()) return;
  std::erase_if(it->second, [&](const Ref<Node>& r) { return !r || r.get() == node; });
}

void SceneTree::queue_delete(Node* node) { delete_queue_.push_back(node->handle()); }

}  // namespace engine
