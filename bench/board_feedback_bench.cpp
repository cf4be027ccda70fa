// The number show of a four-line combo on the game screen, drawn by the headless renderer:
// an "o" closes two rows and two columns of one colour on a combo, so every kind of bonus
// number flies with the cell numbers. Each iteration plays one whole show (3 s of frames)
// and reports its busiest frame against an idle board frame ("x_idle"), and how many text
// layouts that frame and the whole show made. A number's text is laid out when it is made
// and drawn into its picture once, never again while it pops, hangs and flies; the layouts
// of the frames in between are the score counter's digits as it counts. "move_ms_*" is the
// frame that plays the move out (its saves, sounds and first pictures) over the iterations.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/game_screen.h"
#include "engine/core/input_event.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/render/renderer.h"
#include "engine/text/text_layout.h"
#include "engine/ui/label.h"
#include "src/board/game.h"
#include "src/board/rules/snap.h"
#include "src/board/tile_map.h"
#include "src/core/singletons.h"

namespace {

using engine::Vec2;
using engine::Vec2i;

constexpr int kColour = 3;
constexpr int kShowFrames = 180;

struct Screen : wobbin::bench::GameScreen {
  Screen() {
    frames(30);
  }

  // Rows 0 and 1 and columns 0 and 1 full of one colour but for the 2 × 2 corner, an "o"
  // of that colour in slot 0, and a combo under way.
  void set_up_combo() {
    wobbin::TileMap* b = board();
    b->_clear_board();
    std::vector<Vec2i> cells;
    for (int i = 2; i < 9; ++i) {
      for (int j = 0; j < 2; ++j) {
        cells.push_back({i, j});
        cells.push_back({j, i});
      }
    }
    b->presets().ob_fill_cells(cells, kColour);
    b->presets().ob_set_deal({{"o", 0, kColour, {}}, {"single", 0, 1, {}}, {"three", 0, 2, {}}});
    b->run().combo_count = 2;
    for (int i = 0; i < 40; ++i) frame();
  }

  // Lifts slot 0 and holds the piece's first cell over tile `cell`; the release is left
  // to the caller, so that its frame is timed.
  Vec2 lift_over(Vec2i cell) {
    auto* panel = board()->tray_view().block_slots[0].get();
    const Vec2 at = panel->screen_transform().xform(panel->size() * 0.5);
    send(engine::InputEvent::pointer_button(at, true));
    for (int i = 0; i < 15; ++i) frame();
    wobbin::TileMap* b = board();
    const engine::Sprite* sprite = b->drag().picture();
    if (!sprite) return at;
    const engine::Transform2D m = sprite->screen_transform();
    const double s = m.basis_xform({1, 0}).length();
    const wobbin::ShapeCells& piece = *b->run().tray.current_piece(b->drag().active_piece_index);
    const Vec2 first = wobbin::Snap::first_cell_screen_center(m.origin(), sprite->texture()->size(), {s, s}, piece) -
                       m.origin();
    const Vec2 over = b->screen_transform().xform(wobbin::BoardTileLayer::map_to_local(cell)) - first +
                      b->drag().drag_offset_pixel;
    for (int i = 0; i < 2; ++i) {
      send(engine::InputEvent::pointer_motion(over, {}, true));
      frame();
    }
    return over;
  }

