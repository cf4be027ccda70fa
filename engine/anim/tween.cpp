/*
 * Advances tweens through their steps and writes the eased values. The manager offers each tween
 * that may run the frame time; the tween scales it and offers it whole to every tweener of the
 * current step, and what the slowest one leaves over goes to the next step. start() has to reset a
 * step's tweeners before they are stepped, which happens on the first step, on each change of step
 * and on each loop. Setters, callbacks and signal handlers can stop or kill the tween midway, so
 * its state is checked again after they run.
 */
#include "engine/anim/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace engine {

namespace {

// As the tree's timers: a time within this of its end counts as reached, so sums of frame
// times such as 30 x 1/60 still end a 0.5 s tweener on the frame they should.
constexpr double TIME_EPSILON = 1e-9;

template <class T>
auto to_work(const T& v) {
  if constexpr (std::is_arithmetic_v<T>) {
    return static_cast<double>(v);
  } else {
    return v;
  }
}

// Rounds an int to the nearest value, halves away from zero: halfway from 0 to 3 is 1.5 and gives
// 2. A plain cast would reach each number late.
template <class T, class W>
T from_work(const W& w) {
  if constexpr (std::is_same_v<T, int>) {
    return static_cast<int>(std::lround(w));
  } else if constexpr (std::is_same_v<T, float>) {
    return static_cast<float>(w);
  } else {
    return w;
  }
}

template <class T>
T mix(const T& a, const T& b, double k) {
  auto wa = to_work(a);
  auto wb = to_work(b);
  return from_work<T>(wa + (wb - wa) * k);
}

template <class T>
T add(const T& a, const T& b) {
  return from_work<T>(to_work(a) + to_work(b));
}

double checked_duration(double seconds, const char* what) {
  // NaN fails this comparison as well, so it also becomes zero with a warning.
  if (seconds >= 0.0) return seconds;
  log::warnf("[Tween] %s with a negative time (%g s): it takes no time", what, seconds);
  return 0.0;
}

}  // namespace

// ---- tweeners ----

void Tweener::start() {
  elapsed_ = 0.0;
  finished_ = false;
}

// elapsed_ covers the delay and the run together. With a delay of 0.2 and 0.25 elapsed, `time` is
// 0.05; while still waiting, all of `delta` is used up and the next step gets nothing. The clamp
// to zero covers a delay that ended early by the epsilon.
bool Tweener::past_delay(double& delta, double& time) {
  elapsed_ += delta;
  if (elapsed_ + TIME_EPSILON < delay_) {
    delta = 0.0;
    return false;
  }
  time = std::max(0.0, elapsed_ - delay_);
  return true;
}

// has_target_ records that a target was given, because an empty target_ alone could not tell a
// freed node from a property that never had one.
template <Tweenable T>
PropertyTweener<T>::PropertyTweener(Node* target, std::function<T()> get, std::function<void(const T&)> set,
                                    T final_value, double duration, Trans trans, Ease ease_mode)
    : target_(target),
      has_target_(target != nullptr),
      get_(std::move(get)),
      set_(std::move(set)),
      final_(final_value),
      duration_(checked_duration(duration, "tween_property")),
      trans_(trans),
      ease_(ease_mode) {
  if (!get_ || !set_) log::error("[Tween] tween_property without a getter or a setter: it is skipped");
}

template <Tweenable T>
PropertyTweener<T>& PropertyTweener<T>::from(T value) {
  from_ = value;
  return *this;
}

template <Tweenable T>
PropertyTweener<T>& PropertyTweener<T>::from_current() {
  // With the getter missing or the target freed, any earlier from() value stays.
  if (get_ && (!has_target_ || target_)) from_ = get_();
  return *this;
}

template <Tweenable T>
PropertyTweener<T>& PropertyTweener<T>::as_relative() {
  relative_ = true;
  return *this;
}

template <Tweenable T>
PropertyTweener<T>& PropertyTweener<T>::set_trans(Trans trans) {
  trans_ = trans;
  return *this;
}

template <Tweenable T>
PropertyTweener<T>& PropertyTweener<T>::set_ease(Ease ease_mode) {
  ease_ = ease_mode;
  return *this;
}

template <Tweenable T>
PropertyTweener<T>& PropertyTweener<T>::set_delay(double seconds) {
  delay_ = checked_duration(seconds, "set_delay");
  return *this;
}

template <Tweenable T>
void PropertyTweener<T>::start() {
  Tweener::start();
  // Makes the next run read its start value afresh. A relative tweener without from() therefore
  // builds up over loops: +10 from 0 ends at 30 after three loops, while with from() each loop
  // covers the same range.
  begun_ = false;
}

