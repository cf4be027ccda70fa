#include "engine/render/sdl_backend.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include "engine/core/log.h"

namespace engine {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex) && offsetof(Vertex, r) == offsetof(SDL_Vertex, color) &&
                  offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord),
              "Vertex must match SDL_Vertex so batches go to SDL without a copy");

void SdlBackend::Releaser::release_upload(const Texture& texture, void* handle) {
  std::lock_guard lock(mutex_);
  held_.erase(&texture);
  if (handle) pending_.push_back(static_cast<SDL_Texture*>(handle));
}

void SdlBackend::Releaser::hold(const Texture& texture) {
  std::lock_guard lock(mutex_);
  held_.insert(&texture);
}

void SdlBackend::Releaser::give_all_back() {
  // Under the lock, so a texture dying meanwhile waits in release_upload and stays whole.
  std::lock_guard lock(mutex_);
  for (const Texture* t : held_) t->take_pixels_back(this);
  held_.clear();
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

// What the child found: SDL's default driver and, for GL, the GL renderer string.
struct DriverProbe {
  bool vsync;
  std::string driver;
  std::string gl;
};
std::optional<DriverProbe> g_probe;

bool is_gl(const char* driver) { return std::strncmp(driver, "opengl", 6) == 0; }

// In the child: a hidden window of its own on the same display, the default renderer as
// create() would make it, the answer as "driver\ngl" on `fd`.
[[noreturn]] void probe_in_child(int fd, bool vsync) {
  std::string answer;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) == 0) {
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0) : nullptr;
    SDL_RendererInfo info{};
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
      answer = info.name;
      answer += '\n';
      if (is_gl(info.name)) answer += gl_renderer_string();
    }
  }
  for (size_t done = 0; done < answer.size();) {
    ssize_t n = write(fd, answer.data() + done, answer.size() - done);
    if (n <= 0 && errno != EINTR) break;
    if (n > 0) done += static_cast<size_t>(n);
  }
  // No exit handlers: they belong to the parent.
  _exit(0);
}

}  // namespace

void SdlBackend::probe_default_driver(bool vsync) {
  g_probe.reset();
  if (SDL_WasInit(SDL_INIT_VIDEO)) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return;
  }
  if (pid == 0) {
    close(fds[0]);
    probe_in_child(fds[1], vsync);
  }
  close(fds[1]);
  std::string answer;
  // A driver that hangs must not hold the game back: then create() asks here as before.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool finished = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[256];
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      finished = n == 0;
      break;
    }
    answer.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (!finished) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const size_t newline = answer.find('\n');
  if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || newline == std::string::npos) {
    log::info("[Render] the renderer probe found nothing: asking in this process");
    return;
  }
  g_probe = DriverProbe{vsync, answer.substr(0, newline), answer.substr(newline + 1)};
}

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
  } else if (choice == RendererChoice::Auto && g_probe && g_probe->vsync == vsync && is_gl(g_probe->driver.c_str()) &&
             is_software_rasteriser(g_probe->gl)) {
    // Found apart, so the GL driver never loads here.
    renderer = make_software(window);
    why = "GL renderer '" + g_probe->gl + "' is a software rasteriser";
  } else {
    renderer = SDL_CreateRenderer(window, -1, flags | (choice == RendererChoice::Accelerated ? SDL_RENDERER_ACCELERATED : 0));
    why = choice == RendererChoice::Accelerated ? "chosen by hand" : "SDL's default";
    SDL_RendererInfo first{};
    if (renderer && SDL_GetRendererInfo(renderer, &first) == 0 && is_gl(first.name)) {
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
  backend->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  log::infof("[Render] renderer '%s'%s (%s)", info.name, backend->vsync_ ? " with vsync" : "", why.c_str());
  return backend;
}

SdlBackend::SdlBackend(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

SdlBackend::~SdlBackend() {
  releaser_->give_all_back();
  free_released();
  for (const Resampled& r : resampled_) SDL_DestroyTexture(r.handle);
  for (const Turned& t : turned_) SDL_DestroyTexture(t.handle);
  for (const Spare& s : spares_) SDL_DestroyTexture(s.handle);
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

namespace {
Uint8 byte_of(double v) { return static_cast<Uint8>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0 + 0.5); }
}  // namespace

void SdlBackend::begin(const Color& c) {
  free_released();
  drop_stale_resampled();
  drop_stale_turned();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, byte_of(c.r), byte_of(c.g), byte_of(c.b), byte_of(c.a));
  SDL_RenderClear(renderer_);
}

void SdlBackend::begin_partial(const Color& c, std::span<const PixelRect> rects) {
  free_released();
  drop_stale_resampled();
  drop_stale_turned();
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Written as they are, as the clear writes them.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, byte_of(c.r), byte_of(c.g), byte_of(c.b), byte_of(c.a));
  static_assert(sizeof(PixelRect) == sizeof(SDL_Rect), "PixelRect must match SDL_Rect");
  SDL_RenderFillRects(renderer_, reinterpret_cast<const SDL_Rect*>(rects.data()), static_cast<int>(rects.size()));
}

