/*
 * Paints a small dragon as separate pieces (body, limbs, eyes, lids, mouths) together with the
 * little signs that float around it, so the pieces can be placed and moved on their own. One table
 * ties each path to a size and a painter; the size lookup, the path list and the registration all
 * read that table. Painters shift the origin, build a cairo path, and pass it to a few helpers
 * that fill and outline it. They leave the shift in place, so each picture needs a context with a
 * fresh transform.
 */
#include "src/art/wobbin_art.h"

#include <cmath>
#include <functional>
#include <map>

#include "engine/render/cairo_paths.h"
#include "engine/render/texture_library.h"
#include "src/art/paint.h"

namespace wobbin::wobbin_art {
namespace {

using engine::Color;
using engine::Vec2;
using paint::darker;
using paint::lighter;

constexpr double kTau = 2.0 * M_PI;

// A mint dragon with a cream belly and peach wings: warm against the night-purple menu.
const Color kSkin = Color::hex(0x6FD98A);
// The two ends of the skin gradient. Body, tail, legs and lids share them, so the skin matches
// where one piece lies over another.
const Color kSkinLight = Color::hex(0x9BF0A9);
const Color kSkinDark = Color::hex(0x3FAE66);
const Color kLine = Color::hex(0x1F5A3A);
const Color kBelly = Color::hex(0xFFF1C2);
const Color kBellyShade = Color::hex(0xF4D98F);
const Color kPeach = Color::hex(0xFF9F6B);
const Color kPeachLight = Color::hex(0xFFC79A);
const Color kHorn = Color::hex(0xFFE7A8);
const Color kPupil = Color::hex(0x2A1B4D);
const Color kMouth = Color::hex(0x6B1F3A);
const Color kTongue = Color::hex(0xFF7A9A);
const Color kPink = Color::hex(0xFF6F91);
// The default outline width. Cairo centres a stroke on its path, so half of this, 4.5 units, falls
// outside the shape and must still fit in the picture.
constexpr double kLineW = 9.0;

void set(cairo_t* cr, const Color& c) { paint::set_color(cr, c); }
// Fills the current path, then outlines it. The fill has to preserve the path or nothing would be
// left to stroke; the stroke then empties it, so the caller can start its next shape at once.
void fill_line(cairo_t* cr, const Color& fill, double line = kLineW, const Color& ink = kLine) {
  set(cr, fill);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, line);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  set(cr, ink);
  cairo_stroke(cr);
}
// Draws the current path as an open line with round ends and empties it. The cap and join stay set
// on the context for later strokes.
void stroke(cairo_t* cr, const Color& ink, double w) {
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  set(cr, ink);
  cairo_stroke(cr);
}
// Fills the current path with a gradient from `inner` at (x, y) to `outer` at distance `r`; past
// `r` the outer colour carries on. The path is kept, so the caller must stroke it or call
// cairo_new_path before the next shape.
void radial(cairo_t* cr, double x, double y, double r, const Color& inner, const Color& outer) {
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
  cairo_pattern_add_color_stop_rgba(g, 0, inner.r, inner.g, inner.b, inner.a);
  cairo_pattern_add_color_stop_rgba(g, 1, outer.r, outer.g, outer.b, outer.a);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  // Only our own reference goes here; the context holds one of its own from cairo_set_source.
  cairo_pattern_destroy(g);
}

// The round body and head in one: a soft pear with a cream belly, two stubby horns and a
// row of peach back spikes peeking over the top. Centre of the picture = the body bone.
void body(cairo_t* cr, Vec2 s) {
  // The origin is 30 below the centre to leave headroom for horns and spikes. In the 560 by 620
  // picture it is (280, 340), so the horn tips, near y -320, land about 20 below the top edge.
  cairo_translate(cr, s.x / 2, s.y / 2 + 30);
  // Horns behind the head.
  for (int side : {-1, 1}) {
    // Horns and spikes come before the body, whose fill then hides their lower ends. `side`
    // mirrors the x values, so both horns share one set of numbers.
    cairo_new_path(cr);
    cairo_move_to(cr, side * 70, -200);
    cairo_curve_to(cr, side * 95, -280, side * 150, -320, side * 175, -318);
    cairo_curve_to(cr, side * 168, -280, side * 160, -230, side * 150, -190);
    cairo_close_path(cr);
    fill_line(cr, kHorn);
  }
  // Little back spikes on the crown.
  for (int k = -1; k <= 1; ++k) {
    // The outer spikes sit 8 lower than the middle one, following the round crown: y is -238,
    // -246, -238.
    const double x = k * 48, y = -246 + std::abs(k) * 8;
    cairo_new_path(cr);
    cairo_move_to(cr, x - 30, y + 18);
    cairo_curve_to(cr, x - 18, y - 30, x - 6, y - 44, x, y - 48);
    cairo_curve_to(cr, x + 6, y - 44, x + 18, y - 30, x + 30, y + 18);
    cairo_close_path(cr);
    fill_line(cr, kPeach);
  }
  // The body: wider at the bottom, very round.
  cairo_new_path(cr);
  // Four curves clockwise from the crown, the left half repeating the right with x negated. The
  // handles at the top and bottom are level, so no crease shows where the halves meet.
  cairo_move_to(cr, 0, -240);
  cairo_curve_to(cr, 165, -240, 250, -130, 255, 10);
  cairo_curve_to(cr, 262, 150, 170, 230, 0, 230);
  cairo_curve_to(cr, -170, 230, -262, 150, -255, 10);
  cairo_curve_to(cr, -250, -130, -165, -240, 0, -240);
  cairo_close_path(cr);
  // The lids repeat this gradient with its centre, colours and radius of 380 carried into their
  // own coordinates. Change it here and they must change too, or a lowered lid will show against
  // the face.
  radial(cr, -70, -120, 380, kSkinLight, kSkinDark);
  cairo_set_line_width(cr, kLineW + 2);
  set(cr, kLine);
  cairo_stroke(cr);
  // Belly.
  cairo_new_path(cr);
  engine::ellipse_path(cr, 0, 140, 158, 92);
  radial(cr, -20, 110, 180, kBelly, kBellyShade);
  // Drops the belly oval that radial() kept; otherwise the stripes' stroke would outline it as
  // well.
  cairo_new_path(cr);
  // Belly stripes.
  for (int k = 0; k < 3; ++k) {
    // Each stripe is 36 lower and 14 shorter on either side than the one above: y 105, 141, 177
    // with half widths 110, 96, 82, to stay within the narrowing oval.
    const double y = 105 + k * 36;
    const double half = 110 - k * 14;
    cairo_move_to(cr, -half, y);
    cairo_curve_to(cr, -half * 0.4, y + 14, half * 0.4, y + 14, half, y);
  }
  stroke(cr, Color(kBellyShade.r * 0.9, kBellyShade.g * 0.85, kBellyShade.b * 0.7, 0.8), 6);
  // A soft shine on the head.
  cairo_new_path(cr);
  engine::ellipse_path(cr, -70, -200, 50, 22);
  set(cr, Color(1, 1, 1, 0.35));
  cairo_fill(cr);
}

void wing(cairo_t* cr, Vec2 s, bool left) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  // The right wing is the left one flipped about the picture's middle. The gradient is set after
  // the flip, so its light is mirrored too, and the shoulder ends up at the lower left.
  if (!left) cairo_scale(cr, -1, 1);
  // The shoulder sits at the picture's lower right (the bone), the tip points up and out.
  cairo_new_path(cr);
  cairo_move_to(cr, 70, 55);
  cairo_curve_to(cr, 40, -20, -10, -75, -85, -85);
  cairo_curve_to(cr, -80, -50, -95, -25, -90, -5);
  cairo_curve_to(cr, -65, -5, -55, 10, -55, 25);
  cairo_curve_to(cr, -30, 15, -10, 30, -10, 50);
  cairo_curve_to(cr, 15, 40, 45, 50, 70, 55);
  cairo_close_path(cr);
  radial(cr, 20, 10, 150, kPeachLight, kPeach);
  cairo_set_line_width(cr, kLineW);
  set(cr, kLine);
  cairo_stroke(cr);
  // Fingers of the wing.
  cairo_move_to(cr, 60, 45);
  cairo_curve_to(cr, 10, -10, -40, -50, -78, -72);
  cairo_move_to(cr, 55, 45);
  cairo_curve_to(cr, 10, 10, -40, 0, -80, -8);
  stroke(cr, darker(kPeach, 0.25), 5);
}

