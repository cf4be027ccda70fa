/*
 * Paints the trophy hall's pictures, from the full background down to single pills and buttons,
 * and registers each in the shared TextureLibrary by path and size. Small helpers for light, gold
 * and velvet are combined by the larger painters, which work from back to front: shadow, body, lit
 * areas, then gold edges and sparkles. The shelf picture and shelf_cell_rect compute from the same
 * constants, so whatever is placed by those rects meets the painted planks and pilasters. The
 * cairo context is the only thing passed between helpers; some of them paint at once, others only
 * build a path or set a source for the caller to use.
 */
#include "src/art/trophy_art.h"

#include <cairo.h>

#include <cmath>

#include "engine/render/cairo_paths.h"
#include "engine/render/texture_library.h"
#include "src/art/paint.h"

namespace wobbin {
namespace {

using engine::Color;
using engine::Rect2;
using engine::Vec2;
using paint::circle;
using paint::darker;
using paint::lighter;
using paint::set_color;

constexpr double kTau = 2.0 * M_PI;

// The trophy hall: deep violet velvet, gold trim and warm show lights.
const Color kGold = Color::hex(0xFFC531);
const Color kGoldLight = Color::hex(0xFFEFA6);
const Color kGoldDark = Color::hex(0xB47A12);
const Color kVelvetTop = Color::hex(0x5E33B8);
const Color kVelvetBottom = Color::hex(0x2A1366);
const Color kNight = Color::hex(0x1B0D45);
const Color kFrame = Color::hex(0x6A4BD6);
const Color kDeep = Color(0.07, 0.02, 0.2, 1.0);
const Color kWarmLight = Color::hex(0xFFF1C9);

// Shelf geometry, shared by the shelf picture and shelf_cell_rect.
constexpr double kCellLeft = 30, kCellPitchX = 205, kCellTop = 20, kCellPitchY = 246;
// The pitch less the cell leaves the gaps: 205 - 190 = 15 between columns, where the pilasters
// stand, and 246 - 196 = 50 between rows, where the planks go.
constexpr double kCellW = 190, kCellH = 196;
// Has to stay under the 50 between rows; at 36 it leaves 14 free above the next row's cells.
constexpr double kPlankFront = 36;

// Uses up the current path and leaves `c` as the source, so a shape that needs an outline as well
// must have its path built again.
void fill(cairo_t* cr, const Color& c) {
  set_color(cr, c);
  cairo_fill(cr);
}

// A round light fading to nothing at its rim.
void light_pool(cairo_t* cr, double x, double y, double rx, double ry, const Color& c, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // Squashing the y axis turns the circle into an ellipse and bends the gradient with it, so one
  // radial pattern suits any rx and ry. rx must not be zero. The save and restore also bring back
  // the caller's source.
  cairo_scale(cr, 1.0, ry / rx);
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, rx);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
  // The light drops to 40% just past halfway, which gives a bright middle and a long soft edge
  // instead of an even slope.
  cairo_pattern_add_color_stop_rgba(g, 0.55, c.r, c.g, c.b, alpha * 0.4);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, g);
  circle(cr, 0, 0, rx);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

// A cone of show light from a lamp at (x, top), `top_w` wide there and `bottom_w` at `bottom`.
void light_cone(cairo_t* cr, double x, double top, double top_w, double bottom, double bottom_w, double alpha,
                double lean = 0.0) {
  // `lean` moves only the foot, so the beam slants while the lamp stays put. The light fades
  // downward to zero at `bottom`, so the foot shows no edge, while the slanted sides stay sharp.
  cairo_move_to(cr, x - top_w / 2, top);
  cairo_line_to(cr, x + top_w / 2, top);
  cairo_line_to(cr, x + lean + bottom_w / 2, bottom);
  cairo_line_to(cr, x + lean - bottom_w / 2, bottom);
  cairo_close_path(cr);
  paint::vertical_gradient(cr, top, bottom, kWarmLight.with_alpha(alpha), kWarmLight.with_alpha(0));
  cairo_fill(cr);
}

// A four-pointed twinkle with a bright heart.
void sparkle(cairo_t* cr, double x, double y, double r, double alpha) {
  // twinkle is given half of r, so callers pass twice the radius they want it to get.
  paint::twinkle(cr, x, y, r / 2, Color(1, 0.98, 0.88, alpha));
  circle(cr, x, y, r * 0.16);
  fill(cr, Color(1, 1, 1, alpha));
}

// Metal lit from above: light at the top, deep at the bottom.
void gold_source(cairo_t* cr, double y0, double y1) {
  // Sets the source and paints nothing; the caller fills or strokes next. Destroying the pattern
  // here only drops this function's own reference, since the context holds another. y0 and y1
  // should be the top and bottom of the shape, or the bright and dark ends fall outside it.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(g, 0.0, kGoldLight.r, kGoldLight.g, kGoldLight.b);
  cairo_pattern_add_color_stop_rgb(g, 0.45, kGold.r, kGold.g, kGold.b);
  cairo_pattern_add_color_stop_rgb(g, 1.0, kGoldDark.r, kGoldDark.g, kGoldDark.b);
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);
}