template <Tweenable T>
bool PropertyTweener<T>::step(double& delta) {
  // `delta` is left untouched, so a tweener that ended in an earlier frame does not limit the time
  // its step passes on.
  if (finished_) return false;
  if (!get_ || !set_ || (has_target_ && !target_)) {
    finished_ = true;
    return false;
  }
  double time = 0.0;
  if (!past_delay(delta, time)) return true;
  if (!begun_) {
    begun_ = true;
    // Read only once the delay is over, so changes made to the property while waiting are picked
    // up.
    start_value_ = from_ ? *from_ : get_();
    end_value_ = relative_ ? add(start_value_, final_) : final_;
  }
  // A zero duration never enters this branch, which keeps the division below from dividing by
  // zero.
  if (time + TIME_EPSILON < duration_) {
    delta = 0.0;
    set_(mix(start_value_, end_value_, ease(trans_, ease_, time / duration_)));
    return true;
  }
  finished_ = true;
  // Past the end, the surplus is handed back: 0.6 s into a 0.5 s tweener leaves 0.1. The exact end
  // value is written instead of a mix, so no rounding error remains.
  delta = std::max(0.0, time - duration_);
  set_(end_value_);
  return false;
}

template <Tweenable T>
MethodTweener<T>::MethodTweener(std::function<void(T)> fn, T from, T to, double duration, Trans trans,
                                Ease ease_mode)
    : fn_(std::move(fn)),
      from_(from),
      to_(to),
      duration_(checked_duration(duration, "tween_method")),
      trans_(trans),
      ease_(ease_mode) {
  if (!fn_) log::error("[Tween] tween_method without a function: it is skipped");
}

template <Tweenable T>
MethodTweener<T>& MethodTweener<T>::set_trans(Trans trans) {
  trans_ = trans;
  return *this;
}

template <Tweenable T>
MethodTweener<T>& MethodTweener<T>::set_ease(Ease ease_mode) {
  ease_ = ease_mode;
  return *this;
}

template <Tweenable T>
MethodTweener<T>& MethodTweener<T>::set_delay(double seconds) {
  delay_ = checked_duration(seconds, "set_delay");
  return *this;
}

// Same timing as the property tweener, but the range is fixed at construction, so each loop
// repeats the same values and Tweener::start() is enough to reset it.
template <Tweenable T>
bool MethodTweener<T>::step(double& delta) {
  if (finished_) return false;
  if (!fn_) {
    finished_ = true;
    return false;
  }
  double time = 0.0;
  if (!past_delay(delta, time)) return true;
  if (time + TIME_EPSILON < duration_) {
    delta = 0.0;
    fn_(mix(from_, to_, ease(trans_, ease_, time / duration_)));
    return true;
  }
  finished_ = true;
  delta = std::max(0.0, time - duration_);
  fn_(to_);
  return false;
}

// The member templates are defined in this file alone, so each type the Tweenable concept admits
// needs its line here and a matching extern line in the header, or users of it fail to link.
template class PropertyTweener<double>;
template class PropertyTweener<float>;
template class PropertyTweener<int>;
template class PropertyTweener<Vec2>;
template class PropertyTweener<Color>;
template class MethodTweener<double>;
template class MethodTweener<float>;
template class MethodTweener<int>;
template class MethodTweener<Vec2>;
template class MethodTweener<Color>;

// An interval is a delay with nothing after it.
IntervalTweener::IntervalTweener(double seconds) { delay_ = checked_duration(seconds, "tween_interval"); }

bool IntervalTweener::step(double& delta) {
  if (finished_) return false;
  double time = 0.0;
  if (!past_delay(delta, time)) return true;
  finished_ = true;
  // Everything after the delay is surplus, as an interval has no run of its own.
  delta = time;
  return false;
}

CallbackTweener::CallbackTweener(std::function<void()> fn) : fn_(std::move(fn)) {}

CallbackTweener& CallbackTweener::set_delay(double seconds) {
  delay_ = checked_duration(seconds, "set_delay");
  return *this;
}

bool CallbackTweener::step(double& delta) {
  if (finished_) return false;
  double time = 0.0;
  if (!past_delay(delta, time)) return true;
  finished_ = true;
  // Set before the call, like finished_, so that the callback finds the tweener already complete.
  // A callback takes no time beyond its delay, and the following step can start in the same frame.
  delta = time;
  if (fn_) fn_();
  return false;
}

// ---- tween ----

Tween::Tween(Key, Node* bound) : bound_(bound), is_bound_(bound != nullptr) {}

IntervalTweener& Tween::tween_interval(double seconds) { return append(std::make_shared<IntervalTweener>(seconds)); }

CallbackTweener& Tween::tween_callback(std::function<void()> fn) {
  return append(std::make_shared<CallbackTweener>(std::move(fn)));
}

