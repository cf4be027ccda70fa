#pragma once

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/input_event.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/core/task_scheduler.h"

namespace engine {

class PackedScene;
class Timer;
class TweenManager;

// A phase of input handling that a higher layer adds (the GUI's pointer routing). The tree
// owns it and runs it after the nodes' input(), while the event is not handled.
class InputPhase {
 public:
  virtual ~InputPhase() = default;
  virtual void handle(InputEvent& event) = 0;
};

// The tweens' phase of the frame, which the animation layer adds (its TweenManager, made
// on the first tweens() call). The tree owns it and steps it after timers, before tasks.
class TweenPhase {
 public:
  virtual ~TweenPhase() = default;
  virtual void step(double delta, bool tree_paused) = 0;
  // What will advance on the next step: while anything does, the frame loop stays awake.
  virtual size_t moving_count(bool tree_paused) const = 0;
  // Of those, the ambient ones (an idle fidget): they keep the loop at its lower rate only.
  virtual size_t ambient_count(bool tree_paused) const = 0;
  // The tree's teardown.
  virtual void clear() = 0;
};

// A one-shot countdown owned by the tree (for "wait 0.3 s, then ..." without a node).
// It counts from the moment it is made: one made inside a frame starts with the next.
class SceneTreeTimer {
 public:
  double time_left = 0.0;
  bool process_always = true;
  Signal<> timeout;

 private:
  friend class SceneTree;
  uint64_t armed_frame_ = 0;
};

// Held by whatever moves the picture every frame (a drag, a fade, a per-frame mover) for as
// long as it moves, so the frame loop runs at the display rate instead of sleeping until
// the next event. Releasing it (or destroying it) lets the loop fall asleep again; it may
// outlive its tree. An ambient hold (a looping idle, a slow float) keeps the loop awake at a
// lower rate, as long as nothing else wants frames.
class KeepAwake {
 public:
  KeepAwake() = default;
  ~KeepAwake() { release(); }
  KeepAwake(KeepAwake&& other) noexcept : count_(std::move(other.count_)) { other.count_.reset(); }
  KeepAwake& operator=(KeepAwake&& other) noexcept {
    if (this != &other) {
      release();
      count_ = std::move(other.count_);
      other.count_.reset();
    }
    return *this;
  }
  KeepAwake(const KeepAwake&) = delete;
  KeepAwake& operator=(const KeepAwake&) = delete;

  bool held() const { return !count_.expired(); }
  void release() {
    if (auto c = count_.lock()) --*c;
    count_.reset();
  }

 private:
  friend class SceneTree;
  explicit KeepAwake(const std::shared_ptr<int>& count) : count_(count) { ++*count; }
  std::weak_ptr<int> count_;
};

// Owns the root and the current screen and runs the frame loop:
// input, process, timers and tweens, tasks, deferred calls, frees and screen change, draw.
// The caller owns time: the game steps it from the real clock, tests from a manual one.
class SceneTree {
 public:
  enum class ClockKind { Real, Manual };

  explicit SceneTree(ClockKind clock = ClockKind::Manual);
  ~SceneTree();
  SceneTree(const SceneTree&) = delete;
  SceneTree& operator=(const SceneTree&) = delete;

  Node* root() const { return root_.get(); }

  // One frame of the real clock (dt measured since the last frame, at most `max_delta`:
  // 0.25 s against a hitch; after an intended sleep the loop passes infinity, so timers
  // and tasks see the real time slept).
  // Tweens step by at most `max_tween_delta`: after a sleep none was moving, so one that
  // starts now starts from its beginning.
  static constexpr double MAX_FRAME_DELTA = 0.25;
  void frame(double max_delta = MAX_FRAME_DELTA,
             double max_tween_delta = std::numeric_limits<double>::infinity());
  // Tests: moves the manual clock by `seconds` and runs one frame of that length.
  void step(double seconds);
  // Tests: runs frames of `frame_dt` (the last one shorter) until `seconds` have passed;
  // a frame length of zero or less makes it one frame.
  void advance(double seconds, double frame_dt = 1.0 / 60.0);

  // Tree time in seconds: the sum of the steps so far, the current frame's included.
  double time() const { return time_; }
  uint64_t ticks_msec() const { return static_cast<uint64_t>(time_ * 1000.0); }
  uint64_t frame_count() const { return frame_; }
  ManualClock* manual_clock() const { return manual_; }

  void set_paused(bool paused) { paused_ = paused; }
  bool is_paused() const { return paused_; }

  // Screens. The old screen leaves at once (its exit runs now); the new one is added at the
  // end of the frame, after the old one is freed, and scene_changed is sent then.
  void change_scene_to_node(std::unique_ptr<Node> scene);
  // The same with a new instance of a loaded template (see scene_templates.h).
  void change_scene(const PackedScene& scene);
  Node* current_scene() const { return current_scene_; }
  Signal<> scene_changed;

  // Input from the platform, dispatched at the start of the next frame (or now).
  // Each event goes through these phases in order, each only while it is not handled:
  // window_input (the root window's notice, where the back button is caught), the nodes'
  // input() (last drawn first), the GUI phase, then unhandled_input.
  void push_input(const InputEvent& event);
  void dispatch_input(InputEvent& event);
  Signal<InputEvent&> window_input;
  Signal<InputEvent&> unhandled_input;
  // Replaces the GUI phase; the GUI installs itself when its first control enters.
  void set_gui_phase(std::unique_ptr<InputPhase> phase) { gui_phase_ = std::move(phase); }
  InputPhase* gui_phase() const { return gui_phase_.get(); }
  // Sent to every node and to the notice signal; a close request quits unless the game
  // took over quitting (set_auto_accept_quit(false)).
  void notify_app(AppNotice notice);
  void notify_node(Node* node, AppNotice notice);
  Signal<AppNotice> app_notice;
  void set_auto_accept_quit(bool accept) { auto_accept_quit_ = accept; }