  // The flying numbers now, and the most pictures any of them has made of its text.
  int numbers_alive(int* most_redraws) const {
    int n = 0;
    for (const auto& child : board()->_get_active_hud_control()->children()) {
      auto* label = dynamic_cast<engine::Label*>(child.get());
      if (!label || label->name() != "AbsorbNumber") continue;
      ++n;
      *most_redraws = std::max(*most_redraws, label->redraw_count());
    }
    return n;
  }
};

double seconds_per_frame(Screen& screen, int frames) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) screen.frame();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_BoardFeedbackFourLineCombo(benchmark::State& state) {
  Screen screen;
  screen.set_up_combo();
  const double idle = seconds_per_frame(screen, 300);
  double busiest_sum = 0, busiest_layouts_sum = 0, show_layouts_sum = 0, flight_layouts_sum = 0;
  double after_move_sum = 0, after_move_layouts_sum = 0;
  int numbers_max = 0, lines_min = 99, number_redraws = 0;
  std::vector<double> move_frames;
  for (auto _ : state) {
    state.PauseTiming();
    screen.set_up_combo();
    const int score_before = screen.board()->run().score;
    const Vec2 over = screen.lift_over(wobbin::BoardGrid::to_tile({0, 0}));
    state.ResumeTiming();
    screen.send(engine::InputEvent::pointer_button(over, false));
    double busiest = 0, after_move = 0;
    uint64_t busiest_layouts = 0, show_layouts = 0, flight_layouts = 0, after_move_layouts = 0;
    bool placing_seen = false, moved = false;
    int alive_before = 0;
    for (int i = 0; i < kShowFrames; ++i) {
      const uint64_t made_before = engine::TextLayout::layouts_made();
      const auto start = std::chrono::steady_clock::now();
      screen.frame();
      const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const uint64_t made = engine::TextLayout::layouts_made() - made_before;
      show_layouts += made;
      const int alive = screen.numbers_alive(&number_redraws);
      // Frames that made no number: their layouts are the counter's changing digits.
      if (alive <= alive_before && alive > 0) flight_layouts += made;
      alive_before = alive;
      numbers_max = std::max(numbers_max, alive);
      if (dt > busiest) {
        busiest = dt;
        busiest_layouts = made;
      }
      // The frames after the one that played the move out: the numbers alone.
      if (moved && dt > after_move) {
        after_move = dt;
        after_move_layouts = made;
      }
      const bool placing = screen.board()->move().is_placing;
      // The frame that played the move out: its saves, sounds and first pictures.
      if (placing_seen && !placing && !moved) move_frames.push_back(dt);
      moved = moved || (placing_seen && !placing);
      placing_seen = placing_seen || placing;
    }
    after_move_sum += after_move;
    after_move_layouts_sum += static_cast<double>(after_move_layouts);
    busiest_sum += busiest;
    busiest_layouts_sum += static_cast<double>(busiest_layouts);
    show_layouts_sum += static_cast<double>(show_layouts);
    flight_layouts_sum += static_cast<double>(flight_layouts);
    lines_min = std::min(lines_min, screen.board()->run().score > score_before ? 4 : 0);
  }
  const double n = static_cast<double>(state.iterations());
  std::sort(move_frames.begin(), move_frames.end());
  if (!move_frames.empty()) {
    state.counters["move_ms_median"] = move_frames[move_frames.size() / 2] * 1e3;
    state.counters["move_ms_min"] = move_frames.front() * 1e3;
    state.counters["move_ms_max"] = move_frames.back() * 1e3;
  }
  state.counters["idle_ms"] = idle * 1e3;
  state.counters["busiest_ms"] = busiest_sum / n * 1e3;
  state.counters["x_idle"] = busiest_sum / n / idle;
  state.counters["layouts_busiest_frame"] = busiest_layouts_sum / n;
  state.counters["layouts_show"] = show_layouts_sum / n;
  state.counters["x_idle_numbers"] = after_move_sum / n / idle;
  state.counters["layouts_busiest_numbers_frame"] = after_move_layouts_sum / n;
  state.counters["layouts_flying_frames"] = flight_layouts_sum / n;
  state.counters["numbers_max_alive"] = numbers_max;
  // 1: a number's text is drawn into its picture once, whatever its scale and fade do.
  state.counters["number_redraws_max"] = number_redraws;
  if (lines_min == 0) state.SkipWithError("the combo move did not score");
  if (numbers_max == 0) state.SkipWithError("no number flew");
}
BENCHMARK(BM_BoardFeedbackFourLineCombo)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

BENCHMARK_MAIN();