void Tween::append_tweener(std::shared_ptr<Tweener> tweener) {
  if (dead_) log::warn("[Tween] a tweener added to a finished or killed tween never runs: create a new tween");
  // With no step yet there is nothing to run alongside, so the first tweener opens one whatever
  // the flag says.
  if (next_parallel_ && !steps_.empty()) {
    steps_.back().push_back(std::move(tweener));
  } else {
    steps_.push_back({std::move(tweener)});
  }
  // parallel() and chain() last for one tweener: adding A, then parallel(), B and C gives the
  // steps {A, B} and {C} under the default.
  next_parallel_ = parallel_default_;
}

Tween& Tween::set_parallel(bool parallel) {
  parallel_default_ = parallel;
  next_parallel_ = parallel;
  return *this;
}

Tween& Tween::parallel() {
  next_parallel_ = true;
  return *this;
}

Tween& Tween::chain() {
  next_parallel_ = false;
  return *this;
}

Tween& Tween::set_loops(int loops) {
  loops_ = std::max(0, loops);
  return *this;
}

Tween& Tween::set_speed_scale(double scale) {
  // Written as a negation so that NaN is refused too. A scale of zero is accepted and offers the
  // tweeners no time.
  if (!(scale >= 0.0)) {
    log::warnf("[Tween] set_speed_scale(%g) ignored: the scale must be zero or more", scale);
    return *this;
  }
  speed_scale_ = scale;
  return *this;
}

Tween& Tween::set_trans(Trans trans) {
  trans_ = trans;
  return *this;
}

Tween& Tween::set_ease(Ease ease_mode) {
  ease_ = ease_mode;
  return *this;
}

Tween& Tween::set_pause_mode(TweenPauseMode mode) {
  pause_mode_ = mode;
  return *this;
}

Tween& Tween::set_process_always(bool always) {
  // Passing false selects Bound even if the mode was Stop before.
  return set_pause_mode(always ? TweenPauseMode::Process : TweenPauseMode::Bound);
}

Tween& Tween::set_ambient(bool ambient) {
  ambient_ = ambient;
  return *this;
}

void Tween::pause() { running_ = false; }

void Tween::play() {
  if (dead_) {
    log::warn("[Tween] play on a finished or killed tween does nothing: create a new tween");
    return;
  }
  running_ = true;
}

void Tween::stop() {
  if (dead_) return;
  // The next step() then restarts the first step's tweeners. Property values already written are
  // not put back.
  started_ = false;
  running_ = false;
  current_ = 0;
  loops_done_ = 0;
  total_time_ = 0.0;
  loop_time_ = 0.0;
  ++resets_;
}

void Tween::kill() {
  dead_ = true;
  running_ = false;
}

// step() does nothing while running_ is false, so the flag is raised for this call and lowered
// again if the tween was paused. may_advance() is not consulted, so a paused tree does not hold
// this back.
bool Tween::custom_step(double delta) {
  bool was_running = running_;
  running_ = true;
  bool alive = step(delta);
  if (!was_running) running_ = false;
  return alive;
}

// Tells nothing about the tree's pause: a tween held by may_advance() still counts as running.
bool Tween::is_running() const { return running_ && !dead_ && !bound_node_gone(); }

bool Tween::is_valid() const { return !dead_ && !steps_.empty() && !bound_node_gone(); }

int Tween::get_loops_left() const { return loops_ <= 0 ? -1 : loops_ - loops_done_; }

void Tween::start_step(size_t index) {
  for (auto& tweener : steps_[index]) tweener->start();
}

bool Tween::may_advance(bool tree_paused) const {
  if (is_bound_ && pause_mode_ == TweenPauseMode::Bound) {
    Node* node = bound_.get();
    return node && node->can_process();
  }
  return pause_mode_ == TweenPauseMode::Process || !tree_paused;
}