void SdlBackend::set_clip(const PixelRect* clip) {
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
  SDL_RenderSetClipRect(renderer_, &r);
}

namespace {

// Whether every one of the native ARGB words is opaque.
bool all_opaque(const void* words, int w, int h, int pitch) {
  uint32_t alpha = 0xffu << 24;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(words) + static_cast<size_t>(y) * pitch);
    for (int x = 0; x < w; ++x) alpha &= row[x];
  }
  return (alpha >> 24) == 0xff;
}

// An upload's user data: whether all its pixels are opaque, so a blended copy of it in
// full colour alpha is a plain copy (the very same pixels, several times cheaper).
void* const OPAQUE_MARK = reinterpret_cast<void*>(uintptr_t{1});
void mark_opaque(SDL_Texture* handle, bool opaque) { SDL_SetTextureUserData(handle, opaque ? OPAQUE_MARK : nullptr); }
bool is_opaque(SDL_Texture* handle) { return SDL_GetTextureUserData(handle) == OPAQUE_MARK; }

}  // namespace

bool SdlBackend::to_argb(const Texture& texture) {
  const Vec2i size = texture.pixel_size();
  scratch_.resize(static_cast<size_t>(size.x) * size.y);
  return texture.write_argb(scratch_.data(), size.x * 4);
}

void SdlBackend::drop_big_scratch() {
  // A whole-window picture's words are megabytes: not kept for the next upload.
  constexpr size_t KEEP_WORDS = 256 * 1024;
  if (scratch_.capacity() > KEEP_WORDS) std::vector<uint32_t>().swap(scratch_);
}