void tail(cairo_t* cr, Vec2 s) {
  // The base at the picture's lower left (the bone), curling up to a heart-shaped tip.
  cairo_translate(cr, 20, s.y - 40);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, -50);
  cairo_curve_to(cr, 90, -40, 150, -60, 170, -130);
  cairo_curve_to(cr, 180, -160, 175, -175, 165, -185);
  cairo_line_to(cr, 190, -190);
  cairo_curve_to(cr, 205, -150, 200, -100, 180, -70);
  cairo_curve_to(cr, 140, -5, 70, 10, 0, 20);
  cairo_close_path(cr);
  radial(cr, 60, -40, 220, kSkinLight, kSkinDark);
  cairo_set_line_width(cr, kLineW);
  set(cr, kLine);
  cairo_stroke(cr);
  // Heart tip.
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, 178, -200);
  cairo_rotate(cr, 0.25);
  cairo_move_to(cr, 0, 30);
  cairo_curve_to(cr, -45, 0, -40, -40, -15, -40);
  cairo_curve_to(cr, -5, -40, 0, -32, 0, -25);
  cairo_curve_to(cr, 0, -32, 5, -40, 15, -40);
  cairo_curve_to(cr, 40, -40, 45, 0, 0, 30);
  cairo_close_path(cr);
  // Undoes the shift and the turn but not the heart: the path is not part of cairo's saved state,
  // and its points keep the places they had when added.
  cairo_restore(cr);
  fill_line(cr, kPeach);
}

