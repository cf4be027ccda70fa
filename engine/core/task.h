#pragma once

#include <coroutine>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"
#include "engine/core/task_scheduler.h"

namespace engine {

template <class T = void>
class Task;

namespace detail {

struct PromiseBase {
  TaskContext ctx;
  std::coroutine_handle<> continuation;
  std::exception_ptr exception;

  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      std::coroutine_handle<> next = h.promise().continuation;
      return next ? next : std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() { exception = std::current_exception(); }
};

template <class T>
struct Promise : PromiseBase {
  std::optional<T> value;
  Task<T> get_return_object();
  template <class U>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
};

template <>
struct Promise<void> : PromiseBase {
  Task<void> get_return_object();
  void return_void() {}
};

}  // namespace detail

// A coroutine step of the frame loop. It starts when awaited or when given to an owner
// with Node::start; it then runs on the main loop until it waits. A task never runs on
// its own: destroying the Task before it finished destroys its frame without resuming.
template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Task() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }
  Handle release() { return std::exchange(h_, {}); }

  struct Awaiter {
    Handle h;
    bool await_ready() const noexcept { return !h || h.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
      h.promise().ctx = parent.promise().ctx;
      h.promise().continuation = parent;
      return h;
    }
    T await_resume() {
      if (!h) throw std::logic_error("awaited an empty task");
      if (h.promise().exception) std::rethrow_exception(h.promise().exception);
      if constexpr (!std::is_void_v<T>) return std::move(*h.promise().value);
    }
  };
  Awaiter operator co_await() & noexcept { return Awaiter{h_}; }
  Awaiter operator co_await() && noexcept { return Awaiter{h_}; }

 private:
  Handle h_;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() {
  return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() {
  return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

// Runs a task under `owner` without waiting for it (fire and forget); a result is dropped.
void start_task(const TaskContext& ctx, Task<void> task);
void start_task(Node* owner, Task<void> task);
template <class T>
Task<void> discard_result(Task<T> task) {
  co_await std::move(task);
}
template <class T>
void start_task(Node* owner, Task<T> task) {
  start_task(owner, discard_result(std::move(task)));
}

// ---- awaitables ----

// The running task's context, without suspending.
struct CurrentContext {
  TaskContext ctx;
  bool await_ready() const noexcept { return false; }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> h) noexcept {
    ctx = h.promise().ctx;
    return false;
  }
  TaskContext await_resume() const noexcept { return ctx; }
};
inline CurrentContext current_context() { return {}; }

// Waits `seconds` of tree time (these waits run on while the tree is paused).
struct SecondsAwaiter {
  double seconds;
  std::shared_ptr<WaitSlot> slot;

  explicit SecondsAwaiter(double s) : seconds(s) {}
  SecondsAwaiter(SecondsAwaiter&&) = default;
  ~SecondsAwaiter() {
    if (slot) slot->cancelled = true;
  }
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    const TaskContext& ctx = h.promise().ctx;
    slot = ctx.tree->tasks().wait(ctx, h, ctx.tree->time() + seconds);
  }
  void await_resume() noexcept { slot.reset(); }
};
inline SecondsAwaiter wait_seconds(double seconds) { return SecondsAwaiter(seconds); }

struct NextFrameAwaiter {
  std::shared_ptr<WaitSlot> slot;
  NextFrameAwaiter() = default;
  NextFrameAwaiter(NextFrameAwaiter&&) = default;
  ~NextFrameAwaiter() {
    if (slot) slot->cancelled = true;
  }
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    const TaskContext& ctx = h.promise().ctx;
    slot = ctx.tree->tasks().wait_next_frame(ctx, h);
  }
  void await_resume() noexcept { slot.reset(); }
};
inline NextFrameAwaiter next_frame() { return {}; }

// Waits for one emission of a signal, optionally for at most `timeout` seconds.
// Without a time-out it gives the signal's argument (none, one, or a tuple); with one it
// gives the same wrapped in an optional (a bool when the signal has no arguments).
template <bool Timed, class... Args>
struct SignalAwaiter {
  using Values = std::tuple<std::decay_t<Args>...>;

  Signal<Args...>* signal;
  double timeout;
  std::shared_ptr<WaitSlot> slot;
  std::shared_ptr<std::optional<Values>> values = std::make_shared<std::optional<Values>>();
  Connection connection;

  SignalAwaiter(Signal<Args...>* s, double t) : signal(s), timeout(t) {}
  SignalAwaiter(SignalAwaiter&&) = default;
  ~SignalAwaiter() {
    connection.disconnect();
    if (slot) slot->cancelled = true;
  }

  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    const TaskContext& ctx = h.promise().ctx;
    TaskScheduler* sched = &ctx.tree->tasks();
    double deadline = Timed ? ctx.tree->time() + timeout : std::numeric_limits<double>::infinity();
    slot = sched->wait(ctx, h, deadline);
    std::weak_ptr<WaitSlot> weak = slot;
    auto vals = values;
    connection = signal->connect(
        [weak, vals, sched](Args... a) {
          auto s = weak.lock();
          if (!s || s->queued || s->cancelled) return;
          vals->emplace(a...);
          sched->complete(s);
        },
        CONNECT_ONE_SHOT);
  }

  auto await_resume() {
    connection.disconnect();
    slot.reset();
    constexpr size_t n = sizeof...(Args);
    if constexpr (!Timed) {
      if constexpr (n == 0) {
        return;
      } else if constexpr (n == 1) {
        return std::get<0>(std::move(**values));
      } else {
        return std::move(**values);
      }
    } else {
      if constexpr (n == 0) {
        return values->has_value();
      } else if constexpr (n == 1) {
        using V = std::tuple_element_t<0, Values>;
        return *values ? std::optional<V>(std::get<0>(std::move(**values))) : std::optional<V>();
      } else {
        return *values ? std::optional<Values>(std::move(**values)) : std::optional<Values>();
      }
    }
  }
};

template <class... Args>
SignalAwaiter<false, Args...> wait_for(Signal<Args...>& signal) {
  return SignalAwaiter<false, Args...>(&signal, 0.0);
}
template <class... Args>
SignalAwaiter<true, Args...> wait_for(Signal<Args...>& signal, double timeout) {
  return SignalAwaiter<true, Args...>(&signal, timeout);
}

// ---- time-outs ----

namespace detail {
template <class T>
struct TimeoutState {
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
  bool finished = false;
  Signal<> done;
};

template <class T>
Task<void> timeout_runner(Task<T> inner, std::shared_ptr<TimeoutState<T>> state) {
  if constexpr (std::is_void_v<T>) {
    co_await std::move(inner);
  } else {
    state->result.emplace(co_await std::move(inner));
  }
  state->finished = true;
  state->done.emit();
}
}  // namespace detail

// Waits for `inner` at most `seconds`. On a time-out the inner task goes on under the same
// owner and its result is dropped. Gives the result (an optional), or for a void task
// whether it finished in time.
template <class T>
auto with_timeout(Task<T> inner, double seconds)
    -> Task<std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>> {
  auto state = std::make_shared<detail::TimeoutState<T>>();
  TaskContext ctx = co_await current_context();
  start_task(ctx, detail::timeout_runner(std::move(inner), state));
  if (!state->finished) co_await wait_for(state->done, seconds);
  if constexpr (std::is_void_v<T>) {
    co_return state->finished;
  } else {
    if (!state->finished) co_return std::nullopt;
    co_return std::move(state->result);
  }
}

}  // namespace engine
