/*
 * Turns a scene tree into sorted quads and sends them to a backend in as few draw calls as their
 * order allows. A frame runs in three steps: prepare_tree() fills the shared quad list,
 * submit_prepared() compares it with the last frame and draws all or only the damaged part, and
 * present() shows the result the same way. Off-screen pictures go through the same list, so they
 * replace whatever was prepared before them. Frame statistics are gathered along the way.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas_item.h"
#include "engine/render/canvas_walker.h"
#include "engine/render/headless_backend.h"
#include "engine/render/sdl_backend.h"

namespace engine {

std::unique_ptr<Renderer> Renderer::create_sdl(SDL_Window* window, bool vsync, RendererChoice choice) {
  auto backend = SdlBackend::create(window, vsync, choice);
  if (!backend) return nullptr;
  return std::unique_ptr<Renderer>(new Renderer(std::move(backend), false));
}

void Renderer::probe_sdl_driver(bool vsync) { SdlBackend::probe_default_driver(vsync); }

std::unique_ptr<Renderer> Renderer::create_headless(int width, int height) {
  return std::unique_ptr<Renderer>(new Renderer(std::make_unique<HeadlessBackend>(Vec2i{width, height}), true));
}

Renderer::Renderer(std::unique_ptr<RenderBackend> backend, bool headless)
    : backend_(std::move(backend)), headless_(headless) {
  Image white = Image::create(8, 8);
  white.fill(Color{});
  white_ = std::make_unique<Texture>(std::move(white));
  // Fitted here without a signal, so the viewport can be used before the first frame.
  viewport_ = Viewport::fit(backend_->output_pixels(), backend_->window_size());
}

// The white texture goes before the backend it may be uploaded to.
Renderer::~Renderer() { white_.reset(); }

bool Renderer::update_viewport() {
  Viewport v = Viewport::fit(backend_->output_pixels(), backend_->window_size());
  if (v == viewport_) return false;
  viewport_ = v;
  // Emitted after the new viewport is stored, so listeners that read it back see the new size and
  // scale.
  viewport_changed.emit();
  return true;
}

void Renderer::resize_headless(int width, int height) {
  // The cast below is valid only for the backend that create_headless() makes.
  if (!headless_) return;
  static_cast<HeadlessBackend&>(*backend_).resize({width, height});
  update_viewport();
}

bool Renderer::paced_by_vsync() const { return backend_->paced_by_vsync(); }

SDL_Renderer* Renderer::sdl_renderer() const { return backend_->sdl_renderer(); }

// Rebuilds the quad list from scratch. Two transforms go to the walker: the plain logical-to-pixel
// one, and one that also has the camera in it; without a camera they are equal. Sorting comes
// last, since submitting relies on the list's final order.
void Renderer::collect(Node& root, const Viewport& view, const Camera2D* camera, const CanvasItem* root_parent) {
  const Transform2D to_pixels = view.logical_to_pixel();
  const Transform2D world = camera ? to_pixels * camera->canvas_transform() : to_pixels;
  list_.clear();
  CanvasWalker walker(list_, white_.get());
  walker.collect(root, to_pixels, world, view.scale, root_parent);
  list_.sort();
  stats_.items = walker.items();
}

// Draws the whole list in order, joining neighbouring quads that share texture, blend and clip.
// Only consecutive quads are joined, because reordering would change what covers what.
void Renderer::submit(FrameStats& stats, std::span<const QuadCut> cuts) {
  const auto commands = list_.commands();
  const auto vertices = list_.vertices();
  stats.quads = static_cast<int>(commands.size());
  stats.batches = 0;
  stats.clips = 0;
  // Clips are indices into the list, negative for none. Two different indices still match when
  // their rectangles are equal, so equal clips do not split a batch.
  auto same_clip = [this](int a, int b) { return a == b || (a >= 0 && b >= 0 && list_.clip(a) == list_.clip(b)); };
  // Starts as "no clip", which is the state begin() leaves, so unclipped quads at the start need
  // no clip change.
  int applied_clip = -1;
  // A quad wholly off the target or outside its clip draws nothing: not sent, it is not
  // uploaded either (a long map keeps its pictures off screen packed).
  const Vec2i out = backend_->output_pixels();
  auto draws_nothing = [&](const DrawCommand& c) {
    // The box is taken over all four corners, as a turned or mirrored quad need not have its
    // smallest x or y at the first one.
    const Vertex* q = vertices.data() + c.first_vertex;
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (int k = 1; k < 4; ++k) {
      x0 = std::min(x0, q[k].x);
      x1 = std::max(x1, q[k].x);
      y0 = std::min(y0, q[k].y);
      y1 = std::max(y1, q[k].y);
    }
    float left = 0, top = 0, right = static_cast<float>(out.x), bottom = static_cast<float>(out.y);
    if (c.clip >= 0) {
      const PixelRect& r = list_.clip(c.clip);
      left = std::max(left, static_cast<float>(r.x));
      top = std::max(top, static_cast<float>(r.y));
      right = std::min(right, static_cast<float>(r.x + r.w));
      bottom = std::min(bottom, static_cast<float>(r.y + r.h));
    }
    // A pixel to spare, whatever the rasteriser's rounding.
    return x1 < left - 1 || x0 > right + 1 || y1 < top - 1 || y0 > bottom + 1;
  };
  size_t i = 0;
  while (i < commands.size()) {
    const DrawCommand& first = commands[i];
    if (draws_nothing(first)) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    // A scaled copy drawn through its resampled texture goes alone, as a partial frame draws it.
    auto resampled = [&](size_t k) { return !cuts.empty() && cuts[k] == QuadCut::Resampled; };
    if (!resampled(i)) {
      // The run [i, j) grows until a quad differs in texture, blend or clip, or has to be drawn
      // resampled.
      while (j < commands.size() && commands[j].texture == first.texture && commands[j].blend == first.blend &&
             same_clip(commands[j].clip, first.clip) && !resampled(j)) {
        ++j;
      }
    }
    if (!same_clip(first.clip, applied_clip)) {
      backend_->set_clip(first.clip >= 0 ? &list_.clip(first.clip) : nullptr);
      applied_clip = first.clip;
      ++stats.clips;
    }
    if (resampled(i)) {
      backend_->draw_resampled(*first.texture, first.blend, vertices, static_cast<int>(first.first_vertex));
      ++stats.batches;
      i = j;
      continue;
    }
    indices_.clear();
    for (size_t k = i; k < j; ++k) {
      // Two triangles sharing the top-left to bottom-right diagonal: the software renderer
      // recognises such a pair as a rectangle and copies it as a plain blit.
      int v = static_cast<int>(commands[k].first_vertex);
      // With first_vertex 8 the indices are 8, 9, 10 and 8, 10, 11.
      indices_.insert(indices_.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
    }
    backend_->draw(first.texture, first.blend, vertices, indices_);
    ++stats.batches;
    i = j;
  }
  // Taking the count also resets it, so each submission reports only uploads since the previous
  // one.
  stats.uploads = backend_->take_uploads();
}

void Renderer::draw_tree(SceneTree& tree) {
  prepare_tree(tree);
  submit_prepared();
}

// The viewport is read first, because the camera scrolls by its visible area and the walk uses its
// scale. The quads stay in the list for submit_prepared(), so nothing else may refill it in
// between.
uint64_t Renderer::prepare_tree(SceneTree& tree) {
  update_viewport();
  Camera2D* camera = Camera2D::current_in(tree);
  if (camera) camera->update_scroll(viewport_.visible);
  collect(*tree.root(), viewport_, camera);
  uint64_t fp = list_.fingerprint();
  // Each value is xored in and then multiplied, so the result depends on the order of the values
  // as well as on the values.
  auto mix = [&fp](uint64_t v) { fp = (fp ^ v) * 0x100000001b3ull; };
  mix((uint64_t{static_cast<uint32_t>(viewport_.pixels.x)} << 32) | static_cast<uint32_t>(viewport_.pixels.y));
  for (double c : {clear_color_.r, clear_color_.g, clear_color_.b, clear_color_.a}) {
    // Rounds to the nearest of 65536 steps: 0.5 becomes 32768.
    mix(static_cast<uint64_t>(c * 65535.0 + 0.5));
  }
  return fp;
}

void Renderer::submit_prepared() {
  uint64_t clear = 0;
  for (double c : {clear_color_.r, clear_color_.g, clear_color_.b, clear_color_.a}) {
    // Packs 16 bits per channel, red highest; opaque black gives 0xffff. The clamp keeps a channel
    // outside 0 to 1 from spilling into its neighbour.
    clear = (clear << 16) | static_cast<uint64_t>(std::clamp(c, 0.0, 1.0) * 65535.0 + 0.5);
  }
  const bool resampling = partial_ && backend_->resamples();
  // Must run before either path below: the changed area, the rects and the cuts used there come
  // from it.
  damage_.update(list_, viewport_.pixels, clear, resampling);
  // Widened before multiplying, so a large output cannot overflow an int. At 1920 x 1080 the area
  // is 2073600, and a partial redraw needs fewer than 1036800 changed pixels.
  const int64_t area = int64_t{viewport_.pixels.x} * viewport_.pixels.y;
  stats_.changed_pixels = damage_.damaged_pixels();
  // Past about half the screen, the many clipped pieces cost more than one whole redraw.
  if (partial_ && backend_->keeps_frame() && !damage_.all_damaged() && stats_.changed_pixels * 2 < area) {
    submit_partial(stats_);
    stats_.redrawn_pixels = stats_.changed_pixels;
    last_partial_ = true;
    return;
  }
  last_partial_ = false;
  backend_->begin(clear_color_);
  submit(stats_, resampling ? damage_.cuts() : std::span<const QuadCut>{});
  stats_.redrawn_pixels = area;
}

// Redraws only the damaged rects, which are cleared first, leaving the other pixels as the last
// frame left them. Quads collect in a pending draw call that is sent when the texture, blend or
// clip changes. The cuts and reaches are indexed like the commands.
void Renderer::submit_partial(FrameStats& stats) {
  const auto rects = damage_.rects();
  const auto reaches = damage_.reaches();
  const auto cuts = damage_.cuts();
  const auto commands = list_.commands();
  const auto vertices = list_.vertices();
  backend_->begin_partial(clear_color_, rects);
  stats.quads = static_cast<int>(commands.size());
  stats.batches = 0;
  stats.clips = 0;

  // The pending draw call: quads of one texture and blend under one clip (none: nullopt).
  const Texture* texture = nullptr;
  BlendMode blend = BlendMode::Blend;
  std::optional<PixelRect> clip, applied;
  bool applied_once = false;
  indices_.clear();
  auto apply = [&](const std::optional<PixelRect>& want) {
    // No clip is itself a valid request, so a separate flag marks that nothing has been set yet;
    // the first call therefore reaches the backend every time.
    if (applied_once && want == applied) return;
    backend_->set_clip(want ? &*want : nullptr);
    applied = want;
    applied_once = true;
    ++stats.clips;
  };
  auto flush = [&] {
    if (indices_.empty()) return;
    apply(clip);
    backend_->draw(texture, blend, vertices, indices_);
    ++stats.batches;
    indices_.clear();
  };
  auto add = [&](const DrawCommand& c, const std::optional<PixelRect>& under) {
    // The index comes from the command's address, so `c` must refer into the list itself, not to a
    // copy.
    if (cuts[&c - commands.data()] == QuadCut::Resampled) {
      // Quads still pending lie beneath this one and have to be sent first.
      flush();
      apply(under);
      backend_->draw_resampled(*c.texture, c.blend, vertices, static_cast<int>(c.first_vertex));
      ++stats.batches;
      return;
    }
    if (indices_.empty() || c.texture != texture || c.blend != blend || under != clip) {
      flush();
      texture = c.texture;
      blend = c.blend;
      clip = under;
    }
    int v = static_cast<int>(c.first_vertex);
    indices_.insert(indices_.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
  };
  auto own_clip = [this](const DrawCommand& c) {
    return c.clip >= 0 ? std::optional<PixelRect>(list_.clip(c.clip)) : std::nullopt;
  };
  auto touches = [&](const PixelRect& reach, const PixelRect& r) { return !r.intersection(reach).empty(); };

  // The rects are disjoint, so a run of quads that clip exactly is drawn rect by rect (one
  // clip for many quads); a quad drawn whole lies inside the damage once it touches it, and
  // goes between the runs before and after it.
  size_t i = 0;
  while (i < commands.size()) {
    if (cuts[i] == QuadCut::Whole) {
      for (const PixelRect& r : rects) {
        if (!touches(reaches[i], r)) continue;
        add(commands[i], own_clip(commands[i]));
        // One matching rect is enough: adding the quad again for another would blend it twice.
        break;
      }
      ++i;
      continue;
    }
    size_t end = i;
    while (end < commands.size() && cuts[end] != QuadCut::Whole) ++end;
    // For two rects and quads A, B the order is A, B in the first rect, then A, B in the second.
    // Within each rect the list's order holds, and as rects do not overlap, no pixel is drawn
    // twice by one quad.
    for (const PixelRect& r : rects) {
      for (size_t k = i; k < end; ++k) {
        if (!touches(reaches[k], r)) continue;
        std::optional<PixelRect> own = own_clip(commands[k]);
        // The quad's own clip still counts, so it is narrowed to the part inside this rect.
        add(commands[k], own ? r.intersection(*own) : r);
      }
    }
    i = end;
  }
  // The last run has no following change to send it.
  flush();
  stats.uploads = backend_->take_uploads();
}

void Renderer::present() {
  // Follows the path the last submission took: after a partial one only the damaged rects need
  // showing.
  if (last_partial_) {
    backend_->present_rects(damage_.rects());
  } else {
    backend_->present();
  }
}

std::optional<Image> Renderer::read_back() { return backend_->read_pixels(); }

// Gives nothing when headless or when the target cannot be made. The quad list is overwritten, so
// prepare_tree() must run again before the next submit_prepared(); the viewport and the damage
// record are left alone.
std::optional<Image> Renderer::render_off_screen(Node& root, const Viewport& view, const Camera2D* camera,
                                                 const CanvasItem* root_parent, const Color& background) {
  if (headless_) return std::nullopt;
  if (!backend_->begin_target(view.pixels)) return std::nullopt;
  // collect() writes its item count into the frame's statistics, so they are saved here and put
  // back, and last_frame() still describes the screen.
  FrameStats kept = stats_;
  collect(root, view, camera, root_parent);
  // Comes after begin_target(), since it clears whichever target is current.
  backend_->begin(background);
  FrameStats off;
  submit(off, {});
  stats_ = kept;
  return backend_->end_target();
}

std::optional<Image> Renderer::render_to_image(SceneTree& tree, const Rect2& logical_rect, double scale,
                                               const Color& background) {
  if (!logical_rect.has_area()) {
    log::warn("[Render] render_to_image needs a rect with an area");
    return std::nullopt;
  }
  // The camera as it is on screen, so the picture matches what the player sees.
  Camera2D* camera = Camera2D::current_in(tree);
  // Scrolls by the window's visible area, not by the rect asked for; otherwise the crop would move
  // the camera.
  if (camera) camera->update_scroll(viewport_.visible);
  return render_off_screen(*tree.root(), Viewport::of_rect(logical_rect, scale), camera, nullptr, background);
}

std::optional<Image> Renderer::render_node_to_image(Node& subtree, const Rect2& rect, double scale,
                                                    const Color& background) {
  if (!rect.has_area()) {
    log::warn("[Render] render_node_to_image needs a rect with an area");
    return std::nullopt;
  }
  // Placed as in its canvas: the walk starts under its parent item, brought up to date.
  const CanvasItem* parent = nullptr;
  // A node that is not a canvas item has no parent item to start from and is walked from the
  // canvas origin.
  if (auto* item = dynamic_cast<CanvasItem*>(&subtree)) {
    parent = item->parent_item();
    if (parent) parent->global_transform();
  }
  return render_off_screen(subtree, Viewport::of_rect(rect, scale), nullptr, parent, background);
}

}  // namespace engine
