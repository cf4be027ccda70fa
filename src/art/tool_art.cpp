/*
 * Paints the tool bar's pictures with cairo and also builds two plain images pixel by pixel. The
 * painters are registered in the shared TextureLibrary by path and size, while the two image
 * functions return a fresh engine::Image to their caller and have no path. Button pictures share
 * one scheme: round_button lays the coloured disc, then a glyph goes on top, mostly through
 * white_stroke and white_fill, which add a dark edge so that white stays readable on a bright
 * face. Each painter runs from back to front and leans on cairo's habit of keeping the path,
 * source and line settings until they are replaced.
 */
#include "src/art/tool_art.h"

#include <cairo.h>

#include <cmath>

#include "engine/render/cairo_paths.h"
#include "engine/render/texture_library.h"
#include "src/art/paint.h"

namespace wobbin {
namespace {

using engine::Color;
using engine::Vec2;
using paint::darker;
using paint::lighter;
using paint::set_color;

const Color kRotate(0.18, 0.62, 1.0);
const Color kBomb(1.0, 0.40, 0.33);
const Color kUndo(0.62, 0.40, 0.98);
const Color kMenu(0.55, 0.36, 0.98);
const Color kGlyphEdge(0.10, 0.05, 0.28, 0.55);

// A round candy button filling the square: a dark lip below, a lit face, a gloss cap.
void round_button(cairo_t* cr, Vec2 size, const Color& base) {
  // The radius comes from the width and the lip from the height, so the picture is expected to be
  // square. At 128 the radius is 53.8 and the centre is raised to about 60.9, which lets the
  // shadow end near 124.9, inside the picture.
  const double cx = size.x / 2, r = size.x * 0.42, lip = size.y * 0.04;
  const double cy = size.y / 2 - lip * 0.6;
  cairo_arc(cr, cx, cy + lip * 1.8, r + 1, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0.05, 0.02, 0.15, 0.35);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy + lip, r, 0, 2 * M_PI);
  set_color(cr, darker(base, 0.38));
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  // The inner circle sits up and to the left of the outer one, so the brightest spot is off centre
  // and the face looks domed.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.45, r * 0.1, cx, cy, r * 1.05);
  const Color top = lighter(base, 0.35), bottom = darker(base, 0.08);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Gloss over the upper part.
  cairo_save(cr);
  // Only the path is built in the squashed space. Cairo's save and restore do not cover the path,
  // so the ellipse outlives the restore and the gradient below can use plain units: it runs from
  // 0.85 r to 0.05 r above the centre, which is the ellipse's own height.
  cairo_translate(cr, cx, cy - r * 0.45);
  cairo_scale(cr, 1.0, 0.55);
  cairo_arc(cr, 0, 0, r * 0.72, 0, 2 * M_PI);
  cairo_restore(cr);
  paint::vertical_gradient(cr, cy - r * 0.85, cy - r * 0.05, Color(1, 1, 1, 0.55), Color(1, 1, 1, 0.02));
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r - 1.2, 0, 2 * M_PI);
  cairo_set_line_width(cr, 2.4);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_stroke(cr);
}

// Strokes the current path twice: a dark edge, then white on top.
void white_stroke(cairo_t* cr, double width) {
  // The path must be stroked with preserve the first time, or the white pass would have nothing to
  // draw. The dark pass is 5 wider, so 2.5 of edge shows on each side: a width of 9 lies on one of
  // 14.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, width + 5);
  set_color(cr, kGlyphEdge);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, width);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_stroke(cr);
}

// Consumes the current path like white_stroke. The dark line is centred on the outline and the
// white fill then covers its inner half, so 2.5 of edge remains outside and the white shape keeps
// its exact size.
void white_fill(cairo_t* cr) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 5);
  set_color(cr, kGlyphEdge);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
}

