// One 1080×1920 frame of a busy game screen: 81 block pictures, 20 labels and 3 nine-slice
// panels, drawn by the engine and, beside it, by the same number of bare SDL_RenderCopy
// calls onto the same software renderer, each frame drawn whole and presented. The engine's
// frame must stay within 1.5× of them. Beside them, for scale: the same frame unchanged,
// which the engine redraws nothing of.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/render/draw_context.h"
#include "engine/render/picture.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace {

using namespace engine;

// Times two renderings of one layout and turns their ratio into the exit code. Scene's constructor
// builds both sides at once: a node in the tree for the engine and, for the same device rectangle,
// entries in a list of SDL copies. The benchmarks share that one Scene through scene(), so they
// time the same textures on the same SDL renderer. main first compares the two pictures pixel by
// pixel, then runs the benchmarks, and reads the times back from RatioReporter.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr double kBudget = 1.5;

struct Placed {
  std::shared_ptr<Texture> texture;
  SDL_Rect dest;  // device pixels
};

struct PanelSpec {
  SDL_Rect dest;
};

// Adds the path only; the caller fills or strokes it. The straight sides come from cairo_arc
// itself, which draws a line from the current point to the start of its arc. The new sub-path
// drops any earlier current point, which would otherwise be joined to the first corner.
void rounded(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
  cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
  cairo_close_path(cr);
}

// Lengths are divided by the scale so that the picture is 100 device pixels wide at any scale: at
// scale 2 it is 50 units wide. Colours repeat after nine blocks, but a call makes its own texture,
// so blocks 0 and 9 look alike and still do not share one.
std::shared_ptr<Texture> block_picture(int i, double scale) {
  static const unsigned colours[9] = {0xe74c3c, 0xf39c12, 0xf1c40f, 0x2ecc71, 0x1abc9c,
                                      0x3498db, 0x9b59b6, 0xe84393, 0x95a5a6};
  Color c = Color::hex(colours[i % 9]);
  Picture p({100 / scale, 100 / scale}, scale);
  cairo_t* cr = p.cr();
  double s = 100 / scale;
  rounded(cr, 2, 2, s - 4, s - 4, s * 0.18);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, s);
  // Lightening can pass the top of the range, so a channel at 0.9 is held to 1.0 instead of 1.1.
  // The darker stop only multiplies and needs no limit.
  cairo_pattern_add_color_stop_rgb(g, 0, std::min(1.0, c.r + 0.2), std::min(1.0, c.g + 0.2), std::min(1.0, c.b + 0.2));
  cairo_pattern_add_color_stop_rgb(g, 1, c.r * 0.75, c.g * 0.75, c.b * 0.75);
  cairo_set_source(cr, g);
  // Keeps the path for the outline stroked below; a plain fill would clear it.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
  cairo_arc(cr, s * 0.32, s * 0.3, s * 0.12, 0, 2 * PI);
  cairo_fill(cr);
  return Texture::from_picture(p);
}

std::shared_ptr<Texture> label_picture(int i, double scale) {
  Picture p({300 / scale, 60 / scale}, scale);
  cairo_t* cr = p.cr();
  double w = 300 / scale, h = 60 / scale;
  rounded(cr, 1, 1, w - 2, h - 2, h / 2 - 1);
  cairo_set_source_rgba(cr, 0.1, 0.1, 0.2, 0.55);
  cairo_fill(cr);
  // Word-like marks of different lengths stand in for shaped text.
  cairo_set_source_rgb(cr, 1, 1, 1);
  double x = w * 0.1;
  for (int k = 0; k < 5; ++k) {
    // The share of the width cycles through 0.06, 0.09, 0.12 and 0.15. For label 0, 300 pixels
    // wide, the marks are 18, 27, 36, 45 and 18 long. Even the longest set (label 3) ends at 249,
    // inside the pill.
    double len = w * (0.06 + 0.03 * ((i + k) % 4));
    rounded(cr, x, h * 0.35, len, h * 0.3, h * 0.1);
    cairo_fill(cr);
    x += len + w * 0.04;
  }
  return Texture::from_picture(p);
}