void leg(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  cairo_new_path(cr);
  // The top edge is flat and 84 wide, while the foot spreads to 116 at its heel line before
  // rounding off at y 68.
  cairo_move_to(cr, -42, -70);
  cairo_line_to(cr, 42, -70);
  cairo_curve_to(cr, 46, -10, 50, 20, 58, 40);
  cairo_curve_to(cr, 62, 62, 40, 68, 0, 68);
  cairo_curve_to(cr, -40, 68, -62, 62, -58, 40);
  cairo_curve_to(cr, -50, 20, -46, -10, -42, -70);
  cairo_close_path(cr);
  radial(cr, -10, -10, 110, kSkinLight, kSkinDark);
  cairo_set_line_width(cr, kLineW);
  set(cr, kLine);
  cairo_stroke(cr);
  // Three little toes.
  for (int k = -1; k <= 1; ++k) {
    // Centres 26 apart with a half width of 12 leave gaps of 2, which the 5 wide outline closes,
    // so the toes touch.
    engine::ellipse_path(cr, k * 26, 58, 12, 9);
  }
  fill_line(cr, kBelly, 5);
}

void shadow(cairo_t* cr, Vec2 s) {
  // A soft oval: the gradient is round, squashed by its own matrix (a save/restore around
  // the source would drop it).
  cairo_translate(cr, s.x / 2, s.y / 2);
  engine::ellipse_path(cr, 0, 0, s.x / 2, s.y / 2);
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, s.x / 2);
  // The alpha falls from 0.42 to 0.28 at 60% of the way out and to nothing at the rim, so the oval
  // has no hard edge.
  cairo_pattern_add_color_stop_rgba(g, 0, 0.05, 0.02, 0.15, 0.42);
  cairo_pattern_add_color_stop_rgba(g, 0.6, 0.05, 0.02, 0.15, 0.28);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.05, 0.02, 0.15, 0.0);
  cairo_matrix_t m;
  // A pattern matrix maps drawing units to gradient units, so this stretches y to squash the
  // circle. At 420 by 70 the factor is 6: the oval's lowest point, y 35, reads the gradient at
  // 210, its full radius.
  cairo_matrix_init_scale(&m, 1, s.x / s.y);
  cairo_pattern_set_matrix(g, &m);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// Eyes: a big white oval, a navy pupil with two shines, a lid in skin colour that covers
