// The analytics queue sitting at its cap, as it does for a player who stays logged out:
// every persist pushes the oldest events out. Per appended event: the time of the append
// and the bytes it wrote to the file. The file lags behind the trims, so an append should
// write little more than its own line, with one full rewrite per cap's worth of events;
// BM_WholeFileRewrite is what each append cost when every trim rewrote the file.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "src/analytics/analytics_queue.h"

namespace {

using wobbin::AnalyticsQueue;

// A screen view as the service records it, with a Persian screen name: about 230 bytes.
nlohmann::json record(int s) {
  return {{"sid", "3f9a1c0b7d2e4f6a8b1c2d3e4f5a6b7c-1717000000-4821"},
          {"sst", 1717000000},
          {"s", s},
          {"n", "SCREEN_VIEW"},
          {"c", "nav"},
          {"t", 1717000000 + s / 10},
          {"d", s * 100},
          {"sc", "منوی اصلی"},
          {"p", {{"screen", "level_select"}, {"from", "main_menu"}, {"dwell_ms", 5230}}}};
}

struct Folder {
  Folder() {
    path = "/tmp/wobbin-bench-XXXXXX";
    if (!::mkdtemp(path.data())) path.clear();
  }
  ~Folder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

struct FileState {
  ino_t inode = 0;
  int64_t bytes = 0;
};

FileState state_of(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {st.st_ino, st.st_size};
}

// The warning of each trim is the point of the log, not of this measure.
struct QuietLog {
  QuietLog() { previous = engine::log::set_sink([](engine::log::Level, const std::string&) {}); }
  ~QuietLog() { engine::log::set_sink(previous); }
  engine::log::Sink previous;
};

// Arg: events per append (one persist of the buffer).
void BM_AppendAtCap(benchmark::State& state) {
  const int batch = static_cast<int>(state.range(0));
  QuietLog quiet;
  Folder folder;
  const std::string path = folder.path + "/" + AnalyticsQueue::FILE_NAME;
  AnalyticsQueue queue(path);
  queue.load_from_disk();
  std::vector<nlohmann::json> fill;
  for (int s = 0; s < AnalyticsQueue::MAX_EVENTS; ++s) fill.push_back(record(s));
  queue.append_events(fill);

  int s = AnalyticsQueue::MAX_EVENTS;
  int64_t written = 0;
  int64_t rewrites = 0;
  FileState before = state_of(path);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<nlohmann::json> events;
    for (int i = 0; i < batch; ++i) events.push_back(record(s++));
    state.ResumeTiming();

    queue.append_events(events);

    state.PauseTiming();
    const FileState after = state_of(path);
    if (after.inode != before.inode) {
      written += after.bytes;
      ++rewrites;
    } else {
      written += after.bytes - before.bytes;
    }
    before = after;
    state.ResumeTiming();
  }
  const double events = static_cast<double>(state.iterations()) * batch;
  state.counters["bytes_per_event"] = static_cast<double>(written) / events;
  state.counters["rewrites_per_1000_events"] = 1000.0 * static_cast<double>(rewrites) / events;
  state.counters["file_bytes"] = static_cast<double>(before.bytes);
  state.SetItemsProcessed(static_cast<int64_t>(events));
}
BENCHMARK(BM_AppendAtCap)->Arg(1)->Arg(10)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// One whole rewrite of a full queue's file, for comparison.
void BM_WholeFileRewrite(benchmark::State& state) {
  Folder folder;
  const std::string path = folder.path + "/" + AnalyticsQueue::FILE_NAME;
  std::string text;
  for (int s = 0; s < AnalyticsQueue::MAX_EVENTS; ++s) text += engine::dump_json(record(s)) + "\n";
  for (auto _ : state) benchmark::DoNotOptimize(engine::write_file_atomic(path, text));
  state.counters["bytes_per_rewrite"] = static_cast<double>(text.size());
}
BENCHMARK(BM_WholeFileRewrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