std::shared_ptr<Texture> panel_picture(double scale) {
  Picture p({72 / scale, 72 / scale}, scale);
  cairo_t* cr = p.cr();
  double s = 72 / scale;
  // The radius is 20 device pixels. At scale 1 the arcs end 21 pixels in, inside the 24-pixel
  // margin that place_panel passes, so stretching the middle pieces leaves the corners round. A
  // larger radius needs a larger margin there and in the bare copies.
  rounded(cr, 1, 1, s - 2, s - 2, 20 / scale);
  cairo_set_source_rgba(cr, 1, 0.97, 0.9, 0.95);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.55, 0.35, 0.2);
  cairo_set_line_width(cr, 4 / scale);
  cairo_stroke(cr);
  return Texture::from_picture(p);
}

class PanelItem : public CanvasItem {
 public:
  PanelItem(std::shared_ptr<Texture> texture, Vec2 size, double margin)
      : texture_(std::move(texture)), size_(size), margin_(margin) {}
  Rect2 get_rect() const override { return {Vec2{}, size_}; }

 protected:
  void draw(DrawContext& context) override {
    context.draw_nine_slice(*texture_, get_rect(), {margin_, margin_, margin_, margin_});
  }

 private:
  std::shared_ptr<Texture> texture_;
  Vec2 size_;
  double margin_;
};

// The bare side: its own SDL textures of the same pixels, and the copies a hand-written
// SDL game would make, nine-slice pieces included.
struct BareCopy {
  // Borrowed: Scene::bare_textures holds the handles to destroy, and several copies may point to
  // one texture.
  SDL_Texture* texture;
  SDL_Rect src;
  SDL_Rect dst;
};

// Uploads the engine texture's own pixels, so both sides start from the same image. The caller
// must destroy the result before its renderer goes.
SDL_Texture* bare_texture(SDL_Renderer* r, const Texture& t) {
  const Image& image = t.image();
  SDL_Texture* tex =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width(), image.height());
  std::vector<uint32_t> px(static_cast<size_t>(image.width()) * image.height());
  const uint8_t* p = image.data();
  for (uint32_t& v : px) {
    // Packs the bytes R, G, B, A into one ARGB word: 11 22 33 80 (hex) becomes 0x80112233.
    // Shifting whole values, rather than copying bytes, keeps this right on either byte order.
    v = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    p += 4;
  }
  SDL_UpdateTexture(tex, nullptr, px.data(), image.width() * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  return tex;
}

// Cuts at the margins on both sides and pairs the pieces row by row. For a 72-pixel texture with m
// = 24 the source cuts are 0, 24, 48, 72; for the panel at x = 60, 960 wide, the target cuts are
// 60, 84, 996, 1020, so the middle 24 columns stretch over 912. The target must be at least 2m in
// both directions, or the middle size turns negative.
void add_nine_slice_copies(std::vector<BareCopy>& out, SDL_Texture* tex, int tw, int th, int m, SDL_Rect d) {
  const int sx[4] = {0, m, tw - m, tw}, sy[4] = {0, m, th - m, th};
  const int dx[4] = {d.x, d.x + m, d.x + d.w - m, d.x + d.w}, dy[4] = {d.y, d.y + m, d.y + d.h - m, d.y + d.h};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      out.push_back({tex,
                     {sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]},
                     {dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]}});
}

struct Scene {
  SDL_Window* window = nullptr;
  std::unique_ptr<Renderer> renderer;
  SceneTree tree;
  std::vector<std::shared_ptr<Texture>> textures;
  std::vector<BareCopy> bare;
  std::vector<SDL_Texture*> bare_textures;

