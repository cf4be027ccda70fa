// One frame of the game screen on the headless renderer, quiet and with effects running:
// 300 live particles (five confetti bursts) and 50 endless fx loops on small controls. The
// busy case times a run of quiet frames first and reports its cost as a ratio to them
// ("x_quiet"), so the figure holds across machines.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/support/game_screen.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/render/renderer.h"
#include "engine/ui/color_rect.h"
#include "src/board/game.h"
#include "src/core/singletons.h"
#include "src/effects/fx.h"
#include "src/effects/particles.h"

namespace {

using engine::Vec2;

constexpr int kBursts = 5;
constexpr int kPerBurst = 60;
constexpr int kEffects = 50;
// Long bursts, renewed before they end, so every timed frame has all 300 in flight.
constexpr double kBurstSeconds = 20.0;
constexpr int kRenewFrames = 17 * 60;

struct Screen : wobbin::bench::GameScreen {
  Screen() {
    frames(30);
  }

  wobbin::Particles* particles() const { return wobbin::singleton<wobbin::Particles>(tree, wobbin::PARTICLES_NAME); }
  wobbin::Fx* fx() const { return wobbin::singleton<wobbin::Fx>(tree, wobbin::FX_NAME); }

  void spawn_bursts() {
    for (int i = 0; i < kBursts; ++i) particles()->confetti({120.0 + 120.0 * i, 500.0}, kPerBurst, kBurstSeconds);
  }

  // Ten rows of five small tiles over the screen, each under one endless effect.
  void start_effects() {
    for (int i = 0; i < kEffects; ++i) {
      auto* tile = game()->make_child<engine::ColorRect>("FxTile" + std::to_string(i), engine::Color(1, 0.8, 0.2));
      tile->set_position({60.0 + 120.0 * (i % 5), 150.0 + 100.0 * (i / 5)});
      tile->set_size({48, 48});
      switch (i % 4) {
        case 0: fx()->pulse_forever(tile); break;
        case 1: fx()->float_forever(tile); break;
        case 2: fx()->spin_forever(tile); break;
        default: fx()->glow_forever(tile); break;
      }
    }
  }
};

double seconds_per_frame(Screen& screen, int frames) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) screen.frame();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_GameFrameQuiet(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) screen.frame();
}
BENCHMARK(BM_GameFrameQuiet);

void BM_GameFrameParticlesAndEffects(benchmark::State& state) {
  Screen screen;
  if (!screen.particles() || !screen.fx()) {
    state.SkipWithError("the effect singletons are missing");
    return;
  }
  const double quiet = seconds_per_frame(screen, 300);
  screen.start_effects();
  screen.spawn_bursts();
  for (int i = 0; i < 10; ++i) screen.frame();
  int frames = 0;
  double busy_seconds = 0.0;
  int live_low = screen.particles()->live_particles();
  for (auto _ : state) {
    if (++frames % kRenewFrames == 0) {
      state.PauseTiming();
      // Let the old bursts go, then start new ones.
      for (int i = 0; i < 4 * 60; ++i) screen.frame();
      screen.spawn_bursts();
      for (int i = 0; i < 10; ++i) screen.frame();
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    screen.frame();
    busy_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    live_low = std::min(live_low, screen.particles()->live_particles());
  }
  state.counters["live_particles_min"] = live_low;
  state.counters["tweens"] = static_cast<double>(screen.tree.tweens().count());
  state.counters["x_quiet"] = busy_seconds / static_cast<double>(state.iterations()) / quiet;
  state.counters["quads"] = screen.renderer->last_frame().quads;
}
BENCHMARK(BM_GameFrameParticlesAndEffects);

}  // namespace

BENCHMARK_MAIN();
