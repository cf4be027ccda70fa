/*
 * Draws the pictures of the level end panels in code with cairo and hands them to the shared
 * texture library under fixed asset paths. register_level_panels_art pairs each path with a size
 * and a painter taking a cairo context and that size. The painters build their shapes from the
 * shared paint helpers, layering from back to front, so the order of the fills decides what stays
 * visible. The two star pictures share one painter, and the buttons share captioned, differing
 * only in colour, caption, glyph and text size.
 */
#include "src/art/level_panels_art.h"

#include <cairo.h>

#include <cmath>
#include <string_view>

#include "engine/render/cairo_paths.h"
#include "engine/render/texture_library.h"
#include "src/art/paint.h"
#include "src/art/panel_art.h"

namespace wobbin {
namespace {

using engine::Color;
using engine::star_path;
using engine::Vec2;
using paint::darker;
using paint::lighter;
using paint::set_color;

const Color kGreen = paint::palette::kGreen;
const Color kOrange = paint::palette::kOrange;
// Serves twice: the lost card's header band and the pin on map_glyph, so a change here recolours
// both.
const Color kRed = paint::palette::kRed;
// paint_ribbon writes the same three numbers out as its own base colour, so the ribbon does not
// follow a change made here.
const Color kPurple(0.55, 0.36, 0.98);
const Color kGold(1.0, 0.76, 0.16);
const Color kGrey(0.62, 0.60, 0.70);
const Color kTeal(0.16, 0.70, 0.86);

// A light card with a candy header band, as the endless HUD's panels have.
void header_card(cairo_t* cr, Vec2 size, const Color& band) {
  paint::header_card(cr, size, band, panel_art::HEADER_HEIGHT);
}

// Fixes the last two arguments of paint::well, so the wells of the win and lost cards share one
// look and differ only in place, rounding and tint.
void well(cairo_t* cr, double x, double y, double w, double h, double r, const Color& tint) {
  paint::well(cr, x, y, w, h, r, tint, 0.10, 0.22);
}

// The win card: a golden band, a burst of light behind the stars and a well for the score.
void paint_win_panel(cairo_t* cr, Vec2 size) {
  // The header goes down first because the rays, glow and well are laid over the card.
  header_card(cr, size, kGold);
  // The burst is centred across the card but at a fixed height of 250, so only its horizontal
  // place follows the size; the well's top at 380 is fixed in the same way.
  const double cx = size.x / 2, cy = 250;
  cairo_save(cr);
  for (int i = 0; i < 16; ++i) {
    // Sixteen wedges start 22.5 degrees apart and are 11.25 degrees wide, so rays and gaps are
    // equal and the ring closes exactly at 360 degrees.
    const double a0 = i * M_PI / 8, a1 = a0 + M_PI / 16;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + 300 * std::cos(a0), cy + 300 * std::sin(a0));
    cairo_line_to(cr, cx + 300 * std::cos(a1), cy + 300 * std::sin(a1));
    cairo_close_path(cr);
  }
  // The rays are fully transparent from radius 250 on, while the wedges run to 300, so their
  // straight outer edges never show. All the wedges sit in one path and are filled together with
  // this gradient.
  cairo_pattern_t* rays = cairo_pattern_create_radial(cx, cy, 20, cx, cy, 250);
  cairo_pattern_add_color_stop_rgba(rays, 0, 1.0, 0.85, 0.35, 0.32);
  cairo_pattern_add_color_stop_rgba(rays, 1, 1.0, 0.85, 0.35, 0.0);
  cairo_set_source(cr, rays);
  cairo_fill(cr);
  // cairo_set_source holds its own reference to the pattern, so this only gives up ours. Without
  // it the pattern would leak on each paint.
  cairo_pattern_destroy(rays);
  cairo_restore(cr);
  cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 10, cx, cy, 170);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.93, 0.6, 0.55);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.93, 0.6, 0.0);
  cairo_set_source(cr, glow);
  // The arc has the glow's own outer radius, where the gradient reaches zero alpha, so the disc
  // has no visible rim.
  cairo_arc(cr, cx, cy, 170, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  // The well is inset by 60 on both sides: on a 620 wide card it runs from 60 to 560.
  well(cr, 60, 380, size.x - 120, 150, 34, Color(0.85, 0.55, 0.05));
  const double twinkles[][3] = {{0.13, 0.22, 5}, {0.86, 0.26, 6}, {0.2, 0.43, 4}, {0.8, 0.44, 4.5}};
  for (const auto& t : twinkles) {
    // The first two numbers are fractions of the card and the third is used unscaled: on a 620 by
    // 800 card the first twinkle lands at about (81, 176).
    paint::twinkle(cr, size.x * t[0], size.y * t[1], t[2], Color(1.0, 0.72, 0.12, 0.8));
  }
}

