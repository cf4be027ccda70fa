// What Wobbin costs the main menu. First, one frame on the headless renderer (the walk, the
// sort, the damage grid; nothing drawn), with him standing on his stage and with him taken
// away, and the ratio of the two. Then the menu left alone on the real SDL loop with the
// software renderer: CPU seconds per second (every thread of the process, from getrusage),
// frames and presents per second and the share of the screen redrawn, with him awake, with
// him asleep, without him, and still (neither him nor the ambience). "--whole" redraws every
// frame whole, as before partial redraws; "--no-sdl" stops after the headless part. SDL's
// dummy video driver is used unless SDL_VIDEODRIVER names another (x11 under a display gives
// the figure a player's machine would see).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/io/user_data.h"
#include "engine/platform/app_shell.h"
#include "engine/platform/frame_pacer.h"
#include "engine/render/renderer.h"
#include "engine/ui/gui_router.h"
#include "src/app/register_singletons.h"
#include "src/app/scenes.h"
#include "src/core/scene_switch.h"
#include "src/mascot/wobbin.h"
#include "src/menu/main_menu.h"

namespace {

// What is left on the menu.
enum class Dressing { All, WithoutWobbin, Still };

wobbin::mainmenu* menu_of(engine::SceneTree& tree) { return dynamic_cast<wobbin::mainmenu*>(tree.current_scene()); }

void undress(engine::SceneTree& tree, Dressing dressing) {
  auto* menu = menu_of(tree);
  if (!menu || dressing == Dressing::All) return;
  if (auto* w = menu->wobbin()) w->queue_free();
  if (dressing == Dressing::Still) {
    if (auto* ambience = menu->find_child("MenuAmbience")) ambience->queue_free();
  }
}

// The main menu after its entrance, in a tree on the manual clock.
struct Menu {
  explicit Menu(Dressing dressing) {
    char dir[] = "/tmp/wobbin-bench-XXXXXX";
    if (mkdtemp(dir)) setenv("WOBBIN_DATA_DIR", dir, 1);
    engine::UserData::configure("wobbin", "WOBBIN_DATA_DIR");
    renderer = engine::Renderer::create_headless(720, 1280);
    engine::GuiRouter::of(tree).follow(*renderer);
    wobbin::register_scenes();
    wobbin::register_singletons(tree);
    engine::rng().seed(5);
    auto scene = engine::SceneTemplates::shared().load(wobbin::SceneSwitch::PATH_MAIN_MENU);
    engine::change_scene(tree, *scene);
    // Past the entrance and the greeting, before he would fall asleep.
    for (int i = 0; i < 180; ++i) frame();
    undress(tree, dressing);
    frame();
  }
  void frame() {
    tree.step(1.0 / 60.0);
    renderer->draw_tree(tree);
  }
  engine::SceneTree tree;
  std::unique_ptr<engine::Renderer> renderer;
};

// Frames of the menu as the benchmark's iterations, with the counts of the last frame and
// the changed area averaged over them.
void run_frames(benchmark::State& state, Menu& menu) {
  double changed = 0.0;
  for (auto _ : state) {
    menu.frame();
    changed += static_cast<double>(menu.renderer->last_frame().changed_pixels);
  }
  state.counters["quads"] = menu.renderer->last_frame().quads;
  const engine::Vec2i size = menu.renderer->output_size();
  state.counters["changed_%"] = state.iterations() ? 100.0 * changed / static_cast<double>(state.iterations()) /
                                                         (static_cast<double>(size.x) * size.y)
                                                   : 0.0;
}

void BM_MenuFrameWithWobbin(benchmark::State& state) {
  Menu menu(Dressing::All);
  run_frames(state, menu);
}
BENCHMARK(BM_MenuFrameWithWobbin);

void BM_MenuFrameWithoutWobbin(benchmark::State& state) {
  Menu menu(Dressing::WithoutWobbin);
  run_frames(state, menu);
}
BENCHMARK(BM_MenuFrameWithoutWobbin);

// Seconds per headless frame, timed over about a second.
double seconds_per_frame(Dressing dressing) {
  Menu menu(dressing);
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  int frames = 0;
  double spent = 0.0;
  while (spent < 1.0) {
    for (int i = 0; i < 30; ++i) menu.frame();
    frames += 30;
    spent = std::chrono::duration<double>(Clock::now() - start).count();
  }
  return spent / frames;
}

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs `fn` at every frame.
class Sampler : public engine::Node {
 public:
  explicit Sampler(std::function<void()> fn) : Node("Sampler"), fn_(std::move(fn)) {}