// A gold-framed velvet panel: shadow, gold rim, velvet inside with a top sheen.
void velvet_panel(cairo_t* cr, double x, double y, double w, double h, double r, const Color& top,
                  const Color& bottom, double rim = 7) {
  // The layers go down in a fixed order: shadow, a dark lip 4 lower, the gold shape at full size,
  // then the velvet inset by `rim`. The gold frame is simply what the velvet leaves uncovered, so
  // a wider rim means a smaller inside.
  paint::soft_shadow(cr, x, y, w, h, r, 10, 0.45);
  paint::rounded_rect(cr, x, y + 4, w, h, r);
  fill(cr, darker(kGoldDark, 0.35));
  paint::rounded_rect(cr, x, y, w, h, r);
  gold_source(cr, y, y + h);
  cairo_fill(cr);
  paint::rounded_rect(cr, x + rim, y + rim, w - 2 * rim, h - 2 * rim, r - rim * 0.7);
  paint::fill_gradient(cr, y + rim, y + h - rim, top, bottom);
  // A thin dark line inside the gold, so the velvet reads as set in.
  paint::rounded_rect(cr, x + rim + 1, y + rim + 1, w - 2 * rim - 2, h - 2 * rim - 2, r - rim * 0.7 - 1);
  cairo_set_line_width(cr, 2);
  set_color(cr, kDeep.with_alpha(0.45));
  cairo_stroke(cr);
  // The sheen is 18% of the height, capped at 46: a panel 200 high gets 36, one 300 high gets 46
  // and not 54. The same expression sets the gradient's end, so the sheen reaches zero alpha
  // exactly at its lower edge.
  paint::rounded_rect(cr, x + rim + 8, y + rim + 5, w - 2 * rim - 16, std::min(46.0, h * 0.18), r * 0.5);
  paint::fill_gradient(cr, y + rim + 5, y + rim + 5 + std::min(46.0, h * 0.18), Color(1, 1, 1, 0.16),
                       Color(1, 1, 1, 0.0));
}

// A round pedestal seen from a little above: its drum, then its lit top with a gold rim.
void pedestal(cairo_t* cr, double cx, double top, double rx, double ry, double drum, double glow) {
  // The contact shadow goes first, centred a little below the drum's foot, so the drum covers its
  // upper part.
  light_pool(cr, cx, top + drum + ry * 0.6, rx * 1.25, ry * 1.6, kDeep, 0.55);
  cairo_save(cr);
  cairo_move_to(cr, cx - rx, top);
  cairo_line_to(cr, cx - rx, top + drum);
  cairo_save(cr);
  cairo_translate(cr, cx, top + drum);
  cairo_scale(cr, 1.0, ry / rx);
  // From π down to 0 the arc passes through π/2, which is the lowest point with y pointing down,
  // so it traces the near half of the foot. Going the other way would cut the drum along its
  // hidden far side.
  cairo_arc_negative(cr, 0, 0, rx, M_PI, 0);
  cairo_restore(cr);
  cairo_line_to(cr, cx + rx, top);
  cairo_close_path(cr);
  // The gradient runs across the drum and is brightest at 30% from the left, which makes the flat
  // shape look round.
  cairo_pattern_t* g = cairo_pattern_create_linear(cx - rx, 0, cx + rx, 0);
  cairo_pattern_add_color_stop_rgb(g, 0.0, 0.16, 0.07, 0.38);
  cairo_pattern_add_color_stop_rgb(g, 0.3, 0.42, 0.27, 0.82);
  cairo_pattern_add_color_stop_rgb(g, 1.0, 0.14, 0.06, 0.34);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
  // Gold band round the drum's foot.
  cairo_save(cr);
  cairo_translate(cr, cx, top + drum);
  cairo_scale(cr, 1.0, ry / rx);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 0, 0, rx, M_PI, 0);
  cairo_restore(cr);
  cairo_set_line_width(cr, 3);
  set_color(cr, kGold.with_alpha(0.8));
  cairo_stroke(cr);
  // The top.
  engine::ellipse_path(cr, cx, top, rx, ry);
  cairo_pattern_t* t = cairo_pattern_create_radial(cx - rx * 0.2, top - ry * 0.4, 2, cx, top, rx);
  cairo_pattern_add_color_stop_rgb(t, 0, 0.78, 0.66, 1.0);
  cairo_pattern_add_color_stop_rgb(t, 1, 0.45, 0.30, 0.86);
  cairo_set_source(cr, t);
  // Preserve keeps the ellipse for the gold rim stroked just below. The top is painted after the
  // drum, so it hides the drum's straight upper edge.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(t);
  cairo_set_line_width(cr, 4);
  gold_source(cr, top - ry, top + ry);
  cairo_stroke(cr);
  // The glow comes last and stays at 80% of the top's radii, inside the gold rim. Zero or less
  // leaves it out.
  if (glow > 0) light_pool(cr, cx, top, rx * 0.8, ry * 0.8, kWarmLight, glow);
}

// A small gold crown, its base centred at (cx, base).
void crown(cairo_t* cr, double cx, double base, double s) {
  // `s` is half the width of the base. The outer points lean out to 1.1 s and rise 0.95 s, and the
  // middle one rises 1.2 s.
  cairo_move_to(cr, cx - s, base);
  cairo_line_to(cr, cx - s * 1.1, base - s * 0.95);
  cairo_line_to(cr, cx - s * 0.5, base - s * 0.45);
  cairo_line_to(cr, cx, base - s * 1.2);
  cairo_line_to(cr, cx + s * 0.5, base - s * 0.45);
  cairo_line_to(cr, cx + s * 1.1, base - s * 0.95);
  cairo_line_to(cr, cx + s, base);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 4);
  set_color(cr, darker(kGoldDark, 0.3));
  // The dark outline is stroked first and the gold fill covers its inner half, so 2 of the 4
  // remain visible round the crown.
  cairo_stroke_preserve(cr);
  gold_source(cr, base - s * 1.2, base);
  cairo_fill(cr);
  for (double dx : {-1.1, 0.0, 1.1}) {
    // The balls repeat the tips' coordinates from the path above, so a change to one needs the
    // other. Comparing with 0.0 is exact here, because dx is taken straight from the literals.
    circle(cr, cx + dx * s, base - s * (dx == 0.0 ? 1.2 : 0.95), s * 0.16);
    fill(cr, kGoldLight);
  }
  circle(cr, cx, base - s * 0.35, s * 0.17);
  fill(cr, Color::hex(0xFF5A8A));
}

