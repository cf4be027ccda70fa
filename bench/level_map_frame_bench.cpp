// One frame of the season-1 map while a fling scrolls it, at 1080×1920 on the software
// renderer, drawn and presented: the cost per frame, the pixels redrawn and how many pictures
// are painted per frame. The road and its buttons are cached pictures, so moving them paints
// nothing.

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
    renderer->present();
    const int paints = wobbin::level_map_art::paint_count();
    int frames = 0;
    double redrawn = 0;
    // The map opens at its first level, at the bottom end: a finger flicks down every 20
    // frames, which scrolls toward the later levels, and every other time back up, so the
    // map keeps moving without reaching an end.
    for (auto _ : state) {
      if (frames % 20 == 0) {
        const double from = 600, to = (frames / 20) % 2 == 0 ? from + 30 : from - 30;
        tree.push_input(engine::InputEvent::pointer_button({40, from}, true));
        tree.step(1.0 / 60);
        tree.push_input(engine::InputEvent::pointer_motion({40, to}, {0, to - from}, true));
        tree.step(1.0 / 60);
        tree.push_input(engine::InputEvent::pointer_button({40, to}, false));
      }
      tree.step(1.0 / 60);
      renderer->draw_tree(tree);
      renderer->present();
      redrawn += renderer->last_frame().redrawn_pixels;
      ++frames;
    }
    state.counters["pictures_painted/frame"] =
        benchmark::Counter(double(wobbin::level_map_art::paint_count() - paints) / std::max(frames, 1));
    state.counters["quads"] = renderer->last_frame().quads;
    state.counters["redrawn_pixels/frame"] = redrawn / std::max(frames, 1);
  }
  engine::SceneTemplates::shared().clear();
  renderer.reset();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_LevelMapScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
