/*
 * Keeps two results for one text, each made when first needed: a layout at scale 1 for measuring
 * and a texture at the target's scale for drawing. Setters that change something mark what has
 * gone stale, the layout by resetting measure_ and the texture through dirty_. draw() rebuilds
 * when dirty_ is set or the scale differs, then places the picture by the box and ink rect that
 * rebuild() stored.
 */
#include "engine/ui/text_picture.h"

#include <cairo.h>

#include <cmath>

#include "engine/render/picture.h"

namespace engine {

// set_style ignores a style that compares equal here, so a TextStyle field left out of this list
// could change without a redraw.
bool same_text_style(const TextStyle& a, const TextStyle& b) {
  auto same_shadow = [](const std::optional<TextShadow>& x, const std::optional<TextShadow>& y) {
    if (x.has_value() != y.has_value()) return false;
    return !x || (x->offset == y->offset && x->color == y->color);
  };
  return a.size == b.size && a.bold == b.bold && a.color == b.color && a.align == b.align &&
         a.direction == b.direction && a.wrap_width == b.wrap_width && a.line_spacing == b.line_spacing &&
         a.max_lines == b.max_lines && a.ellipsis == b.ellipsis && a.outline.width == b.outline.width &&
         a.outline.color == b.outline.color && same_shadow(a.shadow, b.shadow);
}

bool TextPicture::set_text(std::string_view text) {
  if (text == text_) return false;
  text_ = std::string(text);
  measure_.reset();
  dirty_ = true;
  return true;
}

bool TextPicture::set_style(const TextStyle& style) {
  if (same_text_style(style, style_)) return false;
  style_ = style;
  measure_.reset();
  dirty_ = true;
  return true;
}

bool TextPicture::set_wrap_width(double width) {
  width = std::max(0.0, width);
  if (width == wrap_width_) return false;
  wrap_width_ = width;
  measure_.reset();
  dirty_ = true;
  return true;
}

bool TextPicture::set_visible_characters(int count) {
  count = std::max(-1, count);
  if (count == visible_characters_) return false;
  visible_characters_ = count;
  // measure_ is kept, because the count is passed only to the drawing and the box still measures
  // the full text.
  dirty_ = true;
  return true;
}

// A width from set_wrap_width overrides the style's own only from 1 up; below that the style's
// stays in force.
TextStyle TextPicture::effective_style() const {
  TextStyle s = style_;
  // A wrap narrower than a pixel would break after every letter: treat it as none yet.
  if (wrap_width_ >= 1.0) s.wrap_width = wrap_width_;
  return s;
}

const TextLayout& TextPicture::measured() const {
  if (!measure_) measure_.emplace(text_, effective_style(), 1.0);
  return *measure_;
}

Vec2 TextPicture::size() const { return measured().size(); }

int TextPicture::line_count() const { return text_.empty() ? 0 : measured().line_count(); }

Vec2 TextPicture::place(const Rect2& area, Vec2 box, bool right_to_left, VerticalAlignment vertical) const {
  // The free room is shared out by alignment: a box 60 wide in an area of 100 leaves 40, so Center
  // moves it by 20 and Right by 40. A box larger than the area makes this negative, and a centred
  // one then overflows evenly on both sides.
  double free_x = area.size.x - box.x, free_y = area.size.y - box.y;
  double share = 0.0;
  switch (style_.align) {
    case TextAlign::Left: share = 0.0; break;
    case TextAlign::Right: share = 1.0; break;
    case TextAlign::Center: share = 0.5; break;
    case TextAlign::Start: share = right_to_left ? 1.0 : 0.0; break;
    case TextAlign::End: share = right_to_left ? 0.0 : 1.0; break;
  }
  double down = vertical == VerticalAlignment::Top ? 0.0 : vertical == VerticalAlignment::Center ? 0.5 : 1.0;
  return {area.position.x + free_x * share, area.position.y + free_y * down};
}

Rect2 TextPicture::box_in(const Rect2& area, VerticalAlignment vertical) const {
  const TextLayout& layout = measured();
  return {place(area, layout.size(), layout.right_to_left(), vertical), layout.size()};
}

void TextPicture::rebuild(double scale) {
  // Cleared before the early returns below, so a text without ink or a failed picture is not tried
  // again on each draw, only after a change of content or scale.
  dirty_ = false;
  scale_ = scale;
  ++redraws_;
  // At scale 1 the layout that measures the box draws it too.
  std::optional<TextLayout> scaled;
  const TextLayout& layout = scale == 1.0 ? measured() : scaled.emplace(text_, effective_style(), scale);
  box_ = layout.size();
  right_to_left_ = layout.right_to_left();
  Rect2 ink = layout.ink_rect();
  if (text_.empty() || !ink.has_area()) {
    texture_.reset();
    return;
  }
  // Whole pixels around the ink, and one more for the glyphs' smoothed edges.
  double x0 = std::floor(ink.position.x * scale) - 1, y0 = std::floor(ink.position.y * scale) - 1;
  double x1 = std::ceil(ink.end().x * scale) + 1, y1 = std::ceil(ink.end().y * scale) + 1;
  // At scale 2, ink from x 1.3 to 5.2 gives x0 = 1 and x1 = 12: a picture 11 pixels wide, passed
  // on as 5.5 units.
  Picture picture(Vec2{x1 - x0, y1 - y0} / scale, scale);
  if (!picture.ok()) {
    texture_.reset();
    return;
  }
  // The layout was built with the scale already, so a scaling matrix left on the context would
  // apply it twice.
  cairo_identity_matrix(picture.cr());
  layout.draw(picture.cr(), Vec2{-x0, -y0} / scale, visible_characters_);
  ink_ = Rect2{Vec2{x0, y0} / scale, Vec2{x1 - x0, y1 - y0} / scale};
  if (texture_) {
    texture_->set_picture(picture);
  } else {
    texture_ = Texture::from_picture(picture);
  }
}

void TextPicture::draw(DrawContext& context, const Rect2& area, VerticalAlignment vertical) {
  double scale = context.pixel_scale();
  if (dirty_ || scale != scale_) rebuild(scale);
  if (!texture_) return;
  // Alignment uses the box alone; the ink's offset is added afterwards, so an outline or shadow
  // does not shift the text.
  Vec2 at = place(area, box_, right_to_left_, vertical) + ink_.position;
  context.draw_texture_rect(*texture_, Rect2{at, texture_->size()});
}

}  // namespace engine