// A laurel branch curving up one side of (cx, cy), its leaves in `side` (-1 left, 1 right).
void laurel(cairo_t* cr, double cx, double cy, double r, int side, double alpha) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_new_sub_path(cr);
  if (side < 0) {
    // The left stem runs clockwise from near the bottom, past the left side, to the upper left.
    // The right one uses the mirrored angles (π minus each: 0.62π becomes 0.38π, 1.32π becomes
    // -0.32π) and therefore has to run the other way.
    cairo_arc(cr, cx, cy, r, M_PI * 0.62, M_PI * 1.32);
  } else {
    cairo_arc_negative(cr, cx, cy, r, M_PI * 0.38, -M_PI * 0.32);
  }
  cairo_set_line_width(cr, 3);
  set_color(cr, kGold.with_alpha(alpha));
  cairo_stroke(cr);
  for (int i = 0; i < 7; ++i) {
    // Seven leaf pairs, 18° apart, start a little above the stem's foot. On the left they go from
    // 0.66π to 1.26π, inside the stem's range.
    const double a = side < 0 ? M_PI * (0.66 + i * 0.1) : M_PI * (0.34 - i * 0.1);
    const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    // Along the branch's way up, one leaf out and one in.
    const double along = side < 0 ? a + M_PI : a;
    // Leaves shrink toward the tip: from 22 long and 7.5 wide at the first pair to 14.8 and 5.7 at
    // the last.
    const double len = 22 - i * 1.2, width = 7.5 - i * 0.3;
    for (int k : {-1, 1}) {
      cairo_save(cr);
      cairo_translate(cr, x, y);
      // A leaf is drawn along negative y, so a turn by `along` lays it on the stem's upward
      // direction, and the extra 0.62 radians, about 36°, splays the pair to both sides.
      cairo_rotate(cr, along + k * 0.62);
      cairo_move_to(cr, 0, 0);
      cairo_curve_to(cr, width, -len * 0.3, width, -len * 0.72, 0, -len);
      cairo_curve_to(cr, -width, -len * 0.72, -width, -len * 0.3, 0, 0);
      cairo_close_path(cr);
      cairo_restore(cr);
      // The sign of k * side tells outer leaves from inner ones on both branches: the outer get
      // the light gold, the inner the deeper one, so the wreath stays symmetric.
      set_color(cr, (k * side < 0 ? kGold : kGoldLight).with_alpha(alpha));
      cairo_fill(cr);
    }
  }
}

// ---- the pictures ----

void background(cairo_t* cr, Vec2 size) {
  const double w = size.x, h = size.y;
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(g, 0.0, 0.25, 0.15, 0.52);
  cairo_pattern_add_color_stop_rgb(g, 0.5, 0.17, 0.09, 0.40);
  cairo_pattern_add_color_stop_rgb(g, 1.0, 0.09, 0.04, 0.24);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);

  // Damask wallpaper: a diamond lattice with a gold pip at each crossing.
  const double step = 90;
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.04);
  // The lines run at 45°, moving sideways by h on the way down. Starting at -h lets those heading
  // right cover the lower left, and going on to w + h lets those heading left cover the lower
  // right.
  for (double d = -h; d < w + h; d += step) {
    cairo_move_to(cr, d, 0);
    cairo_line_to(cr, d + h, h);
    cairo_move_to(cr, d, 0);
    cairo_line_to(cr, d - h, h);
  }
  // One stroke for the whole lattice, so the faint white is laid once where lines cross instead of
  // adding up to brighter spots.
  cairo_stroke(cr);
  for (double y = 0; y <= h + step; y += step / 2) {
    // Rows are 45 apart and every second one is shifted by 45. Rounding recovers the row number
    // from the running double: at y = 135 it is 3, an odd row that starts at x = 45.
    const bool odd = static_cast<int>(std::lround(y / (step / 2))) % 2;
    for (double x = odd ? step / 2 : 0; x <= w + step; x += step) {
      cairo_move_to(cr, x, y - 7);
      cairo_line_to(cr, x + 5, y);
      cairo_line_to(cr, x, y + 7);
      cairo_line_to(cr, x - 5, y);
      cairo_close_path(cr);
      fill(cr, kGold.with_alpha(0.09));
    }
  }

  // Show lights from the ceiling onto the featured cups, the carousel and the shelf.
  light_pool(cr, w * 0.5, -40, w * 0.75, 300, kGold, 0.28);
  // The lamps sit at y -10, above the picture, and the rail painted later covers the tops of the
  // beams. The outer pair lean 20 away from the middle.
  light_cone(cr, w * 0.27, -10, 60, h * 0.36, 300, 0.13, -20);
  light_cone(cr, w * 0.73, -10, 60, h * 0.36, 300, 0.13, 20);
  light_cone(cr, w * 0.5, -10, 90, h * 0.62, 520, 0.09);
  light_pool(cr, w * 0.5, h * 0.55, w * 0.7, h * 0.22, Color::hex(0x8A5CFF), 0.18);

  // Side drapes: deep folds down both edges.
  for (int side : {-1, 1}) {
    const double edge = side < 0 ? 0 : w;
    for (int i = 0; i < 3; ++i) {
      // `side` mirrors the folds: x is 8, 26 and 44 in from whichever edge is being drawn. Each
      // fold reaches back to that edge, so the layers pile up there, and three at 0.22 cover about
      // 53%.
      const double x = edge - side * (8 + i * 18);
      cairo_move_to(cr, edge, 0);
      cairo_line_to(cr, x - side * 26, 0);
      cairo_curve_to(cr, x - side * 6, h * 0.3, x - side * 30, h * 0.7, x - side * 10, h);
      cairo_line_to(cr, edge, h);
      cairo_close_path(cr);
      fill(cr, Color(0.32, 0.07, 0.32, 0.22));
    }
  }
  // A gold picture rail along the top.
  cairo_rectangle(cr, 0, 0, w, 14);
  gold_source(cr, 0, 14);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 14, w, 5);
  fill(cr, kDeep.with_alpha(0.45));

  // Corners sink into the dark, so the middle stays lit.
  cairo_pattern_t* v = cairo_pattern_create_radial(w / 2, h * 0.45, h * 0.25, w / 2, h * 0.45, h * 0.75);
  cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(v, 1, 0.03, 0.0, 0.09, 0.55);
  cairo_set_source(cr, v);
  cairo_paint(cr);
  cairo_pattern_destroy(v);

  const double stars[][3] = {{60, 120, 12}, {655, 90, 14}, {140, 420, 8},  {600, 470, 10}, {40, 760, 9},
                             {690, 820, 12}, {90, 1100, 10}, {630, 1190, 9}, {360, 60, 8},  {250, 1240, 7}};
  // Positions are written for a 720 × 1280 screen and scaled to the real size, so x = 360 lands in
  // the middle at any width. The sparkle's radius is not scaled.
  for (const auto& s : stars) sparkle(cr, s[0] / 720 * w, s[1] / 1280 * h, s[2], 0.75);
}

