/*
 * Paints the level HUD's pills, icons, stars and plaque and the level intro's panel, ribbon and
 * chips, and registers them by path in the shared TextureLibrary. Each painter gets a cairo
 * context and the picture's size, and keeps no state between calls. Several pictures share a
 * painter: both stars go through star, both pills through dark_pill, and the time and moves icons
 * are registered again at the intro's size. Shapes are therefore mostly given as fractions of the
 * size, with a few fixed margins and line widths.
 */
#include "src/art/level_hud_art.h"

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
using paint::fill_gradient;
using paint::lighter;
using paint::rounded_rect;
using paint::set_color;

const Color kPurple(0.55, 0.36, 0.98);
const Color kGold(1.0, 0.74, 0.16);

// A dark pill like the endless HUD's, with a round badge of `badge` at its right end.
void dark_pill(cairo_t* cr, Vec2 size, const Color* badge) {
  // The prefix picks the shared two-argument pill; the function here adds the badge to it. A null
  // badge leaves the pill plain, as the score pill uses it.
  paint::dark_pill(cr, size);
  if (!badge) return;
  // The badge fills the height but for a margin of 3 above, below and at the right. In a pill 56
  // high, r is 25 and the centre lies 28 from the top and from the right end.
  const double r = (size.y - 6) / 2;
  paint::round_badge(cr, size.x - 3 - r, 3 + r, r, darker(*badge, 0.35), lighter(*badge, 0.45), *badge);
}

void paint_resource_pill(cairo_t* cr, Vec2 size) {
  const Color badge(0.36, 0.62, 1.0);
  dark_pill(cr, size, &badge);
}

void paint_score_pill(cairo_t* cr, Vec2 size) { dark_pill(cr, size, nullptr); }

// A clock face: white rim, two hands.
void paint_time_icon(cairo_t* cr, Vec2 size) {
  // The radius comes from the width alone, so the icon expects a roughly square picture. The blue
  // rim is stroked over the white face's edge and reaches 0.38 + 0.03 = 0.41 of the width from the
  // centre.
  const double cx = size.x / 2, cy = size.y / 2, r = size.x * 0.38;
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_line_width(cr, size.x * 0.06);
  cairo_set_source_rgb(cr, 0.16, 0.3, 0.7);
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, size.x * 0.08);
  // Both hands start at the centre as two subpaths of one stroke: the long one straight up, the
  // short one to the right and slightly down, since y grows downwards.
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx, cy - r * 0.62);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx + r * 0.45, cy + r * 0.1);
  cairo_stroke(cr);
}

// A small L piece of candy cells: one move is one piece.
void paint_moves_icon(cairo_t* cr, Vec2 size) {
  const double c = size.x * 0.3, x0 = size.x * 0.2, y0 = size.y * 0.12;
  // Column and row of each cell: three down the first column, then one to the right of the lowest.
  // Two columns of 0.3 starting at 0.2 span 0.2 to 0.8 of the width, which centres the piece.
  const int cells[4][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 2}};
  for (const auto& cell : cells) {
    const double x = x0 + cell[0] * c, y = y0 + cell[1] * c;
    // Each cell is drawn 1 unit in on every side, which leaves a gap of 2 between neighbours.
    rounded_rect(cr, x + 1, y + 1, c - 2, c - 2, c * 0.22);
    fill_gradient(cr, y, y + c, Color(1.0, 0.6, 0.75), Color(0.93, 0.3, 0.55));
    rounded_rect(cr, x + c * 0.2, y + c * 0.15, c * 0.35, c * 0.2, c * 0.1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
  }
}

// The glossy plaque of the score panel, wide, with a dark groove for the bar.
void paint_plaque(cairo_t* cr, Vec2 size) {
  paint::score_plaque(cr, size, 0.3, Color(1, 1, 1, 0.36), Color(1, 1, 1, 0.03));
}

