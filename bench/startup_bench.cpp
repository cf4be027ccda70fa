// What the start-up of the singletons costs on the frame loop's thread: the wall time of
// register_singletons with the real sound device (SDL_AUDIODRIVER=dummy in CI) and of the
// first frame after it, the median of several runs, each with a fresh tree. The made
// sounds are the audio singleton's to prepare off this thread, so they must not show here.
// Before them, once (only the first start of a process is cold): the cold start, from
// before the window to the first frame of the main menu presented, the boot played on the
// real clock at 60 Hz on the software renderer (run where the server cannot be reached, so
// that the connection check fails at once); less the boot's own waits, what is left is our work.
// Not a Google Benchmark: each run opens and closes the device once.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <SDL.h>

#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/io/user_data.h"
#include "engine/platform/frame_pacer.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "engine/ui/gui_router.h"
#include "src/app/register_singletons.h"
#include "src/app/scenes.h"
#include "src/app/services.h"
#include "src/menu/boot_screen.h"

namespace {

// Seconds from the start to the main menu's first frame, or a negative number when it did
// not come within 10 s; `boot_frame` gets those to the boot screen's first frame.
double cold_start_seconds(double* boot_frame) {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  // In the game's order: the boot screen's pictures are drawn while the window starts.
  wobbin::register_scenes();
  wobbin::start_boot_pictures(720, 1280);
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN);
  auto renderer = window ? engine::Renderer::create_sdl(window, false, engine::RendererChoice::Software) : nullptr;
  if (!renderer) return -1.0;
  engine::TextureLibrary::shared().set_scale(renderer->pixel_scale());
  double seconds = -1.0;
  {
    engine::SceneTree tree(engine::SceneTree::ClockKind::Real);
    engine::GuiRouter::of(tree).follow(*renderer);
    wobbin::Services services;
    services.audio_backend = [] { return engine::SdlMixerBackend::open(); };
    wobbin::register_singletons(tree, services);
    if (auto boot = wobbin::load_boot_screen()) engine::change_scene(tree, *boot);
    engine::RealClock clock;
    // The menu comes in a frame's tasks and is drawn and presented in that frame; the wait
    // after it is not counted.
    bool shown = false;
    engine::FramePacer pacer(tree, *renderer, clock, [&](double wait, bool) {
      if (*boot_frame < 0) *boot_frame = std::chrono::duration<double>(Clock::now() - t0).count();
      if (tree.current_scene() && tree.current_scene()->name() == "MainMenu") {
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        shown = true;
        return;
      }
      if (wait > 0) SDL_Delay(static_cast<Uint32>(std::ceil(wait * 1000.0)));
    });
    while (!shown && std::chrono::duration<double>(Clock::now() - t0).count() < 10.0) pacer.run_once();
    engine::SceneTemplates::shared().wait_all();
  }
  engine::SceneTemplates::shared().clear();
  renderer.reset();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "wobbin_startup_bench";
  setenv("WOBBIN_DATA_DIR", dir.c_str(), 1);
  engine::UserData::configure("wobbin", "WOBBIN_DATA_DIR");
  engine::log::set_sink([](engine::log::Level, const std::string&) {});
  SDL_Init(SDL_INIT_AUDIO);
  double boot_frame = -1.0;
  const double cold = cold_start_seconds(&boot_frame);
  // The boot's fixed waits: the least display time, the pause before the hand-over and
  // the pause after the failed connection check.
  const double waits = wobbin::BootScreen::MIN_DISPLAY_MS / 1000.0 + 0.2 + 0.5;
  if (cold < 0) {
    std::printf("cold start: the main menu did not come\n");
  } else {
    std::printf("cold start: main menu's first frame after %.0f ms, %.0f ms of it outside the boot's waits "
                "(the boot screen's first frame after %.0f ms)\n",
                cold * 1e3, (cold - waits) * 1e3, boot_frame * 1e3);
  }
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
