#include "engine/render/sdl_backend.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/core/log.h"

namespace engine {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex) && offsetof(Vertex, r) == offsetof(SDL_Vertex, color) &&
                  offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord),
              "Vertex must match SDL_Vertex so batches go to SDL without a copy");

void SdlBackend::Releaser::release_upload(void* handle) {
  if (!handle) return;
  std::lock_guard lock(mutex_);
  pending_.push_back(static_cast<SDL_Texture*>(handle));
}

std::vector<SDL_Texture*> SdlBackend::Releaser::take() {
  std::lock_guard lock(mutex_);
  std::vector<SDL_Texture*> out;
  out.swap(pending_);
  return out;
}

namespace {

// SDL names only "opengl"; the GL renderer string, read with the context current, tells
// Mesa's software rasterisers apart from a GPU.
std::string gl_renderer_string() {
  if (!SDL_GL_GetCurrentContext()) return {};
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* text = get ? get(GL_RENDERER) : nullptr;
  return text ? reinterpret_cast<const char*>(text) : std::string();
}

bool is_software_rasteriser(const std::string& gl_renderer) {
  return gl_renderer.find("llvmpipe") != std::string::npos || gl_renderer.find("softpipe") != std::string::npos;
}

SDL_Renderer* make_software(SDL_Window* window) {
  // Straight into the window's surface: the GL framebuffer path fills every pixel twice.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::create(SDL_Window* window, bool vsync, RendererChoice choice) {
  if (!window) {
    log::error("[Render] no window to draw in: open the window first");
    return nullptr;
  }
  const Uint32 flags = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  SDL_Renderer* renderer = nullptr;
  std::string why;
  if (choice == RendererChoice::Software) {
    renderer = make_software(window);
    why = "chosen by hand";
  } else {
    renderer = SDL_CreateRenderer(window, -1, flags | (choice == RendererChoice::Accelerated ? SDL_RENDERER_ACCELERATED : 0));
    why = choice == RendererChoice::Accelerated ? "chosen by hand" : "SDL's default";
    SDL_RendererInfo first{};
    if (renderer && SDL_GetRendererInfo(renderer, &first) == 0 && std::strncmp(first.name, "opengl", 6) == 0) {
      std::string gl = gl_renderer_string();
      if (!gl.empty()) why += ", GL renderer '" + gl + "'";
      if (choice == RendererChoice::Auto && is_software_rasteriser(gl)) {
        SDL_DestroyRenderer(renderer);
        renderer = make_software(window);
        why = "GL renderer '" + gl + "' is a software rasteriser";
      }
    }
  }
  if (!renderer) {
    log::errorf("[Render] SDL could not make a renderer: %s", SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  auto backend = std::unique_ptr<SdlBackend>(new SdlBackend(window, renderer));
  // The software renderer does not wait for a display, so the caller must pace it.
  backend->vsync_ = vsync && (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE);
  log::infof("[Render] renderer '%s'%s (%s)", info.name, backend->vsync_ ? " with vsync" : "", why.c_str());
  return backend;
}

SdlBackend::SdlBackend(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

SdlBackend::~SdlBackend() {
  free_released();
  if (target_) SDL_DestroyTexture(target_);
  // Frees every texture still uploaded; their owners see the releaser gone and skip them.
  releaser_.reset();
  SDL_DestroyRenderer(renderer_);
}

void SdlBackend::free_released() {
  for (SDL_Texture* t : releaser_->take()) SDL_DestroyTexture(t);
}

Vec2i SdlBackend::output_pixels() const {
  int w = 0, h = 0;
  if (target_) {
    SDL_QueryTexture(target_, nullptr, nullptr, &w, &h);
  } else {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  }
  return {w, h};
}

Vec2 SdlBackend::window_size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return Vec2(w, h);
}

void SdlBackend::begin(const Color& c) {
  free_released();
  SDL_RenderSetClipRect(renderer_, nullptr);
  auto byte = [](double v) { return static_cast<Uint8>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0 + 0.5); };
  SDL_SetRenderDrawColor(renderer_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  SDL_RenderClear(renderer_);
}

void SdlBackend::set_clip(const PixelRect* clip) {
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
  SDL_RenderSetClipRect(renderer_, &r);
}

SDL_Texture* SdlBackend::upload(const Texture& texture) {
  Texture::Upload* u = texture.find_upload(releaser_.get());
  if (u && u->version == texture.version()) return static_cast<SDL_Texture*>(u->handle);
  const Image& image = texture.image();
  if (image.empty()) return nullptr;
  auto* handle = u ? static_cast<SDL_Texture*>(u->handle) : nullptr;
  if (handle) {
    int w = 0, h = 0;
    SDL_QueryTexture(handle, nullptr, nullptr, &w, &h);
    if (w != image.width() || h != image.height()) {
      SDL_DestroyTexture(handle);
      handle = nullptr;
      u->handle = nullptr;
    }
  }
  if (!handle) {
    handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width(),
                               image.height());
    if (!handle) {
      if (!warned_upload_) log::warnf("[Render] cannot upload a %dx%d texture: %s", image.width(), image.height(), SDL_GetError());
      warned_upload_ = true;
      return nullptr;
    }
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
    if (u) {
      u->handle = handle;
    } else {
      u = &texture.add_upload(releaser_, handle);
    }
  }
  // Straight-alpha RGBA bytes to native ARGB words; the pixels stay unpremultiplied.
  const size_t n = static_cast<size_t>(image.width()) * image.height();
  scratch_.resize(n);
  const uint8_t* p = image.data();
  for (size_t i = 0; i < n; ++i, p += 4) {
    scratch_[i] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
  SDL_UpdateTexture(handle, nullptr, scratch_.data(), image.width() * 4);
  u->version = texture.version();
  ++uploads_;
  return handle;
}

void SdlBackend::draw(const Texture* texture, BlendMode blend, std::span<const Vertex> vertices,
                      std::span<const int> indices) {
  SDL_Texture* handle = nullptr;
  if (texture) {
    handle = upload(*texture);
    if (!handle) return;
  }
  SDL_BlendMode mode = blend == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  if (handle) {
    SDL_SetTextureBlendMode(handle, mode);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, mode);
  }
  SDL_RenderGeometry(renderer_, handle, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                     static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size()));
}

void SdlBackend::present() { SDL_RenderPresent(renderer_); }

std::optional<Image> SdlBackend::read_pixels() {
  Vec2i size = output_pixels();
  if (size.x <= 0 || size.y <= 0) return std::nullopt;
  Image image = Image::create(size.x, size.y);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.data(), image.stride()) != 0) {
    log::warnf("[Render] cannot read the frame back: %s", SDL_GetError());
    return std::nullopt;
  }
  return image;
}

bool SdlBackend::begin_target(Vec2i size) {
  if (target_) return false;
  target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.x, size.y);
  if (!target_) {
    log::warnf("[Render] cannot make a %dx%d off-screen target: %s", size.x, size.y, SDL_GetError());
    return false;
  }
  if (SDL_SetRenderTarget(renderer_, target_) != 0) {
    log::warnf("[Render] cannot draw off-screen: %s", SDL_GetError());
    SDL_DestroyTexture(target_);
    target_ = nullptr;
    return false;
  }
  return true;
}

std::optional<Image> SdlBackend::end_target() {
  if (!target_) return std::nullopt;
  std::optional<Image> pixels = read_pixels();
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_DestroyTexture(target_);
  target_ = nullptr;
  if (!pixels) return std::nullopt;
  // Blending onto a transparent target leaves colour multiplied by coverage: undo it, so
  // the picture has straight alpha like every Image.
  uint8_t* p = pixels->data();
  for (int i = 0, n = pixels->width() * pixels->height(); i < n; ++i, p += 4) {
    unsigned a = p[3];
    if (a == 0 || a == 255) continue;
    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::min(255u, (p[k] * 255u + a / 2) / a));
  }
  return pixels;
}

}  // namespace engine
