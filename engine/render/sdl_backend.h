#pragma once

#include <memory>
#include <mutex>
#include <unordered_set>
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
  // Asks a child process which driver SDL's default renderer would use (and, for GL, which
  // GL renderer), so that create() with Auto goes straight to the software renderer on a
  // software rasteriser and the GL driver (Mesa with LLVM: tens of megabytes) is never
  // loaded here. Call before SDL starts and before any other thread; without it, create()
  // asks in this process.
  static void probe_default_driver(bool vsync);
  ~SdlBackend() override;

  // Bytes of scaled copies kept for reuse (see draw_resampled).
  static constexpr size_t RESAMPLED_BUDGET = size_t{16} << 20;

  Vec2i output_pixels() const override;
  Vec2 window_size() const override;
  void begin(const Color& clear) override;
  void begin_partial(const Color& clear, std::span<const PixelRect> rects) override;
  void set_clip(const PixelRect* clip) override;
  void draw(const Texture* texture, BlendMode blend, std::span<const Vertex> vertices,
            std::span<const int> indices) override;
  void draw_resampled(const Texture& texture, BlendMode blend, std::span<const Vertex> vertices,
                      int first_vertex) override;
  bool resamples() const override { return software_; }
  void present() override;
  void present_rects(std::span<const PixelRect> rects) override;
  std::optional<Image> read_pixels() override;
  bool begin_target(Vec2i size) override;
  std::optional<Image> end_target() override;
  SDL_Renderer* sdl_renderer() const override { return renderer_; }
  bool paced_by_vsync() const override { return vsync_; }
  // The software renderer draws straight into the window's surface, which keeps its pixels
  // from frame to frame; a GL back buffer is undefined after a present.
  bool keeps_frame() const override { return software_ && !target_; }

 private:
  // Takes textures given back from any thread; they are freed on the render thread.
  // Also knows the textures whose only copy of the pixels is in their upload here.
  class Releaser : public TextureUploadOwner {
   public:
    void release_upload(const Texture& texture, void* handle) override;
    std::vector<SDL_Texture*> take();
    void hold(const Texture& texture);
    // Before the uploads go: every texture takes its pixels back.
    void give_all_back();

   private:
    std::mutex mutex_;
    std::vector<SDL_Texture*> pending_;
    std::unordered_set<const Texture*> held_;
  };

  // A texture's source rect scaled ahead to one size, and the frame it was last drawn in.
  struct Resampled {
    uint64_t id, version;
    int sx, sy, sw, sh, w, h;
    SDL_Texture* handle;
    uint64_t used;
    size_t bytes() const { return static_cast<size_t>(w) * h * 4; }
  };

  // A turned quad's picture turned ahead: its texels at the pixels it covers, in its
  // colour, see-through around it, to be copied 1:1 (a copy costs a fraction of the
  // software renderer's triangles). Kept while the same quad comes back.
  struct TurnedKey {
    uint64_t id, version;
    Vec2i output;  // it is cut at the output's edges
    Vertex corners[4];
  };
  struct Turned {
    TurnedKey key;
    SDL_Texture* handle;
    PixelRect rect;
    size_t bytes;
    uint64_t used;
  };
  // Room for one, as the renderer made it, and the frame it was given up in.
  struct Spare {
    SDL_Texture* handle;
    int w, h;
    size_t bytes;
    uint64_t freed;
  };
  size_t most_turned_bytes() const;

  SdlBackend(SDL_Window* window, SDL_Renderer* renderer);
  SDL_Texture* upload(const Texture& texture);
  // The texture's words into scratch_, tightly packed; false when it has none.
  bool to_argb(const Texture& texture);
  Turned* turn(const Texture& texture, SDL_Texture* source, const Vertex* quad);
  bool draw_turned(const Texture& texture, SDL_Texture* source, BlendMode blend, const Vertex* quad);
  Spare take_spare(int w, int h);
  void drop_stale_turned();
  void drop_big_scratch();
  SDL_Texture* resample(const Texture& texture, int sx, int sy, int sw, int sh, int w, int h);
  void drop_stale_resampled();
  void free_released();

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  bool vsync_ = false;
  bool software_ = false;
  std::shared_ptr<Releaser> releaser_ = std::make_shared<Releaser>();
  std::vector<uint32_t> scratch_;
  SDL_Texture* target_ = nullptr;
  bool warned_upload_ = false;
  std::vector<Resampled> resampled_;
  std::vector<Turned> turned_;
  std::vector<Spare> spares_;
  size_t turned_bytes_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace engine
