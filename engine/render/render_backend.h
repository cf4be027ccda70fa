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
  virtual void set_clip(const PixelRect* clip) = 0;
  // `indices` pick quads out of `vertices`; the texture is uploaded first if it changed.
  virtual void draw(const Texture* texture, BlendMode blend, std::span<const Vertex> vertices,
                    std::span<const int> indices) = 0;
  virtual void present() = 0;
  // The current target's pixels.
  virtual std::optional<Image> read_pixels() = 0;
  // Draws go to an off-screen target of `size` until end_target(), which returns its pixels.
  virtual bool begin_target(Vec2i size) = 0;
  virtual std::optional<Image> end_target() = 0;
  virtual SDL_Renderer* sdl_renderer() const { return nullptr; }
  virtual bool paced_by_vsync() const { return false; }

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
