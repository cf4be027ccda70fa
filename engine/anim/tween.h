#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/anim/easing.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"

namespace engine {

// What a property or method tweener can animate; int is interpolated as a real and rounded.
template <class T>
concept Tweenable = std::same_as<T, double> || std::same_as<T, float> || std::same_as<T, int> ||
                    std::same_as<T, Vec2> || std::same_as<T, Color>;

// A property another module offers for tweening (prop::position(item)): how to read it, how to
// write it, and the node it belongs to, if any, so a tweener stops writing once that node is gone.
template <Tweenable T>
struct PropertyRef {
  std::function<T()> get;
  std::function<void(const T&)> set;
  Node* target = nullptr;
};

// Bound follows the bound node's can_process() (an unbound tween then acts as Stop); Stop halts
// while the tree is paused; Process runs while the tree is paused.
enum class TweenPauseMode { Bound, Stop, Process };

class Tween;

// One animated piece of a tween step. step() takes the time offered and gives back in `delta`
// what it did not need, so the step after it can start within the same frame.
class Tweener {
 public:
  virtual ~Tweener() = default;
  Tweener(const Tweener&) = delete;
  Tweener& operator=(const Tweener&) = delete;

 protected:
  Tweener() = default;
  // Called each time its step begins (again, on a loop or after stop()).
  virtual void start();
  // Returns true while it still runs. State is updated before user code is called, so a
  // callback may stop or kill the tween from inside.
  virtual bool step(double& delta) = 0;
  // Counts `delta` against the delay: false while waiting, else `time` since the delay ended.
  bool past_delay(double& delta, double& time);

  double elapsed_ = 0.0;
  double delay_ = 0.0;
  bool finished_ = false;

 private:
  friend class Tween;
};

// Moves a property from its value when the tweener begins (after its delay) to a final value.
template <Tweenable T>
class PropertyTweener final : public Tweener {
 public:
  PropertyTweener(Node* target, std::function<T()> get, std::function<void(const T&)> set, T final_value,
                  double duration, Trans trans, Ease ease_mode);

  PropertyTweener& from(T value);
  // Starts from the value the property has at this call rather than when the tweener begins.
  PropertyTweener& from_current();
  // The final value is an offset added to the start value.
  PropertyTweener& as_relative();
  PropertyTweener& set_trans(Trans trans);
  PropertyTweener& set_ease(Ease ease_mode);
  PropertyTweener& set_delay(double seconds);

 private:
  void start() override;
  bool step(double& delta) override;

  Ref<Node> target_;
  bool has_target_;
  std::function<T()> get_;
  std::function<void(const T&)> set_;
  T final_;
  double duration_;
  Trans trans_;
  Ease ease_;
  std::optional<T> from_;
  bool relative_ = false;
  bool begun_ = false;
  T start_value_{};
  T end_value_{};
};

// Calls a function with values going from `from` to `to`.
template <Tweenable T>
class MethodTweener final : public Tweener {
 public:
  MethodTweener(std::function<void(T)> fn, T from, T to, double duration, Trans trans, Ease ease_mode);

  MethodTweener& set_trans(Trans trans);
  MethodTweener& set_ease(Ease ease_mode);
  MethodTweener& set_delay(double seconds);

 private:
  bool step(double& delta) override;

  std::function<void(T)> fn_;
  T from_;
  T to_;
  double duration_;
  Trans trans_;
  Ease ease_;
};

// Waits; a step that holds only an interval is a pause in the sequence.
class IntervalTweener final : public Tweener {
 public:
  explicit IntervalTweener(double seconds);

 private:
  bool step(double& delta) override;
};

class CallbackTweener final : public Tweener {
 public:
  explicit CallbackTweener(std::function<void()> fn);

  CallbackTweener& set_delay(double seconds);

 private:
  bool step(double& delta) override;

