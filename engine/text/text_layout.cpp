#include "engine/text/text_layout.h"

#include <fribidi.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

std::atomic<uint64_t> layouts_built{0};

// Far beyond any label, and inside Pango's 32-bit units.
constexpr double kMaxPixels = 100000.0;

double px(int pango_units) { return pango_units / static_cast<double>(PANGO_SCALE); }

// Pango units of a length, kept finite and in range.
int units(double pixels, double low = 0.0) {
  return pango_units_from_double(std::isfinite(pixels) ? std::clamp(pixels, low, kMaxPixels) : 0.0);
}

// The first strong character outside isolates decides, as the bidi algorithm's P2
// does; a text without one (a bare number) takes the fallback.
bool first_strong_is_rtl(const std::string& text, bool fallback) {
  int isolate_depth = 0;
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
    FriBidiCharType type = fribidi_get_bidi_type(g_utf8_get_char(p));
    if (type == FRIBIDI_TYPE_LRI || type == FRIBIDI_TYPE_RLI || type == FRIBIDI_TYPE_FSI) {
      ++isolate_depth;
    } else if (type == FRIBIDI_TYPE_PDI) {
      if (isolate_depth > 0) --isolate_depth;
    } else if (isolate_depth == 0) {
      if (type == FRIBIDI_TYPE_LTR) return false;
      if (type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL) return true;
    }
  }
  return fallback;
}

// Pango's auto direction swaps Left and Right for paragraphs against the base
// direction; with one fixed direction per layout the mapping stays plain.
PangoAlignment pango_alignment(TextAlign align, bool right_to_left) {
  switch (align) {
    case TextAlign::Start: return right_to_left ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
    case TextAlign::End: return right_to_left ? PANGO_ALIGN_LEFT : PANGO_ALIGN_RIGHT;
    case TextAlign::Center: return PANGO_ALIGN_CENTER;
    case TextAlign::Left: return PANGO_ALIGN_LEFT;
    case TextAlign::Right: return PANGO_ALIGN_RIGHT;
  }
  return PANGO_ALIGN_LEFT;
}

std::string clean_utf8(std::string_view text) {
  std::string out(text);
  std::erase(out, '\0');
  if (g_utf8_validate(out.data(), static_cast<gssize>(out.size()), nullptr)) return out;
  log::warn("[Text] text is not valid UTF-8: bad bytes are shown as U+FFFD");
  gchar* valid = g_utf8_make_valid(out.data(), static_cast<gssize>(out.size()));
  std::string fixed = valid;
  g_free(valid);
  return fixed;
}

// Whether the text before end closes with a paragraph or line separator.
bool ends_with_hard_break(const std::string& text, size_t end) {
  if (end == 0) return false;
  char c = text[end - 1];
  if (c == '\n' || c == '\r') return true;
  return end >= 3 && (text.compare(end - 3, 3, "\u2028") == 0 || text.compare(end - 3, 3, "\u2029") == 0);
}

// Where a cut at a line start leaves the text: without the break that ended the
// kept part, which would otherwise open one more empty line.
size_t trim_trailing_breaks(const std::string& text, size_t end) {
  while (end > 0) {
    char c = text[end - 1];
    if (c == ' ' || c == '\t') {
      --end;
    } else if (ends_with_hard_break(text, end)) {
      end -= (c == '\n' || c == '\r') ? 1 : 3;
    } else {
      break;
    }
  }
  return end;
}

void set_source(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

}  // namespace

TextLayout::TextLayout(std::string_view text, const TextStyle& style, double pixel_scale)
    : TextLayout(FontSystem::shared(), text, style, pixel_scale) {}

TextLayout::TextLayout(FontSystem& fonts, std::string_view text, const TextStyle& style, double pixel_scale)
    : fonts_(&fonts), style_(style), scale_(pixel_scale) {
  if (!(scale_ > 0.0) || !std::isfinite(scale_)) {
    log::warnf("[Text] pixel scale %g is not a positive number: using 1", pixel_scale);
    scale_ = 1.0;
  }
  if (!(style_.size > 0.0) || !std::isfinite(style_.size)) {
    log::warnf("[Text] font size %g is not a positive number: using 1", style_.size);
    style_.size = 1.0;
  }
  build(clean_utf8(text));
}