SDL_Texture* SdlBackend::upload(const Texture& texture) {
  Texture::Upload* u = texture.find_upload(releaser_.get());
  if (u && u->version == texture.version()) return static_cast<SDL_Texture*>(u->handle);
  const Vec2i size = texture.pixel_size();
  if (size.x <= 0 || size.y <= 0) return nullptr;
  auto* handle = u ? static_cast<SDL_Texture*>(u->handle) : nullptr;
  if (handle) {
    int w = 0, h = 0;
    SDL_QueryTexture(handle, nullptr, nullptr, &w, &h);
    if (w != size.x || h != size.y) {
      SDL_DestroyTexture(handle);
      handle = nullptr;
      u->handle = nullptr;
    }
  }
  if (!handle) {
    // The software renderer's streaming texture is its own pixels, open to read: the texture
    // then needs no copy of its own.
    const int access = software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
    handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, access, size.x, size.y);
    if (!handle) {
      if (!warned_upload_) log::warnf("[Render] cannot upload a %dx%d texture: %s", size.x, size.y, SDL_GetError());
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
  void* words = nullptr;
  int pitch = 0;
  if (software_ && SDL_LockTexture(handle, nullptr, &words, &pitch) == 0) {
    // Straight into the texture's pixels, which stay where they are after the unlock.
    const bool written = texture.write_argb(words, pitch);
    mark_opaque(handle, written && all_opaque(words, size.x, size.y, pitch));
    SDL_UnlockTexture(handle);
    if (written && texture.give_pixels_to(releaser_.get(), words, pitch)) releaser_->hold(texture);
  } else {
    const bool written = to_argb(texture);
    mark_opaque(handle, written && all_opaque(scratch_.data(), size.x, size.y, size.x * 4));
    if (written) SDL_UpdateTexture(handle, nullptr, scratch_.data(), size.x * 4);
    drop_big_scratch();
  }
  u->version = texture.version();
  ++uploads_;
  return handle;
}

namespace {

SDL_BlendMode sdl_blend(BlendMode blend) { return blend == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

// Whether the six indices from `k` are one quad as the renderer sends it (two triangles on the
// top-left to bottom-right diagonal); `v` is its first vertex.
bool quad_at(std::span<const int> indices, size_t k, int& v) {
  v = indices[k];
  return indices[k + 1] == v + 1 && indices[k + 2] == v + 2 && indices[k + 3] == v && indices[k + 4] == v + 2 &&
         indices[k + 5] == v + 3;
}

// A textured quad of one colour whose sides are not along the axes, and which is a
// parallelogram in place and in the texture (any quad a transform made): one the software
// renderer would fill as two triangles, several times slower a pixel than a copy.
bool is_turned(const Vertex* q) {
  const float x0 = std::min({q[0].x, q[1].x, q[2].x, q[3].x}), x1 = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
  const float y0 = std::min({q[0].y, q[1].y, q[2].y, q[3].y}), y1 = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
  bool boxed = true, uniform = true;
  for (int i = 0; i < 4; ++i) {
    boxed = boxed && (q[i].x == x0 || q[i].x == x1) && (q[i].y == y0 || q[i].y == y1);
    uniform = uniform && q[i].r == q[0].r && q[i].g == q[0].g && q[i].b == q[0].b && q[i].a == q[0].a;
  }
  if (boxed || !uniform) return false;
  auto near = [](float a, float b, float tolerance) { return std::abs(a - b) <= tolerance; };
  return near(q[0].x + q[2].x, q[1].x + q[3].x, 0.01f) && near(q[0].y + q[2].y, q[1].y + q[3].y, 0.01f) &&
         near(q[0].u + q[2].u, q[1].u + q[3].u, 1e-5f) && near(q[0].v + q[2].v, q[1].v + q[3].v, 1e-5f);
}

}  // namespace

void SdlBackend::draw(const Texture* texture, BlendMode blend, std::span<const Vertex> vertices,
                      std::span<const int> indices) {
  SDL_Texture* handle = nullptr;
  if (texture) {
    handle = upload(*texture);
    if (!handle) return;
  }
  SDL_BlendMode mode = sdl_blend(blend);
  if (!handle) {
    SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_RenderGeometry(renderer_, nullptr, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                       static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size()));
    return;
  }
  if (mode == SDL_BLENDMODE_BLEND && !target_ && is_opaque(handle) &&
      std::all_of(indices.begin(), indices.end(), [&](int i) { return vertices[i].a == 255; })) {
    mode = SDL_BLENDMODE_NONE;
  }
  SDL_SetTextureBlendMode(handle, mode);
  // On the window, turned quads go as pictures turned ahead; the rest in runs between them.
  size_t from = 0;
  auto send = [&](size_t to) {
    if (to > from) {
      SDL_RenderGeometry(renderer_, handle, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                         static_cast<int>(vertices.size()), indices.data() + from, static_cast<int>(to - from));
    }
  };
  if (software_ && !target_ && indices.size() % 6 == 0) {
    for (size_t k = 0; k < indices.size(); k += 6) {
      int v = 0;
      if (!quad_at(indices, k, v) || !is_turned(&vertices[v])) continue;
      send(k);
      from = k + 6;
      if (!draw_turned(*texture, handle, blend, &vertices[v])) {
        SDL_RenderGeometry(renderer_, handle, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                           static_cast<int>(vertices.size()), indices.data() + k, 6);
      }
    }
  }
  send(indices.size());
}

SdlBackend::Turned* SdlBackend::turn(const Texture& texture, SDL_Texture* source, const Vertex* q) {
  // The pixels whose centres may lie inside the quad, inside the output.
  const Vec2i out = output_pixels();
  TurnedKey key{texture.id(), texture.version(), out, {}};
  std::memcpy(key.corners, q, sizeof(key.corners));
  for (Turned& t : turned_) {
    if (t.key.id == key.id && t.key.version == key.version && t.key.output == key.output &&
        std::memcmp(t.key.corners, key.corners, sizeof(key.corners)) == 0) {
      t.used = frame_;
      return &t;
    }
  }
  const float fx0 = std::min({q[0].x, q[1].x, q[2].x, q[3].x}), fx1 = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
  const float fy0 = std::min({q[0].y, q[1].y, q[2].y, q[3].y}), fy1 = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
  const int x0 = std::max(0, static_cast<int>(std::floor(fx0))), y0 = std::max(0, static_cast<int>(std::floor(fy0)));
  const int x1 = std::min(out.x, static_cast<int>(std::ceil(fx1))), y1 = std::min(out.y, static_cast<int>(std::ceil(fy1)));
  const int w = x1 - x0, h = y1 - y0;
  // A point p is q0 + s (q1 - q0) + t (q3 - q0); inside for s and t in [0, 1).
  const double ax = q[1].x - q[0].x, ay = q[1].y - q[0].y, bx = q[3].x - q[0].x, by = q[3].y - q[0].y;
  const double det = ax * by - ay * bx;
  if (w <= 0 || h <= 0 || std::abs(det) < 1e-9) return nullptr;
  if (static_cast<size_t>(w) * h * 4 > most_turned_bytes() / 2) return nullptr;
  void* src_words = nullptr;
  int src_pitch = 0;
  if (SDL_LockTexture(source, nullptr, &src_words, &src_pitch) != 0) return nullptr;
  Spare room = take_spare(w, h);
  void* words = nullptr;
  int pitch = 0;
  if (!room.handle || SDL_LockTexture(room.handle, nullptr, &words, &pitch) != 0) {
    SDL_UnlockTexture(source);
    if (room.handle) SDL_DestroyTexture(room.handle);
    return nullptr;
  }
  const Vec2i ts = texture.pixel_size();
  // In fixed point along a row: s and t with 30 fraction bits, texels with 16.
  constexpr double ONE = 1 << 30, TEXEL = 1 << 16;
  const double su = (q[1].u - q[0].u) * ts.x, sv = (q[1].v - q[0].v) * ts.y;
  const double tu = (q[3].u - q[0].u) * ts.x, tv = (q[3].v - q[0].v) * ts.y;
  const double ds = by / det, dt = -ay / det;
  const auto fixed = [](double v, double unit) { return static_cast<int64_t>(std::llround(v * unit)); };
  const int64_t ds_i = fixed(ds, ONE), dt_i = fixed(dt, ONE);
  const int64_t du_i = fixed(ds * su + dt * tu, TEXEL), dv_i = fixed(ds * sv + dt * tv, TEXEL);
  const int64_t max_u = (int64_t{ts.x} << 16) - 1, max_v = (int64_t{ts.y} << 16) - 1;
  const uint32_t mr = q[0].r, mg = q[0].g, mb = q[0].b, ma = q[0].a;
  const bool modulated = (mr & mg & mb & ma) != 255;
  const auto* texels = static_cast<const uint8_t*>(src_words);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(words) + static_cast<size_t>(y) * pitch);
    const double px = x0 + 0.5 - q[0].x, py = y0 + y + 0.5 - q[0].y;
    const double s = (px * by - py * bx) / det, t = (ax * py - ay * px) / det;
    int64_t si = fixed(s, ONE), ti = fixed(t, ONE);
    int64_t ui = fixed(q[0].u * ts.x + s * su + t * tu, TEXEL), vi = fixed(q[0].v * ts.y + s * sv + t * tv, TEXEL);
    for (int x = 0; x < w; ++x, si += ds_i, ti += dt_i, ui += du_i, vi += dv_i) {
      if (static_cast<uint64_t>(si) >= (uint64_t{1} << 30) || static_cast<uint64_t>(ti) >= (uint64_t{1} << 30)) {
        row[x] = 0;
        continue;
      }
      // The nearest texel, as the renderer samples a turned quad.
      const int tx = static_cast<int>(std::clamp<int64_t>(ui, 0, max_u) >> 16);
      const int ty = static_cast<int>(std::clamp<int64_t>(vi, 0, max_v) >> 16);
      uint32_t c = reinterpret_cast<const uint32_t*>(texels + static_cast<size_t>(ty) * src_pitch)[tx];
      if (modulated) {
        const uint32_t ca = ((c >> 24) * ma) / 255, cr = (((c >> 16) & 0xff) * mr) / 255;
        const uint32_t cg = (((c >> 8) & 0xff) * mg) / 255, cb = ((c & 0xff) * mb) / 255;
        c = (ca << 24) | (cr << 16) | (cg << 8) | cb;
      }
      row[x] = c;
    }
  }
  SDL_UnlockTexture(room.handle);
  SDL_UnlockTexture(source);
  turned_bytes_ += room.bytes;
  turned_.push_back({key, room.handle, {x0, y0, w, h}, room.bytes, frame_});
  return &turned_.back();
}