// Lit and unlit stars share one geometry and differ in colours and the shine spot, so swapping one
// picture for the other doesn't shift the star.
void star(cairo_t* cr, Vec2 size, bool lit) {
  const double cx = size.x / 2, cy = size.y / 2 + 1, outer = size.x * 0.47, inner = size.x * 0.22;
  engine::star_path(cr, cx, cy + 2, outer, inner);
  set_color(cr, lit ? Color(0.75, 0.42, 0.02) : Color(0.14, 0.08, 0.34, 0.9));
  cairo_fill(cr);
  engine::star_path(cr, cx, cy, outer, inner);
  if (lit) {
    fill_gradient(cr, cy - outer, cy + outer, Color(1.0, 0.95, 0.5), kGold);
  } else {
    fill_gradient(cr, cy - outer, cy + outer, Color(0.42, 0.34, 0.66), Color(0.28, 0.2, 0.5));
  }
  // The path is built once more for the outline, which goes over the fill and covers its edge.
  // Round joins keep the stroke from shooting out at the sharp points.
  engine::star_path(cr, cx, cy, outer, inner);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  set_color(cr, lit ? Color(1, 1, 1, 0.85) : Color(1, 1, 1, 0.28));
  cairo_stroke(cr);
  if (lit) {
    cairo_arc(cr, cx - outer * 0.22, cy - outer * 0.28, outer * 0.14, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_fill(cr);
  }
}

void paint_star_on(cairo_t* cr, Vec2 size) { star(cr, size, true); }
void paint_star_off(cairo_t* cr, Vec2 size) { star(cr, size, false); }

// A gold disc with a bullseye: where the flying points land.
void paint_landing(cairo_t* cr, Vec2 size) {
  const double cx = size.x / 2, cy = size.y / 2, r = size.x * 0.44;
  cairo_arc(cr, cx, cy + 2, r, 0, 2 * M_PI);
  set_color(cr, Color(0.72, 0.42, 0.05));
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  fill_gradient(cr, cy - r, cy + r, Color(1.0, 0.93, 0.5), Color(1.0, 0.66, 0.1));
  // Goes from the largest disc to the smallest, so each leaves a ring of the one before it: white
  // to 0.66 of the radius, red to 0.42, white to 0.2. In the opposite order the white disc would
  // hide the other two.
  for (const auto& [k, c] : {std::pair{0.66, Color(1, 1, 1)}, std::pair{0.42, Color(0.93, 0.33, 0.38)},
                             std::pair{0.2, Color(1, 1, 1)}}) {
    cairo_arc(cr, cx, cy, r * k, 0, 2 * M_PI);
    set_color(cr, c);
    cairo_fill(cr);
  }
}

void paint_intro_target(cairo_t* cr, Vec2 size) { paint_landing(cr, size); }

// A light card with a purple header band, like the game's other panels.
void paint_intro_panel(cairo_t* cr, Vec2 size) {
  paint::card(cr, size, 44);
  const double m = 20, y = 14.4;
  // The clip gives the header band the rounded upper corners of the inner card, while the band's
  // lower edge stays straight at INTRO_HEADER. The restore then lifts the clip before the twinkles
  // are drawn.
  cairo_save(cr);
  rounded_rect(cr, m, y, size.x - 2 * m, size.y - 40, 38);
  cairo_clip(cr);
  cairo_rectangle(cr, m, y, size.x - 2 * m, level_hud_art::INTRO_HEADER - y);
  fill_gradient(cr, y, level_hud_art::INTRO_HEADER, lighter(kPurple, 0.25), kPurple);
  cairo_rectangle(cr, m, level_hud_art::INTRO_HEADER - 6, size.x - 2 * m, 6);
  set_color(cr, darker(kPurple, 0.25));
  cairo_fill(cr);
  cairo_restore(cr);
  // Twinkles on the band.
  const double stars[][3] = {{0.1, 0.5, 5}, {0.9, 0.4, 6}, {0.82, 0.75, 3.5}, {0.2, 0.8, 3}};
  for (const auto& s : stars) {
    engine::star_path(cr, size.x * s[0], y + (level_hud_art::INTRO_HEADER - y) * s[1], s[2] * 2, s[2] * 0.6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
  }
}

// An orange ribbon with folded tails, for the level number.
void paint_level_badge(cairo_t* cr, Vec2 size) {
  // The face is 16 shorter than the picture and starts at 4, while the tails hang 12 lower and end
  // at the bottom edge. In a picture 76 high, h is 60, the face spans 4 to 64 and the tails 16 to
  // 76.
  const double tail = 34, h = size.y - 16, y = 4;
  const Color orange = paint::palette::kOrange;
  // The tails are one shape mirrored by dir, each with a notch cut 14 deep at half height. They
  // reach 46 in from the edge and the face begins at 34, so 12 units stay hidden under it; the
  // face must therefore be drawn after them.
  for (int side = 0; side < 2; ++side) {
    const double x0 = side == 0 ? 2 : size.x - 2, dir = side == 0 ? 1 : -1;
    cairo_move_to(cr, x0, y + 12);
    cairo_line_to(cr, x0 + dir * (tail + 10), y + 12);
    cairo_line_to(cr, x0 + dir * (tail + 10), y + h + 12);
    cairo_line_to(cr, x0, y + h + 12);
    cairo_line_to(cr, x0 + dir * 14, y + 12 + h / 2);
    cairo_close_path(cr);
    set_color(cr, darker(orange, 0.2));
    cairo_fill(cr);
  }
  rounded_rect(cr, tail, y, size.x - 2 * tail, h, 16);
  fill_gradient(cr, y, y + h, lighter(orange, 0.3), orange);
  rounded_rect(cr, tail + 10, y + 6, size.x - 2 * tail - 20, h * 0.35, 10);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_fill(cr);
  rounded_rect(cr, tail + 1, y + 1, size.x - 2 * tail - 2, h - 2, 15);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
  cairo_stroke(cr);
}

// A soft inset well for one of the intro's facts.
void paint_intro_chip(cairo_t* cr, Vec2 size) {
  paint::well(cr, 2, 2, size.x - 4, size.y - 4, 26, paint::palette::kPanelRim, 0.12, 0.28);
}

}  // namespace

namespace level_hud_art {
// Holds the same 14 paths as register_level_hud_art below, so a new picture belongs in both.
std::vector<std::string> all_paths() {
  return {RESOURCE_PILL, SCORE_PILL,  MOVES_ICON, TIME_ICON,  PROGRESS_PLAQUE, STAR_ON,    STAR_OFF,
          LANDING_BADGE, INTRO_PANEL, LEVEL_BADGE, INTRO_CHIP, INTRO_TARGET,    INTRO_TIME, INTRO_MOVES};
}
}  // namespace level_hud_art

void register_level_hud_art() {
  using namespace level_hud_art;
  auto& lib = engine::TextureLibrary::shared();
  lib.register_picture(RESOURCE_PILL, PILL_SIZE, paint_resource_pill);
  lib.register_picture(SCORE_PILL, SCORE_PILL_SIZE, paint_score_pill);
  lib.register_picture(MOVES_ICON, ICON_SIZE, paint_moves_icon);
  lib.register_picture(TIME_ICON, ICON_SIZE, paint_time_icon);
  lib.register_picture(PROGRESS_PLAQUE, PLAQUE_SIZE, paint_plaque);
  lib.register_picture(STAR_ON, STAR_SIZE, paint_star_on);
  lib.register_picture(STAR_OFF, STAR_SIZE, paint_star_off);
  lib.register_picture(LANDING_BADGE, LANDING_SIZE, paint_landing);
  lib.register_picture(INTRO_PANEL, INTRO_PANEL_SIZE, paint_intro_panel);
  lib.register_picture(LEVEL_BADGE, LEVEL_BADGE_SIZE, paint_level_badge);
  lib.register_picture(INTRO_CHIP, INTRO_CHIP_SIZE, paint_intro_chip);
  lib.register_picture(INTRO_TARGET, INTRO_ICON_SIZE, paint_intro_target);
  // The painters of the HUD's time and moves icons serve here as well, at INTRO_ICON_SIZE, so a
  // change to either shows in both places.
  lib.register_picture(INTRO_TIME, INTRO_ICON_SIZE, paint_time_icon);
  lib.register_picture(INTRO_MOVES, INTRO_ICON_SIZE, paint_moves_icon);
}

}  // namespace wobbin