// the eye from the top when scaled down from its top edge, and a blink lid with lashes.
void eye_white(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  // With half of the 7 wide line added, the oval reaches 61.5 by 71.5 from the centre, inside the
  // 65 by 75 that the picture allows.
  engine::ellipse_path(cr, 0, 0, 58, 68);
  fill_line(cr, Color(1, 1, 1), 7);
}
void pupil(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  engine::ellipse_path(cr, 0, 0, 38, 44);
  radial(cr, -8, -10, 52, lighter(kPupil, 0.25), kPupil);
  // radial() kept the pupil's oval; without this the white of the first shine would fill the whole
  // pupil.
  cairo_new_path(cr);
  engine::ellipse_path(cr, -13, -17, 13, 14);
  set(cr, Color(1, 1, 1));
  cairo_fill(cr);
  engine::ellipse_path(cr, 14, 16, 6, 6);
  set(cr, Color(1, 1, 1, 0.85));
  cairo_fill(cr);
}
// A white star over the pupil, with a small shine: eyes full of wonder.
void eye_star(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  cairo_new_path(cr);
  for (int k = 0; k < 10; ++k) {
    // Even points lie at radius 26 and odd ones at 10, 36 degrees apart, which gives five tips.
    // The start at -90 degrees puts the first tip straight up, as y grows downwards.
    const double r = (k % 2) ? 10.0 : 26.0, a = -M_PI / 2 + k * M_PI / 5;
    if (k == 0) cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
    else cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
  }
  cairo_close_path(cr);
  set(cr, Color::hex(0xFFF6C8));
  cairo_fill(cr);
  engine::ellipse_path(cr, 16, 18, 6, 6);
  set(cr, Color(1, 1, 1, 0.9));
  cairo_fill(cr);
}