size_t SdlBackend::most_turned_bytes() const {
  // As many bytes as the window has: Wobbin's parts a few times over, a small share of what
  // the pictures take. A bigger one (turned across most of the screen) takes the triangles.
  const Vec2i out = output_pixels();
  return static_cast<size_t>(std::max(out.x, 0)) * static_cast<size_t>(std::max(out.y, 0)) * 4;
}

SdlBackend::Spare SdlBackend::take_spare(int w, int h) {
  // Sizes in steps of 16 pixels, so a part that turns a little finds the room it had; a
  // room somewhat bigger does too (fewer big blocks freed and made again, which the
  // allocator keeps resident).
  const int rw = (w + 15) & ~15, rh = (h + 15) & ~15;
  size_t best = spares_.size();
  for (size_t i = 0; i < spares_.size(); ++i) {
    const Spare& s = spares_[i];
    if (s.w < rw || s.h < rh || int64_t{s.w} * s.h * 4 > int64_t{rw} * rh * 5) continue;
    if (best == spares_.size() || s.bytes < spares_[best].bytes) best = i;
  }
  if (best < spares_.size()) {
    Spare s = spares_[best];
    spares_.erase(spares_.begin() + static_cast<std::ptrdiff_t>(best));
    return s;
  }
  return {SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, rw, rh), rw, rh,
          static_cast<size_t>(rw) * rh * 4, frame_};
}

