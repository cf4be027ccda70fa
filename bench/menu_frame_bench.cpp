// One frame of the main menu on the headless renderer, with Wobbin standing on his stage
// and with him taken away: what he costs a frame while he idles, blinks and breathes.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>

#include "engine/core/random.h"
#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/io/user_data.h"
#include "engine/render/renderer.h"
#include "engine/ui/gui_router.h"
#include "src/app/register_singletons.h"
#include "src/app/scenes.h"
#include "src/core/scene_switch.h"
#include "src/mascot/wobbin.h"
#include "src/menu/main_menu.h"

namespace {

// The main menu after its entrance, in a tree on the manual clock.
struct Menu {
  explicit Menu(bool with_wobbin) {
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
    if (!with_wobbin) {
      if (auto* menu = dynamic_cast<wobbin::mainmenu*>(tree.current_scene())) {
        if (auto* w = menu->wobbin()) w->queue_free();
      }
      frame();
    }
  }
  void frame() {
    tree.step(1.0 / 60.0);
    renderer->draw_tree(tree);
  }
  engine::SceneTree tree;
  std::unique_ptr<engine::Renderer> renderer;
};

void BM_MenuFrameWithWobbin(benchmark::State& state) {
  Menu menu(true);
  for (auto _ : state) menu.frame();
  state.counters["quads"] = menu.renderer->last_frame().quads;
}
BENCHMARK(BM_MenuFrameWithWobbin);

void BM_MenuFrameWithoutWobbin(benchmark::State& state) {
  Menu menu(false);
  for (auto _ : state) menu.frame();
  state.counters["quads"] = menu.renderer->last_frame().quads;
}
BENCHMARK(BM_MenuFrameWithoutWobbin);

}  // namespace

BENCHMARK_MAIN();
