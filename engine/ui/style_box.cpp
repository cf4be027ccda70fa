/*
 * Paints a StyleBox once into a small picture and stretches it over the rect as a nine-slice.
 * draw() calls rebuild() when there is no texture or when the style or scale differ from the last
 * ones; the rect's size plays no part in that. rebuild() also leaves margins_ and outside_, which
 * draw() needs to place the texture. Inside the picture the shadow comes first, then the fill,
 * then the border.
 */
#include "engine/ui/style_box.h"

#include <algorithm>
#include <cmath>

#include "engine/render/cairo_paths.h"
#include "engine/render/picture.h"

namespace engine {
namespace {

void set_source(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, std::clamp(c.a, 0.0, 1.0)); }

}  // namespace

void StyleBoxPainter::draw(DrawContext& context, const StyleBox& style, const Rect2& rect) {
  // Written as a negated test so that a NaN size is turned away too.
  if (!(rect.size.x > 0 && rect.size.y > 0)) return;
  double scale = context.pixel_scale();
  if (!texture_ || scale != scale_ || !(style == style_)) rebuild(style, scale);
  if (!texture_) return;
  // Grown by outside_, so the box's own edge lands on the rect and the shadow falls beyond it.
  Rect2 dest{rect.position.x - outside_.left, rect.position.y - outside_.top,
             rect.size.x + outside_.left + outside_.right, rect.size.y + outside_.top + outside_.bottom};
  context.draw_nine_slice(*texture_, dest, margins_);
}

void StyleBoxPainter::rebuild(const StyleBox& style, double scale) {
  style_ = style;
  scale_ = scale;
  ++redraws_;
  // The corner's room: the radius or the border, and a pixel for the edge's smoothing.
  double corner = std::ceil(std::max(style.corner_radius, style.border_width)) + 1.0;
  double s = style.has_shadow() ? std::max(0.0, style.shadow_size) : 0.0;
  Vec2 off = style.has_shadow() ? style.shadow_offset : Vec2{};
  // The offset shifts the shadow's reach from one side to the other: size 14 with offset {0, 6}
  // reaches 14 left and right, 8 up and 20 down.
  double reach_l = std::max(0.0, s - off.x), reach_r = std::max(0.0, s + off.x);
  double reach_t = std::max(0.0, s - off.y), reach_b = std::max(0.0, s + off.y);

  // Whole pixels per slice, so the fixed parts copy 1:1.
  auto px = [scale](double units) { return static_cast<int>(std::ceil(units * scale - 1e-6)); };
  int l = px(reach_l + corner), r = px(reach_r + corner), t = px(reach_t + corner), b = px(reach_b + corner);
  const int middle = 2;
  Vec2 logical{(l + middle + r) / scale, (t + middle + b) / scale};
  margins_ = {l / scale, t / scale, r / scale, b / scale};
  // Whatever the rounding to pixels added goes to the outside part, so the corner keeps its exact
  // size.
  outside_ = {margins_.left - corner, margins_.top - corner, margins_.right - corner, margins_.bottom - corner};

  Picture picture(logical, scale);
  if (!picture.ok()) {
    // The old texture shows another style or scale, so it is dropped; with none left, the next
    // draw tries again.
    texture_.reset();
    return;
  }
  cairo_t* cr = picture.cr();
  double x = outside_.left, y = outside_.top;
  double w = logical.x - outside_.left - outside_.right, h = logical.y - outside_.top - outside_.bottom;
  double radius = style.corner_radius;

  if (style.has_shadow()) {
    // Layers grow outwards, each a little alpha: together a soft edge without a blur pass.
    int steps = s > 0.0 ? std::clamp(static_cast<int>(std::ceil(s * scale / 1.5)), 1, 32) : 1;
    double total = std::clamp(style.shadow_color.a, 0.0, 1.0);
    // Stacked layers of alpha a cover 1 - (1 - a)^steps, solved here for a: a total of 0.3 in 2
    // steps needs about 0.163 each. The cap at 0.999 matters for a total of 1, which would make
    // each layer opaque and lose the fade.
    double each = 1.0 - std::pow(1.0 - std::min(total, 0.999), 1.0 / steps);
    for (int i = 0; i < steps; ++i) {
      double grow = s * (1.0 - (i + 0.5) / steps);
      if (s <= 0.0) grow = 0.0;
      rounded_rect_path(cr, x + off.x - grow, y + off.y - grow, w + 2 * grow, h + 2 * grow, radius + grow);
      set_source(cr, style.shadow_color.with_alpha(each));
      cairo_fill(cr);
    }
  }

  double bw = std::clamp(style.border_width, 0.0, std::min(w, h) * 0.5);
  if (style.draw_center) {
    // Reaches half a pixel under the border, so no gap shows between the two edges.
    double inset = bw > 0.0 ? std::max(0.0, bw - 0.5) : 0.0;
    rounded_rect_path(cr, x + inset, y + inset, w - 2 * inset, h - 2 * inset, std::max(0.0, radius - inset));
    set_source(cr, style.bg_color);
    cairo_fill(cr);
  }
  if (bw > 0.0) {
    cairo_save(cr);
    // Under the even-odd rule the two nested outlines fill only the ring between them.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    rounded_rect_path(cr, x, y, w, h, radius);
    rounded_rect_path(cr, x + bw, y + bw, w - 2 * bw, h - 2 * bw, std::max(0.0, radius - bw));
    set_source(cr, style.border_color);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  if (texture_) {
    texture_->set_picture(picture);
  } else {
    texture_ = Texture::from_picture(picture);
  }
}

}  // namespace engine