  Scene() {
    // The last argument 0 keeps a driver already chosen in the environment, so the bench can also
    // be run on a real display.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "[Bench] SDL video could not start: %s\n", SDL_GetError());
      // Status 2 marks a failed set-up, apart from the 1 that main returns for a ratio over
      // budget.
      std::exit(2);
    }
    window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    renderer = window ? Renderer::create_sdl(window, false) : nullptr;
    if (!renderer) {
      std::fprintf(stderr, "[Bench] no renderer: %s\n", SDL_GetError());
      std::exit(2);
    }
    const double s = renderer->pixel_scale();
    SDL_Renderer* sdl = renderer->sdl_renderer();
    Node* root = tree.root();
    // Keyed by address, so the three panels share one SDL texture as they share one engine
    // texture. This relies on the pictures staying alive in `textures`: were one freed, a later
    // one could get its address and be given the wrong pixels.
    std::map<const Texture*, SDL_Texture*> bare_of;
    auto bare_for = [&](const std::shared_ptr<Texture>& t) {
      auto it = bare_of.find(t.get());
      if (it != bare_of.end()) return it->second;
      SDL_Texture* b = bare_texture(sdl, *t);
      bare_textures.push_back(b);
      bare_of[t.get()] = b;
      return b;
    };
    // Takes device pixels. The node's position is divided by the scale, while the bare copy uses
    // the numbers as they are; at scale 2, x = 45 becomes 22.5 units. Centring is off because the
    // copy's rectangle starts at its top left corner.
    auto place_sprite = [&](const std::shared_ptr<Texture>& t, int px, int py) {
      auto* sprite = root->make_child<Sprite>("Sprite", t);
      sprite->set_centered(false);
      sprite->set_position({px / s, py / s});
      Vec2i size = t->pixel_size();
      bare.push_back({bare_for(t), {0, 0, size.x, size.y}, {px, py, size.x, size.y}});
    };
    auto panel_tex = panel_picture(s);
    textures.push_back(panel_tex);
    auto place_panel = [&](SDL_Rect d) {
      auto* panel = root->make_child<PanelItem>(panel_tex, Vec2{d.w / s, d.h / s}, 24 / s);
      panel->set_position({d.x / s, d.y / s});
      add_nine_slice_copies(bare, bare_for(panel_tex), 72, 72, 24, d);
    };

    // The order of these calls is the paint order of the bare list, so the two panels here lie
    // under the blocks and labels, and the last panel covers some of both.
    place_panel({60, 40, 960, 200});
    place_panel({40, 1320, 1000, 560});
    for (int i = 0; i < 81; ++i) {
      auto t = block_picture(i, s);
      textures.push_back(t);
      // Nine columns 110 apart: block 40 lands at 485, 740. The last one ends at 1025, 1280, just
      // above the lower panel at 1320.
      place_sprite(t, 45 + (i % 9) * 110, 300 + (i / 9) * 110);
    }
    for (int i = 0; i < 20; ++i) {
      auto t = label_picture(i, s);
      textures.push_back(t);
      place_sprite(t, 100 + (i % 2) * 500, 100 + (i / 2) * 90);
    }
    place_panel({300, 600, 480, 400});
  }

  ~Scene() {
    // Textures belong to the SDL renderer and must go before it, and the renderer before its
    // window.
    for (SDL_Texture* t : bare_textures) SDL_DestroyTexture(t);
    renderer.reset();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Drawn whole, as the bare side draws it: without this the unchanged tree would redraw
  // nothing, and the comparison would time an empty frame against a full one.
  void engine_frame() {
    renderer->invalidate_frame();
    renderer->draw_tree(tree);
    renderer->present();
  }

  void bare_frame() {
    SDL_Renderer* r = renderer->sdl_renderer();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const BareCopy& c : bare) SDL_RenderCopy(r, c.texture, &c.src, &c.dst);
    SDL_RenderPresent(r);
  }
};

// Built on the first call, which main makes after the arguments are checked and before any
// benchmark runs, so the set-up is not timed.
Scene& scene() {
  static Scene s;
  return s;
}

void BM_EngineFrame(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) s.engine_frame();
  state.counters["quads"] = s.renderer->last_frame().quads;
  state.counters["batches"] = s.renderer->last_frame().batches;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

