/*
 * Holds one atomic function pointer, loaded once per wake so the tested pointer is the one called.
 */
#include "engine/core/main_loop_wake.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<MainLoopWaker> g_waker{nullptr};
}  // namespace

void wake_main_loop() {
  if (MainLoopWaker w = g_waker.load()) w();
}

void set_main_loop_waker(MainLoopWaker waker) { g_waker.store(waker); }

}  // namespace engine
