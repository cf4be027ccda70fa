// Reading a settings file of many keys, as a damaged or padded one may hold, and the
// lookups of a save. Time per key should stay flat from 1,000 to 80,000 keys: a lookup
// that scans the keys shows as a time growing with the count.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/io/config_file.h"

namespace {

std::string many_keys(int sections, int keys) {
  std::string text;
  for (int s = 0; s < sections; ++s) {
    text += "[section" + std::to_string(s) + "]\n";
    for (int k = 0; k < keys / sections; ++k) text += "key" + std::to_string(k) + "=" + std::to_string(k) + "\n";
  }
  return text;
}

// One section holding them all: the key index at work.
void BM_ParseKeys(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  const std::string text = many_keys(1, keys);
  for (auto _ : state) {
    engine::ConfigFile cfg;
    benchmark::DoNotOptimize(cfg.parse(text));
  }
  state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_ParseKeys)->Arg(1000)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

// A section header on every line: the section index at work.
void BM_ParseSections(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  const std::string text = many_keys(keys, keys);
  for (auto _ : state) {
    engine::ConfigFile cfg;
    benchmark::DoNotOptimize(cfg.parse(text));
  }
  state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_ParseSections)->Arg(1000)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

// What a save does after the load: set the core keys in a large file and write it out.
void BM_SaveIntoLargeFile(benchmark::State& state) {
  engine::ConfigFile cfg;
  cfg.parse(many_keys(1, static_cast<int>(state.range(0))));
  for (auto _ : state) {
    for (const char* key : {"player_score", "current_level", "coins", "left", "right", "bomb", "undo"})
      cfg.set_value("section0", key, 7);
    benchmark::DoNotOptimize(cfg.to_text());
  }
}
BENCHMARK(BM_SaveIntoLargeFile)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
