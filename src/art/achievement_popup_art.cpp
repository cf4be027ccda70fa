/*
 * Draws the achievement popups' pictures with cairo: a gold-framed violet card in a big and a
 * small form, a halo of light and a round close button. Registration hands the texture library a
 * size and a drawing function for each path, and the path lists tell the scene loaders which
 * pictures a popup needs. Both cards share the frame and the sparkles, and their icons and texts
 * sit in layout rectangles shared with the rest of the popup code. Some ornaments have fixed
 * coordinates, so a change of card size means moving them by hand.
 */
#include "src/art/achievement_popup_art.h"

#include <cairo.h>

#include <cmath>

#include "engine/render/texture_library.h"
#include "src/art/paint.h"

namespace wobbin {
namespace {

using paint::circle;

using engine::Color;
using engine::Vec2;
using paint::set_color;

constexpr double kTau = 2.0 * M_PI;

const Color kGold = Color::hex(0xFFC531);
const Color kGoldLight = Color::hex(0xFFF0A8);
const Color kGoldDark = Color::hex(0xB47A12);
const Color kVioletTop = Color::hex(0x7446E0);
const Color kVioletBottom = Color::hex(0x341786);
const Color kNight = Color::hex(0x1E0C52);

// Warm light fading to nothing, with soft rays so a turning copy is seen to turn. Drawn
// at a modest strength: the halo adds it over the card, where it reads as over-bright.
void glow(cairo_t* cr, Vec2 size) {
  // The smaller half side is the radius, so the light stays inside a picture that is not square.
  const double cx = size.x / 2, cy = size.y / 2, r = std::min(cx, cy);
  cairo_pattern_t* fade = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(fade, 0.0, 1.0, 0.97, 0.82, 0.95);
  cairo_pattern_add_color_stop_rgba(fade, 0.3, 1.0, 0.84, 0.42, 0.62);
  cairo_pattern_add_color_stop_rgba(fade, 0.62, 1.0, 0.72, 0.25, 0.2);
  // The light is gone at 97% of the radius, so the edge of the filled circle leaves no visible
  // line.
  cairo_pattern_add_color_stop_rgba(fade, 0.97, 1.0, 0.66, 0.2, 0.0);
  cairo_set_source(cr, fade);
  circle(cr, cx, cy, r);
  cairo_fill(cr);
  cairo_pattern_destroy(fade);
  // The rays go into a group of their own so that the finished layer can be painted through the
  // radial mask below. Filled directly, they would keep full strength out to a hard end at r.
  cairo_push_group(cr);
  for (int i = 0; i < 16; ++i) {
    // The rays stand 22.5 degrees apart. The spread is half a ray's width: even rays are 0.17
    // radians wide, odd ones 0.1.
    const double a = i * kTau / 16, spread = i % 2 ? 0.05 : 0.085;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * std::cos(a - spread), cy + r * std::sin(a - spread));
    cairo_line_to(cr, cx + r * std::cos(a + spread), cy + r * std::sin(a + spread));
    cairo_close_path(cr);
  }
  cairo_set_source_rgba(cr, 1.0, 0.9, 0.6, 0.42);
  cairo_fill(cr);
  cairo_pop_group_to_source(cr);
  // Only the mask's alpha counts: the rays are at full strength within a tenth of the radius and
  // fade to nothing at the rim.
  cairo_pattern_t* mask = cairo_pattern_create_radial(cx, cy, r * 0.1, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
  cairo_mask(cr, mask);
  cairo_pattern_destroy(mask);
}

// A star with a white core, both scaled from r: an r of 14 gives the star a size of 7 and the core
// a radius of 2.24.
void sparkle(cairo_t* cr, double x, double y, double r, double alpha) {
  paint::twinkle(cr, x, y, r / 2, Color(1, 0.98, 0.86, alpha));
  circle(cr, x, y, r * 0.16);
  cairo_set_source_rgba(cr, 1, 1, 1, alpha);
  cairo_fill(cr);
}

// Metal lit from above.
void gold_source(cairo_t* cr, double y0, double y1) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(g, 0.0, kGoldLight.r, kGoldLight.g, kGoldLight.b);
  cairo_pattern_add_color_stop_rgb(g, 0.45, kGold.r, kGold.g, kGold.b);
  cairo_pattern_add_color_stop_rgb(g, 1.0, kGoldDark.r, kGoldDark.g, kGoldDark.b);
  cairo_set_source(cr, g);
  // The context holds its own reference to the pattern, so it remains the source for the caller's
  // next fill after this release.
  cairo_pattern_destroy(g);
}

// A gold-framed violet card with a shadow: the ground of both popups.
void gold_card(cairo_t* cr, double x, double y, double w, double h, double r, double rim) {
  // The layers go from back to front: shadow, a dark copy 5 units lower, the gold body, the violet
  // field inset by the rim, a dark line and a sheen. The gold covers all but the lower edge of the
  // dark copy, which gives the card its thickness.
  paint::soft_shadow(cr, x, y, w, h, r, 12, 0.5);
  paint::rounded_rect(cr, x, y + 5, w, h, r);
  set_color(cr, paint::darker(kGoldDark, 0.35));
  cairo_fill(cr);
  paint::rounded_rect(cr, x, y, w, h, r);
  gold_source(cr, y, y + h);
  cairo_fill(cr);
  // The inner corner is tighter than the outer one so the rim keeps an even look round the bend: a
  // radius of 48 with a rim of 9 gives 41.7.
  paint::rounded_rect(cr, x + rim, y + rim, w - 2 * rim, h - 2 * rim, r - rim * 0.7);
  paint::fill_gradient(cr, y + rim, y + h - rim, kVioletTop, kVioletBottom);
  paint::rounded_rect(cr, x + rim + 1, y + rim + 1, w - 2 * rim - 2, h - 2 * rim - 2, r - rim * 0.7 - 1);
  cairo_set_line_width(cr, 2);
  set_color(cr, kNight.with_alpha(0.5));
  cairo_stroke(cr);
  // The sheen takes a fifth of the height, up to 56: a card 200 high gets 40, and from 280 upwards
  // it stays at 56.
  const double sheen = std::min(56.0, h * 0.2);
  paint::rounded_rect(cr, x + rim + 10, y + rim + 6, w - 2 * rim - 20, sheen, r * 0.5);
  paint::fill_gradient(cr, y + rim + 6, y + rim + 6 + sheen, Color(1, 1, 1, 0.2), Color(1, 1, 1, 0.0));
}

void big_panel(cairo_t* cr, Vec2 size) {
  using namespace achievement_popup_art;
  const double m = 16;
  // The card sits above the middle: 9.6 units are left at the top and 22.4 at the bottom, where
  // the dark lower edge and the shadow need room.
  gold_card(cr, m, m * 0.6, size.x - 2 * m, size.y - 2 * m, 48, 9);
  // A burst of light rays behind the cup.
  const double cx = BIG_ICON_RECT.center().x, cy = BIG_ICON_RECT.center().y;
  cairo_save(cr);
  // The clip repeats the violet field: 9 is the rim given to gold_card and 42 is its inner radius
  // of 41.7 rounded up. It keeps the rays off the gold frame, so these numbers must follow any
  // change to the frame.
  paint::rounded_rect(cr, m + 9, m * 0.6 + 9, size.x - 2 * m - 18, size.y - 2 * m - 18, 42);
  cairo_clip(cr);
  cairo_push_group(cr);
  for (int i = 0; i < 20; ++i) {
    // Twenty rays stand 18 degrees apart. They are 420 long while the mask below ends at 360, so
    // their outer ends are not seen.
    const double a = i * kTau / 20, spread = 0.07, r = 420;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * std::cos(a - spread), cy + r * std::sin(a - spread));
    cairo_line_to(cr, cx + r * std::cos(a + spread), cy + r * std::sin(a + spread));
    cairo_close_path(cr);
  }
  cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
  cairo_fill(cr);
  cairo_pop_group_to_source(cr);
  cairo_pattern_t* mask = cairo_pattern_create_radial(cx, cy, 40, cx, cy, 360);
  cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
  cairo_mask(cr, mask);
  cairo_pattern_destroy(mask);
  // Restoring also lifts the clip, which would otherwise cut everything drawn after it.
  cairo_restore(cr);
  // The stage the cup stands on: a soft lit disc, and a pool of shade under the cup.
  cairo_pattern_t* pool = cairo_pattern_create_radial(cx, cy, 10, cx, cy, 170);
  cairo_pattern_add_color_stop_rgba(pool, 0, 1, 0.92, 0.7, 0.28);
  cairo_pattern_add_color_stop_rgba(pool, 1, 1, 0.92, 0.7, 0.0);
  cairo_set_source(cr, pool);
  circle(cr, cx, cy, 170);
  cairo_fill(cr);
  cairo_pattern_destroy(pool);
  // A dark ribbon well behind the texts.
  paint::rounded_rect(cr, 40, BIG_TITLE_RECT.position.y - 6, size.x - 80, BIG_DESC_RECT.end().y - BIG_TITLE_RECT.position.y + 18, 30);
  cairo_set_source_rgba(cr, kNight.r, kNight.g, kNight.b, 0.42);
  cairo_fill(cr);
  // A thin gold line between title and description.
  const double line_y = (BIG_TITLE_RECT.end().y + BIG_DESC_RECT.position.y) / 2;
  // The gradient spans the same stretch as the strip below, 120 in from either side, and is clear
  // at both ends, so the line seems to fade out rather than stop.
  cairo_pattern_t* line = cairo_pattern_create_linear(120, 0, size.x - 120, 0);
  cairo_pattern_add_color_stop_rgba(line, 0, kGold.r, kGold.g, kGold.b, 0);
  cairo_pattern_add_color_stop_rgba(line, 0.5, kGold.r, kGold.g, kGold.b, 0.9);
  cairo_pattern_add_color_stop_rgba(line, 1, kGold.r, kGold.g, kGold.b, 0);
  cairo_set_source(cr, line);
  cairo_rectangle(cr, 120, line_y - 1.5, size.x - 240, 3);
  cairo_fill(cr);
  cairo_pattern_destroy(line);
  // Each entry is x, y and size in the picture's own units, not tied to the size passed in.
  const double twinkles[][3] = {{80, 80, 14},  {520, 110, 11}, {110, 300, 9}, {500, 300, 13},
                                {300, 40, 8},  {60, 200, 7},  {545, 215, 8}};
  for (const auto& t : twinkles) sparkle(cr, t[0], t[1], t[2], 0.85);
}

