// One 1080×1920 frame of a legend cup's 3D unlock popup on the software renderer (backdrop,
// vignette, glow ray and the lathed cup turning, its triangles shaded and sorted), beside a
// comparable 2D popup frame (backdrop, a card, the cup's picture and its breathing halo).
// Both are drawn whole each frame, as a moving popup is; the ratio is printed.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/view_3d.h"
#include "src/achievements/achievement_cup_stage.h"
#include "src/art/cup_art.h"
#include "src/art/cup_models.h"

namespace {

using namespace engine;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr double kFrame = 1.0 / 60.0;

// Alpha falls with the square of the distance from the centre: full in the middle, 0.25 halfway
// out (a = 0.5), nothing at the edge.
std::shared_ptr<Texture> glow_texture() {
  Image image = Image::create(256, 256);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const double dx = (x + 0.5) / 256 - 0.5, dy = (y + 0.5) / 256 - 0.5;
      // The clamp has to come before the squaring. In a corner the distance is about 0.7, so the
      // raw value is near -0.41, and its square would leave a visible 0.17 there.
      const double a = std::clamp(1.0 - std::sqrt(dx * dx + dy * dy) * 2.0, 0.0, 1.0);
      image.set_pixel(x, y, Color(1.0, 0.86, 0.45, a * a));
    }
  }
  return Texture::from_image(std::move(image));
}

// The pointers are null until make() runs, and they point at nodes living in this popup's own
// tree.
struct Popup {
  SceneTree tree;
  Control* root = nullptr;
  Panel* panel = nullptr;
  Control* icon = nullptr;

  void make(const Rect2& visible) {
    auto* backdrop = tree.root()->make_child<ColorRect>("Game", Color(0.25, 0.4, 0.8));
    backdrop->set_position(visible.position);
    backdrop->set_size(visible.size);
    root = tree.root()->make_child<Control>("Popup");
    root->set_position(visible.position);
    root->set_size(visible.size);
    root->make_child<ColorRect>("OverLay", Color(0.08, 0.03, 0.16, 0.72))->set_size(visible.size);
    panel = root->make_child<Panel>("Panel");
    panel->set_size({560, 640});
    // Half of the leftover space on each side centres the card: in a 720×1280 view it lands at
    // (80, 320).
    panel->set_position((visible.size - panel->size()) * 0.5);
    StyleBox card;
    card.bg_color = Color(0.98, 0.96, 1.0);
    card.corner_radius = 36;
    panel->set_style(card);
    icon = panel->make_child<Control>("Icon");
    icon->set_size({280, 260});
    icon->set_position({140, 90});
  }
};

struct Bench {
  SDL_Window* window = nullptr;
  std::unique_ptr<Renderer> renderer;
  Popup cup3d, cup2d;
  TextureRect* halo = nullptr;
  double t = 0.0;

  Bench() {
    // The last argument 0 keeps a driver already chosen in the environment. SDL reads the variable
    // when video starts, so it is set first.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "[Bench] SDL video could not start: %s\n", SDL_GetError());
      std::exit(2);
    }
    window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    // A failed window leaves the renderer null too, so one check below covers both failures.
    renderer = window ? Renderer::create_sdl(window, false, RendererChoice::Software) : nullptr;
    if (!renderer) {
      std::fprintf(stderr, "[Bench] no renderer: %s\n", SDL_GetError());
      std::exit(2);
    }
    renderer->update_viewport();
    // The scale is set before the cup art is registered and before the first picture is fetched.
    TextureLibrary::shared().set_scale(renderer->pixel_scale());
    wobbin::register_cup_art();
    const Rect2 visible = renderer->visible_rect();
    auto glow = glow_texture();

    cup3d.make(visible);
    if (!wobbin::AchievementCupStage::build(cup3d.root, cup3d.panel, cup3d.icon, wobbin::cup_art::LEVEL_MODEL, glow)) {
      std::fprintf(stderr, "[Bench] no cup model\n");
      std::exit(2);
    }
    // Timed frames start 1.5 s into the stage's run, not at its first moment.
    cup3d.tree.advance(1.5);

