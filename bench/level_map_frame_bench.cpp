// One frame of the season-1 map while a fling scrolls it, at 1080×1920 on the software
// renderer: the cost per frame and how many pictures are painted per frame. The road and
// its buttons are cached pictures, so moving them paints nothing.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "engine/ui/gui_router.h"
#include "src/app/register_singletons.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"
#include "src/art/level_map_art.h"
#include "src/core/singletons.h"

namespace {

void BM_LevelMapScrollFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  char dir[] = "/tmp/wobbin-bench-XXXXXX";
  if (mkdtemp(dir)) setenv("WOBBIN_DATA_DIR", dir, 1);
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1080, 1920, SDL_WINDOW_HIDDEN);
  auto renderer = engine::Renderer::create_sdl(window, false);
  engine::TextureLibrary::shared().set_scale(renderer->pixel_scale());
  engine::SceneTemplates::shared().clear();
  wobbin::register_scenes();
  {
    engine::SceneTree tree;
    engine::GuiRouter::of(tree).follow(*renderer);
    wobbin::register_singletons(tree);
    tree.step(0.0);
    wobbin::singleton<wobbin::SceneCache>(tree, wobbin::SCENE_CACHE)->go_to_level_select(1);
    tree.advance(4.0);
    renderer->draw_tree(tree);
    const int paints = wobbin::level_map_art::paint_count();
    int frames = 0;
    double y = 1200;
    for (auto _ : state) {
      // A finger flicks up every 40 frames, so the map keeps moving.
      if (frames % 40 == 0) {
        tree.push_input(engine::InputEvent::pointer_button({40, y}, true));
        tree.step(1.0 / 60);
        tree.push_input(engine::InputEvent::pointer_motion({40, y - 30}, {0, -30}, true));
        tree.step(1.0 / 60);
        tree.push_input(engine::InputEvent::pointer_button({40, y - 30}, false));
      }
      tree.step(1.0 / 60);
      renderer->draw_tree(tree);
      ++frames;
    }
    state.counters["pictures_painted/frame"] =
        benchmark::Counter(double(wobbin::level_map_art::paint_count() - paints) / std::max(frames, 1));
    state.counters["quads"] = renderer->last_frame().quads;
  }
  engine::SceneTemplates::shared().clear();
  renderer.reset();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_LevelMapScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
