// What a still screen costs on the real SDL loop: CPU seconds per second (every thread of
// the process, from getrusage) and presents per second of the idle main menu, the idle
// endless board, and the menu with one tween running, on the software renderer under the
// dummy (or offscreen) video driver. "--no-skip" presents every frame, as the loop did
// before it learned to skip unchanged pictures. Cases ("menu", "endless", "tween" or "all")
// run one after another, each with its own shell, window, renderer and tree. SDL's dummy
// driver has no blocking event wait (it polls every millisecond), so an idle case reads a
// percent or two there; run it with SDL_VIDEODRIVER=x11 under a display for the real figure.
// Not a Google Benchmark: it needs the real clock and the real loop, for seconds at a time.

#include <stdlib.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/io/user_data.h"
#include "engine/platform/app_shell.h"
#include "engine/platform/frame_pacer.h"
#include "engine/render/canvas_item.h"
#include "engine/render/renderer.h"
#include "engine/ui/gui_router.h"
#include "src/app/register_singletons.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"
#include "src/board/game.h"
#include "src/core/singletons.h"
#include "src/levels/level_manager.h"

namespace {

constexpr double WARM_UP = 2.0;
constexpr double MEASURE = 5.0;

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long resident_kb() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  long pages = 0, rss = 0;
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &rss) != 2) rss = 0;
    std::fclose(f);
  }
  return rss * 4;
}

void run_case(const char* label, bool endless, bool tween, bool skip) {
  engine::AppShell shell;
  if (!shell.init(engine::AppConfig{})) return;
  auto renderer = engine::Renderer::create_sdl(shell.window(), true, engine::RendererChoice::Software);
  if (!renderer) return;
  engine::SceneTree tree(engine::SceneTree::ClockKind::Real);
  engine::GuiRouter::of(tree).follow(*renderer);
  wobbin::register_singletons(tree);
  if (endless) wobbin::singleton<wobbin::LevelManager>(tree, wobbin::LEVELMANAGER_NAME)->game_mode = wobbin::GameMode::endless;
  auto scene = engine::SceneTemplates::shared().load(endless ? wobbin::Game::SCENE_PATH : wobbin::SceneCache::PATH_MAIN_MENU);
  if (!scene) return;
  engine::change_scene(tree, *scene);

  double cpu_start = 0.0;
  uint64_t presents_start = 0, frames_start = 0;
  tree.create_timer(WARM_UP)->timeout.connect([&] {
    if (tween) {
      // The screen sliding a little back and forth for the whole measurement.
      if (auto* item = dynamic_cast<engine::CanvasItem*>(tree.current_scene())) {
        auto t = item->create_tween();
        t->set_loops(0);
        t->tween_method<double>([item](double v) { item->set_position({v, 0}); }, 0.0, 20.0, 0.5);
        t->tween_method<double>([item](double v) { item->set_position({v, 0}); }, 20.0, 0.0, 0.5);
      }
    }
    cpu_start = cpu_seconds();
    presents_start = shell.pacer()->presents();
    frames_start = shell.pacer()->frames();
    tree.create_timer(MEASURE)->timeout.connect([&] {
      double cpu = cpu_seconds() - cpu_start;
      std::printf("%-28s %-8s cpu %5.1f %%  presents/s %5.1f  frames/s %5.1f  rss %ld MB\n", label,
                  skip ? "skip" : "no-skip", 100.0 * cpu / MEASURE,
                  static_cast<double>(shell.pacer()->presents() - presents_start) / MEASURE,
                  static_cast<double>(shell.pacer()->frames() - frames_start) / MEASURE, resident_kb() / 1024);
      std::fflush(stdout);
      tree.quit();
    });
  });
  shell.set_skip_unchanged(skip);
  shell.run(tree, *renderer);
  engine::SceneTemplates::shared().wait_all();
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  char dir[] = "/tmp/wobbin-bench-XXXXXX";
  if (mkdtemp(dir)) setenv("WOBBIN_DATA_DIR", dir, 1);
  engine::UserData::configure("wobbin", "WOBBIN_DATA_DIR");
  bool skip = true;
  std::vector<std::string> cases;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-skip") == 0) {
      skip = false;
    } else if (std::strcmp(argv[i], "all") == 0) {
      cases.insert(cases.end(), {"menu", "endless", "tween"});
    } else {
      cases.emplace_back(argv[i]);
    }
  }
  if (cases.empty()) cases.emplace_back("menu");
  wobbin::register_scenes();
  for (const std::string& which : cases) {
    if (which == "menu") {
      run_case("menu idle", false, false, skip);
    } else if (which == "endless") {
      run_case("endless board idle", true, false, skip);
    } else if (which == "tween") {
      run_case("menu, one tween running", false, true, skip);
    } else {
      std::fprintf(stderr, "usage: idle_loop_bench [menu|endless|tween|all]... [--no-skip]\n");
      return 2;
    }
  }
  return 0;
}
