#include "src/art/onboarding_art.h"

#include <cmath>

#include "engine/render/texture_library.h"
#include "src/art/paint.h"

namespace wobbin {
namespace {

using engine::Color;
using engine::Rect2;
using engine::Vec2;
using paint::rounded_rect;

const Color kGloveLine = Color::hex(0x2A1B4D);
const Color kGloveShade = Color(0.86, 0.84, 0.96, 1.0);
const Color kCuff = Color::hex(0x4C8DFF);
const Color kGlow = Color::hex(0xFFD23F);
const Color kSkipFace = Color(0.62, 0.56, 0.78, 1.0);
constexpr double kTilt = 20.0 * M_PI / 180.0;

// The glove's parts in its own frame: fingertip at the origin, finger up, the fist
// below. Each part is one path, so the outline between two parts is the crease.
void thumb_path(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, -20, 124);
  cairo_rotate(cr, -0.62);
  rounded_rect(cr, -15, -54, 30, 66, 15);
  cairo_restore(cr);
}
void fist_path(cairo_t* cr) { rounded_rect(cr, -21, 78, 97, 84, 32); }
void knuckle_path(cairo_t* cr, int k) {
  const double boxes[3][4] = {{12, 64, 28, 50}, {35, 72, 27, 46}, {55, 84, 24, 40}};
  const double* b = boxes[k];
  rounded_rect(cr, b[0], b[1], b[2], b[3], b[2] / 2);
}
void finger_path(cairo_t* cr) { rounded_rect(cr, -19, 0, 38, 108, 19); }
void cuff_path(cairo_t* cr) { rounded_rect(cr, -16, 150, 94, 36, 14); }

// White on the left, shaded towards the right, the same across every part.
void glove_face(cairo_t* cr, const Color& face, const Color& shade) {
  cairo_pattern_t* g = cairo_pattern_create_linear(-30, 0, 80, 0);
  cairo_pattern_add_color_stop_rgba(g, 0.0, face.r, face.g, face.b, 1);
  cairo_pattern_add_color_stop_rgba(g, 0.55, face.r, face.g, face.b, 1);
  cairo_pattern_add_color_stop_rgba(g, 1.0, shade.r, shade.g, shade.b, 1);
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);
}
void glove_line(cairo_t* cr) {
  paint::set_color(cr, kGloveLine);
  cairo_set_line_width(cr, 5.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}
void glove_fill(cairo_t* cr, const Color& face, const Color& shade) {
  glove_face(cr, face, shade);
  cairo_fill_preserve(cr);
  glove_line(cr);
}

// A cheerful white cartoon glove pointing up, leaning left, with a blue cuff.
void hand(cairo_t* cr, Vec2) {
  const Vec2 tip = onboarding_art::HAND_TIP;
  // The drop shadow first: the whole silhouette a little below and right.
  cairo_save(cr);
  cairo_translate(cr, tip.x + 8, tip.y + 10);
  cairo_rotate(cr, -kTilt);
  cairo_new_path(cr);
  thumb_path(cr);
  fist_path(cr);
  finger_path(cr);
  cuff_path(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_source_rgba(cr, 0.08, 0.03, 0.22, 0.28);
  cairo_fill(cr);
  cairo_restore(cr);

  cairo_save(cr);
  cairo_translate(cr, tip.x, tip.y);
  cairo_rotate(cr, -kTilt);
  cairo_new_path(cr);
  cuff_path(cr);
  glove_fill(cr, kCuff, paint::darker(kCuff, 0.2));
  // The cuff's rolled band.
  cairo_set_line_width(cr, 4);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  cairo_move_to(cr, -6, 164);
  cairo_line_to(cr, 68, 164);
  cairo_stroke(cr);
  thumb_path(cr);
  glove_fill(cr, paint::palette::kWhite, kGloveShade);
  fist_path(cr);
  glove_fill(cr, paint::palette::kWhite, kGloveShade);
  finger_path(cr);
  glove_fill(cr, paint::palette::kWhite, kGloveShade);
  // The finger's base melts into the palm: its end is painted over inside the fist, and
  // the fist's rim there drawn again.
  cairo_save(cr);
  fist_path(cr);
  cairo_clip(cr);
  cairo_rectangle(cr, -40, 100, 80, 120);
  glove_face(cr, paint::palette::kWhite, kGloveShade);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_rectangle(cr, -40, 100, 80, 120);
  cairo_clip(cr);
  fist_path(cr);
  glove_line(cr);
  cairo_restore(cr);
  for (int k = 2; k >= 0; --k) {
    knuckle_path(cr, k);
    glove_fill(cr, paint::palette::kWhite, kGloveShade);
  }
  // The glove's three stitches on its back.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 3.5);
  paint::set_color(cr, kGloveShade);
  for (int k = 0; k < 3; ++k) {
    const double x = 16 + k * 18;
    cairo_move_to(cr, x, 124);
    cairo_curve_to(cr, x + 2, 132, x + 2, 140, x, 146);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// A warm glowing ring: layered translucent strokes under a bright rim with a white core.
void highlight(cairo_t* cr, Vec2 size) {
  const double inset = onboarding_art::HIGHLIGHT_INSET;
  const double w = size.x - 2 * inset, h = size.y - 2 * inset, r = 22;
  const double glow[][2] = {{40, 0.05}, {32, 0.08}, {24, 0.12}, {17, 0.2}, {12, 0.32}};
  for (const auto& g : glow) {
    rounded_rect(cr, inset, inset, w, h, r);
    paint::set_color(cr, kGlow.with_alpha(g[1]));
    cairo_set_line_width(cr, g[0]);
    cairo_stroke(cr);
  }
  rounded_rect(cr, inset, inset, w, h, r);
  paint::set_color(cr, Color::hex(0xFFC52E));
  cairo_set_line_width(cr, 7);
  cairo_stroke(cr);
  rounded_rect(cr, inset, inset, w, h, r);
  cairo_set_source_rgba(cr, 1, 1, 0.92, 0.9);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

void tap_ring(cairo_t* cr, Vec2 size) {
  const double c = size.x / 2, r = size.x / 2 - 10;
  paint::circle(cr, c, c, r);
  paint::set_color(cr, kGlow.with_alpha(0.35));
  cairo_set_line_width(cr, 14);
  cairo_stroke(cr);
  paint::circle(cr, c, c, r);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
}

// A cream card with the panels' violet rim and a soft shadow; flat inside so the tail,
// drawn on its own, joins it without a seam.
void bubble(cairo_t* cr, Vec2 size) {
  const double p = onboarding_art::BUBBLE_PAD, r = onboarding_art::BUBBLE_RADIUS;
  const double w = size.x - 2 * p, h = size.y - 2 * p;
  paint::soft_shadow(cr, p, p + 3, w, h, r, 12, 0.32);
  rounded_rect(cr, p, p, w, h, r);
  paint::set_color(cr, paint::palette::kPanelRim);
  cairo_fill(cr);
  rounded_rect(cr, p + 5, p + 5, w - 10, h - 10, r - 4);
  paint::set_color(cr, paint::palette::kPanelTop);
  cairo_fill(cr);
}

void bubble_tail(cairo_t* cr, Vec2 size) {
  const double overlap = onboarding_art::BUBBLE_TAIL_OVERLAP;
  const double mid = size.x / 2, tip = size.y - 4;
  auto sides = [&] {
    cairo_move_to(cr, 4, 0);
    cairo_curve_to(cr, 14, overlap + 6, mid - 6, tip - 14, mid + 2, tip);
    cairo_curve_to(cr, mid + 4, tip - 16, size.x - 12, overlap + 6, size.x - 4, 0);
  };
  cairo_new_path(cr);
  sides();
  cairo_close_path(cr);
  paint::set_color(cr, paint::palette::kPanelTop);
  cairo_fill(cr);
  // Only the slanted sides get the rim, from the body's rim down; the top stays open.
  cairo_save(cr);
  cairo_rectangle(cr, 0, overlap - 5, size.x, size.y);
  cairo_clip(cr);
  cairo_new_path(cr);
  sides();
  paint::set_color(cr, paint::palette::kPanelRim);
  cairo_set_line_width(cr, 5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void skip_button(cairo_t* cr, Vec2 size) {
  const double c = size.x / 2, r = size.x / 2 - 8;
  paint::candy_disc(cr, c, c - 3, r, kSkipFace);
  paint::text_centered(cr, onboarding_art::SKIP_TEXT, paint::caption_style(21), Rect2(c - r, c - r - 6, 2 * r, 2 * r));
}

}  // namespace

namespace onboarding_art {
std::vector<std::string> all_paths() { return {HAND, HIGHLIGHT, TAP_RING, BUBBLE, BUBBLE_TAIL, SKIP}; }
}  // namespace onboarding_art

void register_onboarding_art() {
  auto& lib = engine::TextureLibrary::shared();
  if (lib.has(onboarding_art::HAND)) return;
  lib.register_picture(onboarding_art::HAND, onboarding_art::HAND_SIZE, hand);
  lib.register_picture(onboarding_art::HIGHLIGHT, onboarding_art::HIGHLIGHT_SIZE, highlight);
  lib.register_picture(onboarding_art::TAP_RING, onboarding_art::TAP_RING_SIZE, tap_ring);
  lib.register_picture(onboarding_art::BUBBLE, onboarding_art::BUBBLE_SIZE, bubble);
  lib.register_picture(onboarding_art::BUBBLE_TAIL, onboarding_art::BUBBLE_TAIL_SIZE, bubble_tail);
  lib.register_picture(onboarding_art::SKIP, onboarding_art::SKIP_SIZE, skip_button);
}

}  // namespace wobbin