TextLayout::~TextLayout() { release(); }

TextLayout::TextLayout(TextLayout&& other) noexcept { *this = std::move(other); }

TextLayout& TextLayout::operator=(TextLayout&& other) noexcept {
  if (this == &other) return *this;
  release();
  fonts_ = other.fonts_;
  layout_ = std::exchange(other.layout_, nullptr);
  style_ = std::move(other.style_);
  scale_ = other.scale_;
  right_to_left_ = other.right_to_left_;
  size_ = other.size_;
  ink_ = other.ink_;
  baseline_ = other.baseline_;
  line_count_ = other.line_count_;
  unknown_glyphs_ = other.unknown_glyphs_;
  text_origin_ = other.text_origin_;
  layout_offset_ = other.layout_offset_;
  return *this;
}

void TextLayout::release() {
  if (!layout_) return;
  auto lock = fonts_->lock();
  g_object_unref(layout_);
  layout_ = nullptr;
}

uint64_t TextLayout::layouts_made() { return layouts_built.load(std::memory_order_relaxed); }

void TextLayout::build(std::string text) {
  layouts_built.fetch_add(1, std::memory_order_relaxed);
  switch (style_.direction) {
    case TextDirection::RightToLeft: right_to_left_ = true; break;
    case TextDirection::LeftToRight: right_to_left_ = false; break;
    case TextDirection::Auto: right_to_left_ = first_strong_is_rtl(text, true); break;
  }

  auto lock = fonts_->lock();
  PangoContext* context = fonts_->context(right_to_left_);
  if (context) {
    layout_ = pango_layout_new(context);
    // One direction for the whole layout, so Start and End mean one edge.
    pango_layout_set_auto_dir(layout_, FALSE);
    pango_layout_set_font_description(layout_, fonts_->font(style_.size * scale_, style_.bold));
    pango_layout_set_alignment(layout_, pango_alignment(style_.align, right_to_left_));
    if (style_.wrap_width > 0.0) {
      pango_layout_set_width(layout_, std::max(1, units(style_.wrap_width * scale_)));
      pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_spacing(layout_, units(style_.line_spacing * scale_, -kMaxPixels));
    pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
    cut_to_max_lines(text);
  }
  measure();
}

void TextLayout::cut_to_max_lines(const std::string& text) {
  int keep = style_.max_lines;
  if (keep <= 0 || pango_layout_get_line_count(layout_) <= keep) return;

  auto cut_at_first_dropped = [&] {
    std::string current = pango_layout_get_text(layout_);
    size_t dropped = static_cast<size_t>(pango_layout_get_line_readonly(layout_, keep)->start_index);
    pango_layout_set_text(layout_, current.data(), static_cast<int>(trim_trailing_breaks(current, dropped)));
  };
  if (!style_.ellipsis) {
    cut_at_first_dropped();
    return;
  }

  size_t dropped = static_cast<size_t>(pango_layout_get_line_readonly(layout_, keep)->start_index);
  if (ends_with_hard_break(text, dropped)) {
    // Pango ellipsizes a line only with more text of its own paragraph, so here the
    // mark is added by hand; should the line then overflow, Pango shortens it below.
    std::string marked = text.substr(0, trim_trailing_breaks(text, dropped)) + "\u2026";
    pango_layout_set_text(layout_, marked.data(), static_cast<int>(marked.size()));
    if (pango_layout_get_line_count(layout_) <= keep) return;
  }

  // Only wrapping breaks lines softly, so a width is set from here on. A positive
  // height limits the whole layout (a negative one would count lines per paragraph);
  // Pango ellipsizes the line after which another would not fit.
  PangoLayoutIter* iter = pango_layout_get_iter(layout_);
  for (int i = 0; i + 1 < keep; ++i) pango_layout_iter_next_line(iter);
  PangoRectangle last;
  pango_layout_iter_get_line_extents(iter, nullptr, &last);
  pango_layout_iter_free(iter);
  pango_layout_set_ellipsize(layout_, PANGO_ELLIPSIZE_END);
  pango_layout_set_height(layout_, last.y + last.height * 3 / 2);
  if (pango_layout_get_line_count(layout_) > keep) cut_at_first_dropped();
}

void TextLayout::measure() {
  double outline = std::max(0.0, style_.outline.width);
  Vec2 shadow = style_.shadow ? style_.shadow->offset : Vec2{};
  text_origin_ = {outline + std::max(0.0, -shadow.x), outline + std::max(0.0, -shadow.y)};
  Vec2 extra{2.0 * outline + std::abs(shadow.x), 2.0 * outline + std::abs(shadow.y)};

  if (!layout_) {
    size_ = extra;
    ink_ = Rect2{text_origin_, Vec2{}};
    baseline_ = text_origin_.y;
    line_count_ = 0;
    unknown_glyphs_ = 0;
    return;
  }

  PangoRectangle ink, logical;
  pango_layout_get_extents(layout_, &ink, &logical);
  layout_offset_ = {px(logical.x), px(logical.y)};
  size_ = Vec2{px(logical.width), px(logical.height)} / scale_ + extra;
  baseline_ = text_origin_.y + px(pango_layout_get_baseline(layout_) - logical.y) / scale_;
  line_count_ = pango_layout_get_line_count(layout_);
  unknown_glyphs_ = pango_layout_get_unknown_glyphs_count(layout_);

  if (ink.width <= 0 || ink.height <= 0) {
    ink_ = Rect2{text_origin_, Vec2{}};
    return;
  }
  Vec2 glyph_pos = text_origin_ + Vec2{px(ink.x - logical.x), px(ink.y - logical.y)} / scale_;
  Rect2 painted{glyph_pos - Vec2{outline, outline},
                Vec2{px(ink.width), px(ink.height)} / scale_ + Vec2{2.0 * outline, 2.0 * outline}};
  if (style_.shadow) {
    Vec2 low{std::min(painted.position.x, painted.position.x + shadow.x),
             std::min(painted.position.y, painted.position.y + shadow.y)};
    painted = Rect2{low, painted.size + Vec2{std::abs(shadow.x), std::abs(shadow.y)}};
  }
  ink_ = painted;
}

int TextLayout::character_count() const {
  if (!layout_) return 0;
  auto lock = fonts_->lock();
  return static_cast<int>(g_utf8_strlen(pango_layout_get_text(layout_), -1));
}

void TextLayout::draw(cairo_t* cr, Vec2 origin, int visible_characters) const {
  if (!cr || !layout_) return;
  if (visible_characters == 0) return;
  auto lock = fonts_->lock();
  double x = (origin.x + text_origin_.x) * scale_ - layout_offset_.x;
  double y = (origin.y + text_origin_.y) * scale_ - layout_offset_.y;
  cairo_save(cr);
  if (visible_characters > 0) clip_to_characters(cr, x, y, visible_characters);
  if (style_.shadow) {
    // Drawn opaque into a group and faded as one, so where the rim and the fill
    // overlap the shadow is not darker.
    Color solid = style_.shadow->color.with_alpha(1.0);
    cairo_push_group(cr);
    paint(cr, x + style_.shadow->offset.x * scale_, y + style_.shadow->offset.y * scale_, solid, solid);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, std::clamp(style_.shadow->color.a, 0.0, 1.0));
  }
  paint(cr, x, y, style_.color, style_.outline.color);
  cairo_restore(cr);
}

