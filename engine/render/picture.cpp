/*
 * Creates a Cairo surface and its pre-scaled context as a pair, moves and frees them together, and
 * converts the finished pixels to straight alpha. Drawing goes through the context; to_image()
 * then flushes the surface and reads its memory row by row.
 */
#include "engine/render/picture.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace engine {
namespace {

int pixels_for(double logical, double scale) {
  // A small tolerance so 66.666… units at 1.5 make 100 pixels, not 101.
  int px = static_cast<int>(std::ceil(logical * scale - 1e-6));
  // Rounds up, so 10.2 units at 1.5 (15.3) take 16 pixels; an empty size still gets one.
  return px < 1 ? 1 : px;
}

}  // namespace

Picture::Picture(Vec2 logical_size, double scale)
    : size_(logical_size), scale_(scale > 0.0 ? scale : 1.0) {
  pixel_width_ = pixels_for(size_.x, scale_);
  pixel_height_ = pixels_for(size_.y, scale_);
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixel_width_, pixel_height_);
  cr_ = cairo_create(surface_);
  cairo_scale(cr_, scale_, scale_);
}

Picture::~Picture() { release(); }

// The source keeps its sizes but loses both handles, so its ok() turns false and its destructor
// frees nothing.
Picture::Picture(Picture&& o) noexcept
    : size_(o.size_), scale_(o.scale_), pixel_width_(o.pixel_width_), pixel_height_(o.pixel_height_),
      surface_(std::exchange(o.surface_, nullptr)), cr_(std::exchange(o.cr_, nullptr)) {}

Picture& Picture::operator=(Picture&& o) noexcept {
  if (this != &o) {
    release();
    size_ = o.size_;
    scale_ = o.scale_;
    pixel_width_ = o.pixel_width_;
    pixel_height_ = o.pixel_height_;
    surface_ = std::exchange(o.surface_, nullptr);
    cr_ = std::exchange(o.cr_, nullptr);
  }
  return *this;
}

void Picture::release() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
  cr_ = nullptr;
  surface_ = nullptr;
}

bool Picture::ok() const {
  return surface_ && cr_ && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS &&
         cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

void Picture::clear() {
  if (!cr_) return;
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

Image Picture::to_image() const {
  if (!ok()) return Image::create(pixel_width_, pixel_height_);
  // Cairo may hold pending drawing, so it must be flushed before the memory is read directly.
  cairo_surface_flush(surface_);
  return unpremultiply_argb32(cairo_image_surface_get_data(surface_), pixel_width_, pixel_height_,
                              cairo_image_surface_get_stride(surface_));
}

Image unpremultiply_argb32(const uint8_t* data, int width, int height, int stride) {
  Image image = Image::create(width, height);
  if (!data) return image;
  uint8_t* out = image.data();
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by the stride, which may be wider than width * 4.
    const uint8_t* row = data + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width; ++x, out += 4) {
      uint32_t p;
      std::memcpy(&p, row + x * 4, 4);
      // Read as a native integer, the pixel has alpha in its top byte whatever the machine's byte
      // order.
      uint32_t a = p >> 24;
      if (a == 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
        continue;
      }
      uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      // Adding a / 2 rounds to nearest: red 64 at alpha 128 gives (16320 + 64) / 128 = 128. Opaque
      // pixels need no division.
      if (a != 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
      }
      // A channel above its alpha would pass 255 and wrap in the cast, hence the cap.
      out[0] = static_cast<uint8_t>(r > 255 ? 255 : r);
      out[1] = static_cast<uint8_t>(g > 255 ? 255 : g);
      out[2] = static_cast<uint8_t>(b > 255 ? 255 : b);
      out[3] = static_cast<uint8_t>(a);
    }
  }
  return image;
}

}  // namespace engine