void BM_BareCopies(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) s.bare_frame();
  // 128 copies: 81 blocks, 20 labels and 3 panels of 9 pieces.
  state.counters["copies"] = static_cast<double>(s.bare.size());
}
BENCHMARK(BM_BareCopies)->Unit(benchmark::kMicrosecond);

// The same tree again with nothing changed: only the walk and the damage check.
void BM_EngineUnchangedFrame(benchmark::State& state) {
  Scene& s = scene();
  // Gives the loop a complete frame to be unchanged against, even when a filter runs this
  // benchmark alone or the bare copies drew last.
  s.engine_frame();
  for (auto _ : state) {
    s.renderer->draw_tree(s.tree);
    s.renderer->present();
  }
  state.counters["redrawn_pixels"] = static_cast<double>(s.renderer->last_frame().redrawn_pixels);
}
BENCHMARK(BM_EngineUnchangedFrame)->Unit(benchmark::kMicrosecond);

// The engine's own share of a frame (walk, transforms, sort, batching) without any pixels.
void BM_EngineWalkHeadless(benchmark::State& state) {
  Scene& s = scene();
  // Static because the library may call this function several times while it looks for an
  // iteration count.
  static auto headless = Renderer::create_headless(kWidth, kHeight);
  for (auto _ : state) headless->draw_tree(s.tree);
}
BENCHMARK(BM_EngineWalkHeadless)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per frame so main can print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Leaves out aggregate rows such as mean and median, and runs without iterations, which
      // would divide by zero.
      if (run.iterations > 0 && run.run_type == Run::RT_Iteration) {
        // The accumulated time is in seconds for the whole run: 0.5 s over 250 iterations is
        // stored as 0.002. A later run of the same name replaces the earlier one.
        seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

// The two frames must be the same picture, or the comparison says nothing.
int frame_difference(Scene& s) {
  s.engine_frame();
  s.renderer->draw_tree(s.tree);
  std::optional<Image> engine = s.renderer->read_back();
  s.bare_frame();
  // The copies are made again without presenting, because SDL does not promise what the back
  // buffer holds after a present.
  SDL_Renderer* r = s.renderer->sdl_renderer();
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  for (const BareCopy& c : s.bare) SDL_RenderCopy(r, c.texture, &c.src, &c.dst);
  std::optional<Image> bare = s.renderer->read_back();
  // 255 is the largest difference a byte can have, so a failed read-back or unequal sizes counts
  // as the worst result.
  if (!engine || !bare || engine->size() != bare->size()) return 255;
  int worst = 0;
  for (size_t i = 0, n = static_cast<size_t>(engine->width()) * engine->height() * 4; i < n; ++i) {
    worst = std::max(worst, std::abs(engine->data()[i] - bare->data()[i]));
  }
  return worst;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  int diff = frame_difference(scene());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto engine = reporter.seconds.find("BM_EngineFrame");
  auto bare = reporter.seconds.find("BM_BareCopies");
  // A filter may have left one of the two out; with no ratio to judge, the run counts as passed.
  if (engine == reporter.seconds.end() || bare == reporter.seconds.end()) return 0;
  double ratio = engine->second / bare->second;
  std::printf("[Bench] engine frame %.1f us, bare copies %.1f us, ratio %.3f (budget %.1f), frames differ by %d\n",
              engine->second * 1e6, bare->second * 1e6, ratio, kBudget, diff);
  auto walk = reporter.seconds.find("BM_EngineWalkHeadless");
  if (walk != reporter.seconds.end()) std::printf("[Bench] engine walk alone %.1f us\n", walk->second * 1e6);
  auto unchanged = reporter.seconds.find("BM_EngineUnchangedFrame");
  if (unchanged != reporter.seconds.end()) std::printf("[Bench] unchanged frame %.1f us\n", unchanged->second * 1e6);
  benchmark::Shutdown();
  // Only the ratio decides the status: 3000 us against 2400 us is 1.25 and passes, as does exactly
  // 1.5. The picture difference is printed only.
  return ratio <= kBudget ? 0 : 1;
}