void featured_box(cairo_t* cr, Vec2 size) {
  using trophy_art::FEATURED_CUP_RECT;
  using trophy_art::FEATURED_DESC_RECT;
  using trophy_art::FEATURED_NAME_RECT;
  // The 14 above the panel makes room for the crown, whose base is at y 26: with s = 18 its middle
  // ball tops out at about 1.5, still inside the picture.
  const double x = 10, y = 14, w = size.x - 20, h = size.y - 24;
  velvet_panel(cr, x, y, w, h, 34, kVelvetTop, kVelvetBottom, 8);

  cairo_save(cr);
  // The clip follows the inner edge of the 8-wide rim, so folds, light and laurels cannot spill
  // onto the gold frame.
  paint::rounded_rect(cr, x + 8, y + 8, w - 16, h - 16, 28);
  cairo_clip(cr);
  // Velvet folds.
  for (double fx = x + 20; fx < x + w; fx += 28) {
    // Stripes 12 wide with 16 between them. The last may run past the panel, and the clip cuts it.
    cairo_rectangle(cr, fx, y, 12, h);
    paint::fill_gradient(cr, y, y + h, Color(1, 1, 1, 0.035), Color(1, 1, 1, 0.0));
  }
  const Vec2 cup = FEATURED_CUP_RECT.center();
  light_cone(cr, size.x / 2, y + 8, 50, FEATURED_CUP_RECT.end().y, 200, 0.22);
  light_pool(cr, cup.x, cup.y, 110, 110, kGold, 0.38);
  laurel(cr, cup.x, cup.y + 6, 84, -1, 0.6);
  laurel(cr, cup.x, cup.y + 6, 84, 1, 0.6);
  cairo_restore(cr);

  // Drawn after the clip is lifted. The top disc's centre is 14 above the cup rect's lower edge,
  // and with a half-height of 13 the whole disc stays inside that rect, under the cup's foot.
  pedestal(cr, cup.x, FEATURED_CUP_RECT.end().y - 14, 74, 13, 8, 0.35);

  const Rect2 name = FEATURED_NAME_RECT;
  paint::rounded_rect(cr, name.position.x, name.position.y + 3, name.size.x, name.size.y, name.size.y / 2);
  fill(cr, kDeep.with_alpha(0.45));
  paint::rounded_rect(cr, name.position.x, name.position.y, name.size.x, name.size.y, name.size.y / 2);
  paint::fill_gradient(cr, name.position.y, name.end().y, Color(0.20, 0.09, 0.46, 0.95), Color(0.11, 0.04, 0.30, 0.95));
  paint::rounded_rect(cr, name.position.x + 1.5, name.position.y + 1.5, name.size.x - 3, name.size.y - 3,
                      name.size.y / 2 - 1.5);
  cairo_set_line_width(cr, 2.5);
  set_color(cr, kGold.with_alpha(0.85));
  cairo_stroke(cr);
  // Each star's centre is 18 in from an end of the plate, so a long name should stop short of
  // that.
  for (double sx : {name.position.x + 18, name.end().x - 18}) {
    engine::star_path(cr, sx, name.center().y, 7, 3);
    fill(cr, kGold);
  }

  const Rect2 desc = FEATURED_DESC_RECT;
  paint::rounded_rect(cr, desc.position.x, desc.position.y, desc.size.x, desc.size.y, 16);
  fill(cr, kDeep.with_alpha(0.28));

  // The legend's crown on the top of the frame.
  crown(cr, size.x / 2, y + 12, 18);
  for (auto [sx, sy] : {std::pair{x + 20.0, y + 20.0}, {x + w - 20, y + 20}, {x + 20, y + h - 20}, {x + w - 20, y + h - 20}}) {
    circle(cr, sx, sy, 4.5);
    fill(cr, kGoldLight.with_alpha(0.9));
  }
}