// The lid's lower edge is its line; scaled from the top it closes the eye partly or fully.
// Its skin takes the body's own gradient at that eye (`gx` is the body's light centre in the
// lid's coordinates), so a lowered lid shows no patch.
void lid(cairo_t* cr, Vec2 s, bool lashes, double gx) {
  // The origin is the middle of the lid's top edge, 6 below the picture's top.
  cairo_translate(cr, s.x / 2, 6);
  // The lid's skin: the eye's own oval, a little larger, above the lid's edge; no corners
  // stand out past the eye.
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, -70, 0);
  cairo_curve_to(cr, -70, 190, 70, 190, 70, 0);
  cairo_line_to(cr, 70, -20);
  cairo_line_to(cr, -70, -20);
  cairo_close_path(cr);
  // Cuts the skin oval to the lid's curved bottom, which reaches y 142.5 where the oval alone
  // would reach 146.
  cairo_clip(cr);
  cairo_new_path(cr);
  engine::ellipse_path(cr, 0, 66, 68, 80);
  // The body's light as seen from this eye, with the same radius and colours. The body has it at x
  // -70, so `gx` values of 22 and -162 put the lids' middles at -92 and 92 in body units, if both
  // are drawn at one scale.
  cairo_pattern_t* g = cairo_pattern_create_radial(gx, 36, 0, gx, 36, 380);
  cairo_pattern_add_color_stop_rgba(g, 0, kSkinLight.r, kSkinLight.g, kSkinLight.b, 1);
  cairo_pattern_add_color_stop_rgba(g, 1, kSkinDark.r, kSkinDark.g, kSkinDark.b, 1);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Lifts the clip before the edge is drawn, or the outer half of the line and the lashes would be
  // cut away.
  cairo_restore(cr);
  // The lowest point of this curve is y 143.5, just past the skin's edge at 142.5, so the 10 wide
  // line covers the cut.
  cairo_move_to(cr, -60, 40);
  cairo_curve_to(cr, -44, 178, 44, 178, 60, 40);
  stroke(cr, kLine, 10);
  if (lashes) {
    for (int k : {-1, 1}) {
      // The round tips reach 70 + 4 = 74 from the middle. That fits the 150 wide blink pictures,
      // but not the 140 wide plain lids, which pass `lashes` as false.
      cairo_move_to(cr, k * 50, 112);
      cairo_line_to(cr, k * 70, 128);
    }
    stroke(cr, kLine, 8);
  }
}
// The eye shut in sleep: the lid over the whole eye, a gentle lash line low in it.
void eye_shut(cairo_t* cr, Vec2 s, double gx) {
  // The skin is built as in lid() with the same numbers; keep the two in step. No line covers its
  // edge here, so the match with the body's gradient matters even more.
  cairo_translate(cr, s.x / 2, 6);
  // The lid's skin: the eye's own oval, a little larger, above the lid's edge; no corners
  // stand out past the eye.
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, -70, 0);
  cairo_curve_to(cr, -70, 190, 70, 190, 70, 0);
  cairo_line_to(cr, 70, -20);
  cairo_line_to(cr, -70, -20);
  cairo_close_path(cr);
  cairo_clip(cr);
  cairo_new_path(cr);
  engine::ellipse_path(cr, 0, 66, 68, 80);
  cairo_pattern_t* g = cairo_pattern_create_radial(gx, 36, 0, gx, 36, 380);
  cairo_pattern_add_color_stop_rgba(g, 0, kSkinLight.r, kSkinLight.g, kSkinLight.b, 1);
  cairo_pattern_add_color_stop_rgba(g, 1, kSkinDark.r, kSkinDark.g, kSkinDark.b, 1);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
  // The lash line sags to y 105, well above the lid's lower edge, and its side lashes end 65 from
  // the middle, within the 140 wide picture.
  cairo_move_to(cr, -48, 78);
  cairo_curve_to(cr, -26, 114, 26, 114, 48, 78);
  stroke(cr, kLine, 15);
  for (int k : {-1, 1}) {
    cairo_move_to(cr, k * 42, 92);
    cairo_line_to(cr, k * 60, 110);
  }
  stroke(cr, kLine, 10);
}
// Where the body's light centre lies in each eye's lid.
constexpr double kLidLightL = 22.0, kLidLightR = -162.0;
void eye_arc(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  // Both ends lie at y 18 and the middle rises to -16.5, so the eye is one line bowed upward.
  cairo_move_to(cr, -44, 18);
  cairo_curve_to(cr, -30, -28, 30, -28, 44, 18);
  stroke(cr, kLine, 13);
}
void eye_squint(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  // The point faces the picture's right; the table has no mirrored twin.
  cairo_move_to(cr, -34, -30);
  cairo_line_to(cr, 30, 0);
  cairo_line_to(cr, -34, 30);
  stroke(cr, kLine, 13);
}
// A soft, thick brow, fuller at the inner end (the picture's right; the right brow is the
// same picture turned by its own rotation).
void brow(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  cairo_new_path(cr);
  cairo_move_to(cr, -46, 8);
  cairo_curve_to(cr, -26, -12, 16, -16, 44, -4);
  cairo_curve_to(cr, 52, 0, 50, 14, 40, 14);
  cairo_curve_to(cr, 14, 6, -20, 6, -40, 16);
  cairo_curve_to(cr, -48, 20, -52, 12, -46, 8);
  cairo_close_path(cr);
  // Fill and outline share one ink, so the line only thickens the brow by 2.5 all round and
  // softens its corners.
  fill_line(cr, kLine, 5);
}
void flush(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  for (int side : {-1, 1}) {
    cairo_new_path(cr);
    // The ovals reach 150 + 70 = 220, exactly the half width of the 440 wide picture. The gradient
    // fades out at 72, just past that, so the outer ends melt away.
    engine::ellipse_path(cr, side * 150, 0, 70, 40);
    radial(cr, side * 150, 0, 72, Color(1.0, 0.1, 0.2, 1.0), Color(1.0, 0.15, 0.25, 0.0));
    cairo_new_path(cr);
  }
}
void cheeks(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  for (int side : {-1, 1}) {
    cairo_new_path(cr);
    // Set as far apart as the ovals in flush() but smaller and fainter: 150 + 44 = 194 leaves 16
    // units free on each side of the 420 wide picture.
    engine::ellipse_path(cr, side * 150, 0, 44, 26);
    radial(cr, side * 150, 0, 46, Color(1.0, 0.45, 0.6, 0.75), Color(1.0, 0.45, 0.6, 0.0));
  }
}
void mouth_smile(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  cairo_move_to(cr, -52, -12);
  cairo_curve_to(cr, -30, 26, 30, 26, 52, -12);
  stroke(cr, kLine, 10);
  // A tiny fang.
  cairo_move_to(cr, 18, 6);
  cairo_line_to(cr, 25, 22);
  cairo_line_to(cr, 32, 2);
  cairo_close_path(cr);
  fill_line(cr, Color(1, 1, 1), 4);
}
void mouth_grin(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  cairo_new_path(cr);
  cairo_move_to(cr, -70, -24);
  cairo_curve_to(cr, -20, -14, 20, -14, 70, -24);
  cairo_curve_to(cr, 64, 40, 30, 58, 0, 58);
  cairo_curve_to(cr, -30, 58, -64, 40, -70, -24);
  cairo_close_path(cr);
  fill_line(cr, kMouth, 8);
  cairo_new_path(cr);
  // No clip holds the tongue in. It ends at 38 + 18 = 56, just short of the mouth's lowest point
  // at 58, so a larger one would spill over the lip.
  engine::ellipse_path(cr, 0, 38, 34, 18);
  set(cr, kTongue);
  cairo_fill(cr);
  for (int side : {-1, 1}) {
    // Each tooth hangs from the upper lip, its two top corners at -19 and -17 following the lip's
    // slight bend.
    cairo_move_to(cr, side * 40, -19);
    cairo_line_to(cr, side * 30, 2);
    cairo_line_to(cr, side * 20, -17);
    cairo_close_path(cr);
    set(cr, Color(1, 1, 1));
    cairo_fill(cr);
  }
}
void mouth_sad(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  cairo_move_to(cr, -42, 16);
  cairo_curve_to(cr, -24, -16, 24, -16, 42, 16);
  stroke(cr, kLine, 10);
}
void mouth_grumpy(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  cairo_new_path(cr);
  cairo_move_to(cr, -56, 22);
  cairo_curve_to(cr, -40, -22, 40, -22, 56, 22);
  cairo_curve_to(cr, 30, 12, -30, 12, -56, 22);
  cairo_close_path(cr);
  fill_line(cr, kMouth, 8);
  // Clenched teeth.
  cairo_new_path(cr);
  // The teeth run from y -7.5 to 1.5 at the middle, inside the mouth's own -11 to 14.5, so dark
  // shows above and below them.
  cairo_move_to(cr, -38, 6);
  cairo_curve_to(cr, -20, -12, 20, -12, 38, 6);
  cairo_curve_to(cr, 20, 0, -20, 0, -38, 6);
  cairo_close_path(cr);
  set(cr, Color(1, 1, 1));
  cairo_fill(cr);
}
void mouth_o(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  engine::ellipse_path(cr, 0, 0, 28, 34);
  fill_line(cr, kMouth, 8);
  cairo_new_path(cr);
  engine::ellipse_path(cr, 0, 16, 16, 9);
  set(cr, kTongue);
  cairo_fill(cr);
}
void mouth_wobbly(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  cairo_move_to(cr, -54, 6);
  for (int k = 0; k < 4; ++k) {
    // Four bends of 27 span -54 to 54, each starting and ending at y 6. Even ones pull up to -9
    // and odd ones down to 16.5.
    const double x = -54 + k * 27;
    cairo_curve_to(cr, x + 7, (k % 2) ? 20 : -14, x + 20, (k % 2) ? 20 : -14, x + 27, 6);
  }
  stroke(cr, kLine, 9);
}
void z_letter(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  cairo_move_to(cr, -24, -26);
  cairo_line_to(cr, 24, -26);
  cairo_line_to(cr, -24, 26);
  cairo_line_to(cr, 24, 26);
  cairo_set_line_width(cr, 20);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  set(cr, paint::palette::kDeepInk);
  // The path is kept for a second, narrower stroke: 10 of light over 20 of dark leaves a rim of 5
  // on each side.
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 10);
  set(cr, Color::hex(0xCFE8FF));
  cairo_stroke(cr);
}
void heart(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2 + 4);
  cairo_move_to(cr, 0, 30);
  cairo_curve_to(cr, -48, 0, -40, -38, -16, -38);
  cairo_curve_to(cr, -6, -38, 0, -30, 0, -22);
  cairo_curve_to(cr, 0, -30, 6, -38, 16, -38);
  cairo_curve_to(cr, 40, -38, 48, 0, 0, 30);
  cairo_close_path(cr);
  fill_line(cr, kPink, 6, Color::hex(0x8A1D45));
  // No cairo_new_path is needed, as the stroke in fill_line() has emptied the path.
  engine::ellipse_path(cr, -16, -20, 8, 6);
  set(cr, Color(1, 1, 1, 0.7));
  cairo_fill(cr);
}
void drop(cairo_t* cr, Vec2 s, const Color& c) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  cairo_move_to(cr, 0, -32);
  cairo_curve_to(cr, 10, -12, 24, 2, 24, 14);
  cairo_curve_to(cr, 24, 28, 12, 34, 0, 34);
  cairo_curve_to(cr, -12, 34, -24, 28, -24, 14);
  cairo_curve_to(cr, -24, 2, -10, -12, 0, -32);
  cairo_close_path(cr);
  // The outline colour is worked out from the fill, so sweat and tears share this shape and differ
  // only in `c`.
  fill_line(cr, c, 5, darker(c, 0.45));
  engine::ellipse_path(cr, -8, 12, 5, 8);
  set(cr, Color(1, 1, 1, 0.8));
  cairo_fill(cr);
}
// The cartoon cross of a popping vein.
void anger(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  for (int q = 0; q < 4; ++q) {
    // Each arm is placed at its own quarter turn, and the restore undoes the turn so the angles do
    // not add up. All four stay in one path, so the dark stroke is finished before any light one
    // goes on top.
    cairo_save(cr);
    cairo_rotate(cr, q * kTau / 4);
    cairo_move_to(cr, 8, -30);
    cairo_curve_to(cr, 8, -10, 10, -8, 30, -8);
    cairo_restore(cr);
  }
  cairo_set_line_width(cr, 17);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  set(cr, Color::hex(0x7A0E1E));
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 9);
  set(cr, Color::hex(0xFF3B4E));
  cairo_stroke(cr);
}
void sparkle(cairo_t* cr, Vec2 s) {
  paint::twinkle(cr, s.x / 2, s.y / 2, s.x / 4.2, Color::hex(0xFFE066));
}
void exclaim(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  cairo_move_to(cr, -12, -50);
  cairo_line_to(cr, 12, -50);
  cairo_line_to(cr, 6, 14);
  cairo_line_to(cr, -6, 14);
  cairo_close_path(cr);
  // The dot joins the bar's path, so both take the same fill and outline in one go.
  engine::ellipse_path(cr, 0, 38, 11, 11);
  fill_line(cr, Color::hex(0xFFE066), 6, Color::hex(0x7A4A00));
}
void note(cairo_t* cr, Vec2 s) {
  cairo_translate(cr, s.x / 2, s.y / 2);
  // The head reaches x -10 + 17 = 7 and the stem runs from 3 to 10, so the two overlap and read as
  // one note.
  engine::ellipse_path(cr, -10, 26, 17, 13);
  cairo_rectangle(cr, 3, -34, 7, 60);
  cairo_move_to(cr, 10, -34);
  cairo_curve_to(cr, 30, -26, 34, -12, 28, 0);
  cairo_curve_to(cr, 26, -12, 20, -16, 10, -18);
  cairo_close_path(cr);
  fill_line(cr, Color::hex(0xFFF3B0), 4, paint::palette::kDeepInk);
}