    cup2d.make(visible);
    halo = cup2d.root->make_child<TextureRect>("Halo", glow);
    halo->set_ignore_texture_size(true);
    const Vec2 halo_size = cup2d.icon->size() * 2.4;
    halo->set_size(halo_size);
    // The halo hangs under the root but the icon under the panel, so the panel's position is added
    // to reach the same space. The halo is 672×624, which puts its corner 56 left of and 92 above
    // the panel's.
    halo->set_position(cup2d.panel->position() + cup2d.icon->position() + cup2d.icon->size() * 0.5 - halo_size * 0.5);
    auto* picture = cup2d.panel->make_child<TextureRect>("Cup", TextureLibrary::shared().get("assets/Achievements/Level.webp"));
    picture->set_ignore_texture_size(true);
    picture->set_stretch_mode(StretchMode::KeepAspectCentered);
    picture->set_position(cup2d.icon->position());
    picture->set_size(cup2d.icon->size());
    cup2d.tree.step(0.0);
  }

  ~Bench() {
    // The renderer goes before the window it draws to, and the window before the video subsystem.
    renderer.reset();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void frame_3d() {
    cup3d.tree.step(kFrame);
    // Marking the frame invalid before drawing keeps the renderer from reusing the last picture,
    // so both cases pay for a full redraw.
    renderer->invalidate_frame();
    renderer->draw_tree(cup3d.tree);
    renderer->present();
  }

  void frame_2d() {
    t += kFrame;
    // Maps the sine to 0..1 over 3.4 s: opacity peaks at 0.85 when t is 0.85 and bottoms out at
    // 0.2 when t is 2.55.
    const double k = 0.5 + 0.5 * std::sin(2 * PI * t / 3.4);
    halo->set_opacity(0.2 + 0.65 * k);
    cup2d.tree.step(kFrame);
    renderer->invalidate_frame();
    renderer->draw_tree(cup2d.tree);
    renderer->present();
  }
};

// Built on the first call, ahead of the timing loop, then shared by both benchmarks. Google
// Benchmark may call a benchmark function several times while it settles the iteration count, and
// the setup is not repeated.
Bench& bench() {
  static Bench b;
  return b;
}

void BM_Cup3DFrame(benchmark::State& state) {
  Bench& b = bench();
  for (auto _ : state) b.frame_3d();
  // Read once after the loop, so it describes the last frame and is no average.
  state.counters["triangles"] = b.renderer->last_frame().quads;
}
BENCHMARK(BM_Cup3DFrame)->Unit(benchmark::kMicrosecond);

void BM_Cup2DFrame(benchmark::State& state) {
  Bench& b = bench();
  for (auto _ : state) b.frame_2d();
  state.counters["quads"] = b.renderer->last_frame().quads;
}
BENCHMARK(BM_Cup2DFrame)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Leaves out aggregates such as mean and median, and runs with no iterations, which would
      // divide by zero. A repeated name overwrites its earlier figure.
      if (run.iterations > 0 && run.run_type == Run::RT_Iteration) {
        // The accumulated time is in seconds whatever unit the benchmark displays: 0.5 s over 100
        // iterations is stored as 0.005.
        seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto a = reporter.seconds.find("BM_Cup3DFrame");
  auto b = reporter.seconds.find("BM_Cup2DFrame");
  // A --benchmark_filter that leaves out either case also leaves out the ratio.
  if (a != reporter.seconds.end() && b != reporter.seconds.end()) {
    std::printf("[Bench] 3D cup frame %.1f us, 2D popup frame %.1f us, ratio %.2f\n", a->second * 1e6, b->second * 1e6,
                a->second / b->second);
  }
  benchmark::Shutdown();
  return 0;
}