// A round arrow of three quarters of a turn, open at the top; `dir` +1 turns clockwise on
// screen (angles grow clockwise with y down).
void rotate_glyph(cairo_t* cr, Vec2 size, int dir) {
  const double cx = size.x / 2, cy = size.y / 2 - 2, r = size.x * 0.2;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // One drawing serves both directions: flipping x after the translate mirrors the arc and its
  // head about the glyph's own centre.
  if (dir < 0) cairo_scale(cr, -1, 1);
  // The arc covers 1.4π, or 252°, from the upper right through the bottom to just above the left
  // side.
  const double a0 = -M_PI * 0.28, a1 = M_PI * 1.12;
  cairo_arc(cr, 0, 0, r, a0, a1);
  white_stroke(cr, 9);
  // The head where the turn ends, pointing on along it.
  const double hx = r * std::cos(a1), hy = r * std::sin(a1);
  // (tx, ty) is the direction of travel at the arc's end and (nx, ny) points outward from the
  // centre. The head's tip is 18 ahead of the end, and its base is 3 behind it and 13 to either
  // side, so it overlaps the stroke.
  const double tx = -std::sin(a1), ty = std::cos(a1);
  const double nx = std::cos(a1), ny = std::sin(a1);
  const double len = 18, half = 13;
  cairo_move_to(cr, hx + tx * len, hy + ty * len);
  cairo_line_to(cr, hx - tx * 3 + nx * half, hy - ty * 3 + ny * half);
  cairo_line_to(cr, hx - tx * 3 - nx * half, hy - ty * 3 - ny * half);
  cairo_close_path(cr);
  white_fill(cr);
  cairo_restore(cr);
}

void paint_rotate_left(cairo_t* cr, Vec2 size) {
  round_button(cr, size, kRotate);
  rotate_glyph(cr, size, -1);
}

void paint_rotate_right(cairo_t* cr, Vec2 size) {
  round_button(cr, size, kRotate);
  rotate_glyph(cr, size, 1);
}

