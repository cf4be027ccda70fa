/*
 * Turns an item's drawing calls, given in local units, into coloured quads in the draw list. The
 * rect and texture calls go through emit(), which settles flips, cuts to the material's clip,
 * applies tint, opacity and greyscale, and may add a shine band. push() then transforms the
 * corners to device pixels and stores the vertices. Triangles take a shorter way of their own,
 * straight to the list. The placing, clip and modulate used here are whatever the walker last set
 * for the current item.
 */
#include "engine/render/draw_context.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas_item.h"
#include "engine/render/material.h"

namespace engine {
namespace {

// Rounds to nearest after clamping: 0.5 becomes 127.5 + 0.5, so 128.
uint8_t byte_of(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

// Turns negative sizes around (a flipped rect), flipping the source with it.
void normalise(Rect2& dest, Rect2& uv) {
  // An x of 10 with width -4 becomes 6 with width 4, and a source running 0 to 1 then runs 1 to 0,
  // so the picture is mirrored in the same place.
  if (dest.size.x < 0) {
    dest.position.x += dest.size.x;
    dest.size.x = -dest.size.x;
    uv.position.x += uv.size.x;
    uv.size.x = -uv.size.x;
  }
  if (dest.size.y < 0) {
    dest.position.y += dest.size.y;
    dest.size.y = -dest.size.y;
    uv.position.y += uv.size.y;
    uv.size.y = -uv.size.y;
  }
}

// The source part that shows through `part` of `dest`.
Rect2 sub_uv(const Rect2& dest, const Rect2& uv, const Rect2& part) {
  // Divides by the size of `dest`, so it must not be zero; emit() has checked that by now. A
  // mirrored source works too: for a dest of 0 to 100, a part from 25 to 75 and u from 1 to 0, the
  // result starts at 0.75 with size -0.5.
  Vec2 t0{(part.position.x - dest.position.x) / dest.size.x, (part.position.y - dest.position.y) / dest.size.y};
  Vec2 t1{(part.end().x - dest.position.x) / dest.size.x, (part.end().y - dest.position.y) / dest.size.y};
  Vec2 p0 = uv.position + uv.size * t0;
  Vec2 p1 = uv.position + uv.size * t1;
  return {p0, p1 - p0};
}

Rect2 uv_of(const Texture& texture, const Rect2& source) {
  Vec2 ts = texture.size();
  if (ts.x <= 0 || ts.y <= 0) return {0, 0, 1, 1};
  return {source.position.x / ts.x, source.position.y / ts.y, source.size.x / ts.x, source.size.y / ts.y};
}

}  // namespace

void DrawContext::draw_rect(const Rect2& rect, const Color& color) { emit(nullptr, rect, {0, 0, 1, 1}, color); }

void DrawContext::draw_texture(const Texture& texture, Vec2 position, const Color& color) {
  emit(&texture, {position, texture.size()}, {0, 0, 1, 1}, color);
}

void DrawContext::draw_texture_rect(const Texture& texture, const Rect2& dest, const Color& color) {
  emit(&texture, dest, {0, 0, 1, 1}, color);
}

void DrawContext::draw_texture_region(const Texture& texture, const Rect2& source, const Rect2& dest,
                                      const Color& color, bool flip_h, bool flip_v) {
  Rect2 uv = uv_of(texture, source);
  // A flip is a negative source size starting from the far edge. With a dest of negative width as
  // well, normalise() turns the source once more and the two cancel out.
  if (flip_h) {
    uv.position.x += uv.size.x;
    uv.size.x = -uv.size.x;
  }
  if (flip_v) {
    uv.position.y += uv.size.y;
    uv.size.y = -uv.size.y;
  }
  emit(&texture, dest, uv, color);
}

void DrawContext::draw_nine_slice(const Texture& texture, const Rect2& dest_in, const NineSlice& m,
                                  const Color& color, bool draw_center) {
  Rect2 dest = dest_in;
  Rect2 unused{0, 0, 1, 1};
  // Only the placing is turned around; the source is thrown away, so a panel of negative size is
  // not mirrored.
  normalise(dest, unused);
  Vec2 ts = texture.size();
  double l = std::max(0.0, m.left), r = std::max(0.0, m.right);
  double t = std::max(0.0, m.top), b = std::max(0.0, m.bottom);
  // Borders of 20 and 20 in a width of 30 give a scale of 0.75: each is drawn 15 wide, and the
  // middle column shrinks to nothing and is skipped below.
  double sx = (l + r > dest.size.x && l + r > 0) ? dest.size.x / (l + r) : 1.0;
  double sy = (t + b > dest.size.y && t + b > 0) ? dest.size.y / (t + b) : 1.0;
  const double src_x[4] = {0.0, l, ts.x - r, ts.x};
  const double src_y[4] = {0.0, t, ts.y - b, ts.y};
  const double dst_x[4] = {dest.position.x, dest.position.x + l * sx, dest.end().x - r * sx, dest.end().x};
  const double dst_y[4] = {dest.position.y, dest.position.y + t * sy, dest.end().y - b * sy, dest.end().y};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !draw_center) continue;
      Rect2 src{src_x[col], src_y[row], src_x[col + 1] - src_x[col], src_y[row + 1] - src_y[row]};
      Rect2 dst{dst_x[col], dst_y[row], dst_x[col + 1] - dst_x[col], dst_y[row + 1] - dst_y[row]};
      if (src.size.x <= 0 || src.size.y <= 0 || dst.size.x <= 0 || dst.size.y <= 0) continue;
      emit(&texture, dst, uv_of(texture, src), color);
    }
  }
}

