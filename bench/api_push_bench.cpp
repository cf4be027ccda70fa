// A full player-state push (100 open levels with stars, all 17 cups, the shelf full) to the
// loopback test server over real HTTP: wall time per push, and the bytes of the request
// body the server received.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"
#include "engine/core/unix_clock.h"
#include "engine/io/user_data.h"
#include "engine/net/curl_http_client.h"
#include "engine/platform/credential_store.h"
#include "src/achievements/achievement_manager.h"
#include "src/app/register_singletons.h"
#include "src/app/services.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/levels/level_manager.h"
#include "src/online/api.h"
#include "src/online/game_manager.h"
#include "support/game_test_server.h"
#include "support/task_slots.h"

namespace {

using nlohmann::json;
using namespace wobbin;

// Holds a game tree wired to a loopback server. The server is declared before the tree, so it is
// destroyed after it and outlives the singletons that talk to it; the three raw pointers only
// borrow from the tree.
struct PushWorld {
  PushWorld() {
    previous_sink = engine::log::set_sink([](engine::log::Level, const std::string&) {});
    std::string pattern = "/tmp/wobbin-bench-XXXXXX";
    // mkdtemp replaces the X's in the pattern's own buffer, so the pattern is the real path on
    // success; on failure the folder stays empty.
    folder = ::mkdtemp(pattern.data()) ? pattern : "";
    ::setenv("WOBBIN_DATA_DIR", folder.c_str(), 1);
    engine::UserData::configure("wobbin", "WOBBIN_DATA_DIR");
    ::setenv("WOBBIN_API_BASE", server.api_base().c_str(), 1);
    Services services;
    services.http_client = [] { return std::make_unique<engine::CurlHttpClient>(); };
    // Nothing here advances this manual clock, so Unix time stays fixed however long the pushes
    // take.
    services.unix_clock = std::make_shared<engine::ManualUnixClock>(1'700'000'000.0);
    services.credential_store = [] { return std::make_unique<engine::MemoryCredentialStore>(); };
    // The API base variable is set only around this call and removed right after, so the server's
    // address has to be picked up during registration.
    register_singletons(tree, services);
    ::unsetenv("WOBBIN_API_BASE");
    api = singleton<Api>(tree, API_NAME);
    gm = singleton<GameManager>(tree, GAME_MANAGER);
    global = singleton<Global>(tree, GLOBAL);
    tree.step(0.0);

    run_void(api->init_session());
    auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
    json server_levels = json::object();
    for (int n = 1; n <= 100; ++n) {
      // Stars cycle through 2, 3, 1: level 1 gets 1 + 1 = 2, level 3 gets 1 + 0 = 1. Best scores
      // run from 1037 to 4700.
      server_levels[std::to_string(n)] = {{"stars", 1 + n % 3}, {"best_score", 1000 + 37 * n}, {"unlocked", true}};
    }
    levels->apply_server_progress(server_levels, false);
    auto* achievements = singleton<AchievementManager>(tree, ACHIEVEMENTS_NAME);
    json cups = json::object();
    json shelf = json::object();
    int cell = 0;
    for (const auto& def : achievements->get_all()) {
      cups[def.id] = static_cast<int>(def.levels.size());
      // The index grows only inside the condition, so the first nine cups fill cells "0" to "8"
      // and later ones get no cell.
      if (cell < 9) shelf[std::to_string(cell++)] = def.id;
    }
    achievements->apply_server_state(cups, shelf);
    global->coins = 12345;
    global->player_score = 98765;
    global->current_level = 100;
    global->server_data_confirmed = true;
  }
  ~PushWorld() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    engine::log::set_sink(previous_sink);
  }

  // Real network time passes: frames run until the task ends.
  template <class T>
  T run(engine::Task<T> task) {
    auto slot = test::start_kept(tree.root(), std::move(task));
    settle([&] { return slot->has_value(); });
    // The first star reaches the optional and the second its value, which exists only because
    // settle has waited for it.
    return std::move(**slot);
  }
  void run_void(engine::Task<void> task) {
    auto done = test::start_kept(tree.root(), std::move(task));
    settle([&] { return *done; });
  }
  template <class Done>
  void settle(Done done) {
    while (!done()) {
      tree.step(1.0 / 60.0);
      // The second check skips the sleep when this step finished the task, so a completed push
      // isn't charged another 50 µs. Each pass moves the tree by 1/60 s, whatever the wall time.
      if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }

  engine::log::Sink previous_sink;
  std::string folder;
  test::GameTestServer server;
  engine::SceneTree tree;
  Api* api = nullptr;
  GameManager* gm = nullptr;
  Global* global = nullptr;
};

void BM_FullPush(benchmark::State& state) {
  PushWorld world;
  if (!world.gm->is_logged_in()) {
    state.SkipWithError("no session with the test server");
    return;
  }
  int64_t body_bytes = 0;
  int64_t pushes = 0;
  for (auto _ : state) {
    // Dropping the earlier requests keeps the count below to this push alone; otherwise older
    // bodies would be added again on each iteration.
    world.server.server().clear_requests();
    ApiResult result = world.run(world.api->push_player_state(false, false));
    if (!Api::is_accepted(result) || result.carried != PushCarried::full) {
      state.SkipWithError("the push was not accepted with the full extra");
      return;
    }
    for (const auto& r : world.server.server().requests()) {
      // Only PUTs to the player data path count, so other traffic doesn't inflate the size.
      if (r.method == "PUT" && r.path.find("/player/data") != std::string::npos) body_bytes += r.body.size();
    }
    ++pushes;
  }
  state.counters["body_bytes"] = pushes ? static_cast<double>(body_bytes) / pushes : 0.0;
}
// Much of a push is spent sleeping or waiting on the socket, which CPU time would leave out, so
// wall time is what gets reported.
BENCHMARK(BM_FullPush)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