  std::function<void()> fn_;
};

extern template class PropertyTweener<double>;
extern template class PropertyTweener<float>;
extern template class PropertyTweener<int>;
extern template class PropertyTweener<Vec2>;
extern template class PropertyTweener<Color>;
extern template class MethodTweener<double>;
extern template class MethodTweener<float>;
extern template class MethodTweener<int>;
extern template class MethodTweener<Vec2>;
extern template class MethodTweener<Color>;

template <class Get>
using TweenedValue = std::decay_t<std::invoke_result_t<Get&>>;

// A list of steps, each a set of tweeners running side by side. A step ends with its longest
// tweener and the time it did not use goes on to the next step in the same frame, so totals stay
// exact under a large frame time. Made by Node::create_tween (bound: killed when the node is
// freed, halted while it is outside the tree) or TweenManager::create; it starts on the
// manager's next step and is dropped once it finishes or is killed. A callback may kill the
// tween, free its node or make new tweens while the tween is stepping.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  class Key {
    Key() = default;
    friend class Tween;
    friend class TweenManager;
  };
  Tween(Key, Node* bound);
  // Node::create_tween: a tween of the node's tree bound to it; outside a tree, a dead one.
  static std::shared_ptr<Tween> bound_to(Node& node);
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // The value type comes from the getter, so an int literal as the final value of a double
  // property stays a double tween.
  template <class Get, class Set>
    requires Tweenable<TweenedValue<Get>> && std::invocable<Set&, const TweenedValue<Get>&>
  PropertyTweener<TweenedValue<Get>>& tween_property(Node* target, Get get, Set set, TweenedValue<Get> final_value,
                                                     double duration) {
    using T = TweenedValue<Get>;
    return append(std::make_shared<PropertyTweener<T>>(target, std::function<T()>(std::move(get)),
                                                       std::function<void(const T&)>(std::move(set)), final_value,
                                                       duration, trans_, ease_));
  }
  template <Tweenable T>
  PropertyTweener<T>& tween_property(const PropertyRef<T>& prop, std::type_identity_t<T> final_value,
                                     double duration) {
    return append(
        std::make_shared<PropertyTweener<T>>(prop.target, prop.get, prop.set, final_value, duration, trans_, ease_));
  }
  // The value type comes from `from` and `to` (pass 0.0, not 0, for a real).
  template <Tweenable T>
  MethodTweener<T>& tween_method(std::function<void(std::type_identity_t<T>)> fn, T from, T to, double duration) {
    return append(std::make_shared<MethodTweener<T>>(std::move(fn), from, to, duration, trans_, ease_));
  }
  IntervalTweener& tween_interval(double seconds);
  CallbackTweener& tween_callback(std::function<void()> fn);

  // Every later tweener runs alongside the one before it (until set_parallel(false)).
  Tween& set_parallel(bool parallel = true);
  // Only the next tweener runs alongside the one before it.
  Tween& parallel();
  // The next tweener starts a new step, even under set_parallel(true).
  Tween& chain();
  // 0 (or less) loops forever; an endless loop whose steps take no time is stopped with a warning.
  Tween& set_loops(int loops = 0);
  Tween& set_speed_scale(double scale);
  // Defaults for tweeners added after this call (linear, in-out to begin with).
  Tween& set_trans(Trans trans);
  Tween& set_ease(Ease ease_mode);
  Tween& set_pause_mode(TweenPauseMode mode);
  // Runs while the tree is paused (Process), or follows the bound node again (Bound).
  Tween& set_process_always(bool always);
  // Ambient motion (an idle fidget): it keeps the frame loop awake at its lower rate only.
  Tween& set_ambient(bool ambient);
  bool is_ambient() const { return ambient_; }

  void pause();
  void play();
  // Back to the start, paused; play() runs it again from its first step.
  void stop();
  // Ends it for good without emitting finished.
  void kill();
  // Advances by `delta` now, paused or not (but not while its bound node is outside the
  // tree); false once it has nothing left to do.
  bool custom_step(double delta);

  bool is_running() const;
  // Has tweeners and is neither finished nor killed, nor bound to a freed node.
  bool is_valid() const;
  double get_total_elapsed_time() const { return total_time_; }
  // -1 when it loops forever.
  int get_loops_left() const;

  // Once, after the final values were set.
  Signal<> finished;
  Signal<int> step_finished;
  // After each loop but the last (finished marks that one).
  Signal<int> loop_finished;

 private:
  friend class TweenManager;

  template <class W>
  W& append(std::shared_ptr<W> tweener) {
    W& ref = *tweener;
    append_tweener(std::move(tweener));
    return ref;
  }
  void append_tweener(std::shared_ptr<Tweener> tweener);
  void start_step(size_t index);
  bool bound_node_gone() const { return is_bound_ && !bound_; }
  bool may_advance(bool tree_paused) const;
  bool step(double delta);

  Ref<Node> bound_;
  bool is_bound_;
  std::vector<std::vector<std::shared_ptr<Tweener>>> steps_;
  size_t current_ = 0;
  int loops_ = 1;
  int loops_done_ = 0;
  double speed_scale_ = 1.0;
  double total_time_ = 0.0;
  double loop_time_ = 0.0;
  Trans trans_ = Trans::Linear;
  Ease ease_ = Ease::InOut;
  TweenPauseMode pause_mode_ = TweenPauseMode::Bound;
  bool parallel_default_ = false;
  bool next_parallel_ = false;
  bool started_ = false;
  bool running_ = true;
  bool dead_ = false;
  bool ambient_ = false;
  // Bumped by stop(), so a step interrupted from a callback knows its state was reset.
  uint64_t resets_ = 0;
};

// The tree's tweens (SceneTree::tweens), stepped once a frame after timers and before tasks.
class TweenManager : public TweenPhase {
 public:
  TweenManager() = default;
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // A new tween, bound to `bound` when given; it starts on the next step().
  std::shared_ptr<Tween> create(Node* bound = nullptr);
  // Advances the tweens that may run now, over a snapshot: tweens made during this call start
  // on the next one. Finished and killed tweens are dropped afterwards.
  void step(double delta, bool tree_paused) override;
  // Kills and drops every tween (the tree's teardown).
  void clear() override;
  // Tweens held, stopped ones included.
  size_t count() const { return tweens_.size(); }
  // Tweens that will advance on the next step (made, running, not held by a pause): while
  // there are any the frame loop stays awake.
  size_t moving_count(bool tree_paused) const override;
  size_t ambient_count(bool tree_paused) const override;

 private:
  std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace engine