void carousel_frame(cairo_t* cr, Vec2 size) {
  using namespace trophy_art;
  // The picture keeps 8 free at the sides and bottom and 10 on top, so the soft shadow and the
  // lower lip have room.
  const double x = 8, y = 10, w = size.x - 16, h = size.y - 18;
  paint::soft_shadow(cr, x, y, w, h, 44, 10, 0.45);
  paint::rounded_rect(cr, x, y + 5, w, h, 44);
  fill(cr, darker(kFrame, 0.55));
  paint::rounded_rect(cr, x, y, w, h, 44);
  paint::fill_gradient(cr, y, y + h, lighter(kFrame, 0.25), darker(kFrame, 0.2));
  const double in = 10;
  paint::rounded_rect(cr, x + in, y + in, w - 2 * in, h - 2 * in, 36);
  paint::fill_gradient(cr, y + in, y + h - in, Color::hex(0x34197A), kNight);
  paint::rounded_rect(cr, x + in + 4, y + in + 4, w - 2 * in - 8, h - 2 * in - 8, 32);
  cairo_set_line_width(cr, 2.5);
  set_color(cr, kGold.with_alpha(0.75));
  cairo_stroke(cr);

  cairo_save(cr);
  // The inner panel's path was used up by its fill, so it is built again for the clip. The two
  // sets of numbers must match, or the light would stop short of the panel's edge or spill over
  // it.
  paint::rounded_rect(cr, x + in, y + in, w - 2 * in, h - 2 * in, 36);
  cairo_clip(cr);
  // Glass sheen across the top.
  paint::rounded_rect(cr, x + in + 14, y + in + 8, w - 2 * in - 28, 60, 28);
  paint::fill_gradient(cr, y + in + 8, y + in + 68, Color(1, 1, 1, 0.12), Color(1, 1, 1, 0.0));
  const Vec2 c = CAROUSEL_CENTER_CUP_RECT.center();
  light_cone(cr, c.x, y + in, 70, CAROUSEL_CENTER_CUP_RECT.end().y + 10, 280, 0.2);
  light_pool(cr, c.x, c.y, 170, 150, kGold, 0.3);
  light_pool(cr, CAROUSEL_LEFT_CUP_RECT.center().x, CAROUSEL_LEFT_CUP_RECT.center().y, 90, 90,
             Color::hex(0x9C7BFF), 0.25);
  light_pool(cr, CAROUSEL_RIGHT_CUP_RECT.center().x, CAROUSEL_RIGHT_CUP_RECT.center().y, 90, 90,
             Color::hex(0x9C7BFF), 0.25);
  const double twinkles[][3] = {{70, 48, 7}, {590, 56, 8}, {190, 40, 5}, {450, 44, 6}, {36, 300, 6}, {606, 290, 6}};
  // These positions are in plain units, unlike the background's, so they fit only the registered
  // frame size. Doubling the radius cancels the halving in sparkle: 7 becomes 14 and twinkle gets
  // 7.
  for (const auto& t : twinkles) sparkle(cr, t[0], t[1], t[2] * 2, 0.6);
  cairo_restore(cr);

  pedestal(cr, c.x, CAROUSEL_CENTER_CUP_RECT.end().y - 12, 100, 18, 10, 0.4);
  // The side pedestals are smaller and get half the centre's glow, which keeps the eye on the
  // middle cup.
  pedestal(cr, CAROUSEL_LEFT_CUP_RECT.center().x, CAROUSEL_LEFT_CUP_RECT.end().y - 8, 58, 11, 10, 0.2);
  pedestal(cr, CAROUSEL_RIGHT_CUP_RECT.center().x, CAROUSEL_RIGHT_CUP_RECT.end().y - 8, 58, 11, 10, 0.2);

  const Rect2 desc = CAROUSEL_DESC_RECT;
  paint::rounded_rect(cr, desc.position.x, desc.position.y, desc.size.x, desc.size.y, 20);
  fill(cr, Color(0.02, 0.0, 0.08, 0.3));
  paint::rounded_rect(cr, desc.position.x + 1, desc.position.y + 1, desc.size.x - 2, desc.size.y - 2, 19);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
  cairo_stroke(cr);
}

// A round gold button with a white chevron pointing `dir` (-1 left, 1 right).
void arrow(cairo_t* cr, Vec2 size, int dir) {
  // The centre is raised by 3 and the radius is 6 short of half the width, so the shadow, 6 lower
  // than the face, ends 3 above the bottom of a square picture.
  const double cx = size.x / 2, cy = size.y / 2 - 3, r = size.x / 2 - 6;
  circle(cr, cx, cy + 6, r);
  fill(cr, kDeep.with_alpha(0.4));
  circle(cr, cx, cy + 4, r);
  fill(cr, darker(Color::hex(0xF08A1C), 0.35));
  circle(cr, cx, cy, r);
  paint::vertical_gradient(cr, cy - r, cy + r, Color::hex(0xFFE07A), Color::hex(0xF08A1C));
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy - r * 0.42);
  cairo_scale(cr, 1.0, 0.5);
  circle(cr, 0, 0, r * 0.7);
  // The path survives the restore, so the gradient after it is given in unscaled units.
  cairo_restore(cr);
  paint::vertical_gradient(cr, cy - r, cy, Color(1, 1, 1, 0.6), Color(1, 1, 1, 0.05));
  cairo_fill(cr);
  circle(cr, cx, cy, r - 1.5);
  cairo_set_line_width(cr, 3);
  set_color(cr, Color(1, 1, 1, 0.6));
  cairo_stroke(cr);
  const double k = r * 0.34;
  // `dir` flips only the x offsets: the tip lies 0.6 k toward the pointing side and the open ends
  // 0.55 k away from it.
  cairo_move_to(cr, cx - dir * k * 0.55, cy - k);
  cairo_line_to(cr, cx + dir * k * 0.6, cy);
  cairo_line_to(cr, cx - dir * k * 0.55, cy + k);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, r * 0.3);
  set_color(cr, Color::hex(0xB45A00).with_alpha(0.7));
  // The orange stroke keeps the path for the narrower white one on top, leaving an edge of 0.05 r
  // on each side.
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, r * 0.2);
  set_color(cr, Color(1, 1, 1, 1));
  cairo_stroke(cr);
}

