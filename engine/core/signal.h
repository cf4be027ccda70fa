#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// A handle on one connection; disconnecting twice or after either end died is harmless.
class Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<ConnectionState> s) : state_(std::move(s)) {}
  void disconnect() {
    if (auto s = state_.lock()) s->alive = false;
  }
  bool connected() const {
    auto s = state_.lock();
    return s && s->alive;
  }

 private:
  std::weak_ptr<ConnectionState> state_;
};

enum ConnectFlags : unsigned { CONNECT_DEFAULT = 0, CONNECT_ONE_SHOT = 1 };

// A typed notification. Emission runs over a snapshot of the live slots, so a slot may
// disconnect itself, connect others or free the sender while it runs; a slot connected
// during an emit is first called by the next one. The snapshot shares each slot's callable,
// so a slot with state of its own (a mutable lambda) keeps it from one emit to the next.
template <class... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  ~Signal() { disconnect_all(); }

  Connection connect(Fn fn, unsigned flags = CONNECT_DEFAULT) { return add(nullptr, std::move(fn), flags); }

  // The connection dies with `receiver`.
  Connection connect(Object* receiver, Fn fn, unsigned flags = CONNECT_DEFAULT) {
    return add(receiver, std::move(fn), flags);
  }

  template <class R>
  Connection connect(R* receiver, void (R::*method)(Args...), unsigned flags = CONNECT_DEFAULT) {
    return add(receiver, [receiver, method](Args... a) { (receiver->*method)(a...); }, flags);
  }

  void emit(Args... args) {
    if (slots_.empty()) return;
    prune();
    std::vector<Slot> snapshot = slots_;
    for (Slot& s : snapshot) {
      if (!s.state->alive) continue;
      if (s.flags & CONNECT_ONE_SHOT) s.state->alive = false;
      (*s.fn)(args...);
    }
  }

  void disconnect_all() {
    for (Slot& s : slots_) s.state->alive = false;
    slots_.clear();
  }

  size_t connection_count() const {
    size_t n = 0;
    for (const Slot& s : slots_) n += s.state->alive ? 1 : 0;
    return n;
  }
  bool has_connections() const { return connection_count() > 0; }

 private:
  struct Slot {
    std::shared_ptr<ConnectionState> state;
    std::shared_ptr<Fn> fn;
    unsigned flags;
  };

  Connection add(Object* receiver, Fn fn, unsigned flags) {
    prune();
    auto state = std::make_shared<ConnectionState>();
    if (receiver) receiver->track_incoming(state);
    slots_.push_back({state, std::make_shared<Fn>(std::move(fn)), flags});
    return Connection(state);
  }

  void prune() {
    std::erase_if(slots_, [](const Slot& s) { return !s.state->alive; });
  }

  std::vector<Slot> slots_;
};

}  // namespace engine
