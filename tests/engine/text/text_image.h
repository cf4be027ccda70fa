#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/text/text_layout.h"

namespace engine::text_test {

// A layout drawn onto a transparent ARGB32 surface, for reading ink back. Tests look
// at alpha only, so colour and premultiplication do not matter.
class TextImage {
 public:
  // margin (pixels) on every side leaves room for ink that reaches past the box.
  // visible_characters as TextLayout::draw takes it.
  explicit TextImage(const TextLayout& layout, int margin = 8, int visible_characters = -1) {
    double s = layout.pixel_scale();
    Rect2 ink = layout.ink_rect();
    double right = std::max(layout.size().x, ink.end().x);
    double bottom = std::max(layout.size().y, ink.end().y);
    width_ = static_cast<int>(std::ceil(right * s)) + 2 * margin;
    height_ = static_cast<int>(std::ceil(bottom * s)) + 2 * margin;
    surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_));
    cairo_t* cr = cairo_create(surface_.get());
    layout.draw(cr, Vec2{margin / s, margin / s}, visible_characters);
    cairo_destroy(cr);
    cairo_surface_flush(surface_.get());
  }

  int width() const { return width_; }
  int height() const { return height_; }

  int alpha(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const unsigned char* row = cairo_image_surface_get_data(surface_.get()) +
                               static_cast<size_t>(y) * cairo_image_surface_get_stride(surface_.get());
    uint32_t pixel;
    std::memcpy(&pixel, row + 4 * x, 4);
    return static_cast<int>(pixel >> 24);
  }

  // Leftmost and rightmost columns with ink between rows y0 and y1; {-1, -1} if none.
  std::pair<int, int> ink_columns(int y0 = 0, int y1 = -1) const {
    if (y1 < 0) y1 = height_;
    int first = -1, last = -1;
    for (int x = 0; x < width_; ++x)
      for (int y = y0; y < y1; ++y)
        if (alpha(x, y) > kInk) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    return {first, last};
  }

  // Top and bottom rows with ink; {-1, -1} if none.
  std::pair<int, int> ink_rows() const {
    int first = -1, last = -1;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (alpha(x, y) > kInk) {
          if (first < 0) first = y;
          last = y;
          break;
        }
    return {first, last};
  }

  // Saved under the test binary's output folder, for a person to look at.
  void save(const std::string& name) const {
    std::filesystem::path dir = std::filesystem::path(WOBBIN_TEST_OUTPUT_DIR) / "text";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Over white, so the picture reads the same in any viewer.
    cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
    cairo_t* cr = cairo_create(flat);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, surface_.get(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(flat, (dir / (name + ".png")).c_str());
    cairo_surface_destroy(flat);
  }

  static constexpr int kInk = 24;

 private:
  struct Destroy {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  };
  std::unique_ptr<cairo_surface_t, Destroy> surface_;
  int width_ = 0;
  int height_ = 0;
};

// The leftmost column where two pictures differ (-1 if they are the same). In a
// one-line layout everything left of a changed glyph stays where it was, so this is
// where the changed character is drawn, even when its width differs.
inline int first_difference(const TextImage& a, const TextImage& b) {
  int width = std::max(a.width(), b.width());
  int height = std::max(a.height(), b.height());
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      if (std::abs(a.alpha(x, y) - b.alpha(x, y)) > TextImage::kInk) return x;
  return -1;
}

}  // namespace engine::text_test