bool SdlBackend::draw_turned(const Texture& texture, SDL_Texture* source, BlendMode blend, const Vertex* q) {
  const Turned* t = turn(texture, source, q);
  if (!t) return false;
  // Blended even for an opaque texture: its edges are see-through.
  SDL_SetTextureBlendMode(t->handle, sdl_blend(blend));
  const SDL_Rect from{0, 0, t->rect.w, t->rect.h};
  SDL_RenderCopy(renderer_, t->handle, &from, reinterpret_cast<const SDL_Rect*>(&t->rect));
  return true;
}

void SdlBackend::drop_stale_turned() {
  // A pose is redrawn wherever something moves over it (a blink between two steps of his
  // idle): kept a few frames, and never more than a window of pixels, the oldest going first.
  // What goes is kept as room for the next frame's pictures (a pose that moves makes new
  // ones every step), then freed.
  constexpr uint64_t KEEP_FRAMES = 3;
  constexpr uint64_t KEEP_SPARE_FRAMES = 3;
  std::erase_if(spares_, [this](const Spare& s) {
    if (frame_ - s.freed <= KEEP_SPARE_FRAMES) return false;
    SDL_DestroyTexture(s.handle);
    return true;
  });
  auto drop = [this](const Turned& t) {
    spares_.push_back({t.handle, 0, 0, t.bytes, frame_});
    SDL_QueryTexture(t.handle, nullptr, nullptr, &spares_.back().w, &spares_.back().h);
    turned_bytes_ -= t.bytes;
  };
  std::erase_if(turned_, [&](const Turned& t) {
    if (frame_ - t.used <= KEEP_FRAMES) return false;
    drop(t);
    return true;
  });
  if (turned_bytes_ <= most_turned_bytes()) return;
  std::sort(turned_.begin(), turned_.end(), [](const Turned& a, const Turned& b) { return a.used > b.used; });
  while (turned_bytes_ > most_turned_bytes() && !turned_.empty()) {
    drop(turned_.back());
    turned_.pop_back();
  }
}

