/*
 * Paints a chalice from flat filled shapes and keeps the result as a texture. set_state() picks
 * three colours and a dim factor from a table and marks the texture stale; draw() calls paint()
 * again only when that mark is set, no texture exists yet or the pixel scale has changed, and
 * otherwise shows the kept one. paint() changes no member, and its measures are fractions of the
 * box, so the shape follows the control's size.
 */
#include "src/achievements/chalice_icon.h"

#include <cmath>

#include "engine/render/draw_context.h"
#include "engine/render/picture.h"
#include "engine/text/text_layout.h"

namespace wobbin {
namespace {

using engine::Color;
using engine::Vec2;

struct Look {
  std::string_view state;
  unsigned base, highlight, shadow;
};

constexpr Look kLooks[] = {
    {"bronze", 0xc77b3b, 0xf2bd86, 0x8a4f22},
    {"silver", 0xaeb6c2, 0xf2f6fb, 0x7f8794},
    {"gold", 0xe7b008, 0xffe680, 0xa97c00},
    {"mystery", 0x474c58, 0x6a707e, 0x31353d},
};
// Stands outside kLooks: set_state() starts from it and later tests for its address to learn that
// no row matched.
constexpr Look kLocked{"", 0x4d525d, 0x6b7180, 0x34383f};
constexpr double kLockedDim = 0.9;

const Color kQuestionMark{0.92, 0.92, 0.97, 0.95};

void fill(cairo_t* cr, const Color& c, double dim) {
  // cairo_fill() also empties the current path, so each shape has to be filled before the next is
  // built, or both would take one colour.
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * dim);
  cairo_fill(cr);
}

void quad(cairo_t* cr, double top_y, double top_l, double top_r, double bottom_y, double bottom_l, double bottom_r) {
  cairo_move_to(cr, top_l, top_y);
  cairo_line_to(cr, top_r, top_y);
  cairo_line_to(cr, bottom_r, bottom_y);
  cairo_line_to(cr, bottom_l, bottom_y);
  cairo_close_path(cr);
}

// A polygon of 28 points around the ellipse, from the angle 0.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  constexpr int kPoints = 28;
  for (int i = 0; i < kPoints; ++i) {
    const double a = 2.0 * engine::PI * i / kPoints;
    const double x = cx + rx * std::cos(a), y = cy + ry * std::sin(a);
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
}

}  // namespace

ChaliceIcon::ChaliceIcon(std::string name)
    : Control(std::move(name)),
      base_(Color::hex(0x565b67)),
      highlight_(Color::hex(0x767c8a)),
      shadow_(Color::hex(0x3a3e48)) {
  set_mouse_filter(engine::MouseFilter::Pass);
}

void ChaliceIcon::set_state(std::string_view state) {
  mystery_ = false;
  dim_ = 1.0;
  const Look* look = &kLocked;
  for (const Look& l : kLooks) {
    if (l.state == state) look = &l;
  }
  base_ = Color::hex(look->base);
  highlight_ = Color::hex(look->highlight);
  shadow_ = Color::hex(look->shadow);
  if (look == &kLocked) dim_ = kLockedDim;
  mystery_ = state == "mystery";
  dirty_ = true;
}

void ChaliceIcon::paint(cairo_t* cr, Vec2 size) const {
  const double w = size.x, h = size.y;
  if (w <= 4 || h <= 4) return;
  const double cx = w / 2;

  // With h = 100 the bowl spans 15 to 47, the stem 47 to 69 and the foot 69 to 78. foot_top is
  // written out as 0.69 instead of being summed, so a change to the bowl or stem height must be
  // carried into it.
  const double bowl_w = 0.56 * w, bowl_top = 0.15 * h, bowl_h = 0.32 * h, bowl_bottom = bowl_top + bowl_h;
  quad(cr, bowl_top, cx - bowl_w / 2, cx + bowl_w / 2, bowl_bottom, cx - 0.3 * bowl_w, cx + 0.3 * bowl_w);
  fill(cr, base_, dim_);
  quad(cr, bowl_top, cx - 0.44 * bowl_w, cx - 0.14 * bowl_w, bowl_bottom, cx - 0.26 * bowl_w, cx - 0.08 * bowl_w);
  fill(cr, highlight_, dim_);
  // Later fills cover earlier ones: the smaller dark ellipse after this light one leaves a ring of
  // it showing as the rim around the opening.
  ellipse(cr, cx, bowl_top, 0.5 * bowl_w, 0.05 * h);
  fill(cr, highlight_, dim_);
  ellipse(cr, cx, bowl_top, 0.36 * bowl_w, 0.032 * h);
  fill(cr, shadow_, dim_);

  const double stem_w = 0.12 * w, stem_h = 0.22 * h, stem_x = cx - stem_w / 2;
  cairo_rectangle(cr, stem_x, bowl_bottom, stem_w, stem_h);
  fill(cr, base_, dim_);
  cairo_rectangle(cr, stem_x, bowl_bottom, stem_w * 0.35, stem_h);
  fill(cr, highlight_, dim_);
  ellipse(cr, cx, bowl_bottom + stem_h / 2, 1.15 * stem_w, 0.75 * stem_w);
  fill(cr, highlight_, dim_);

  const double foot_w = 0.5 * w, foot_top = 0.69 * h, foot_bottom = foot_top + 0.09 * h;
  quad(cr, foot_top, cx - 0.24 * foot_w, cx + 0.24 * foot_w, foot_bottom, cx - foot_w / 2, cx + foot_w / 2);
  fill(cr, base_, dim_);
  ellipse(cr, cx, foot_bottom, 0.25 * w, 0.028 * h);
  fill(cr, highlight_, dim_);

  if (!mystery_) return;
  engine::TextStyle style;
  style.size = std::floor(0.26 * h);
  if (style.size < 1) return;
  style.color = kQuestionMark;
  style.align = engine::TextAlign::Center;
  // Drawn at the surface's own resolution, whatever scale the context carries.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Length of a unit x step after the transform, which a rotation leaves unchanged. It is divided
  // by below, so a zero is replaced by 1.
  const double scale = std::hypot(m.xx, m.yx) > 0 ? std::hypot(m.xx, m.yx) : 1.0;
  engine::TextLayout mark("؟", style, scale);
  const double baseline = bowl_top + 0.78 * bowl_h;
  cairo_save(cr);
  cairo_scale(cr, 1.0 / scale, 1.0 / scale);
  mark.draw(cr, {cx - mark.size().x / 2, baseline - mark.baseline()});
  cairo_restore(cr);
}

void ChaliceIcon::draw(engine::DrawContext& context) {
  const Vec2 s = size();
  // Returns with dirty_ untouched, so a pending change is still built once the control has grown
  // past the limit.
  if (s.x <= 4 || s.y <= 4) return;
  const double scale = context.pixel_scale();
  if (dirty_ || !picture_ || scale != built_scale_) {
    engine::Picture picture(s, scale);
    paint(picture.cr(), s);
    picture_ = engine::Texture::from_picture(picture);
    built_scale_ = scale;
    dirty_ = false;
  }
  context.draw_texture_rect(*picture_, get_rect());
}

}  // namespace wobbin
