// One frame of the endless game screen (step and draw, headless renderer) while the first
// lesson shows its bubble, highlight and dragging hand, against the same screen without
// the tutorial add-on and with an add-on that has no lessons to give.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/game_screen.h"
#include "engine/core/scene_tree.h"
#include "src/core/singletons.h"
#include "src/onboarding/addon/onboarding_manager.h"
#include "src/onboarding/wobbin_onboarding.h"

namespace {

using wobbin::bench::GameScreen;

void time_frames(benchmark::State& state, GameScreen& screen) {
  screen.frames(30);
  for (auto _ : state) screen.frame();
}

void BM_GameFrameWithoutAddon(benchmark::State& state) {
  GameScreen screen({}, [](engine::SceneTree& tree) {
    // The bridge finds its add-on at its start: both go, and a new bridge starts alone.
    tree.singleton(wobbin::OnboardingManager::ONBOARDING_NAME)->queue_free();
    tree.singleton(wobbin::WOBBIN_ONBOARDING_NAME)->queue_free();
    tree.step(0.0);
    tree.add_singleton(std::make_unique<wobbin::WobbinOnboarding>(), wobbin::WOBBIN_ONBOARDING_NAME);
  });
  time_frames(state, screen);
}
BENCHMARK(BM_GameFrameWithoutAddon)->Unit(benchmark::kMicrosecond);

void BM_GameFrameAddonWithoutLessons(benchmark::State& state) {
  GameScreen screen;
  time_frames(state, screen);
}
BENCHMARK(BM_GameFrameAddonWithoutLessons)->Unit(benchmark::kMicrosecond);

void BM_GameFrameLessonShowing(benchmark::State& state) {
  wobbin::Services services;
  services.onboarding = [] { return std::make_unique<wobbin::OnboardingManager>(); };
  GameScreen screen(services);
  auto* addon = wobbin::singleton<wobbin::OnboardingManager>(screen.tree, wobbin::OnboardingManager::ONBOARDING_NAME);
  screen.frames(30);
  if (!addon || !addon->is_presenting()) {
    state.SkipWithError("no lesson showing");
    return;
  }
  time_frames(state, screen);
  state.counters["presenting"] = addon->is_presenting() ? 1 : 0;
}
BENCHMARK(BM_GameFrameLessonShowing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