// One row of the picture table. `path` is a bare pointer, so it must outlive the table, as a
// string literal does.
struct Entry {
  const char* path;
  Vec2 size;
  engine::TextureLibrary::Painter paint;
};

// Built on the first call and kept for the whole run. A new picture needs a row here to be
// registered, listed and measured; mirrored or recoloured pieces reuse one painter through a small
// lambda.
const std::vector<Entry>& entries() {
  static const std::vector<Entry> list = {
      {BODY, {560, 620}, body},
      {WING_L, {200, 190}, [](cairo_t* cr, Vec2 s) { wing(cr, s, true); }},
      {WING_R, {200, 190}, [](cairo_t* cr, Vec2 s) { wing(cr, s, false); }},
      {TAIL, {240, 260}, tail},
      {LEG, {130, 150}, leg},
      {SHADOW, {420, 70}, shadow},
      {EYE_WHITE, {130, 150}, eye_white},
      {PUPIL, {90, 100}, pupil},
      {EYE_STAR, {70, 70}, eye_star},
      {LID_L, {140, 160}, [](cairo_t* cr, Vec2 s) { lid(cr, s, false, kLidLightL); }},
      {LID_R, {140, 160}, [](cairo_t* cr, Vec2 s) { lid(cr, s, false, kLidLightR); }},
      {EYE_SHUT_L, {140, 160}, [](cairo_t* cr, Vec2 s) { eye_shut(cr, s, kLidLightL); }},
      {EYE_SHUT_R, {140, 160}, [](cairo_t* cr, Vec2 s) { eye_shut(cr, s, kLidLightR); }},
      {BLINK_LID_L, {150, 160}, [](cairo_t* cr, Vec2 s) { lid(cr, s, true, kLidLightL); }},
      {BLINK_LID_R, {150, 160}, [](cairo_t* cr, Vec2 s) { lid(cr, s, true, kLidLightR); }},
      {EYE_ARC, {110, 70}, eye_arc},
      {EYE_SQUINT, {90, 80}, eye_squint},
      {BROW, {120, 60}, brow},
      {FLUSH, {440, 260}, flush},
      {CHEEKS, {420, 70}, cheeks},
      {MOUTH_SMILE, {130, 60}, mouth_smile},
      {MOUTH_GRIN, {160, 100}, mouth_grin},
      {MOUTH_SAD, {110, 50}, mouth_sad},
      {MOUTH_GRUMPY, {130, 60}, mouth_grumpy},
      {MOUTH_O, {80, 90}, mouth_o},
      {MOUTH_WOBBLY, {130, 50}, mouth_wobbly},
      {Z, {80, 80}, z_letter},
      {HEART, {100, 90}, heart},
      {SWEAT, {60, 80}, [](cairo_t* cr, Vec2 s) { drop(cr, s, Color::hex(0x8FD8FF)); }},
      {TEAR, {60, 80}, [](cairo_t* cr, Vec2 s) { drop(cr, s, Color::hex(0x6EC6FF)); }},
      {ANGER, {80, 80}, anger},
      {SPARKLE, {80, 80}, sparkle},
      {EXCLAIM, {60, 120}, exclaim},
      {NOTE, {80, 90}, note},
  };
  return list;
}

}  // namespace

// Compares the text of the paths row by row; a path that is not in the table gives a default Vec2
// rather than an error.
engine::Vec2 size_of(const std::string& path) {
  for (const Entry& e : entries())
    if (path == e.path) return e.size;
  return {};
}

// Copies the paths in table order.
std::vector<std::string> all_paths() {
  std::vector<std::string> out;
  for (const Entry& e : entries()) out.emplace_back(e.path);
  return out;
}

}  // namespace wobbin::wobbin_art

namespace wobbin {

void register_wobbin_art() {
  auto& lib = engine::TextureLibrary::shared();
  for (const auto& e : wobbin_art::entries()) {
    // A path the library already has is skipped, so a picture registered earlier under that path
    // stays.
    if (!lib.has(e.path)) lib.register_picture(e.path, e.size, e.paint);
  }
}

}  // namespace wobbin
