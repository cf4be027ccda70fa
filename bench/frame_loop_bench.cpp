// The frame loop's own cost: a tree of 2,000 nodes with 200 running tweens and 100
// repeating timers, one frame stepped per iteration.
#include <benchmark/benchmark.h>

#include "engine/anim/tween.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"

namespace {

// One addition per frame keeps the node's own work tiny, so the loop around it dominates the
// timing.
class Ticker : public engine::Node {
 public:
  using Node::Node;
  double total = 0.0;

 protected:
  void process(double delta) override { total += delta; }
};

void BM_FrameLoop(benchmark::State& state) {
  constexpr int kNodes = 2000, kTweens = 200, kTimers = 100;
  engine::SceneTree tree;
  engine::Node* screen = tree.root()->make_child<engine::Node>("Screen");
  // Doubles as a breadth-first queue: N1 to N10 go under the screen, N11 to N20 under N1.
  std::vector<engine::Node*> parents{screen};
  int made = 1;
  // A bushy tree, as screens are: groups of ten under each parent.
  for (size_t p = 0; made < kNodes - kTimers; ++p) {
    // The count includes the screen and stops at 1,900, even inside a group; the timers make up
    // the rest.
    for (int i = 0; i < 10 && made < kNodes - kTimers; ++i, ++made) {
      parents.push_back(parents[p]->make_child<Ticker>("N" + std::to_string(made)));
    }
  }
  int fired = 0;
  for (int i = 0; i < kTimers; ++i) {
    // Waits run from 0.05 to 0.149 s, which spreads the firings over different frames.
    auto* timer = screen->make_child<engine::Timer>("T" + std::to_string(i), 0.05 + 0.001 * i, false);
    timer->timeout.connect([&fired] { ++fired; });
    timer->start();
  }
  std::vector<double> values(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    // The + 1 skips the screen, giving N1 to N200 one tween each.
    auto tween = parents[static_cast<size_t>(i + 1)]->create_tween();
    tween->set_loops(0);
    tween->tween_method<double>([&values, i](double v) { values[static_cast<size_t>(i)] = v; }, 0.0, 1.0, 0.5);
    tween->tween_method<double>([&values, i](double v) { values[static_cast<size_t>(i)] = v; }, 1.0, 0.0, 0.5);
  }
  // Takes the first step's work out of the timing.
  tree.step(1.0 / 60.0);
  for (auto _ : state) {
    tree.step(1.0 / 60.0);
    benchmark::DoNotOptimize(values.data());
  }
  // Inverting the rate gives time per node: a 100 us frame reads as 50 ns.
  state.counters["ns_per_node_frame"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kNodes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // A total over the whole run, so it grows with the iteration count.
  state.counters["timer_fires"] = fired;
}
BENCHMARK(BM_FrameLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