 protected:
  void process(double) override { fn_(); }

 private:
  std::function<void()> fn_;
};

constexpr double WARM_UP = 3.0;
constexpr double MEASURE = 6.0;

// The menu left alone on the real loop for MEASURE seconds after WARM_UP.
void run_sdl_case(const char* label, Dressing dressing, bool asleep, bool whole) {
  engine::AppShell shell;
  if (!shell.init(engine::AppConfig{})) return;
  auto renderer = engine::Renderer::create_sdl(shell.window(), true, engine::RendererChoice::Software);
  if (!renderer) return;
  renderer->set_partial_redraws(!whole);
  engine::SceneTree tree(engine::SceneTree::ClockKind::Real);
  engine::GuiRouter::of(tree).follow(*renderer);
  wobbin::register_singletons(tree);
  auto scene = engine::SceneTemplates::shared().load(wobbin::SceneSwitch::PATH_MAIN_MENU);
  if (!scene) return;
  engine::change_scene(tree, *scene);

  double cpu_start = 0.0;
  uint64_t presents_start = 0, frames_start = 0;
  double redrawn = 0.0;
  tree.create_timer(WARM_UP - 0.5)->timeout.connect([&] {
    undress(tree, dressing);
    if (asleep) {
      if (auto* menu = menu_of(tree)) {
        if (auto* w = menu->wobbin()) w->go_to_sleep();
      }
    }
  });
  tree.create_timer(WARM_UP)->timeout.connect([&] {
    cpu_start = cpu_seconds();
    presents_start = shell.pacer()->presents();
    frames_start = shell.pacer()->frames();
    redrawn = 0.0;
  });
  // The share of the screen redrawn, summed over the presented frames (read a frame late).
  uint64_t seen = 0;
  tree.root()->make_child<Sampler>([&] {
    const uint64_t p = shell.pacer() ? shell.pacer()->presents() : 0;
    if (p != seen && cpu_start > 0.0) {
      const engine::Vec2i size = renderer->output_size();
      redrawn += static_cast<double>(renderer->last_frame().redrawn_pixels) / (double(size.x) * size.y);
    }
    seen = p;
  });
  tree.create_timer(WARM_UP + MEASURE)->timeout.connect([&] {
    const double cpu = cpu_seconds() - cpu_start;
    const uint64_t presents = shell.pacer()->presents() - presents_start;
    std::printf("%-34s %-7s cpu %5.1f %%  frames/s %5.1f  presents/s %5.1f  redrawn %5.1f %% of the screen\n", label,
                whole ? "whole" : "partial", 100.0 * cpu / MEASURE,
                static_cast<double>(shell.pacer()->frames() - frames_start) / MEASURE,
                static_cast<double>(presents) / MEASURE, presents ? 100.0 * redrawn / static_cast<double>(presents) : 0.0);
    std::fflush(stdout);
    tree.quit();
  });
  shell.run(tree, *renderer);
  engine::SceneTemplates::shared().wait_all();
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  bool whole = false, sdl = true;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--whole") == 0) {
      whole = true;
    } else if (std::strcmp(argv[i], "--no-sdl") == 0) {
      sdl = false;
    } else {
      rest.push_back(argv[i]);
    }
  }
  int rest_count = static_cast<int>(rest.size());
  benchmark::Initialize(&rest_count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const double with = seconds_per_frame(Dressing::All);
  const double without = seconds_per_frame(Dressing::WithoutWobbin);
  std::printf("headless menu frame: %.1f us with Wobbin, %.1f us without: ratio %.2f\n", with * 1e6, without * 1e6,
              without > 0.0 ? with / without : 0.0);
  if (!sdl) return 0;

  char dir[] = "/tmp/wobbin-bench-XXXXXX";
  if (mkdtemp(dir)) setenv("WOBBIN_DATA_DIR", dir, 1);
  engine::UserData::configure("wobbin", "WOBBIN_DATA_DIR");
  run_sdl_case("menu left alone, him awake", Dressing::All, false, whole);
  run_sdl_case("menu left alone, him asleep", Dressing::All, true, whole);
  run_sdl_case("menu without him", Dressing::WithoutWobbin, false, whole);
  run_sdl_case("still menu (no him, no ambience)", Dressing::Still, false, whole);
  return 0;
}