void name_pill(cairo_t* cr, Vec2 size) {
  // The 14 taken from the height leaves 5 above the pill and 9 below it, of which the shadow, 5
  // lower, uses all but 4.
  const double h = size.y - 14, r = h / 2;
  paint::rounded_rect(cr, 4, 10, size.x - 8, h, r);
  fill(cr, kDeep.with_alpha(0.45));
  paint::rounded_rect(cr, 4, 5, size.x - 8, h, r);
  gold_source(cr, 5, 5 + h);
  cairo_fill(cr);
  // The violet face is inset by 6 on every side and its radius is less by the same 6, so the gold
  // ring has an even width round the ends.
  paint::rounded_rect(cr, 10, 11, size.x - 20, h - 12, r - 6);
  paint::fill_gradient(cr, 11, h - 1, Color::hex(0x8657F5), Color::hex(0x4A22B5));
  paint::rounded_rect(cr, 24, 14, size.x - 48, (h - 12) * 0.42, r * 0.5);
  paint::fill_gradient(cr, 14, 14 + (h - 12) * 0.42, Color(1, 1, 1, 0.35), Color(1, 1, 1, 0.03));
  // The stars sit 2 inward from the centres of the round ends, which are at 4 + r from each side.
  for (double sx : {r + 6, size.x - r - 6}) {
    engine::star_path(cr, sx, 5 + h / 2, 11, 4.5);
    fill(cr, kGoldLight);
  }
}

void cell_pill(cairo_t* cr, Vec2 size) {
  // The pill starts at 2 and its shadow 3 lower, so the shadow ends 1 above the picture's bottom
  // edge.
  const double h = size.y - 6, r = h / 2;
  paint::rounded_rect(cr, 2, 5, size.x - 4, h, r);
  fill(cr, kDeep.with_alpha(0.4));
  paint::rounded_rect(cr, 2, 2, size.x - 4, h, r);
  paint::fill_gradient(cr, 2, 2 + h, Color(0.19, 0.09, 0.45, 0.95), Color(0.10, 0.04, 0.28, 0.95));
  paint::rounded_rect(cr, 3, 3, size.x - 6, h - 2, r - 1);
  cairo_set_line_width(cr, 2);
  set_color(cr, kGold.with_alpha(0.8));
  cairo_stroke(cr);
  paint::rounded_rect(cr, 14, 5, size.x - 28, h * 0.36, r * 0.5);
  paint::fill_gradient(cr, 5, 5 + h * 0.36, Color(1, 1, 1, 0.18), Color(1, 1, 1, 0.0));
}

void shelf(cairo_t* cr, Vec2 size) {
  const double w = size.x, h = size.y;
  // The cabinet: a violet frame with gold mouldings round a deep back.
  paint::soft_shadow(cr, 4, 4, w - 8, h - 8, 24, 6, 0.5);
  paint::rounded_rect(cr, 2, 4, w - 4, h - 4, 24);
  fill(cr, darker(kFrame, 0.6));
  paint::rounded_rect(cr, 2, 0, w - 4, h - 4, 24);
  // Dark at both sides and light in the middle, so the frame looks gently rounded across its
  // width.
  cairo_pattern_t* side = cairo_pattern_create_linear(0, 0, w, 0);
  cairo_pattern_add_color_stop_rgb(side, 0.0, 0.27, 0.16, 0.62);
  cairo_pattern_add_color_stop_rgb(side, 0.5, 0.42, 0.29, 0.84);
  cairo_pattern_add_color_stop_rgb(side, 1.0, 0.27, 0.16, 0.62);
  cairo_set_source(cr, side);
  cairo_fill(cr);
  cairo_pattern_destroy(side);
  const double back_x = 16, back_y = 12, back_w = w - 32, back_h = h - 30;
  // The back is inset further at the bottom than at the top (18 against 12), which shows more of
  // the frame below. The gold moulding runs 3 outside it.
  paint::rounded_rect(cr, back_x, back_y, back_w, back_h, 14);
  paint::fill_gradient(cr, back_y, back_y + back_h, Color::hex(0x24125C), Color::hex(0x170A3C));
  paint::rounded_rect(cr, back_x - 3, back_y - 3, back_w + 6, back_h + 6, 16);
  cairo_set_line_width(cr, 3);
  set_color(cr, kGold.with_alpha(0.85));
  cairo_stroke(cr);
  // Gold studs at the frame's corners.
  for (auto [sx, sy] : {std::pair{9.0, 8.0}, {w - 9, 8.0}, {9.0, h - 14}, {w - 9, h - 14}}) {
    circle(cr, sx, sy, 4);
    fill(cr, kGoldLight);
  }

  // Pilasters between the columns, each with a gold line.
  for (int c = 1; c < trophy_art::SHELF_COLUMNS; ++c) {
    // Half a gap back from the next cell's left edge is the middle of the gap: for c = 1, 30 + 205
    // - 7.5 = 227.5, between the cells' edges at 220 and 235. A pilaster 10 wide thus leaves 2.5
    // on each side.
    const double px = kCellLeft + c * kCellPitchX - (kCellPitchX - kCellW) / 2;
    cairo_rectangle(cr, px - 5, back_y, 10, back_h);
    paint::fill_gradient(cr, back_y, back_y + back_h, Color::hex(0x3A2487), Color::hex(0x28166A));
    cairo_rectangle(cr, px - 1, back_y, 2, back_h);
    fill(cr, kGold.with_alpha(0.35));
  }

  // A plank under each row: its lit top, then its front with a gold edge, where the name
  // pills sit.
  for (int r = 0; r < trophy_art::SHELF_ROWS; ++r) {
    // The lower edge of the row's cells as shelf_cell_rect gives them: 216 for row 0, 462 for row
    // 1. The lit strip lies just above this line, over the cells' last 8 units, and the front
    // hangs below it.
    const double floor = kCellTop + r * kCellPitchY + kCellH;
    cairo_rectangle(cr, 10, floor - 8, w - 20, 8);
    paint::fill_gradient(cr, floor - 8, floor, Color::hex(0x9A7CF2), Color::hex(0x6C4FD0));
    paint::rounded_rect(cr, 8, floor, w - 16, kPlankFront, 6);
    paint::fill_gradient(cr, floor, floor + kPlankFront, Color::hex(0x5B3EC2), Color::hex(0x35208A));
    cairo_rectangle(cr, 8, floor, w - 16, 3);
    fill(cr, kGold);
    paint::rounded_rect(cr, 8, floor + kPlankFront - 5, w - 16, 6, 3);
    fill(cr, kDeep.with_alpha(0.35));
  }
}