// The lost card: a coral band and wells for the score and the continue offer.
void paint_lose_panel(cairo_t* cr, Vec2 size) {
  header_card(cr, size, kRed);
  // Inset by 44 on both sides, which makes it 512 wide on a 600 wide card.
  well(cr, 44, 204, size.x - 88, 170, 30, Color(0.47, 0.33, 0.86));
}

// A big glossy gold star; the empty one is a soft lilac socket for it.
void paint_star(cairo_t* cr, Vec2 size, bool lit) {
  // Outer radius, inner radius and centre come from the size: a 150 square gives a centre of (75,
  // 79), r of 69 and ri of 34.5. Both states use these values, so a lit star covers its socket
  // exactly.
  const double cx = size.x / 2, cy = size.y / 2 + 4, r = size.x * 0.46, ri = r * 0.5;
  if (lit) {
    // The same star 5 lower in dark amber goes first; the gold one then hides all but its lower
    // edges, which read as thickness.
    star_path(cr, cx, cy + 5, r, ri);
    set_color(cr, Color(0.78, 0.42, 0.02));
    cairo_fill(cr);
    star_path(cr, cx, cy, r, ri);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.95, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 0.55, 1.0, 0.78, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.98, 0.58, 0.05);
    cairo_set_source(cr, g);
    // The path has to survive this fill, since the stroke below outlines the same star. A plain
    // cairo_fill would clear it and leave nothing to stroke.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 5);
    set_color(cr, Color(1.0, 0.98, 0.85));
    cairo_stroke(cr);
    // The gloss on its upper half.
    cairo_save(cr);
    // The gloss is a rectangle cut by a star at 82 percent size, so it stays clear of the pale
    // outline. For a 150 square it ends at y 72.1, just above the star's centre. The restore
    // afterwards lifts the clip before the twinkle is drawn.
    star_path(cr, cx, cy, r * 0.82, ri * 0.82);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, size.x, cy - r * 0.1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    paint::twinkle(cr, cx - r * 0.36, cy - r * 0.28, 4, Color(1, 1, 1, 0.95));
  } else {
    // The socket is built like the lit star, but with a 3 unit offset and a 4 unit outline, so it
    // looks shallower.
    star_path(cr, cx, cy + 3, r, ri);
    set_color(cr, Color(0.80, 0.74, 0.94));
    cairo_fill(cr);
    star_path(cr, cx, cy, r, ri);
    paint::vertical_gradient(cr, cy - r, cy + r, Color(0.70, 0.62, 0.90), Color(0.60, 0.52, 0.84));
    cairo_fill_preserve(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 4);
    set_color(cr, Color(0.92, 0.89, 1.0));
    cairo_stroke(cr);
  }
}

// The ribbon the level number rides on.
void paint_ribbon(cairo_t* cr, Vec2 size) {
  const double h = size.y - 8, tail = 34;
  const Color base(0.55, 0.36, 0.98);
  for (int side = 0; side < 2; ++side) {
    // One set of points serves both tails: x0 is the outer edge and dir points inwards. On a 380
    // wide ribbon the left tail covers 0 to 54 and the right one 380 back to 326.
    const double x0 = side == 0 ? 0 : size.x, dir = side == 0 ? 1 : -1;
    cairo_move_to(cr, x0, 16);
    cairo_line_to(cr, x0 + dir * (tail + 20), 16);
    cairo_line_to(cr, x0 + dir * (tail + 20), h + 6);
    cairo_line_to(cr, x0, h + 6);
    // This point, 16 in from the edge and halfway down, cuts the notch into the tail's end.
    cairo_line_to(cr, x0 + dir * 16, (16 + h + 6) / 2);
    cairo_close_path(cr);
    set_color(cr, darker(base, 0.3));
    cairo_fill(cr);
  }
  // The band starts at 34 while the tails reach 54, so it covers their inner 20 units and hides
  // the joint. It has to be drawn after them.
  paint::rounded_rect(cr, tail, 2, size.x - 2 * tail, h, 14);
  paint::vertical_gradient(cr, 2, h + 2, lighter(base, 0.2), base);
  cairo_fill(cr);
  paint::rounded_rect(cr, tail + 8, 7, size.x - 2 * tail - 16, h * 0.38, 10);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
  cairo_fill(cr);
}

using paint::glyph_fill;
using paint::glyph_stroke;
using paint::replay_glyph;

// Two chevrons pointing on: right to left, the way forward is to the left.
void next_glyph(cairo_t* cr, double cx, double cy, double r) {
  for (int i = 0; i < 2; ++i) {
    // The second chevron starts 0.8 r further left. The first runs from 0.45 r right of the centre
    // to 0.25 r left of it, the second from 0.35 r to 1.05 r left.
    const double x = cx + r * 0.45 - i * r * 0.8;
    cairo_move_to(cr, x, cy - r * 0.75);
    cairo_line_to(cr, x - r * 0.7, cy);
    cairo_line_to(cr, x, cy + r * 0.75);
    glyph_stroke(cr, 7);
  }
}

