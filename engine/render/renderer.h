#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/render/damage_grid.h"
#include "engine/render/draw_list.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/render/viewport.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class Camera2D;
class CanvasItem;
class Node;
class RenderBackend;
class SceneTree;

// Counts of one frame, the same with or without a screen.
struct FrameStats {
  int items = 0;     // items whose draw() ran
  int quads = 0;
  int batches = 0;   // draw calls: consecutive quads of one texture, blend and clip
  int clips = 0;     // clip rect changes
  int uploads = 0;   // textures uploaded (first use or changed content)
  int64_t changed_pixels = 0;  // the area whose picture changed since the last frame drawn (in tiles)
  int64_t redrawn_pixels = 0;  // the area drawn: all of it, or the changed part where the backend
                               // keeps its last frame (the software renderer; not headless)
};

// Which SDL renderer to make. Auto takes SDL's default (GL on the desktop), except that a GL
// renderer drawing on a software rasteriser (Mesa's llvmpipe or softpipe) is swapped for
// SDL's software renderer, which costs a fraction of the CPU there.
enum class RendererChoice { Auto, Software, Accelerated };

// Draws a scene tree: the world (layer 0) through the current Camera2D, then the canvas
// layers in index order, every quad sorted by (layer, z, tree order) and sent in batches.
// Owns the viewport rules (see Viewport): visible_rect() and pixel_scale() follow the
// window, re-read at every frame. Pointer positions convert with window_to_logical().
class Renderer {
 public:
  // SDL's default driver for the window; null (logged) if none can start.
  static std::unique_ptr<Renderer> create_sdl(SDL_Window* window, bool vsync = true,
                                              RendererChoice choice = RendererChoice::Auto);
  // Before SDL starts (see SdlBackend::probe_default_driver): lets create_sdl() with Auto
  // choose without loading a GL driver it would not keep.
  static void probe_sdl_driver(bool vsync);
  // Draws nothing but walks, sorts, batches and counts as if it did.
  static std::unique_ptr<Renderer> create_headless(int width, int height);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // One frame into the back buffer; present() shows it. The same as prepare_tree and then
  // submit_prepared, for callers that always draw.
  void draw_tree(SceneTree& tree);
  // The walk alone: the frame's sorted quads, and their fingerprint with the clear colour and
  // output size, so a frame loop can skip a picture it already shows.
  uint64_t prepare_tree(SceneTree& tree);
  // Sends the prepared quads to the back buffer. Where the backend keeps the last frame, only
  // the part that changed is redrawn (the same pixels as a whole redraw), unless it is most
  // of the screen.
  void submit_prepared();
  // The next frame is drawn whole (the window was exposed, or partial redraws are unwanted).
  void invalidate_frame() { damage_.invalidate(); }
  // Off: every frame is drawn whole and scaled copies are left to the backend, as before
  // partial redraws (for measuring them).
  void set_partial_redraws(bool on) { partial_ = on; }
  void present();
  // The frame drawn last, read before present() (after it, a GL back buffer is undefined).
  std::optional<Image> read_back();

  // Off-screen pictures for screenshots and sharing, with straight alpha. The whole tree as
  // on screen, cropped to a rect of viewport logical units:
  std::optional<Image> render_to_image(SceneTree& tree, const Rect2& logical_rect, double scale,
                                       const Color& background = Color(0, 0, 0, 0));
  // One subtree alone (in or out of the tree), in its canvas's units, without the camera.
  std::optional<Image> render_node_to_image(Node& subtree, const Rect2& rect, double scale,
                                            const Color& background = Color(0, 0, 0, 0));

  void set_clear_color(const Color& color) { clear_color_ = color; }
  const Color& clear_color() const { return clear_color_; }

  const Viewport& viewport() const { return viewport_; }
  Rect2 visible_rect() const { return viewport_.visible; }
  double pixel_scale() const { return viewport_.scale; }
  Vec2i output_size() const { return viewport_.pixels; }
  Vec2 window_to_logical(Vec2 window_point) const { return viewport_.window_to_logical(window_point); }
  Vec2 logical_to_window(Vec2 logical_point) const { return viewport_.logical_to_window(logical_point); }
  // Re-reads the window's size; true and viewport_changed when it differs. draw_tree calls it.
  bool update_viewport();
  // Sent when the size or scale changed, so pictures can be redrawn at the new scale.
  Signal<> viewport_changed;

  // Headless only: stands in for the window being resized.
  void resize_headless(int width, int height);

  const FrameStats& last_frame() const { return stats_; }
  bool is_headless() const { return headless_; }
  // Whether present() waits for the display; if not, the frame loop paces itself.
  bool paced_by_vsync() const;
  SDL_Renderer* sdl_renderer() const;

 private:
  Renderer(std::unique_ptr<RenderBackend> backend, bool headless);
  void collect(Node& root, const Viewport& view, const Camera2D* camera, const CanvasItem* root_parent = nullptr);
  // `cuts`: per quad, or empty when no quad is resampled.
  void submit(FrameStats& stats, std::span<const QuadCut> cuts);
  void submit_partial(FrameStats& stats);
  std::optional<Image> render_off_screen(Node& root, const Viewport& view, const Camera2D* camera,
                                         const CanvasItem* root_parent, const Color& background);

  std::unique_ptr<RenderBackend> backend_;
  bool headless_;
  DrawList list_;
  std::vector<int> indices_;
  std::unique_ptr<Texture> white_;
  Viewport viewport_;
  Color clear_color_{0.0, 0.0, 0.0, 1.0};
  FrameStats stats_;
  DamageGrid damage_;
  bool partial_ = true;
  bool last_partial_ = false;
};

}  // namespace engine