void DrawContext::emit(const Texture* texture, Rect2 dest, Rect2 uv, Color color) {
  if (!list_) return;
  normalise(dest, uv);
  // Written as a negation so that a NaN size is dropped along with an empty one.
  if (!(dest.size.x > 0 && dest.size.y > 0)) return;
  Color c = color * modulate_;
  double grey = 0.0;
  if (const Material* m = material_) {
    if (m->has_clip()) {
      Rect2 cr = m->clip_rect();
      Rect2 none{0, 0, 1, 1};
      normalise(cr, none);
      // The clip rect is compared in the item's local units, before the transform, so it turns and
      // scales with the item. The source is trimmed in step, which keeps the visible part of the
      // picture where it was.
      double x0 = std::max(dest.position.x, cr.position.x), y0 = std::max(dest.position.y, cr.position.y);
      double x1 = std::min(dest.end().x, cr.end().x), y1 = std::min(dest.end().y, cr.end().y);
      if (x1 <= x0 || y1 <= y0) return;
      Rect2 part{x0, y0, x1 - x0, y1 - y0};
      uv = sub_uv(dest, uv, part);
      dest = part;
    }
    c = c * m->tint();
    c.a *= m->opacity();
    grey = std::clamp(m->greyscale(), 0.0, 1.0);
  }
  if (c.a <= 0.0) return;
  // Without a texture there is no grey copy to draw, so the colour itself is moved towards its
  // luminance.
  if (!texture && grey > 0.0) {
    double l = luminance(c);
    c = {lerp(c.r, l, grey), lerp(c.g, l, grey), lerp(c.b, l, grey), c.a};
  }
  const BlendMode blend = material_ ? material_->blend_mode() : BlendMode::Blend;
  // The software renderer blends plain fills whatever their mode: an added fill goes
  // through the white texture, as the shine band does.
  if (!texture && blend == BlendMode::Add && white_) {
    texture = white_;
    uv = {0, 0, 1, 1};
  }
  if (texture && grey >= 1.0) {
    push(&texture->greyscale(), blend, dest, uv, c, c);
  } else {
    push(texture, blend, dest, uv, c, c);
    // A partial greyscale as the grey copy over the original: exact for opaque pixels.
    if (texture && grey > 0.0) {
      // At a greyscale of 0.25 and full alpha, the grey copy is blended at 0.25 and leaves 0.75 of
      // the original.
      Color g = c.with_alpha(c.a * grey);
      push(&texture->greyscale(), blend, dest, uv, g, g);
    }
  }
  // Passes on the dest and source already cut above, so the band stays inside the material's clip.
  if (material_ && material_->has_shine()) shine(texture, dest, uv, c);
}

