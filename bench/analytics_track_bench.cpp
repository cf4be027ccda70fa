// Tracking with the analytics queue at its cap of 2,000 events, as a player who never logs
// in keeps it: time and bytes written per event. The bytes are what the process handed
// to write() (/proc/self/io), state file included; a queue that rewrote itself on every
// append would show some 400 KB per group of events here.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/unix_clock.h"
#include "engine/io/user_data.h"
#include "src/analytics/analytics.h"
#include "src/core/analytics_events.h"
#include "src/core/singletons.h"

namespace {

using wobbin::Analytics;
using wobbin::AnalyticsEvents;

// Bytes this process has passed to write() so far.
int64_t written_bytes() {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value) {
    if (key == "wchar:") return value;
  }
  return 0;
}

// The service in a headless tree on manual clocks, in a fresh data folder, its queue
// filled past the cap.
struct AtCap {
  AtCap() {
    // The queue's drop lines would count among the bytes written.
    previous_sink = engine::log::set_sink([](engine::log::Level, const std::string&) {});
    std::string pattern = "/tmp/wobbin-bench-XXXXXX";
    folder = ::mkdtemp(pattern.data()) ? pattern : "";
    ::setenv("WOBBIN_DATA_DIR", folder.c_str(), 1);
    engine::UserData::configure("wobbin", "WOBBIN_DATA_DIR");
    analytics = tree.add_singleton(std::make_unique<Analytics>(clock), wobbin::ANALYTICS_NAME);
    analytics->enter_screen(AnalyticsEvents::SCREEN_GAME);
    for (int i = 0; i < 2 * wobbin::AnalyticsQueue::MAX_EVENTS; ++i) event();
  }
  ~AtCap() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    engine::log::set_sink(previous_sink);
  }
  // One event a second: under the rate limit, as a busy player's game gives them.
  void event() {
    clock->advance(1);
    analytics->track(AnalyticsEvents::COINS_EARNED,
                     {{"amount", 5}, {"source", "score_milestone"}, {"balance", 1234}, {"at_score", 5000}});
  }

  engine::log::Sink previous_sink;
  std::string folder;
  std::shared_ptr<engine::ManualUnixClock> clock = std::make_shared<engine::ManualUnixClock>();
  engine::SceneTree tree;
  Analytics* analytics = nullptr;
};

// track alone: the buffer goes to the queue at every 30th event.
void BM_TrackAtCap(benchmark::State& state) {
  AtCap app;
  const int64_t before = written_bytes();
  for (auto _ : state) app.event();
  state.counters["bytes_per_event"] =
      benchmark::Counter(static_cast<double>(written_bytes() - before) / static_cast<double>(state.iterations()));
  state.counters["queued"] = app.analytics->queue()->size();
}
BENCHMARK(BM_TrackAtCap)->Unit(benchmark::kMicrosecond);

// The game's pace: an event and a second of the frame loop, so the 5 s tick persists the
// buffer and rewrites the state file every fifth event.
void BM_TrackAndTickAtCap(benchmark::State& state) {
  AtCap app;
  const int64_t before = written_bytes();
  for (auto _ : state) {
    app.event();
    app.tree.step(1.0);
  }
  state.counters["bytes_per_event"] =
      benchmark::Counter(static_cast<double>(written_bytes() - before) / static_cast<double>(state.iterations()));
  state.counters["queued"] = app.analytics->queue()->size();
}
BENCHMARK(BM_TrackAndTickAtCap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
