#pragma once

#include <cairo.h>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace engine {

// A Cairo ARGB32 surface of logical size × scale device pixels, for drawing a picture once
// and copying it every frame. The context is pre-scaled, so drawing code works in logical
// units and the same code is sharp at any window size; draw at the renderer's pixel_scale().
// Cairo keeps premultiplied alpha: to_image() turns it back to straight alpha, which is what
// textures upload (the software renderer has no premultiplied blend mode).
class Picture {
 public:
  // Each side is at least one pixel.
  explicit Picture(Vec2 logical_size, double scale = 1.0);
  ~Picture();
  Picture(Picture&& other) noexcept;
  Picture& operator=(Picture&& other) noexcept;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // False when Cairo could not make the surface (drawing is then a harmless no-op).
  bool ok() const;

  // Drawing context in logical units; a cairo_identity_matrix() call drops that scale.
  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }

  Vec2 size() const { return size_; }
  double scale() const { return scale_; }
  int pixel_width() const { return pixel_width_; }
  int pixel_height() const { return pixel_height_; }

  // Back to fully transparent, keeping the context's state.
  void clear();
  // Straight-alpha RGBA8 copy of the pixels.
  Image to_image() const;

 private:
  void release();

  Vec2 size_;
  double scale_ = 1.0;
  int pixel_width_ = 1;
  int pixel_height_ = 1;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

// Straight-alpha RGBA8 pixels from Cairo's native-endian premultiplied ARGB32.
Image unpremultiply_argb32(const uint8_t* data, int width, int height, int stride);

}  // namespace engine
