#pragma once

#include <optional>
#include <span>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

struct SDL_Renderer;

namespace engine {

// Where the renderer's batches go: SDL, or nowhere (headless, for logic tests).
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  virtual Vec2i output_pixels() const = 0;
  virtual Vec2 window_size() const = 0;
  // Clears the current target (clip off), after freeing textures given back since last time.
  virtual void begin(const Color& clear) = 0;
  // The same for a frame drawn in part: only `rects` are cleared, the rest is kept.
  virtual void begin_partial(const Color& clear, std::span<const PixelRect> rects) = 0;
  virtual void set_clip(const PixelRect* clip) = 0;
  // `indices` pick quads out of `vertices`; the texture is uploaded first if it changed.
  virtual void draw(const Texture* texture, BlendMode blend, std::span<const Vertex> vertices,
                    std::span<const int> indices) = 0;
  // One scaled copy (the quad at `first_vertex`, a whole-texel source, whole-pixel corners)
  // through a texture resampled ahead to its size and kept while it is used, so it draws
  // as a 1:1 copy: exact under any clip, and cheap again while its size holds. The software
  // renderer's own linear scaling, done the same way, gives the same pixels.
  virtual void draw_resampled(const Texture& texture, BlendMode blend, std::span<const Vertex> vertices,
                              int first_vertex) {
    const int v = first_vertex;
    const int quad[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
    draw(&texture, blend, vertices, quad);
  }
  // Whether draw_resampled does more than draw.
  virtual bool resamples() const { return false; }
  virtual void present() = 0;
  // After a frame drawn in part: shows the changed rects, the rest being on screen already.
  virtual void present_rects(std::span<const PixelRect>) { present(); }
  // The current target's pixels.
  virtual std::optional<Image> read_pixels() = 0;
  // Draws go to an off-screen target of `size` until end_target(), which returns its pixels.
  virtual bool begin_target(Vec2i size) = 0;
  virtual std::optional<Image> end_target() = 0;
  virtual SDL_Renderer* sdl_renderer() const { return nullptr; }
  virtual bool paced_by_vsync() const { return false; }
  // Whether the picture presented last is still in the target when the next frame begins,
  // so a frame may redraw only what changed.
  virtual bool keeps_frame() const { return false; }

  // Textures uploaded since the counter was last taken.
  int take_uploads() {
    int n = uploads_;
    uploads_ = 0;
    return n;
  }

 protected:
  int uploads_ = 0;
};

}  // namespace engine
