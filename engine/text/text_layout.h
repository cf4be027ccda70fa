#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/text/font_system.h"
#include "engine/text/text_style.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace engine {

// A text set once in a style and measured: Pango does the bidi step (so a number in
// a right-to-left line keeps its digit order), the Persian joining and the fallback
// to Noto Sans. The layout is built at pixel_scale times the logical size, so a
// picture drawn from it is sharp on the real window; every measure it reports is
// logical again. Lay out when the text or style changes, then draw as often as needed.
//
// The box: size() holds the lines as they are aligned among themselves plus the
// outline on every side and the shadow offset on its side. A caller placing the box
// in a wider area aligns the box the same way as the text. Glyph ink (marks, tails)
// may reach past the box; ink_rect() tells by how much.
class TextLayout {
 public:
  // Over FontSystem::shared().
  TextLayout(std::string_view text, const TextStyle& style, double pixel_scale = 1.0);
  // fonts must outlive the layout.
  TextLayout(FontSystem& fonts, std::string_view text, const TextStyle& style, double pixel_scale = 1.0);
  ~TextLayout();
  TextLayout(TextLayout&& other) noexcept;
  TextLayout& operator=(TextLayout&& other) noexcept;
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // The box, in logical px.
  Vec2 size() const { return size_; }
  int line_count() const { return line_count_; }
  // Where paint lands, in the box's logical coordinates (outline and shadow included).
  Rect2 ink_rect() const { return ink_; }
  // The first line's baseline, from the top of the box, in logical px: for text set on a line.
  double baseline() const { return baseline_; }
  // The paragraph direction used, after Auto was resolved.
  bool right_to_left() const { return right_to_left_; }
  // Characters none of our fonts has (drawn as boxes); 0 for any text the game shows.
  int unknown_glyphs() const { return unknown_glyphs_; }
  double pixel_scale() const { return scale_; }
  const TextStyle& style() const { return style_; }

  // Draws the box with its top-left corner at origin (logical px). The user space of
  // cr is taken to be the picture's pixels, pixel_scale per logical px; the caller's
  // transform, clip and operator are kept. With visible_characters >= 0 only the first
  // that many characters (code points, logical order) show, each in its shaped form, so a
  // joined Persian word appears letter by letter without its letters changing shape.
  void draw(cairo_t* cr, Vec2 origin, int visible_characters = -1) const;

  // Code points of the laid-out text (after any cut to max_lines).
  int character_count() const;

  // The box of a one-line text in the default style at a size, at scale 1.
  static Vec2 measure_line(std::string_view text, double size, bool bold = false);

  // Layouts built since the start, every thread's; benchmarks count a frame's with it.
  static uint64_t layouts_made();

 private:
  void build(std::string text);
  void measure();
  void cut_to_max_lines(const std::string& text);
  void paint(cairo_t* cr, double x, double y, const Color& fill, const Color& rim) const;
  void ring_marks(cairo_t* cr, double x, double y, const Color& rim) const;
  void clip_to_characters(cairo_t* cr, double x, double y, int count) const;
  void release();

  FontSystem* fonts_ = nullptr;
  PangoLayout* layout_ = nullptr;
  TextStyle style_;
  double scale_ = 1.0;
  bool right_to_left_ = true;
  Vec2 size_;
  Rect2 ink_;
  double baseline_ = 0.0;
  int line_count_ = 0;
  int unknown_glyphs_ = 0;
  Vec2 text_origin_;     // the layout's logical top-left inside the box, logical px
  Vec2 layout_offset_;   // the layout's logical top-left in its own pixel space
};

}  // namespace engine