void DrawContext::shine(const Texture* texture, const Rect2& dest, const Rect2& uv, const Color& color) {
  const Material& m = *material_;
  // The band is laid out over the item's whole rect rather than this quad, so it runs unbroken
  // across an item made of several quads, such as a nine-slice.
  Rect2 area = item_ ? item_->get_rect() : Rect2{};
  Rect2 none{0, 0, 1, 1};
  normalise(area, none);
  if (!area.has_area()) area = dest;
  // For an area from 0 to 100 and a width of 0.2 the band is 20 wide, and its centre moves from
  // -10 to 110 as progress goes from 0 to 1.
  double w = m.shine_width() * area.size.x;
  const Texture* white = texture ? &texture->silhouette() : white_;
  if (w <= 0.0 || !white) return;
  // The band enters from beyond the left edge and leaves past the right one.
  double cx = lerp(area.position.x - w * 0.5, area.end().x + w * 0.5, m.shine_progress());
  Color sc = m.shine_color();
  double strength = sc.a * color.a;
  struct Half {
    double x0, x1, a0, a1;
  };
  // Two quads, because vertex colours only blend from one side to the other: the first rises to
  // full strength at the centre, the second falls back to zero.
  const Half halves[2] = {{cx - w * 0.5, cx, 0.0, 1.0}, {cx, cx + w * 0.5, 1.0, 0.0}};
  for (const Half& h : halves) {
    double x0 = std::max(h.x0, dest.position.x), x1 = std::min(h.x1, dest.end().x);
    if (x1 <= x0) continue;
    // Alpha is taken at the cut edge, so trimming does not change the slope: a rising half from 0
    // to 10 cut at 4 starts at 0.4 of the strength.
    double al = lerp(h.a0, h.a1, (x0 - h.x0) / (h.x1 - h.x0)) * strength;
    double ar = lerp(h.a0, h.a1, (x1 - h.x0) / (h.x1 - h.x0)) * strength;
    Rect2 part{x0, dest.position.y, x1 - x0, dest.size.y};
    Rect2 part_uv = texture ? sub_uv(dest, uv, part) : Rect2{0, 0, 1, 1};
    push(white, BlendMode::Add, part, part_uv, sc.with_alpha(al), sc.with_alpha(ar));
  }
}

void DrawContext::draw_triangle(const Vec2 (&points)[3], const Color (&colors)[3]) {
  if (!list_) return;
  Vertex v[3];
  bool visible = false;
  for (int i = 0; i < 3; ++i) {
    const Vec2 p = transform_.xform(points[i]);
    const Color c = colors[i] * modulate_;
    visible = visible || c.a > 0.0;
    v[i] = {static_cast<float>(p.x), static_cast<float>(p.y), byte_of(c.r), byte_of(c.g), byte_of(c.b),
            byte_of(c.a), 0.0f, 0.0f};
  }
  // Triangle corners are not rounded to whole pixels as quads are.
  if (visible) list_->add_triangle(nullptr, BlendMode::Blend, clip_, v);
}

void DrawContext::push(const Texture* texture, BlendMode blend, const Rect2& dest, const Rect2& uv,
                       const Color& left, const Color& right) {
  // One visible side is enough: each half of a shine band may fade to zero at its outer edge.
  if (left.a <= 0.0 && right.a <= 0.0) return;
  const Vec2 corners[4] = {dest.position, {dest.end().x, dest.position.y}, dest.end(), {dest.position.x, dest.end().y}};
  const Vec2 uvs[4] = {uv.position, {uv.end().x, uv.position.y}, uv.end(), {uv.position.x, uv.end().y}};
  // Corners run top left, top right, bottom right, bottom left, so the left colour belongs to the
  // first and last.
  const Color* colors[4] = {&left, &right, &right, &left};
  Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    Vec2 p = transform_.xform(corners[i]);
    // Axis-aligned quads land on whole pixels: crisp 1:1 copies, and no seams between slices.
    if (snap_) p = {std::round(p.x), std::round(p.y)};
    const Color& c = *colors[i];
    v[i] = {static_cast<float>(p.x), static_cast<float>(p.y), byte_of(c.r), byte_of(c.g), byte_of(c.b),
            byte_of(c.a), static_cast<float>(uvs[i].x), static_cast<float>(uvs[i].y)};
  }
  list_->add_quad(texture, blend, clip_, v);
}

}  // namespace engine