void close_button(cairo_t* cr, Vec2 size) {
  // The radius follows the width alone. On a square picture the disc, raised by 2, leaves 4 units
  // above and 8 below.
  const double cx = size.x / 2, cy = size.y / 2 - 2, r = size.x / 2 - 6;
  paint::candy_disc(cr, cx, cy, r, Color::hex(0xF0566A));
  const double a = r * 0.36;
  cairo_move_to(cr, cx - a, cy - a);
  cairo_line_to(cr, cx + a, cy + a);
  cairo_move_to(cr, cx + a, cy - a);
  cairo_line_to(cr, cx - a, cy + a);
  // Both bars of the cross are still one undrawn path here, so the round cap has to be set before
  // the stroke.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  paint::glyph_stroke(cr, r * 0.22);
}

void small_panel(cairo_t* cr, Vec2 size) {
  using namespace achievement_popup_art;
  const double m = 12;
  gold_card(cr, m, m * 0.6, size.x - 2 * m, size.y - 2 * m, 40, 6);
  // A lit round seat for the cup at the right, where a right-to-left card begins.
  const double cx = SMALL_ICON_RECT.center().x, cy = SMALL_ICON_RECT.center().y;
  // The bright inner circle is centred 8 units above the outer one, so the light leans upwards. It
  // reaches zero at 66, the radius of the disc filled with it.
  cairo_pattern_t* seat = cairo_pattern_create_radial(cx, cy - 8, 6, cx, cy, 66);
  cairo_pattern_add_color_stop_rgba(seat, 0, 1, 0.93, 0.72, 0.55);
  cairo_pattern_add_color_stop_rgba(seat, 1, 1, 0.93, 0.72, 0.0);
  cairo_set_source(cr, seat);
  circle(cr, cx, cy, 66);
  cairo_fill(cr);
  cairo_pattern_destroy(seat);
  sparkle(cr, 432, 34, 8, 0.8);
  sparkle(cr, 560, 150, 7, 0.7);
  sparkle(cr, 36, 140, 6, 0.6);
}

}  // namespace

namespace achievement_popup_art {
std::vector<std::string> big_paths() { return {GLOW, BIG_PANEL, CLOSE_BUTTON}; }
// The small popup needs its card alone; the halo and the close button belong to the big one.
std::vector<std::string> small_paths() { return {SMALL_PANEL}; }
}  // namespace achievement_popup_art

// A path returned by the lists above has to be registered here before a scene loader asks the
// library for it.
void register_achievement_popup_art() {
  using namespace achievement_popup_art;
  auto& library = engine::TextureLibrary::shared();
  library.register_picture(GLOW, GLOW_SIZE, glow);
  library.register_picture(BIG_PANEL, BIG_PANEL_SIZE, big_panel);
  library.register_picture(CLOSE_BUTTON, CLOSE_SIZE, close_button);
  library.register_picture(SMALL_PANEL, SMALL_PANEL_SIZE, small_panel);
}

}  // namespace wobbin