// A cartoon bomb with a lit fuse.
void paint_bomb(cairo_t* cr, Vec2 size) {
  round_button(cr, size, kBomb);
  // The body sits left of and below the middle to leave room for the fuse at the upper right. It
  // scales with the size, whereas the cap, fuse and spark use fixed units that suit the registered
  // 128 × 128.
  const double cx = size.x * 0.47, cy = size.y * 0.54, r = size.x * 0.2;
  cairo_arc(cr, cx, cy, r + 2.5, 0, 2 * M_PI);
  set_color(cr, kGlyphEdge);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.4, 1, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.42, 0.40, 0.55);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.12, 0.10, 0.22);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_arc(cr, cx - r * 0.38, cy - r * 0.38, r * 0.2, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
  cairo_fill(cr);
  // The cap and the fuse.
  const double capx = cx + r * 0.55, capy = cy - r * 0.75;
  cairo_save(cr);
  cairo_translate(cr, capx, capy);
  // An eighth of a turn clockwise makes the cap's upper side face the upper right, away from the
  // body.
  cairo_rotate(cr, M_PI / 4);
  paint::rounded_rect(cr, -8, -6, 16, 12, 3);
  cairo_set_source_rgb(cr, 0.30, 0.28, 0.40);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_move_to(cr, capx + 4, capy - 4);
  cairo_curve_to(cr, capx + 12, capy - 14, capx + 20, capy - 6, capx + 22, capy - 16);
  cairo_set_line_width(cr, 3.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgb(cr, 0.55, 0.36, 0.18);
  cairo_stroke(cr);
  // The spark: a yellow star with a white heart.
  const double sx = capx + 23, sy = capy - 18;
  for (int pass = 0; pass < 2; ++pass) {
    const double R = pass == 0 ? 11 : 6, rr = pass == 0 ? 4.5 : 2.4;
    cairo_move_to(cr, sx, sy - R);
    for (int i = 1; i < 16; ++i) {
      // Sixteen corners 22.5° apart alternate between the long and the short radius, giving eight
      // points. Corner 0 is the move_to above, so the loop starts at 1.
      const double a = -M_PI / 2 + i * M_PI / 8, d = (i % 2) ? rr : R;
      cairo_line_to(cr, sx + d * std::cos(a), sy + d * std::sin(a));
    }
    cairo_close_path(cr);
    if (pass == 0) {
      cairo_set_source_rgb(cr, 1.0, 0.82, 0.2);
    } else {
      cairo_set_source_rgb(cr, 1, 1, 0.9);
    }
    cairo_fill(cr);
  }
}

// A hooked arrow turning back to the left.
void paint_undo(cairo_t* cr, Vec2 size) {
  round_button(cr, size, kUndo);
  const double cx = size.x / 2, cy = size.y / 2 - 3;
  // The shaft starts 3 inside the head's base at cx - 11, and the head is painted second, so the
  // two join without a gap. Both are centred on cy - 12.
  cairo_move_to(cr, cx - 14, cy - 12);
  cairo_line_to(cr, cx + 8, cy - 12);
  cairo_curve_to(cr, cx + 30, cy - 12, cx + 30, cy + 22, cx + 8, cy + 22);
  cairo_line_to(cr, cx - 12, cy + 22);
  white_stroke(cr, 9);
  cairo_move_to(cr, cx - 30, cy - 12);
  cairo_line_to(cr, cx - 11, cy - 27);
  cairo_line_to(cr, cx - 11, cy + 3);
  cairo_close_path(cr);
  white_fill(cr);
}

void paint_count_badge(cairo_t* cr, Vec2 size) {
  const double h = size.y - 4, r = h / 2;
  // The shadow is the same pill set 2 lower, so only a thin crescent of it shows.
  paint::rounded_rect(cr, 2, 4, size.x - 4, h - 2, r);
  cairo_set_source_rgba(cr, 0.1, 0.02, 0.15, 0.45);
  cairo_fill(cr);
  paint::rounded_rect(cr, 2, 2, size.x - 4, h - 2, r);
  paint::vertical_gradient(cr, 2, h, Color(1.0, 0.42, 0.52), Color(0.88, 0.16, 0.34));
  cairo_fill(cr);
  paint::rounded_rect(cr, 3, 3, size.x - 6, h - 4, r - 1);
  cairo_set_line_width(cr, 2.4);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_stroke(cr);
}

void paint_tool_bar(cairo_t* cr, Vec2 size) {
  const double r = 40;
  paint::rounded_rect(cr, 3, 3, size.x - 6, size.y - 6, r);
  cairo_set_source_rgba(cr, 0.07, 0.04, 0.20, 0.5);
  cairo_fill(cr);
  paint::rounded_rect(cr, 4, 4, size.x - 8, size.y - 8, r - 1);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
  cairo_stroke(cr);
  // Soft dividers between the four tools.
  for (int i = 1; i < 4; ++i) {
    // The loop's bound and the divisor both hold the tool count. At a width of 680 the dividers
    // stand at 170, 340 and 510.
    const double x = size.x * i / 4.0;
    cairo_move_to(cr, x, size.y * 0.24);
    cairo_line_to(cr, x, size.y * 0.76);
  }
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.1);
  cairo_stroke(cr);
}

void paint_menu_button(cairo_t* cr, Vec2 size) {
  round_button(cr, size, kMenu);
  const double cx = size.x / 2, cy = size.y / 2 - 2, w = size.x * 0.2;
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, cx - w, cy + i * 11);
    cairo_line_to(cr, cx + w, cy + i * 11);
  }
  // The three bars are one path, so all the dark edges are laid before any white. With separate
  // strokes, a bar's dark edge, 11 wide at a spacing of 11, would touch its neighbour's zone.
  white_stroke(cr, 6);
}

void paint_coin_icon(cairo_t* cr, Vec2 size) {
  // `c` serves as both x and y, so the picture must be square. At 48 the dark rim, 2 lower than
  // the face, ends at 47.1.
  const double c = size.x / 2, r = size.x * 0.44;
  cairo_arc(cr, c, c + 2, r, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.72, 0.42, 0.05);
  cairo_fill(cr);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_radial(c - r * 0.3, c - r * 0.4, 1, c, c, r);
  cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.95, 0.55);
  cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.70, 0.12);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_arc(cr, c, c, r * 0.66, 0, 2 * M_PI);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 0.8, 0.48, 0.05, 0.9);
  cairo_stroke(cr);
  engine::star_path(cr, c, c, r * 0.42, r * 0.18);
  cairo_set_source_rgba(cr, 0.82, 0.5, 0.06, 0.95);
  cairo_fill(cr);
}

}  // namespace