void cell(cairo_t* cr, Vec2 size) {
  const double w = size.x, h = size.y;
  const double x = 5, y = 4, nw = w - 10, nh = h - 6;
  // The niche: an arched opening into a lit back wall.
  auto niche = [&] {
    // Any leftover path is dropped first, as the outline is needed three times over: for the fill,
    // for the clip and for the gold edge, each of which uses it up.
    cairo_new_path(cr);
    cairo_move_to(cr, x, y + nh);
    cairo_line_to(cr, x, y + 40);
    cairo_curve_to(cr, x, y + 6, x + nw * 0.2, y, x + nw / 2, y);
    cairo_curve_to(cr, x + nw * 0.8, y, x + nw, y + 6, x + nw, y + 40);
    cairo_line_to(cr, x + nw, y + nh);
    cairo_close_path(cr);
  };
  // See-through, so the glow laid behind a cell that can take the dragged cup shines in.
  niche();
  paint::fill_gradient(cr, y, y + nh, Color::hex(0x4A2FA8).with_alpha(0.4), Color::hex(0x2A1470).with_alpha(0.52));
  cairo_save(cr);
  niche();
  cairo_clip(cr);
  light_pool(cr, w / 2, y + 10, nw * 0.75, nh * 0.55, Color::hex(0xB89CFF), 0.32);
  // Shade under the arch, so the wall reads as set back.
  cairo_rectangle(cr, x, y, nw, 34);
  paint::fill_gradient(cr, y, y + 34, kDeep.with_alpha(0.45), kDeep.with_alpha(0.0));
  for (int side : {-1, 1}) {
    const double ex = side < 0 ? x : x + nw;
    cairo_rectangle(cr, side < 0 ? ex : ex - 14, y, 14, nh);
    // The shade starts at the wall and fades 14 inward. Subtracting side * 14 goes right from the
    // left wall and left from the right one.
    cairo_pattern_t* g = cairo_pattern_create_linear(ex, 0, ex - side * 14, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, kDeep.r, kDeep.g, kDeep.b, 0.4);
    cairo_pattern_add_color_stop_rgba(g, 1, kDeep.r, kDeep.g, kDeep.b, 0.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  // The floor the cup stands on, with a faint spot marking its place.
  const double floor = y + nh - 26;
  cairo_move_to(cr, x, y + nh);
  // The far edge is 14 shorter at each end than the near one, so the strip, 26 high, reads as a
  // floor seen in perspective.
  cairo_line_to(cr, x + 14, floor);
  cairo_line_to(cr, x + nw - 14, floor);
  cairo_line_to(cr, x + nw, y + nh);
  cairo_close_path(cr);
  paint::fill_gradient(cr, floor, y + nh, Color::hex(0x6448C8).with_alpha(0.8), Color::hex(0x4A30A8).with_alpha(0.85));
  engine::ellipse_path(cr, w / 2, floor + 14, nw * 0.34, 7);
  cairo_set_line_width(cr, 2);
  const double dash[] = {6, 5};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
  cairo_stroke(cr);
  // A dash count of zero makes lines solid again.
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_restore(cr);
  // A gold edge round the opening.
  niche();
  // Stroked after the clip is gone; inside it, the outer half of this 3-wide line would be cut
  // away.
  cairo_set_line_width(cr, 3);
  gold_source(cr, y, y + nh);
  cairo_stroke(cr);
}

// A share glyph: three linked dots.
void share_glyph(cairo_t* cr, double cx, double cy, double r) {
  const Vec2 a{cx + r * 0.55, cy - r * 0.6}, b{cx - r * 0.6, cy}, c{cx + r * 0.55, cy + r * 0.6};
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  cairo_line_to(cr, c.x, c.y);
  // The links are stroked first so that the dots cover their ends. The path is left open, since
  // the two right-hand dots are not joined to each other.
  paint::glyph_stroke(cr, r * 0.2);
  for (Vec2 p : {a, b, c}) {
    circle(cr, p.x, p.y, r * 0.3);
    paint::glyph_fill(cr);
  }
}

void share_button(cairo_t* cr, Vec2 size) {
  const Color base = Color::hex(0x27B8A6);
  paint::candy_button(cr, size, base);
  // The height without the bottom strip, which is 9% but at least 4: a button 100 high gives 91,
  // one 40 high gives 36. Glyph and caption are centred in this upper part.
  const double body = size.y - std::max(4.0, size.y * 0.09);
  // The glyph at the right end, where the Persian caption starts.
  share_glyph(cr, size.x - body * 0.55, body / 2, body * 0.26);
  engine::TextStyle style = paint::caption_style(32);
  style.shadow = engine::TextShadow{{0, 2}, darker(base, 0.5).with_alpha(0.6)};
  // The caption's box ends at size.x - body, which leaves a square of side `body` at the right for
  // the glyph.
  paint::text_centered(cr, "اشتراک‌گذاری", style, Rect2(14, 0, size.x - body - 14, body - 2));
}

void back_button(cairo_t* cr, Vec2 size) {
  paint::candy_button(cr, size, paint::palette::kAccent, size.x * 0.3);
  const double cx = size.x / 2, cy = size.y * 0.44, k = size.x * 0.17;
  cairo_move_to(cr, cx + k * 0.45, cy - k);
  cairo_line_to(cr, cx - k * 0.65, cy);
  cairo_line_to(cr, cx + k * 0.45, cy + k);
  paint::glyph_stroke(cr, size.x * 0.085);
}

// White, so the screen's tint gives its colour: a soft round light with faint rays.
void glow(cairo_t* cr, Vec2 size) {
  const double cx = size.x / 2, cy = size.y / 2, r = std::min(cx, cy);
  cairo_pattern_t* fade = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(fade, 0.0, 1, 1, 1, 0.95);
  cairo_pattern_add_color_stop_rgba(fade, 0.22, 1, 1, 1, 0.7);
  cairo_pattern_add_color_stop_rgba(fade, 0.55, 1, 1, 1, 0.22);
  // Already clear at 96% of the radius, so no hard rim shows where the circle ends.
  cairo_pattern_add_color_stop_rgba(fade, 0.96, 1, 1, 1, 0.0);
  cairo_set_source(cr, fade);
  circle(cr, cx, cy, r);
  cairo_fill(cr);
  cairo_pattern_destroy(fade);
  // Rays, fading outward.
  cairo_push_group(cr);
  // The rays are drawn into a group so that the finished set can be faded as one picture. Fourteen
  // wedges stand about 25.7° apart, each 0.14 radians or 8° wide.
  for (int i = 0; i < 14; ++i) {
    const double a = i * kTau / 14, spread = 0.07;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * std::cos(a - spread), cy + r * std::sin(a - spread));
    cairo_line_to(cr, cx + r * std::cos(a + spread), cy + r * std::sin(a + spread));
    cairo_close_path(cr);
  }
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_fill(cr);
  cairo_pop_group_to_source(cr);
  cairo_pattern_t* mask = cairo_pattern_create_radial(cx, cy, r * 0.1, cx, cy, r * 0.94);
  cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
  // Paints the group through the mask, of which only the alpha counts, so its black colour does
  // not show. The rays are at full strength in the inner tenth and gone at 94% of the radius.
  cairo_mask(cr, mask);
  cairo_pattern_destroy(mask);
}

void shadow(cairo_t* cr, Vec2 size) {
  // The 2 taken off each radius keeps the ellipse clear of the picture's edges. The width must be
  // more than 4, because rx divides the scale below.
  const double cx = size.x / 2, cy = size.y / 2, rx = size.x / 2 - 2, ry = size.y / 2 - 2;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 1.0, ry / rx);
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, rx);
  cairo_pattern_add_color_stop_rgba(g, 0.0, 0.04, 0.01, 0.12, 0.7);
  cairo_pattern_add_color_stop_rgba(g, 0.5, 0.04, 0.01, 0.12, 0.4);
  cairo_pattern_add_color_stop_rgba(g, 1.0, 0.04, 0.01, 0.12, 0.0);
  cairo_set_source(cr, g);
  circle(cr, 0, 0, rx);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

}  // namespace

