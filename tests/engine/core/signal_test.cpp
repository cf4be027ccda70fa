/*
 * Lets slots append to a Journal or change a counter, then compares the result with the exact
 * order expected. Many cases have a slot change the signal while it is emitting, by disconnecting,
 * connecting, freeing a receiver or the sender, or emitting again. The rule behind them is that an
 * emit works through the slots it began with, skips those that have died since, and leaves newly
 * connected ones for the next emit. The last test turns to Ref handles, which must read as null
 * once their object is gone.
 */
#include "engine/core/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/core_probe.h"
#include "engine/core/object.h"

namespace engine {
namespace {

using test::joined;
using test::Journal;

// The journal is borrowed and must be set before a slot fires, because on_value dereferences it
// unchecked. Deriving from Object is what lets a connection end together with its receiver.
struct Receiver : Object {
  Journal* journal = nullptr;
  void on_value(int v) { journal->push_back("method" + std::to_string(v)); }
};

struct Sender : Object {
  Signal<int> changed;
};

TEST(CoreSignal, EmitsInConnectOrderToLambdasAndMethods) {
  Journal j;
  Signal<int> s;
  Receiver r;
  r.journal = &j;
  s.connect([&](int v) { j.push_back("a" + std::to_string(v)); });
  s.connect(&r, &Receiver::on_value);
  s.connect([&](int v) { j.push_back("c" + std::to_string(v)); });
  // The slots connected through a lambda and through a method share one order, so the method lands
  // between a and c instead of being grouped apart.
  s.emit(7);
  EXPECT_EQ(joined(j), "a7 method7 c7");
  EXPECT_EQ(s.connection_count(), 3u);
}

// Each case connects slots a, b, c; slot `actor` disconnects `target` when first called.
TEST(CoreSignal, DisconnectDuringEmit) {
  struct Case {
    const char* name;
    int actor, target;
    const char* first_emit;
    const char* second_emit;
  };
  // In "later one", a disconnects c before its turn, so even the first emit gives "a b". In
  // "earlier one", c disconnects a after a has run, so the first emit is complete and only the
  // second shrinks to "b c".
  const Case cases[] = {
      {"self", 1, 1, "a b c", "a c"},
      {"later one", 0, 2, "a b", "a b"},
      {"earlier one", 2, 0, "a b c", "b c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journal j;
    Signal<> s;
    Connection conns[3];
    bool done = false;
    for (int i = 0; i < 3; ++i) {
      // The index is captured by value because the loop variable has moved on by the time the slot
      // runs. conns is captured by reference, so a slot sees handles that were assigned after it
      // was connected.
      conns[i] = s.connect([&, i] {
        j.push_back(std::string(1, char('a' + i)));
        if (i == c.actor && !done) {
          done = true;
          conns[c.target].disconnect();
        }
      });
    }
    s.emit();
    EXPECT_EQ(joined(j), c.first_emit);
    // The handle reports the loss right after the emit in which it was cut, before another emit
    // takes place.
    EXPECT_FALSE(conns[c.target].connected());
    j.clear();
    s.emit();
    EXPECT_EQ(joined(j), c.second_emit);
    EXPECT_EQ(s.connection_count(), 2u);
  }
}

TEST(CoreSignal, SlotConnectedDuringEmitRunsFromTheNextEmit) {
  Journal j;
  Signal<> s;
  bool added = false;
  s.connect([&] {
    j.push_back("a");
    if (!added) {
      added = true;
      s.connect([&] { j.push_back("new"); });
    }
  });
  s.emit();
  EXPECT_EQ(joined(j), "a");
  // The journal is not cleared in between, so the expected text holds the first emit's "a"
  // followed by the second emit's "a new".
  s.emit();
  EXPECT_EQ(joined(j), "a a new");
}

TEST(CoreSignal, ConnectionDiesWithItsReceiver) {
  Journal j;
  Signal<int> s;
  auto r = std::make_unique<Receiver>();
  r->journal = &j;
  Connection c = s.connect(r.get(), &Receiver::on_value);
  EXPECT_TRUE(c.connected());
  // Destroying the receiver must remove the connection by itself, with no emit needed to notice
  // it: the count is zero before the next emit.
  r.reset();
  EXPECT_FALSE(c.connected());
  EXPECT_EQ(s.connection_count(), 0u);
  s.emit(1);
  EXPECT_TRUE(j.empty());
  c.disconnect();  // harmless after the receiver died

  // A receiver freed by an earlier slot of the same emit is skipped.
  auto r2 = std::make_unique<Receiver>();
  r2->journal = &j;
  // This slot has to be connected before the method so that r2 dies first. The emit has by then
  // already begun with both slots in its list.
  s.connect([&](int) { r2.reset(); });
  s.connect(r2.get(), &Receiver::on_value);
  s.emit(2);
  EXPECT_TRUE(j.empty());
}

TEST(CoreSignal, SenderFreedInsideItsOwnEmit) {
  Journal j;
  auto sender = std::make_unique<Sender>();
  const std::string tag = "captured";
  // sender is captured by reference so the slot can destroy it, while tag is copied into the
  // closure. Reading tag after the reset therefore works only if the emit keeps the running
  // closure alive.
  sender->changed.connect([&, tag](int) {
    sender.reset();
    j.push_back(tag);  // the running slot's captures outlive the signal
  });
  Connection later = sender->changed.connect([&](int) { j.push_back("later"); });
  sender->changed.emit(1);
  EXPECT_EQ(joined(j), "captured");
  EXPECT_FALSE(later.connected());
  later.disconnect();  // harmless after the signal died
}

TEST(CoreSignal, OneShotRunsOnceEvenWhenEmittedFromItself) {
  int calls = 0;
  Signal<> s;
  // The connection has to be dropped before the slot is called. If it were dropped after the call
  // returned, the inner emit would find it again and recurse without end.
  Connection c = s.connect(
      [&] {
        ++calls;
        s.emit();
      },
      CONNECT_ONE_SHOT);
  s.emit();
  s.emit();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(c.connected());
  EXPECT_FALSE(s.has_connections());
}

// A one-shot slot through each way of connecting: called by the first emit only, with
// its arguments, and gone afterwards, while an ordinary slot beside it keeps firing.
TEST(CoreSignal, OneShotThroughEveryConnectFiresOnceAndLeavesTheOthers) {
  struct Case {
    const char* name;
    // A plain function pointer can hold only lambdas without captures, which is why the signal and
    // receiver come in as parameters.
    Connection (*connect)(Signal<int>&, Receiver&);
  };
  const Case cases[] = {
      {"lambda",
       [](Signal<int>& s, Receiver& r) {
         // No receiver is passed here, so nothing ties the connection to r. Capturing the
         // reference parameter binds to the Receiver itself, which keeps the slot valid after this
         // helper returns.
         return s.connect([&r](int v) { r.on_value(v); }, CONNECT_ONE_SHOT);
       }},
      {"receiver and lambda",
       [](Signal<int>& s, Receiver& r) {
         return s.connect(&r, [&r](int v) { r.on_value(v); }, CONNECT_ONE_SHOT);
       }},
      {"method", [](Signal<int>& s, Receiver& r) { return s.connect(&r, &Receiver::on_value, CONNECT_ONE_SHOT); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journal j;
    Receiver r;
    r.journal = &j;
    Signal<int> s;
    s.connect([&](int v) { j.push_back("plain" + std::to_string(v)); });
    Connection once = c.connect(s, r);
    EXPECT_TRUE(once.connected());
    EXPECT_EQ(s.connection_count(), 2u);
    s.emit(1);
    EXPECT_FALSE(once.connected());
    EXPECT_EQ(s.connection_count(), 1u);
    s.emit(2);
    s.emit(3);
    EXPECT_EQ(joined(j), "plain1 method1 plain2 plain3");
  }
}

// An earlier slot emitting again runs the one-shot inside that nested emit; the outer
// emit's snapshot then skips it.
TEST(CoreSignal, OneShotReachedFirstByANestedEmitRunsOnlyThere) {
  Journal j;
  Signal<int> s;
  s.connect([&](int v) {
    j.push_back("a" + std::to_string(v));
    // The check stops the recursion after one level. emit(1) logs a1, the nested emit(2) logs a2
    // and once2, and the outer emit then finds the one-shot gone, so once1 never appears.
    if (v == 1) s.emit(2);
  });
  s.connect([&](int v) { j.push_back("once" + std::to_string(v)); }, CONNECT_ONE_SHOT);
  s.emit(1);
  EXPECT_EQ(joined(j), "a1 a2 once2");
  EXPECT_EQ(s.connection_count(), 1u);
}

// Disconnected before any emit, or dead with its receiver, a one-shot never runs.
TEST(CoreSignal, OneShotGoneBeforeItsEmitNeverRuns) {
  Journal j;
  Signal<int> s;
  Connection early = s.connect([&](int) { j.push_back("early"); }, CONNECT_ONE_SHOT);
  auto r = std::make_unique<Receiver>();
  r->journal = &j;
  s.connect(r.get(), &Receiver::on_value, CONNECT_ONE_SHOT);
  early.disconnect();
  r.reset();
  EXPECT_FALSE(s.has_connections());
  s.emit(1);
  EXPECT_TRUE(j.empty());
}

TEST(CoreSignal, SlotKeepsItsOwnStateAcrossEmits) {
  Signal<> s;
  int seen = 0;
  // The counter lives inside the closure, so it reaches 3 only if the same stored slot is called
  // each time. Calling a fresh copy per emit would leave seen at 1.
  s.connect([&seen, n = 0]() mutable { seen = ++n; });
  s.emit();
  s.emit();
  s.emit();
  EXPECT_EQ(seen, 3);
}

TEST(CoreSignal, DisconnectAllAndDestroyedSignal) {
  // Declared outside the block so that the handle outlives the signal and can be asked about it
  // afterwards.
  Connection c;
  {
    Signal<> s;
    c = s.connect([] {});
    Connection d = s.connect([] {});
    s.disconnect_all();
    EXPECT_FALSE(d.connected());
    EXPECT_EQ(s.connection_count(), 0u);
    // Connecting again shows that the signal is still usable after disconnect_all, and gives c a
    // live connection that only the signal's destruction can end.
    c = s.connect([] {});
  }
  EXPECT_FALSE(c.connected());
}

TEST(CoreRef, HandleTurnsNullAndNeverFindsTheSlotsNextObject) {
  // The count covers all live objects, so the test compares against a starting value instead of
  // zero.
  size_t base = ObjectDB::live_count();
  auto a = std::make_unique<Receiver>();
  Ref<Receiver> ra = ref(a.get());
  EXPECT_EQ(ra.get(), a.get());
  EXPECT_EQ(ObjectDB::live_count(), base + 1);
  a.reset();
  EXPECT_FALSE(ra);
  auto b = std::make_unique<Receiver>();  // likely reuses a's slot
  EXPECT_FALSE(ra.is_valid());
  // Even if the storage is reused, the ids must differ, or the stale handle would resolve to an
  // unrelated object.
  EXPECT_NE(ra.id(), b->object_id());
  EXPECT_TRUE(ref(b.get()));
  EXPECT_FALSE(Ref<Receiver>());
  EXPECT_FALSE(Ref<Receiver>(nullptr));
  b.reset();
  EXPECT_EQ(ObjectDB::live_count(), base);
}

}  // namespace
}  // namespace engine