  void quit(int exit_code = 0);
  bool quit_requested() const { return quit_requested_; }
  int exit_code() const { return exit_code_; }

  // Runs `fn` at the next idle moment of the frame loop (after tasks, before frees);
  // skipped if `owner` is gone by then. A call queued by a deferred call runs in the same
  // flush, up to a bound that stops a call that keeps queueing itself.
  void call_deferred(std::function<void()> fn, const Node* owner = nullptr);

  std::shared_ptr<SceneTreeTimer> create_timer(double seconds, bool process_always = true);

  // Singletons: children of the root, made at start-up in the game's order, found by name,
  // or by type (the first made that is one).
  template <class T>
  T* add_singleton(std::unique_ptr<T> node, const std::string& name) {
    node->set_name(name);
    T* raw = root_->add_child(std::move(node));
    register_singleton(name, raw);
    return raw;
  }
  Node* singleton(const std::string& name) const;
  template <class T>
  T* singleton() const {
    for (const auto& [name, ref] : singletons_) {  // in the order made
      if (auto* t = dynamic_cast<T*>(ref.get())) return t;
    }
    return nullptr;
  }

  // Members of a group in the order they joined (members outside the tree excluded).
  std::vector<Node*> get_nodes_in_group(const std::string& group) const;
  Node* last_in_group(const std::string& group) const;

  // The frame loop's sleep: a hold keeps it at the display rate (see KeepAwake).
  [[nodiscard]] KeepAwake keep_awake() { return KeepAwake(awake_count_); }
  // A hold for ambient motion: the loop stays awake at the pacer's ambient rate.
  [[nodiscard]] KeepAwake keep_awake_ambient() { return KeepAwake(ambient_count_); }
  // True while a hold of either kind is taken or a tween moves.
  bool wants_frames() const;
  // True while something other than ambient motion wants frames: the display rate.
  bool wants_full_rate() const;
  // A node that counts down in its process names the time its count runs out, so a sleeping
  // loop wakes for it. Asked again every frame: the requests are cleared as a frame begins.
  void request_frame_at(double tree_time) { frame_request_ = std::min(frame_request_, tree_time); }
  // The tree time at which the next frame has work to do whether or not anything is drawn:
  // the earliest deadline of tasks, running timers, tree timers and frame requests; time() or earlier when
  // input, a deferred call, a freed node or an ended wait is already waiting; +inf if none.
  double next_deadline() const;

  TaskScheduler& tasks() { return *tasks_; }
  // The tree's tweens. Manager only names the animation layer's class, which the tree
  // knows no more of than its TweenPhase; it is made on the first call.
  template <class Manager = TweenManager>
  Manager& tweens() {
    if (!tweens_) tweens_ = std::make_unique<Manager>();
    return static_cast<Manager&>(*tweens_);
  }

  // Drawing is the renderer's: it is called at the end of every frame.
  void set_draw_callback(std::function<void()> fn) { draw_ = std::move(fn); }

 private:
  friend class Node;

  void run_frame(double delta, double tween_delta);
  void process_nodes(double delta);
  void run_timers(double delta);
  void flush_deferred();
  void flush_deletes();
  void collect_process_list(Node* node);
  void register_singleton(const std::string& name, Node* node);

  void node_entered(Node* node);
  void node_exiting(Node* node);
  void group_joined(Node* node, const std::string& group);
  void group_left(Node* node, const std::string& group);
  void queue_delete(Node* node);
  void structure_changed() { process_list_dirty_ = true; }

  std::unique_ptr<Clock> clock_;
  ManualClock* manual_ = nullptr;
  double time_ = 0.0;
  double last_frame_clock_ = 0.0;
  uint64_t frame_ = 0;
  bool paused_ = false;
  bool auto_accept_quit_ = true;
  bool quit_requested_ = false;
  int exit_code_ = 0;
  bool in_teardown_ = false;

  std::unique_ptr<Node> root_;
  Node* current_scene_ = nullptr;
  std::unique_ptr<Node> pending_scene_;
  std::unique_ptr<Node> leaving_scene_;

  std::vector<InputEvent> input_queue_;
  struct Deferred {
    std::function<void()> fn;
    Ref<Node> owner;
    bool has_owner;
  };
  std::vector<Deferred> deferred_;
  std::vector<Ref<Node>> delete_queue_;
  std::vector<std::shared_ptr<SceneTreeTimer>> tree_timers_;
  std::vector<Ref<Timer>> timers_;
  std::vector<Ref<Node>> process_list_;
  bool process_list_dirty_ = true;

  std::vector<std::pair<std::string, Ref<Node>>> singletons_;
  std::map<std::string, std::vector<Ref<Node>>, std::less<>> groups_;

  std::unique_ptr<TaskScheduler> tasks_;
  std::unique_ptr<TweenPhase> tweens_;
  std::function<void()> draw_;
  std::shared_ptr<int> awake_count_ = std::make_shared<int>(0);
  std::shared_ptr<int> ambient_count_ = std::make_shared<int>(0);
  double frame_request_ = std::numeric_limits<double>::infinity();
  // Last, so it goes first and after the nodes (it holds only weak handles on them).
  std::unique_ptr<InputPhase> gui_phase_;
};

}  // namespace engine
