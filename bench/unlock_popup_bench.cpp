// One frame of the big unlock popup in 2D over the endless game screen, at 1080×1920 on the
// software renderer, drawn and presented: the card and its cup breathing inside the halo,
// the backdrop over the board, the first bursts still in the air. A popup runs from 1.5 s
// to 6 s of its life, then the next is made (outside the timing). The legend cups' 3D
// frame is measured against this one.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/core/random.h"
#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/io/user_data.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "engine/ui/gui_router.h"
#include "src/achievements/achievement_manager.h"
#include "src/achievements/big_achievement_popup.h"
#include "src/app/register_singletons.h"
#include "src/app/scenes.h"
#include "src/board/game.h"
#include "src/core/singletons.h"
#include "src/levels/level_manager.h"

namespace {

constexpr double kFrame = 1.0 / 60;

wobbin::BigAchievementPopup* showing(wobbin::AchievementManager& ach) {
  for (const auto& c : ach.popup_layer()->children()) {
    auto* p = dynamic_cast<wobbin::BigAchievementPopup*>(c.get());
    if (p && !p->is_queued_for_deletion()) return p;
  }
  return nullptr;
}

void BM_BigUnlockPopup2DFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  char dir[] = "/tmp/wobbin-bench-XXXXXX";
  if (mkdtemp(dir)) setenv("WOBBIN_DATA_DIR", dir, 1);
  engine::UserData::configure("wobbin", "WOBBIN_DATA_DIR");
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
    engine::rng().seed(11);
    wobbin::singleton<wobbin::LevelManager>(tree, wobbin::LEVELMANAGER_NAME)->game_mode = wobbin::GameMode::endless;
    engine::change_scene(tree, *engine::SceneTemplates::shared().load(wobbin::Game::SCENE_PATH));
    for (int i = 0; i < 600; ++i) {
      tree.step(kFrame);
      auto* game = dynamic_cast<wobbin::Game*>(tree.current_scene());
      if (game && game->is_started()) break;
    }
    auto* ach = wobbin::singleton<wobbin::AchievementManager>(tree, wobbin::ACHIEVEMENTS_NAME);
    int64_t score = 3000;
    auto next_popup = [&] {
      if (auto* old = showing(*ach)) old->queue_free();
      tree.step(kFrame);
      // Each tier of the thrifty cup once; then the record is reset and it starts again.
      if (score > 10000) {
        ach->reset_achievements();
        score = 3000;
      }
      ach->report_economical(score, false);
      score = score == 3000 ? 5000 : score == 5000 ? 10000 : 20000;
      while (showing(*ach) && showing(*ach)->elapsed() < 1.5) {
        tree.step(kFrame);
        renderer->draw_tree(tree);
      }
    };
    next_popup();
    if (!showing(*ach)) {
      state.SkipWithError("no popup");
      return;
    }
    int frames = 0;
    for (auto _ : state) {
      if (showing(*ach)->elapsed() >= 6.0) {
        state.PauseTiming();
        next_popup();
        state.ResumeTiming();
      }
      tree.step(kFrame);
      renderer->draw_tree(tree);
      renderer->present();
      ++frames;
    }
    state.counters["quads"] = renderer->last_frame().quads;
  }
  engine::SceneTemplates::shared().clear();
  renderer.reset();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_BigUnlockPopup2DFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