void SdlBackend::drop_stale_resampled() {
  ++frame_;
  // Kept a few seconds unused: a picture that breathes comes back to its sizes. A large
  // picture that breathes slowly leaves a new size every few frames, megabytes each: the
  // copies used last, which the way back meets first, are kept within a budget.
  constexpr uint64_t KEEP_FRAMES = 90;
  constexpr size_t MOST = 48;
  auto stale = [this](const Resampled& r) { return frame_ - r.used > KEEP_FRAMES; };
  for (const Resampled& r : resampled_) {
    if (stale(r)) SDL_DestroyTexture(r.handle);
  }
  std::erase_if(resampled_, stale);
  size_t bytes = 0;
  for (const Resampled& r : resampled_) bytes += r.bytes();
  if (resampled_.size() <= MOST && bytes <= RESAMPLED_BUDGET) return;
  std::sort(resampled_.begin(), resampled_.end(), [](const Resampled& a, const Resampled& b) { return a.used > b.used; });
  size_t keep = 0;
  bytes = 0;
  // The copy drawn last is kept whatever its size.
  while (keep < resampled_.size() && keep < MOST && (keep == 0 || bytes + resampled_[keep].bytes() <= RESAMPLED_BUDGET)) {
    bytes += resampled_[keep++].bytes();
  }
  for (size_t i = keep; i < resampled_.size(); ++i) SDL_DestroyTexture(resampled_[i].handle);
  resampled_.resize(keep);
}

