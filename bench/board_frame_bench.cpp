// One frame of the game screen's board, on the headless renderer: idle, with a piece held
// still under the finger, and with a piece dragged across the board. Beside the time, each
// case counts per frame what the board did: fit tests (a tray piece over the whole board,
// or one snap), shading passes, preview redraws and tile layer rebuilds. While neither
// the board nor the tray changes, all of them must stay at zero.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/game_screen.h"
#include "engine/core/input_event.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/render/renderer.h"
#include "src/board/game.h"
#include "src/board/tile_map.h"
#include "src/core/singletons.h"

namespace {

using engine::Vec2;

// The game screen after its start sequence, in a tree on the manual clock.
struct Screen : wobbin::bench::GameScreen {
  Screen() {
    // A board a third full, so the fit tests and the shading have real work when they run.
    std::vector<engine::Vec2i> cells;
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) {
        if ((r * 7 + c * 3) % 3 == 0 && r != 4) cells.push_back({c, r});
      }
    }
    board()->presets().ob_fill_cells(cells, 3);
    board()->presets().ob_set_deal({{"single", 0, 1, {}}, {"three", 0, 2, {}}, {"corner", 0, 5, {}}});
    frames(30);
  }

  int layer_redraws() const {
    auto* b = board();
    return b->redraw_count() + b->drag().preview_block_layer->redraw_count() + b->drag().highlight_layer->redraw_count();
  }

  Vec2 slot_centre(int i) const {
    auto* panel = board()->tray_view().block_slots[i].get();
    return panel->screen_transform().xform(panel->size() * 0.5);
  }
};

// Per-frame averages of the board's counters over the benchmark's frames.
struct Work {
  explicit Work(const Screen& s)
      : screen(s), start(s.board()->work_counters()), redraws(s.layer_redraws()) {}
  void report(benchmark::State& state) const {
    const auto& now = screen.board()->work_counters();
    const double frames = static_cast<double>(state.iterations());
    state.counters["fit_tests/frame"] = (now.fit_tests - start.fit_tests) / frames;
    state.counters["shading/frame"] = (now.shading_passes - start.shading_passes) / frames;
    state.counters["previews/frame"] = (now.preview_updates - start.preview_updates) / frames;
    state.counters["layer_redraws/frame"] = (screen.layer_redraws() - redraws) / frames;
    state.counters["quads"] = screen.renderer->last_frame().quads;
  }
  const Screen& screen;
  wobbin::TileMap::WorkCounters start;
  int redraws;
};

void BM_BoardFrameIdle(benchmark::State& state) {
  Screen screen;
  Work work(screen);
  for (auto _ : state) screen.frame();
  work.report(state);
}
BENCHMARK(BM_BoardFrameIdle);

void BM_BoardFrameDragHeldStill(benchmark::State& state) {
  Screen screen;
  const Vec2 at = screen.slot_centre(1);
  screen.send(engine::InputEvent::pointer_button(at, true));
  for (int i = 0; i < 30; ++i) screen.frame();
  const Vec2 over = at - Vec2(0, 400);
  screen.send(engine::InputEvent::pointer_motion(over, {}, true));
  for (int i = 0; i < 5; ++i) screen.frame();
  Work work(screen);
  for (auto _ : state) screen.frame();
  work.report(state);
  if (!screen.board()->drag().dragging) state.SkipWithError("the piece was not lifted");
}
BENCHMARK(BM_BoardFrameDragHeldStill);

void BM_BoardFrameDragMoving(benchmark::State& state) {
  Screen screen;
  const Vec2 at = screen.slot_centre(1);
  screen.send(engine::InputEvent::pointer_button(at, true));
  for (int i = 0; i < 30; ++i) screen.frame();
  Work work(screen);
  int step = 0;
  for (auto _ : state) {
    // Back and forth across the board at 6 units a frame: a new cell every ~11 frames.
    const double t = std::fmod(step++ * 6.0, 1000.0);
    const double x = 100 + (t < 500 ? t : 1000 - t);
    screen.send(engine::InputEvent::pointer_motion({x, at.y - 420}, {}, true));
    screen.frame();
  }
  work.report(state);
  if (!screen.board()->drag().dragging) state.SkipWithError("the piece was not lifted");
}
BENCHMARK(BM_BoardFrameDragMoving);

}  // namespace

BENCHMARK_MAIN();