bool Tween::step(double delta) {
  if (dead_) return false;
  if (is_bound_) {
    Node* node = bound_.get();
    if (!node) {
      kill();
      return false;
    }
    // Still alive, but no time is counted until the node is back in the tree.
    if (!node->is_inside_tree()) return true;
  }
  if (!running_) return true;
  // A callback may drop the last outside reference to this tween.
  auto keep_alive = weak_from_this().lock();

  if (!started_) {
    if (steps_.empty()) {
      log::warn("[Tween] a tween with no tweeners was dropped: add its tweeners right after creating it");
      kill();
      return false;
    }
    started_ = true;
    current_ = 0;
    loops_done_ = 0;
    total_time_ = 0.0;
    loop_time_ = 0.0;
    start_step(0);
  }

  // After any user code: was the tween killed or reset, or its node freed?
  const uint64_t resets = resets_;
  auto cut_short = [&] {
    if (bound_node_gone()) kill();
    return dead_ || resets_ != resets;
  };
  // A negative delta counts as zero. All tween times are in scaled time: at scale 2, a 0.1 s frame
  // advances 0.2 s.
  double rem = std::max(0.0, delta) * speed_scale_;
  // Each pass handles one step with the time still left. With two 0.3 s steps and a 0.5 s frame,
  // the first uses 0.3 and the second gets 0.2 and stays active.
  while (true) {
    // A snapshot: callbacks may add tweeners to this step.
    std::vector<std::shared_ptr<Tweener>> tweeners = steps_[current_];
    bool active = false;
    double left = rem;
    for (auto& tweener : tweeners) {
      double unused = rem;
      if (tweener->step(unused)) active = true;
      // The smallest surplus belongs to the slowest tweener: surpluses of 0.3 and 0.1 pass on 0.1.
      left = std::min(left, unused);
      if (cut_short()) return !dead_;
    }
    // Tweeners added during this round have not run yet.
    if (steps_[current_].size() != tweeners.size()) active = true;
    double used = active ? rem : rem - left;
    total_time_ += used;
    loop_time_ += used;
    if (active) return true;
    rem = left;

    // Emitted before the check for a following step, so a handler that appends a step here extends
    // the tween instead of letting it finish.
    step_finished.emit(static_cast<int>(current_));
    if (cut_short()) return !dead_;

    if (++current_ < steps_.size()) {
      start_step(current_);
      // Tested after start_step(), so a tween paused by a handler resumes with its new step
      // already reset. The rest of this frame's time is dropped.
      if (!running_) return true;
      continue;
    }

    ++loops_done_;
    if (loops_ > 0 && loops_done_ >= loops_) {
      // Killed before the signal, so handlers of finished already see a tween that is no longer
      // valid.
      kill();
      finished.emit();
      return false;
    }
    // Without this the while loop would never return, for instance with a lone callback that has
    // no delay.
    if (loops_ == 0 && loop_time_ <= 0.0) {
      log::warn("[Tween] an endless loop whose steps take no time was stopped: give a step a duration or set a loop count");
      kill();
      return false;
    }
    // The new loop is set up before loop_finished goes out, so a handler that pauses leaves the
    // tween ready at its first step.
    loop_time_ = 0.0;
    current_ = 0;
    start_step(0);
    loop_finished.emit(loops_done_);
    if (cut_short()) return !dead_;
    if (!running_) return true;
  }
}

// ---- manager ----

TweenManager::~TweenManager() { clear(); }

// The manager shares ownership, so a tween keeps running even if the caller drops the returned
// pointer.
std::shared_ptr<Tween> TweenManager::create(Node* bound) {
  auto tween = std::make_shared<Tween>(Tween::Key(), bound);
  tweens_.push_back(tween);
  return tween;
}

void TweenManager::step(double delta, bool tree_paused) {
  if (tweens_.empty()) return;
  // Callbacks can call create() or clear(), which change tweens_ and would invalidate a loop over
  // it. The copied pointers also keep each tween alive for the pass.
  std::vector<std::shared_ptr<Tween>> snapshot = tweens_;
  for (const auto& tween : snapshot) {
    // A callback of an earlier tween in this pass may have killed this one.
    if (tween->dead_) continue;
    if (tween->bound_node_gone()) {
      tween->kill();
      continue;
    }
    if (tween->may_advance(tree_paused)) tween->step(delta);
  }
  std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return t->dead_ || t->bound_node_gone(); });
}

size_t TweenManager::moving_count(bool tree_paused) const {
  size_t n = 0;
  for (const auto& tween : tweens_) {
    if (!tween->dead_ && tween->running_ && !tween->steps_.empty() && !tween->bound_node_gone() && tween->may_advance(tree_paused)) ++n;
  }
  return n;
}

size_t TweenManager::ambient_count(bool tree_paused) const {
  size_t n = 0;
  for (const auto& tween : tweens_) {
    // The same test as moving_count() plus the ambient flag, so these tweens are counted there
    // too; keep the two conditions in step.
    if (tween->ambient_ && !tween->dead_ && tween->running_ && !tween->steps_.empty() && !tween->bound_node_gone() &&
        tween->may_advance(tree_paused)) {
      ++n;
    }
  }
  return n;
}

void TweenManager::clear() {
  std::vector<std::shared_ptr<Tween>> list;
  // Emptied first, so anything that reaches the manager while the old tweens are destroyed finds a
  // valid, empty list.
  list.swap(tweens_);
  for (const auto& tween : list) tween->kill();
}

std::shared_ptr<Tween> Tween::bound_to(Node& node) {
  if (!node.tree()) {
    log::error("[Tween] create_tween on '" + node.name() + "' outside the tree: add the node first");
    // A dead tween is returned instead of null so that chained calls still work. It is not handed
    // to a manager, so nothing steps it.
    auto tween = std::make_shared<Tween>(Tween::Key(), &node);
    tween->kill();
    return tween;
  }
  return node.tree()->tweens().create(&node);
}

}  // namespace engine