namespace trophy_art {
// Names the same thirteen paths that register_trophy_art registers; a picture added to one belongs
// in the other.
std::vector<std::string> all_paths() {
  return {BACKGROUND, FEATURED_BOX, CAROUSEL_FRAME, ARROW_LEFT, ARROW_RIGHT, NAME_PILL, CELL_PILL,
          SHELF,      CELL,         SHARE_BUTTON,   BACK_BUTTON, GLOW,      SHADOW};
}

// The rect is in the shelf picture's own units, with row and column counted from 0: row 1, column
// 2 gives x 440, y 266, 190 wide and 196 high. The indices are not checked, so the caller keeps
// them within the shelf's rows and columns.
engine::Rect2 shelf_cell_rect(int row, int column) {
  return {kCellLeft + column * kCellPitchX, kCellTop + row * kCellPitchY, kCellW, kCellH};
}
}  // namespace trophy_art

void register_trophy_art() {
  using namespace trophy_art;
  auto& library = engine::TextureLibrary::shared();
  library.register_picture(BACKGROUND, SCREEN_SIZE, background);
  library.register_picture(FEATURED_BOX, FEATURED_BOX_SIZE, featured_box);
  library.register_picture(CAROUSEL_FRAME, CAROUSEL_FRAME_SIZE, carousel_frame);
  // The lambdas fix the direction, since a painter takes only the context and the size. Both
  // arrows share one size and one painter, so they are mirror images in outline.
  library.register_picture(ARROW_LEFT, ARROW_SIZE, [](cairo_t* cr, Vec2 s) { arrow(cr, s, -1); });
  library.register_picture(ARROW_RIGHT, ARROW_SIZE, [](cairo_t* cr, Vec2 s) { arrow(cr, s, 1); });
  library.register_picture(NAME_PILL, NAME_PILL_SIZE, name_pill);
  library.register_picture(CELL_PILL, CELL_PILL_SIZE, cell_pill);
  library.register_picture(SHELF, SHELF_SIZE, shelf);
  library.register_picture(CELL, CELL_SIZE, cell);
  library.register_picture(SHARE_BUTTON, SHARE_BUTTON_SIZE, share_button);
  library.register_picture(BACK_BUTTON, BACK_BUTTON_SIZE, back_button);
  library.register_picture(GLOW, GLOW_SIZE, glow);
  library.register_picture(SHADOW, SHADOW_SIZE, shadow);
}

}  // namespace wobbin
