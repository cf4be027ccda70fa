/*
 * Draws a picture cut to a rounded rect by way of a cached texture. AvatarStylePainter::draw
 * compares the style, the size and the scale with the values kept from the last cut and calls
 * rebuild when one differs or no cut exists. rebuild converts the pixels for cairo, paints them
 * through a rounded clip into a Picture and keeps the result in cut_, which draw then puts on the
 * target.
 */
#include "engine/ui/avatar_style.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/cairo_paths.h"
#include "engine/render/picture.h"
#include "engine/ui/texture_fit.h"

namespace engine {

namespace {

// Cairo's native-endian premultiplied ARGB32 words from straight-alpha RGBA8.
std::vector<uint32_t> premultiplied_argb(const Image& image) {
  std::vector<uint32_t> words(static_cast<size_t>(image.width()) * image.height());
  const uint8_t* p = image.data();
  for (size_t i = 0; i < words.size(); ++i, p += 4) {
    const uint32_t a = p[3];
    // Adding 127 rounds to nearest: c = 200 with a = 128 gives 25727 / 255 = 100. A result never
    // exceeds a, as premultiplied pixels require.
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    words[i] = a << 24 | mul(p[0]) << 16 | mul(p[1]) << 8 | mul(p[2]);
  }
  return words;
}

}  // namespace

void AvatarStylePainter::draw(DrawContext& context, const AvatarStyle& style, const Rect2& rect) {
  if (!style.draw_center || !style.texture || style.texture->pixel_size().x <= 0 || style.texture->pixel_size().y <= 0) {
    return;
  }
  // The negated form also turns away a NaN size.
  if (!(rect.size.x > 0 && rect.size.y > 0)) return;
  const double scale = context.pixel_scale();
  // The rect's position is not compared, so a moving panel reuses its cut.
  if (!cut_ || style.texture->id() != texture_id_ || style.texture->version() != texture_version_ ||
      rect.size != size_ || scale != scale_ || style.corner_radius != corner_radius_) {
    rebuild(style, rect.size, scale);
  }
  if (cut_) context.draw_texture_rect(*cut_, rect);
}

void AvatarStylePainter::rebuild(const AvatarStyle& style, Vec2 size, double scale) {
  ++redraws_;
  texture_id_ = style.texture->id();
  texture_version_ = style.texture->version();
  size_ = size;
  scale_ = scale;
  corner_radius_ = style.corner_radius;
  // When a step below fails, cut_ stays null: draw shows nothing and tries again next time.
  cut_.reset();

  const Image& source = style.texture->image();
  if (source.empty()) return;
  // The cairo surface only borrows this memory, so words must outlive both the surface and the
  // picture whose context uses it as a source.
  std::vector<uint32_t> words = premultiplied_argb(source);
  cairo_surface_t* pixels = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(words.data()),
                                                                CAIRO_FORMAT_ARGB32, source.width(), source.height(),
                                                                source.width() * 4);
  Picture picture(size, scale);
  if (picture.ok() && cairo_surface_status(pixels) == CAIRO_STATUS_SUCCESS) {
    cairo_t* cr = picture.cr();
    rounded_rect_path(cr, 0, 0, size.x, size.y, std::max(0.0, style.corner_radius));
    cairo_clip(cr);
    const Vec2 picture_size{static_cast<double>(source.width()), static_cast<double>(source.height())};
    const TextureFit fit = fit_texture(StretchMode::KeepAspectCovered, picture_size, size);
    // Cairo applies these to a source point last call first: fit.source's corner goes to the
    // origin, is scaled, then moves to fit.dest. With a source of 100 px from x = 50 and a dest of
    // 50 from x = 0, pixel 150 lands at (150 - 50) * 0.5 = 50.
    cairo_translate(cr, fit.dest.position.x, fit.dest.position.y);
    cairo_scale(cr, fit.dest.size.x / fit.source.size.x, fit.dest.size.y / fit.source.size.y);
    cairo_translate(cr, -fit.source.position.x, -fit.source.position.y);
    cairo_set_source_surface(cr, pixels, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cut_ = Texture::from_picture(picture);
  }
  cairo_surface_destroy(pixels);
}

}  // namespace engine
