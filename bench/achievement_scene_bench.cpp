// One frame of the trophy screen at 1080×1920 on the software renderer, drawn and
// presented: while a cup is dragged in the edge band (the page scrolling under it, the
// hovered cells' hints pulsing), and while the page coasts after a flick. The cups and
// frames are cached pictures, so a frame only copies them.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "engine/ui/gui_router.h"
#include "engine/ui/scroll_container.h"
#include "src/achievements/achievement_manager.h"
#include "src/achievements/achievement_scene.h"
#include "src/app/register_singletons.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"
#include "src/core/singletons.h"

namespace {

using engine::InputEvent;
using engine::Vec2;

// The screen with three cups earned and two on the shelf; `drive` moves the pointer each frame.
void run(benchmark::State& state, const std::function<void(engine::SceneTree&, wobbin::AchievementScene&, int)>& drive) {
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
    auto* ach = wobbin::singleton<wobbin::AchievementManager>(tree, wobbin::ACHIEVEMENTS_NAME);
    for (const char* tool : {"rotate", "bomb", "undo"}) {
      for (int i = 0; i < 10; ++i) ach->report_tool_used(tool);
    }
    ach->set_cabinet_cell(0, "bomb");
    ach->set_cabinet_cell(4, "undo");
    ach->set_carousel_index(1);
    wobbin::singleton<wobbin::SceneCache>(tree, wobbin::SCENE_CACHE)->go_to_achievements();
    tree.advance(1.0);
    auto* screen = dynamic_cast<wobbin::AchievementScene*>(tree.current_scene());
    if (!screen) {
      state.SkipWithError("no trophy screen");
      return;
    }
    renderer->draw_tree(tree);
    renderer->present();
    int frames = 0;
    double redrawn = 0;
    for (auto _ : state) {
      drive(tree, *screen, frames);
      tree.step(1.0 / 60);
      renderer->draw_tree(tree);
      renderer->present();
      redrawn += renderer->last_frame().redrawn_pixels;
      ++frames;
    }
    state.counters["quads"] = renderer->last_frame().quads;
    state.counters["redrawn_pixels/frame"] = redrawn / std::max(frames, 1);
  }
  engine::SceneTemplates::shared().clear();
  renderer.reset();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 centre_of(const engine::Node* node) {
  auto* c = dynamic_cast<const engine::Control*>(node);
  return c ? c->screen_transform().xform(c->size() * 0.5) : Vec2{};
}

// The rotate cup picked from the carousel and held in the bottom band, then the top band,
// every 90 frames, so the page keeps scrolling under it.
void BM_TrophyDragInEdgeBand(benchmark::State& state) {
  run(state, [](engine::SceneTree& tree, wobbin::AchievementScene& screen, int frame) {
    if (frame == 0) {
      const Vec2 from = centre_of(screen.find_child("CenterBox")->find_child("Cup"));
      tree.push_input(InputEvent::pointer_button(from, true));
      tree.step(1.0 / 60);
      tree.push_input(InputEvent::pointer_motion(from + Vec2{0, 40}, {0, 40}, true));
      tree.step(1.0 / 60);
    }
    if (frame % 90 == 0) {
      const double y = (frame / 90) % 2 == 0 ? 1280 - 45 : 45;
      tree.push_input(InputEvent::pointer_motion({360, y}, {}, true));
    }
  });
}
BENCHMARK(BM_TrophyDragInEdgeBand)->Unit(benchmark::kMillisecond);

// A flick every 40 frames, down and up in turn, and the coast after it.
void BM_TrophyPageCoast(benchmark::State& state) {
  run(state, [](engine::SceneTree& tree, wobbin::AchievementScene&, int frame) {
    if (frame % 40 != 0) return;
    const double from = 900, to = (frame / 40) % 2 == 0 ? from - 60 : from + 60;
    tree.push_input(InputEvent::pointer_button({40, from}, true));
    tree.step(1.0 / 60);
    tree.push_input(InputEvent::pointer_motion({40, (from + to) / 2}, {}, true));
    tree.step(1.0 / 60);
    tree.push_input(InputEvent::pointer_motion({40, to}, {}, true));
    tree.step(1.0 / 60);
    tree.push_input(InputEvent::pointer_button({40, to}, false));
  });
}
BENCHMARK(BM_TrophyPageCoast)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
