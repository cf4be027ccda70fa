// What the start-up of the singletons costs on the frame loop's thread: the wall time of
// register_singletons with the real sound device (SDL_AUDIODRIVER=dummy in CI) and of the
// first frame after it, the median of several runs, each with a fresh tree. The made
// sounds are the audio singleton's to prepare off this thread, so they must not show here.
// Not a Google Benchmark: each run opens and closes the device once.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <SDL.h>

#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/user_data.h"
#include "src/app/register_singletons.h"
#include "src/app/services.h"

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "wobbin_startup_bench";
  setenv("WOBBIN_DATA_DIR", dir.c_str(), 1);
  engine::UserData::configure("wobbin", "WOBBIN_DATA_DIR");
  engine::log::set_sink([](engine::log::Level, const std::string&) {});
  SDL_Init(SDL_INIT_AUDIO);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

  using Clock = std::chrono::steady_clock;
  std::vector<double> singletons_ms, frame_ms;
  for (int i = 0; i < runs; ++i) {
    engine::SceneTree tree(engine::SceneTree::ClockKind::Real);
    wobbin::Services services;
    services.audio_backend = [] { return engine::SdlMixerBackend::open(); };
    const auto t0 = Clock::now();
    wobbin::register_singletons(tree, services);
    const auto t1 = Clock::now();
    tree.frame();
    const auto t2 = Clock::now();
    singletons_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    frame_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("register_singletons: first run %.2f ms, median %.2f ms, first frame: median %.2f ms (%d runs)\n", singletons_ms.front(), median(singletons_ms),
              median(frame_ms), runs);
  SDL_Quit();
  return 0;
}
