// What the leaderboard costs. First, one server answer of 100 entries: reading it into
// rows, and building the hundred rows of the list (reading included), with and without the
// first headless draw that lays out their texts. Then the screen on SDL's software renderer
// at 1080x1920 while the rows' 80 avatars arrive, one every frame or all at once: the time
// of each frame (step and draw), as mean, 95th percentile and worst, against the same
// screen once every picture is in; and how long the screen takes to be made with its
// pictures drawn afresh (the menu's background among them), as after a change of screen
// released them. SDL's dummy video driver is used unless SDL_VIDEODRIVER names another.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/core/unix_clock.h"
#include "engine/io/user_data.h"
#include "engine/net/fake_http_client.h"
#include "engine/platform/credential_store.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "engine/ui/gui_router.h"
#include "engine/ui/panel.h"
#include "src/app/register_singletons.h"
#include "src/app/scenes.h"
#include "src/app/services.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/online/leaderboard.h"

namespace {

using nlohmann::json;
using wobbin::Leaderboard;

constexpr int kRows = 100;
const char* const kBase = "https://game.test/api";

std::string avatar_path(int i) { return "/avatars/" + std::to_string(i) + ".png"; }

// The answer as the server gives it: 100 entries, all but every fifth with a picture.
json answer() {
  json rows = json::array();
  for (int i = 0; i < kRows; ++i) {
    json row = {{"rank", i + 1}, {"username", i % 3 ? "player_" + std::to_string(i) : "بازیکن " + std::to_string(i)},
                {"score", 100000 - i * 731}};
    if (i % 5 != 4) row["avatar_url"] = std::string("https://cdn.test") + avatar_path(i);
    rows.push_back(std::move(row));
  }
  return {{"leaderboard", rows}, {"page", 1}, {"limit", kRows}};
}

std::string picture_bytes(int i) {
  engine::Image image = engine::Image::create(96, 96);
  image.fill(engine::Color((i * 37 % 255) / 255.0, (i * 91 % 255) / 255.0, (i * 53 % 255) / 255.0, 1.0));
  return image.encode_png();
}

// A fresh data folder, the game's templates and singletons on a scripted client.
struct World {
  explicit World(double first_avatar = 0.0, double avatar_step = 0.0) {
    char dir[] = "/tmp/wobbin-bench-XXXXXX";
    if (mkdtemp(dir)) setenv("WOBBIN_DATA_DIR", dir, 1);
    engine::UserData::configure("wobbin", "WOBBIN_DATA_DIR");
    engine::SceneTemplates::shared().clear();
    wobbin::register_scenes();
    wobbin::Services services;
    services.http_client = [this, first_avatar, avatar_step] {
      auto fake = std::make_unique<engine::FakeHttpClient>();
      fake->on("GET", "/api/leaderboard",
               engine::HttpResponse::answer(200, json{{"success", true}, {"data", answer()}}.dump()));
      for (int i = 0; i < kRows; ++i) {
        fake->on("GET", avatar_path(i), engine::HttpResponse::answer(200, picture_bytes(i)), first_avatar + i * avatar_step);
      }
      http = fake.get();
      return fake;
    };
    services.credential_store = [] { return std::make_unique<engine::MemoryCredentialStore>(); };
    services.unix_clock = std::make_shared<engine::ManualUnixClock>(1'700'000'000.0);
    setenv("WOBBIN_API_BASE", kBase, 1);
    wobbin::register_singletons(tree, services);
    unsetenv("WOBBIN_API_BASE");
    wobbin::singleton<wobbin::Global>(tree, wobbin::GLOBAL)->player_username = "player_4";
  }
  ~World() { engine::SceneTemplates::shared().clear(); }

  Leaderboard* open() {
    auto scene = engine::SceneTemplates::shared().load(Leaderboard::SCENE_PATH);
    engine::change_scene(tree, *scene);
    tree.step(0.0);
    return dynamic_cast<Leaderboard*>(tree.current_scene());
  }

  engine::SceneTree tree;
  engine::FakeHttpClient* http = nullptr;
};

void BM_ReadHundredRows(benchmark::State& state) {
  const json data = answer();
  for (auto _ : state) benchmark::DoNotOptimize(Leaderboard::rows_to_show(data));
}
BENCHMARK(BM_ReadHundredRows)->Unit(benchmark::kMicrosecond);

void BM_BuildHundredRows(benchmark::State& state) {
  World world;
  Leaderboard* screen = world.open();
  const json data = answer();
  for (auto _ : state) screen->_populate(Leaderboard::rows_to_show(data));
}
BENCHMARK(BM_BuildHundredRows)->Unit(benchmark::kMillisecond);

void BM_BuildHundredRowsAndDraw(benchmark::State& state) {
  World world;
  auto renderer = engine::Renderer::create_headless(720, 1280);
  engine::GuiRouter::of(world.tree).follow(*renderer);
  Leaderboard* screen = world.open();
  const json data = answer();
  for (auto _ : state) {
    screen->_populate(Leaderboard::rows_to_show(data));
    renderer->draw_tree(world.tree);
  }
}
BENCHMARK(BM_BuildHundredRowsAndDraw)->Unit(benchmark::kMillisecond);

struct FrameTimes {
  double mean_ms = 0, p95_ms = 0, worst_ms = 0;
  int frames = 0;
};

FrameTimes summarise(std::vector<double> ms) {
  FrameTimes t;
  if (ms.empty()) return t;
  t.frames = static_cast<int>(ms.size());
  for (double m : ms) t.mean_ms += m / static_cast<double>(ms.size());
  std::sort(ms.begin(), ms.end());
  t.p95_ms = ms[std::min(ms.size() - 1, static_cast<size_t>(0.95 * static_cast<double>(ms.size())))];
  t.worst_ms = ms.back();
  return t;
}

int pictures_in(Leaderboard* screen) {
  int n = 0;
  auto* list = screen->get_node_as<engine::Control>("Panel/Scroll/List");
  for (const auto& row : list->children()) {
    auto* avatar = row->get_node_as<engine::Panel>("Avatar/avatar");
    if (avatar && avatar->avatar_style() && avatar->avatar_style()->texture) ++n;
  }
  return n;
}

// The screen on the software renderer while the avatars arrive one every `step` seconds.
void frames_while_avatars_arrive(double step) {
  SDL_Window* window = SDL_CreateWindow("leaderboard", 0, 0, 1080, 1920, SDL_WINDOW_HIDDEN);
  if (!window) {
    std::printf("no window: %s\n", SDL_GetError());
    return;
  }
  {
    auto renderer = engine::Renderer::create_sdl(window, false, engine::RendererChoice::Software);
    engine::TextureLibrary::shared().set_scale(renderer->pixel_scale());
    World world(0.05, step);
    engine::GuiRouter::of(world.tree).follow(*renderer);
    using Clock = std::chrono::steady_clock;
    const auto open_start = Clock::now();
    Leaderboard* screen = world.open();
    const double to_open = std::chrono::duration<double, std::milli>(Clock::now() - open_start).count();
    auto frame = [&] {
      const auto start = Clock::now();
      world.tree.step(1.0 / 60.0);
      renderer->draw_tree(world.tree);
      return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const auto build_start = Clock::now();
    while (world.http->requests().size() < 2) frame();
    const double to_rows = std::chrono::duration<double, std::milli>(Clock::now() - build_start).count();
    std::vector<double> arriving, settled;
    // Every fifth entry has no picture, the player's own among them.
    const int expected = kRows - kRows / 5;
    for (int i = 0; i < 2000 && pictures_in(screen) < expected; ++i) arriving.push_back(frame());
    for (int i = 0; i < 120; ++i) settled.push_back(frame());
    const FrameTimes a = summarise(arriving), s = summarise(settled);
    std::printf("software renderer 1080x1920, one avatar every %.3f s: screen made %.1f ms (its pictures drawn the "
                "first time), answer to rows %.1f ms (first frames)\n",
                step, to_open, to_rows);
    std::printf("  while %d avatars arrive: %d frames, mean %.2f ms, p95 %.2f ms, worst %.2f ms\n", pictures_in(screen),
                a.frames, a.mean_ms, a.p95_ms, a.worst_ms);
    std::printf("  all in, left alone:     %d frames, mean %.2f ms, p95 %.2f ms, worst %.2f ms\n", s.frames, s.mean_ms,
                s.p95_ms, s.worst_ms);
    std::fflush(stdout);
  }
  engine::TextureLibrary::shared().set_scale(1.0);
  SDL_DestroyWindow(window);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::printf("no video: %s\n", SDL_GetError());
    return 0;
  }
  frames_while_avatars_arrive(1.0 / 60.0);
  frames_while_avatars_arrive(0.0);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return 0;
}