namespace tool_art {

// Lists the same eight paths that register_tool_art registers; keep the two in step.
std::vector<std::string> all_paths() {
  return {ROTATE_LEFT, ROTATE_RIGHT, BOMB, UNDO, COUNT_BADGE, TOOL_BAR, MENU_BUTTON, COIN_ICON};
}

engine::Image arrow_ring_image(int radius, int thickness, int arrow_size, const engine::Color& color) {
  const int side = 2 * radius + 4;
  engine::Image image = engine::Image::create(side, side);
  const double c = side / 2.0;
  // Truncated to whole pixels; whatever falls outside the square is dropped.
  auto put = [&](double x, double y) {
    // The cast cuts toward zero, so a coordinate between -1 and 0 lands on pixel 0 and is kept;
    // the test below drops only those at -1 or less and those at `side` or more.
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    if (px >= 0 && py >= 0 && px < side && py < side) image.set_pixel(px, py, color);
  };
  constexpr int kPoints = 181;
  const double from = engine::deg_to_rad(-135.0), span = engine::deg_to_rad(270.0);
  // Integer division decides where the band lies: a thickness of 5 covers radius - 2 to radius +
  // 2, while 6 covers radius - 3 to radius + 2, one more on the inside. A thickness of 0 draws no
  // arc.
  const int inner = radius - thickness / 2;
  for (int i = 0; i < kPoints; ++i) {
    // Dividing by kPoints - 1 puts the last point exactly on the far end; the steps are 270 / 180
    // = 1.5°.
    const double a = from + span * i / (kPoints - 1);
    for (int r = inner; r <= inner + thickness - 1; ++r) put(c + r * std::cos(a), c + r * std::sin(a));
  }
  const double tip_a = engine::deg_to_rad(135.0);
  const double tip_x = c + radius * std::cos(tip_a), tip_y = c + radius * std::sin(tip_a);
  for (double turn : {140.0, -140.0}) {
    const double d = engine::deg_to_rad(135.0 + turn);
    for (int t = 0; t < arrow_size; ++t) put(tip_x - t * std::cos(d), tip_y - t * std::sin(d));
  }
  return image;
}

engine::Image circle_image(int radius, const engine::Color& color) {
  const int side = 2 * radius;
  engine::Image image = engine::Image::create(side, side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Whole-number distances, so there are no soft edges. With a radius of 2 the rows hold 1, 3,
      // 4 and 3 pixels: the top row and left column are reached only at the centre line. A radius
      // of 0 sets nothing.
      if ((x - radius) * (x - radius) + (y - radius) * (y - radius) <= radius * radius) image.set_pixel(x, y, color);
    }
  }
  return image;
}

}  // namespace tool_art

void register_tool_art() {
  auto& lib = engine::TextureLibrary::shared();
  // The four tool icons share one size, and their glyphs contain fixed offsets chosen in those
  // units, so a change of ICON_SIZE needs the painters looked at too.
  lib.register_picture(tool_art::ROTATE_LEFT, tool_art::ICON_SIZE, paint_rotate_left);
  lib.register_picture(tool_art::ROTATE_RIGHT, tool_art::ICON_SIZE, paint_rotate_right);
  lib.register_picture(tool_art::BOMB, tool_art::ICON_SIZE, paint_bomb);
  lib.register_picture(tool_art::UNDO, tool_art::ICON_SIZE, paint_undo);
  lib.register_picture(tool_art::COUNT_BADGE, tool_art::BADGE_SIZE, paint_count_badge);
  lib.register_picture(tool_art::TOOL_BAR, tool_art::TOOL_BAR_SIZE, paint_tool_bar);
  lib.register_picture(tool_art::MENU_BUTTON, tool_art::MENU_BUTTON_SIZE, paint_menu_button);
  lib.register_picture(tool_art::COIN_ICON, tool_art::COIN_ICON_SIZE, paint_coin_icon);
}

}  // namespace wobbin
