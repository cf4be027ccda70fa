#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "engine/render/render_backend.h"
#include "engine/render/renderer.h"

struct SDL_Window;
struct SDL_Texture;

namespace engine {

// SDL_Renderer with the driver `choice` asks for (see RendererChoice; software under the
// dummy video driver). Quads go out through SDL_RenderGeometry, one call per batch; textures
// are uploaded as straight-alpha ARGB8888 and blended with SDL_BLENDMODE_BLEND.
class SdlBackend : public RenderBackend {
 public:
  // Null (with a "[Render]" line) when SDL cannot make a renderer for the window.
  static std::unique_ptr<SdlBackend> create(SDL_Window* window, bool vsync, RendererChoice choice);
  ~SdlBackend() override;

  Vec2i output_pixels() const override;
  Vec2 window_size() const override;
  void begin(const Color& clear) override;
  void set_clip(const PixelRect* clip) override;
  void draw(const Texture* texture, BlendMode blend, std::span<const Vertex> vertices,
            std::span<const int> indices) override;
  void present() override;
  std::optional<Image> read_pixels() override;
  bool begin_target(Vec2i size) override;
  std::optional<Image> end_target() override;
  SDL_Renderer* sdl_renderer() const override { return renderer_; }
  bool paced_by_vsync() const override { return vsync_; }

 private:
  // Takes textures given back from any thread; they are freed on the render thread.
  class Releaser : public TextureUploadOwner {
   public:
    void release_upload(void* handle) override;
    std::vector<SDL_Texture*> take();

   private:
    std::mutex mutex_;
    std::vector<SDL_Texture*> pending_;
  };

  SdlBackend(SDL_Window* window, SDL_Renderer* renderer);
  SDL_Texture* upload(const Texture& texture);
  void free_released();

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  bool vsync_ = false;
  std::shared_ptr<Releaser> releaser_ = std::make_shared<Releaser>();
  std::vector<uint32_t> scratch_;
  SDL_Texture* target_ = nullptr;
  bool warned_upload_ = false;
};

}  // namespace engine
