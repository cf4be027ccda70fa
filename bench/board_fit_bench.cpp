// The fit-anywhere test as the tray shading, the game-over test and the deal ask it: three
// pieces in their current rotations on a crowded board where none of them fits, so every
// anchor is scanned. The time shown is nanoseconds per call of the three-piece test.
#include <benchmark/benchmark.h>

#include <string>

#include "src/board/rules/board_grid.h"
#include "src/board/rules/shapes.h"
#include "src/board/tray.h"

namespace {

using wobbin::BoardGrid;

// Scattered single holes: only a one-cell piece could go anywhere.
constexpr const char* CROWDED[9] = {
    "1.1111.11", "111.11111", "11111.1.1", ".1111111.", "111.1.111",
    "1.1111111", "1111.11.1", "11.111111", "1111111.1",
};

BoardGrid crowded_board() {
  BoardGrid grid;
  for (int row = 0; row < 9; ++row) {
    for (int col = 0; col < 9; ++col) {
      if (CROWDED[row][col] != '.') grid.set_tile(BoardGrid::to_tile({col, row}), BoardGrid::block_tile({row % 9, 0}));
    }
  }
  return grid;
}

wobbin::Tray tray_of(const wobbin::Shapes& shapes, const std::string (&names)[3]) {
  wobbin::Tray tray;
  for (int slot = 0; slot < 3; ++slot) {
    for (const wobbin::ShapeDef& def : shapes.get_shape_defs()) {
      if (def.name == names[slot]) tray.block_pieces[slot] = def.shape;
    }
    tray.block_rotations[slot] = slot;
    tray.block_colors[slot] = engine::Vec2i{slot, 0};
  }
  return tray;
}

void BM_FitAnywhereThreePieces(benchmark::State& state) {
  const wobbin::Shapes shapes;
  const BoardGrid grid = crowded_board();
  const wobbin::Tray tray = tray_of(shapes, {"big_cross", "l", "two_h"});
  for (auto _ : state) {
    bool any = tray.at_least_one_placeable(grid);
    benchmark::DoNotOptimize(any);
  }
}
BENCHMARK(BM_FitAnywhereThreePieces)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
