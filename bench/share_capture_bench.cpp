// Sharing the shelf in a 1080×1920 window on the software renderer: the shelf drawn
// off-screen at the window's pixel scale (990×1140), its PNG encoding, and the encoding
// with the atomic write into the data folder. A share makes one of each, once.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/io/files.h"
#include "engine/io/user_data.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "engine/ui/gui_router.h"
#include "src/achievements/achievement_manager.h"
#include "src/achievements/achievement_scene.h"
#include "src/app/register_singletons.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"
#include "src/core/singletons.h"

namespace {

// Times the stages of sharing a shelf picture, with one routine serving all three benchmarks.
// run() builds a whole headless game in a temporary data folder, opens the achievements screen and
// takes one picture before timing starts. The chosen step then decides what the timed loop
// repeats: taking the picture anew, encoding the one already taken, or encoding and writing it.
// Everything is torn down at the end, so a further call starts afresh.
enum class Step { Capture, Encode, EncodeAndWrite };

void run(benchmark::State& state, Step step) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // A writable array, since mkdtemp replaces the X's in place; the same array names the folder to
  // remove at the end.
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
    wobbin::Services services;
    services.renderer = renderer.get();
    wobbin::register_singletons(tree, services);
    tree.step(0.0);
    auto* ach = wobbin::singleton<wobbin::AchievementManager>(tree, wobbin::ACHIEVEMENTS_NAME);
    for (const char* tool : {"rotate", "bomb", "undo"}) {
      for (int i = 0; i < 10; ++i) ach->report_tool_used(tool);
    }
    ach->set_cabinet_cell(0, "bomb");
    ach->set_cabinet_cell(4, "undo");
    ach->set_cabinet_cell(8, "rotate");
    wobbin::singleton<wobbin::SceneCache>(tree, wobbin::SCENE_CACHE)->go_to_achievements();
    // Lets a second of the tree's time pass for the screen change. If another scene is still
    // current, the cast below gives null and the benchmark is skipped with an error.
    tree.advance(1.0);
    auto* screen = dynamic_cast<wobbin::AchievementScene*>(tree.current_scene());
    std::optional<engine::Image> picture = screen ? screen->_capture_cabinet_image() : std::nullopt;
    if (!picture) {
      state.SkipWithError("no picture of the shelf");
    } else {
      const std::string path = wobbin::AchievementScene::share_path();
      size_t bytes = 0;
      for (auto _ : state) {
        if (step == Step::Capture) {
          // Keeps the compiler from dropping a result that nothing reads.
          benchmark::DoNotOptimize(screen->_capture_cabinet_image());
          continue;
        }
        const std::string png = picture->encode_png();
        bytes = png.size();
        // The step is tested first, so plain encoding never touches the disk. Repeated writes go
        // to the same path.
        if (step == Step::EncodeAndWrite && engine::write_file_atomic(path, png) != engine::Error::OK) {
          state.SkipWithError("the picture was not written");
          // SkipWithError does not leave the loop by itself.
          break;
        }
      }
      state.counters["width"] = picture->width();
      state.counters["height"] = picture->height();
      // Still zero when only capturing, so that benchmark reports no PNG size.
      if (bytes) state.counters["png_bytes"] = static_cast<double>(bytes);
    }
  }
  engine::SceneTemplates::shared().clear();
  renderer.reset();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  std::error_code ec;
  // With an error code a failed removal does not throw.
  std::filesystem::remove_all(dir, ec);
}

void BM_ShelfCapture(benchmark::State& state) { run(state, Step::Capture); }
BENCHMARK(BM_ShelfCapture)->Unit(benchmark::kMillisecond);

void BM_ShelfPngEncode(benchmark::State& state) { run(state, Step::Encode); }
BENCHMARK(BM_ShelfPngEncode)->Unit(benchmark::kMillisecond);

void BM_ShelfPngEncodeAndWrite(benchmark::State& state) { run(state, Step::EncodeAndWrite); }
BENCHMARK(BM_ShelfPngEncodeAndWrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