void TextLayout::paint(cairo_t* cr, double x, double y, const Color& fill, const Color& rim) const {
  double outline = std::max(0.0, style_.outline.width);
  if (outline > 0.0) {
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout_);
    set_source(cr, rim);
    // The stroke is centred on the glyph's edge; the fill covers its inner half.
    cairo_set_line_width(cr, 2.0 * outline * scale_);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, x, y);
  set_source(cr, fill);
  pango_cairo_show_layout(cr, layout_);
  cairo_new_path(cr);
  if (outline > 0.0 && style_.outline.marks_apart) ring_marks(cr, x, y, rim);
}

// The small outer contours of the text (dots, hamzas) ringed in the rim's colour on their
// edge: the ring's inner half eats into the mark, its outer half lies on the rim already.
// A contour wound like the largest one is an outer one; the others are holes (the eye of
// و), which keep their letters' weight.
void TextLayout::ring_marks(cairo_t* cr, double x, double y, const Color& rim) const {
  cairo_new_path(cr);
  cairo_move_to(cr, x, y);
  pango_cairo_layout_path(cr, layout_);
  cairo_path_t* flat = cairo_copy_path_flat(cr);
  cairo_new_path(cr);
  if (!flat || flat->status != CAIRO_STATUS_SUCCESS) {
    if (flat) cairo_path_destroy(flat);
    return;
  }
  struct Contour {
    std::vector<Vec2> points;
    double area = 0.0;  // signed
    Rect2 box;
  };
  std::vector<Contour> contours;
  for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
    const cairo_path_data_t& d = flat->data[i];
    if (d.header.type == CAIRO_PATH_MOVE_TO) contours.emplace_back();
    if ((d.header.type == CAIRO_PATH_MOVE_TO || d.header.type == CAIRO_PATH_LINE_TO) && !contours.empty()) {
      contours.back().points.push_back({flat->data[i + 1].point.x, flat->data[i + 1].point.y});
    }
  }
  cairo_path_destroy(flat);
  const Contour* largest = nullptr;
  for (Contour& c : contours) {
    if (c.points.size() < 3) continue;
    Vec2 lo = c.points[0], hi = c.points[0];
    for (size_t k = 0; k < c.points.size(); ++k) {
      const Vec2& a = c.points[k];
      const Vec2& b = c.points[(k + 1) % c.points.size()];
      c.area += a.x * b.y - b.x * a.y;
      lo = {std::min(lo.x, a.x), std::min(lo.y, a.y)};
      hi = {std::max(hi.x, a.x), std::max(hi.y, a.y)};
    }
    c.area *= 0.5;
    c.box = {lo, hi - lo};
    if (!largest || std::abs(c.area) > std::abs(largest->area)) largest = &c;
  }
  if (!largest) return;
  // A dot is well under a fifth of the text size across; a letter's body is not.
  const double mark = 0.2 * style_.size * scale_;
  bool any = false;
  for (const Contour& c : contours) {
    if (c.points.size() < 3 || (c.area > 0) != (largest->area > 0)) continue;
    if (c.box.size.x > mark || c.box.size.y > mark) continue;
    cairo_move_to(cr, c.points[0].x, c.points[0].y);
    for (size_t k = 1; k < c.points.size(); ++k) cairo_line_to(cr, c.points[k].x, c.points[k].y);
    cairo_close_path(cr);
    any = true;
  }
  if (!any) return;
  set_source(cr, rim);
  // About a pixel of the design: wide enough to show between two dots, thin beside them.
  cairo_set_line_width(cr, std::min(2.0 * style_.outline.width, 0.02 * style_.size) * scale_);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// The whole text stays shaped; a clip keeps the cells of the first `count` characters