// A folded map with a pin on it.
void map_glyph(cairo_t* cr, double cx, double cy, double r) {
  const double w = r * 1.1, h = r * 0.95;
  // The top and bottom edges step up and down together at each third of the width, which gives the
  // sheet its zigzag folds.
  cairo_move_to(cr, cx - w, cy - h * 0.8);
  cairo_line_to(cr, cx - w / 3, cy - h);
  cairo_line_to(cr, cx + w / 3, cy - h * 0.8);
  cairo_line_to(cr, cx + w, cy - h);
  cairo_line_to(cr, cx + w, cy + h * 0.8);
  cairo_line_to(cr, cx + w / 3, cy + h);
  cairo_line_to(cr, cx - w / 3, cy + h * 0.8);
  cairo_line_to(cr, cx - w, cy + h);
  cairo_close_path(cr);
  glyph_fill(cr);
  // The two folds join the corners of the outline at one third and two thirds of the width, so
  // these coordinates must match the outline above. Both lines go into one path and take a single
  // stroke.
  cairo_move_to(cr, cx - w / 3, cy - h);
  cairo_line_to(cr, cx - w / 3, cy + h * 0.8);
  cairo_move_to(cr, cx + w / 3, cy - h * 0.8);
  cairo_line_to(cr, cx + w / 3, cy + h);
  cairo_set_line_width(cr, 2.5);
  cairo_set_source_rgba(cr, 0.45, 0.32, 0.85, 0.6);
  cairo_stroke(cr);
  cairo_arc(cr, cx + w * 0.1, cy - h * 0.15, r * 0.3, 0, 2 * M_PI);
  set_color(cr, kRed);
  cairo_fill(cr);
  cairo_arc(cr, cx + w * 0.1, cy - h * 0.15, r * 0.11, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
}

// The default caption size of 34 is used by the wide map button; the other buttons pass 38 or 32.
void captioned(cairo_t* cr, Vec2 size, const Color& base, std::string_view text, paint::Glyph glyph,
               double caption = 34) {
  paint::captioned_button(cr, size, base, text, glyph, caption);
}

}  // namespace

namespace level_panels_art {

// Names the same ten pictures that register_level_panels_art registers. A new picture has to be
// added in both places.
std::vector<std::string> all_paths() {
  return {WIN_PANEL,   LOSE_PANEL,           WIN_STAR,     WIN_STAR_EMPTY, RIBBON,
          BUTTON_NEXT, BUTTON_NEXT_DISABLED, BUTTON_RETRY, BUTTON_MAP,     BUTTON_MAP_WIDE};
}

}  // namespace level_panels_art

// Needs cairo painters that rely on nothing but their arguments and the file's constants: the
// lambdas capture nothing.
void register_level_panels_art() {
  using namespace level_panels_art;
  auto& lib = engine::TextureLibrary::shared();
  lib.register_picture(WIN_PANEL, WIN_PANEL_SIZE, paint_win_panel);
  lib.register_picture(LOSE_PANEL, LOSE_PANEL_SIZE, paint_lose_panel);
  lib.register_picture(WIN_STAR, WIN_STAR_SIZE, [](cairo_t* cr, Vec2 s) { paint_star(cr, s, true); });
  // Registered at the same size as the lit star, so one can take the other's place without moving.
  lib.register_picture(WIN_STAR_EMPTY, WIN_STAR_SIZE, [](cairo_t* cr, Vec2 s) { paint_star(cr, s, false); });
  lib.register_picture(RIBBON, RIBBON_SIZE, paint_ribbon);
  lib.register_picture(BUTTON_NEXT, NEXT_BUTTON_SIZE,
                       [](cairo_t* cr, Vec2 s) { captioned(cr, s, kGreen, "مرحله بعد", next_glyph, 38); });
  // Differs from the enabled button in base colour alone; size, caption, glyph and text size
  // match.
  lib.register_picture(BUTTON_NEXT_DISABLED, NEXT_BUTTON_SIZE,
                       [](cairo_t* cr, Vec2 s) { captioned(cr, s, kGrey, "مرحله بعد", next_glyph, 38); });
  lib.register_picture(BUTTON_RETRY, HALF_BUTTON_SIZE,
                       [](cairo_t* cr, Vec2 s) { captioned(cr, s, kOrange, "دوباره", replay_glyph, 32); });
  lib.register_picture(BUTTON_MAP, HALF_BUTTON_SIZE,
                       [](cairo_t* cr, Vec2 s) { captioned(cr, s, kPurple, "نقشه", map_glyph, 32); });
  lib.register_picture(BUTTON_MAP_WIDE, WIDE_BUTTON_SIZE,
                       [](cairo_t* cr, Vec2 s) { captioned(cr, s, kTeal, "نقشه‌ی مراحل", map_glyph); });
}

}  // namespace wobbin