SDL_Texture* SdlBackend::resample(const Texture& texture, int sx, int sy, int sw, int sh, int w, int h) {
  for (Resampled& r : resampled_) {
    if (r.id == texture.id() && r.version == texture.version() && r.sx == sx && r.sy == sy && r.sw == sw &&
        r.sh == sh && r.w == w && r.h == h) {
      r.used = frame_;
      return r.handle;
    }
  }
  const Vec2i size = texture.pixel_size();
  if (size.x <= 0 || size.y <= 0 || w > 0xffff || h > 0xffff) return nullptr;
  // From the upload's words when they are the texture's only copy.
  int pitch = 0;
  void* words = const_cast<void*>(texture.pixels_held_by(releaser_.get(), &pitch));
  if (!words) {
    if (!to_argb(texture)) return nullptr;
    words = scratch_.data();
    pitch = size.x * 4;
  }
  // As the renderer scales a blended copy: a linear stretch into a picture of the copy's
  // size, then that picture copied 1:1 with the blend and the colour.
  // Stretched straight into the texture's own pixels (the software renderer's streaming
  // textures are open to write).
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(words, size.x, size.y, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  void* out = nullptr;
  int out_pitch = 0;
  SDL_Surface* dst = nullptr;
  if (handle && SDL_LockTexture(handle, nullptr, &out, &out_pitch) == 0) {
    dst = SDL_CreateRGBSurfaceWithFormatFrom(out, w, h, 32, out_pitch, SDL_PIXELFORMAT_ARGB8888);
  }
  SDL_Rect from{sx, sy, sw, sh};
  const bool made = src && dst && SDL_SoftStretchLinear(src, &from, dst, nullptr) == 0;
  if (handle && out) SDL_UnlockTexture(handle);
  if (made) {
    SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
    const Texture::Upload* u = texture.find_upload(releaser_.get());
    mark_opaque(handle, u && u->handle && u->version == texture.version() && is_opaque(static_cast<SDL_Texture*>(u->handle)));
  } else if (handle) {
    SDL_DestroyTexture(handle);
    handle = nullptr;
  }
  if (!handle && !warned_upload_) {
    log::warnf("[Render] cannot resample a %dx%d texture to %dx%d: %s", size.x, size.y, w, h, SDL_GetError());
    warned_upload_ = true;
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
  drop_big_scratch();
  if (!handle) return nullptr;
  ++uploads_;
  resampled_.push_back({texture.id(), texture.version(), sx, sy, sw, sh, w, h, handle, frame_});
  return handle;
}

void SdlBackend::draw_resampled(const Texture& texture, BlendMode blend, std::span<const Vertex> vertices,
                                int first_vertex) {
  const Vertex* q = vertices.data() + first_vertex;
  const Vec2i ts = texture.pixel_size();
  const float tw = static_cast<float>(ts.x), th = static_cast<float>(ts.y);
  const int sx = static_cast<int>(q[0].u * tw), sy = static_cast<int>(q[0].v * th);
  const int sw = static_cast<int>(q[2].u * tw) - sx, sh = static_cast<int>(q[2].v * th) - sy;
  const int w = static_cast<int>(q[2].x - q[0].x), h = static_cast<int>(q[2].y - q[0].y);
  SDL_Texture* handle = software_ && sw > 0 && sh > 0 && w > 0 && h > 0 ? resample(texture, sx, sy, sw, sh, w, h) : nullptr;
  if (!handle) {
    RenderBackend::draw_resampled(texture, blend, vertices, first_vertex);
    return;
  }
  Vertex quad[4] = {q[0], q[1], q[2], q[3]};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    quad[i].u = uv[i][0];
    quad[i].v = uv[i][1];
  }
  static const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_BlendMode mode = sdl_blend(blend);
  const bool full_alpha = q[0].a == 255 && q[1].a == 255 && q[2].a == 255 && q[3].a == 255;
  if (mode == SDL_BLENDMODE_BLEND && !target_ && full_alpha && is_opaque(handle)) mode = SDL_BLENDMODE_NONE;
  SDL_SetTextureBlendMode(handle, mode);
  SDL_RenderGeometry(renderer_, handle, reinterpret_cast<const SDL_Vertex*>(quad), 4, indices, 6);
}

void SdlBackend::present_rects(std::span<const PixelRect> rects) {
  // Only the software renderer's window surface can be sent in part; a hidden window shows
  // nothing, as SDL's own present skips it.
  const Uint32 hidden = SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED;
  if (!software_ || target_ || (SDL_GetWindowFlags(window_) & hidden)) {
    present();
    return;
  }
  SDL_RenderFlush(renderer_);
  if (rects.empty()) return;
  SDL_UpdateWindowSurfaceRects(window_, reinterpret_cast<const SDL_Rect*>(rects.data()), static_cast<int>(rects.size()));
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