// (their on-screen boxes, wherever bidi put them), widened by the outline and shadow.
void TextLayout::clip_to_characters(cairo_t* cr, double x, double y, int count) const {
  const char* text = pango_layout_get_text(layout_);
  const char* end = text;
  for (int i = 0; i < count && *end; ++i) end = g_utf8_next_char(end);
  if (!*end) return;
  Vec2 shadow = style_.shadow ? style_.shadow->offset : Vec2{};
  double outline = std::max(0.0, style_.outline.width);
  double side = (outline + std::abs(shadow.x)) * scale_ + 1.0, up = (outline + std::abs(shadow.y)) * scale_ + 1.0;
  cairo_new_path(cr);
  for (const char* p = text; p < end; p = g_utf8_next_char(p)) {
    PangoRectangle cell;
    pango_layout_index_to_pos(layout_, static_cast<int>(p - text), &cell);
    if (cell.width == 0) continue;
    double left = px(std::min(cell.x, cell.x + cell.width)), width = px(std::abs(cell.width));
    cairo_rectangle(cr, x + left - side, y + px(cell.y) - up, width + 2.0 * side, px(cell.height) + 2.0 * up);
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_clip(cr);
}

Vec2 TextLayout::measure_line(std::string_view text, double size, bool bold) {
  TextStyle style;
  style.size = size;
  style.bold = bold;
  return TextLayout(text, style, 1.0).size();
}

}  // namespace engine
