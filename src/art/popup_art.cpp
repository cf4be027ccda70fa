/*
 * Draws the two start-up popups' panels, buttons and check boxes with cairo and hands each painter
 * to the shared TextureLibrary under an asset path and a size. A painter gets a cairo context and
 * that size, and works from back to front, so a later shape covers an earlier one. Positions come
 * from the layout rects in popup_art.h, which lets the painted wells line up with whatever is
 * placed by the same rects. Nothing is kept between pictures, but inside a painter the current
 * path, source colour and line width carry over from one call to the next, so the order of calls
 * matters.
 */
#include "src/art/popup_art.h"

#include <cmath>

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
namespace palette = paint::palette;
using palette::kCandy;

constexpr double kTau = 2.0 * M_PI;

const Color kBerry = Color::hex(0xE0457B);
const Color kTeal = Color::hex(0x2FC6C0);
const Color kLater = Color(0.62, 0.56, 0.78, 1);

// A glossy game block, turned by `angle` about its centre.
void block(cairo_t* cr, double cx, double cy, double side, double angle, const Color& base) {
  // The translate has to come before the rotate: cairo applies the latest transform to points
  // first, so the block turns about its own centre and is then moved to (cx, cy). The restore at
  // the end keeps the tilt from reaching the next shape.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  const double h = side / 2, r = side * 0.2;
  // The dark lip is the same shape set 8% of the side lower, 2.4 for a side of 30. The offset is
  // in turned coordinates, so the lip tilts with its block.
  paint::rounded_rect(cr, -h, -h + side * 0.08, side, side, r);
  paint::set_color(cr, darker(base, 0.35));
  cairo_fill(cr);
  paint::rounded_rect(cr, -h, -h, side, side, r);
  paint::fill_gradient(cr, -h, h, lighter(base, 0.3), base);
  paint::rounded_rect(cr, -h + side * 0.14, -h + side * 0.1, side * 0.72, side * 0.32, r * 0.7);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
  cairo_fill(cr);
  cairo_restore(cr);
}

void star_glyph(cairo_t* cr, double cx, double cy, double r) {
  for (int i = 0; i < 10; ++i) {
    // Ten corners 36° apart, starting straight up at -90°. Even ones sit on the outer radius of
    // 1.25 r and odd ones on the inner 0.52 r, which gives five points.
    const double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 == 0 ? r * 1.25 : r * 0.52;
    const double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
  paint::glyph_fill(cr);
}

// The shaft and the head share one path, so they get their outline together; the ground line is
// stroked afterwards, a little thinner. The widths 6 and 5 are fixed and do not follow r, so a
// much larger r gives a thinner-looking arrow.
void down_arrow_glyph(cairo_t* cr, double cx, double cy, double r) {
  cairo_move_to(cr, cx, cy - r * 1.2);
  cairo_line_to(cr, cx, cy + r * 0.7);
  cairo_move_to(cr, cx - r * 0.75, cy);
  cairo_line_to(cr, cx, cy + r * 0.8);
  cairo_line_to(cr, cx + r * 0.75, cy);
  paint::glyph_stroke(cr, 6);
  cairo_move_to(cr, cx - r * 1.05, cy + r * 1.3);
  cairo_line_to(cr, cx + r * 1.05, cy + r * 1.3);
  paint::glyph_stroke(cr, 5);
}

// The promotional popup's card: a berry band over the top with the close button's room,
// the picture's well and the soft strip of the do-not-show-again row.
void promo_panel(cairo_t* cr, Vec2 size) {
  using namespace popup_art;
  paint::header_card(cr, size, kBerry, 104);
  const double blocks[][4] = {{70, 58, 30, 0.3}, {118, 48, 20, -0.4}, {210, 62, 16, 0.6}, {400, 52, 18, -0.2}};
  for (size_t i = 0; i < std::size(blocks); ++i) {
    // The columns are centre x, centre y, side and angle. Stepping by 3 from 2 picks colours 2, 5,
    // 0 and 3, so no two of the four blocks match.
    block(cr, blocks[i][0], blocks[i][1], blocks[i][2], blocks[i][3], kCandy[(i * 3 + 2) % 8]);
  }
  const Rect2 p = PICTURE_RECT;
  // The well reaches 12 beyond the picture on each side, and its corner radius grows by the same
  // 12 (30 to 42), so the band round the picture keeps an even width at the corners.
  paint::well(cr, p.position.x - 12, p.position.y - 12, p.size.x + 24, p.size.y + 24, PICTURE_RADIUS + 12,
              palette::kPanelRim, 0.10, 0.22);
  paint::rounded_rect(cr, p.position.x, p.position.y, p.size.x, p.size.y, PICTURE_RADIUS);
  paint::fill_gradient(cr, p.position.y, p.end().y, Color::hex(0xF1EAFF), Color::hex(0xE2D6FB));
  // A faint picture sign above the loading line, for the moments before the picture.
  const double cx = p.position.x + p.size.x / 2, cy = p.position.y + p.size.y * 0.36;
  paint::rounded_rect(cr, cx - 70, cy - 52, 140, 104, 18);
  // Cairo keeps the source after a stroke or fill, so this one faint colour also serves the hills
  // and the sun below.
  cairo_set_source_rgba(cr, palette::kPanelRim.r, palette::kPanelRim.g, palette::kPanelRim.b, 0.22);
  cairo_set_line_width(cr, 7);
  cairo_stroke(cr);
  cairo_move_to(cr, cx - 56, cy + 40);
  cairo_line_to(cr, cx - 18, cy - 6);
  cairo_line_to(cr, cx + 8, cy + 20);
  cairo_line_to(cr, cx + 26, cy + 4);
  cairo_line_to(cr, cx + 56, cy + 40);
  cairo_close_path(cr);
  cairo_fill(cr);
  circle(cr, cx + 30, cy - 22, 11);
  cairo_fill(cr);

  // The row runs from the label's left edge to the box's right edge with 16 to spare: x 94 to 566
  // and y 920 to 1016. This relies on the label standing left of the box.
  const Rect2 row{CHECK_LABEL_RECT.position.x - 16, CHECK_RECT.position.y - 16,
                  CHECK_RECT.end().x - CHECK_LABEL_RECT.position.x + 32, CHECK_RECT.size.y + 32};
  paint::well(cr, row.position.x, row.position.y, row.size.x, row.size.y, row.size.y / 2, palette::kPanelRim, 0.07,
              0.16);
}

// What the video area shows in place of a player: a screen with the game's blocks afloat,
// a big play sign and the player's bar along the foot.
void video_standin(cairo_t* cr, Vec2 size) {
  cairo_rectangle(cr, 0, 0, size.x, size.y);
  paint::fill_gradient(cr, 0, size.y, Color::hex(0x5B2FC9), Color::hex(0x1E0F52));
  // Soft rays from behind the play sign.
  const double cx = size.x / 2, cy = size.y * 0.46;
  for (int i = 0; i < 12; ++i) {
    // Twelve wedges start 30° apart and each is about 12.9° wide, so they do not overlap. At the
    // registered size of 508 × 635 the farthest corner is about 427 away, so a length of 900 runs
    // past the picture's edge in every direction.
    const double a0 = i * kTau / 12, a1 = a0 + kTau / 28;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + 900 * std::cos(a0), cy + 900 * std::sin(a0));
    cairo_line_to(cr, cx + 900 * std::cos(a1), cy + 900 * std::sin(a1));
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.05);
    cairo_fill(cr);
  }
  // The whole surface is painted, yet nothing shows beyond the outer circle: cairo extends a
  // radial gradient with its last stop, and that has zero alpha.
  cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 10, cx, cy, size.x * 0.6);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.6, 0.9, 0.55);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.6, 0.9, 0.0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);

  // Centres are fractions of the size, while sides are in plain units and do not scale. The ninth
  // block wraps round to colour 0 again.
  const double blocks[][4] = {{0.14, 0.12, 62, 0.35},  {0.82, 0.1, 50, -0.3}, {0.1, 0.62, 46, -0.5},
                              {0.9, 0.56, 58, 0.4},    {0.3, 0.8, 40, 0.2},   {0.72, 0.8, 44, -0.15},
                              {0.5, 0.08, 34, 0.7},    {0.24, 0.36, 30, -0.2}, {0.78, 0.32, 28, 0.5}};
  for (size_t i = 0; i < std::size(blocks); ++i) {
    block(cr, size.x * blocks[i][0], size.y * blocks[i][1], blocks[i][2], blocks[i][3], kCandy[i % 8]);
  }
  paint::twinkle(cr, size.x * 0.34, size.y * 0.22, 7, Color(1, 1, 1, 0.85));
  paint::twinkle(cr, size.x * 0.66, size.y * 0.66, 6, Color(1, 1, 1, 0.8));
  paint::twinkle(cr, size.x * 0.58, size.y * 0.2, 4, Color(1, 1, 1, 0.7));

  // The play sign.
  const double r = size.x * 0.17;
  circle(cr, cx, cy + 8, r);
  cairo_set_source_rgba(cr, 0.06, 0.02, 0.2, 0.35);
  cairo_fill(cr);
  circle(cr, cx, cy, r);
  paint::fill_gradient(cr, cy - r, cy + r, Color(1, 1, 1, 1), Color::hex(0xEDE4FF));
  // The triangle reaches 0.3 r to the left but 0.5 r to the right, which puts its centre of mass
  // almost on the disc's centre, so it looks centred.
  cairo_move_to(cr, cx - r * 0.3, cy - r * 0.45);
  cairo_line_to(cr, cx + r * 0.5, cy);
  cairo_line_to(cr, cx - r * 0.3, cy + r * 0.45);
  cairo_close_path(cr);
  paint::set_color(cr, kBerry);
  cairo_fill(cr);

  // The player's bar.
  const double bar_h = 64, by = size.y - bar_h;
  cairo_rectangle(cr, 0, by, size.x, bar_h);
  paint::fill_gradient(cr, by, size.y, Color(0.04, 0.01, 0.12, 0.0), Color(0.04, 0.01, 0.12, 0.7));
  // The filled part and the knob both end at tx + tw * done. At a width of 508 that is 36 + 436 *
  // 0.32, about 175.5.
  const double tx = 36, tw = size.x - 72, ty = by + 34, done = 0.32;
  paint::rounded_rect(cr, tx, ty - 4, tw, 8, 4);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
  cairo_fill(cr);
  paint::rounded_rect(cr, tx, ty - 4, tw * done, 8, 4);
  paint::set_color(cr, Color::hex(0xFF6FB8));
  cairo_fill(cr);
  circle(cr, tx + tw * done, ty, 11);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
}

void check_box(cairo_t* cr, Vec2 size, bool ticked) {
  // The side comes from the width alone, so the picture is expected to be square. At 64 the box is
  // 56 wide, and its shadow, 3 lower, ends at 63, still inside the picture.
  const double m = 4, s = size.x - 2 * m, r = s * 0.26;
  paint::rounded_rect(cr, m, m + 3, s, s, r);
  cairo_set_source_rgba(cr, 0.1, 0.05, 0.3, 0.25);
  cairo_fill(cr);
  paint::rounded_rect(cr, m, m, s, s, r);
  if (ticked) {
    paint::fill_gradient(cr, m, m + s, lighter(palette::kGreen, 0.25), palette::kGreen);
  } else {
    paint::set_color(cr, palette::kWhite);
    cairo_fill(cr);
  }
  // Inset by half the line width of 3, so the border's outer side falls on the box's edge.
  paint::rounded_rect(cr, m + 1.5, m + 1.5, s - 3, s - 3, r - 1);
  paint::set_color(cr, ticked ? darker(palette::kGreen, 0.25) : palette::kPanelRim.with_alpha(0.7));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  if (!ticked) return;
  cairo_move_to(cr, m + s * 0.24, m + s * 0.52);
  cairo_line_to(cr, m + s * 0.43, m + s * 0.7);
  cairo_line_to(cr, m + s * 0.77, m + s * 0.3);
  paint::glyph_stroke(cr, s * 0.13);
}

// The update popup's card: a teal band with its title and a phone getting the new version.
void update_panel(cairo_t* cr, Vec2 size) {
  paint::header_card(cr, size, kTeal, 116);
  paint::text_centered(cr, "نسخه‌ی جدید رسید!", paint::caption_style(42), Rect2(40, 14, size.x - 80, 96));

  // The halo spans y 154 to 402, between the title above and the message rect, which starts at
  // 430.
  const double cx = size.x / 2, cy = 278, halo = 124;
  circle(cr, cx, cy, halo);
  paint::fill_gradient(cr, cy - halo, cy + halo, lighter(kTeal, 0.75), lighter(kTeal, 0.5));
  block(cr, cx - 150, cy - 70, 40, 0.4, kCandy[0]);
  block(cr, cx + 152, cy - 40, 34, -0.3, kCandy[2]);
  block(cr, cx - 128, cy + 88, 30, -0.2, kCandy[6]);
  block(cr, cx + 130, cy + 96, 42, 0.25, kCandy[5]);
  paint::twinkle(cr, cx + 96, cy - 108, 7, Color::hex(0xFFD23F));
  paint::twinkle(cr, cx - 100, cy - 116, 5, Color::hex(0xFF9F2E));

  // The phone, and the new version coming down into it.
  const double pw = 120, ph = 196, px = cx - pw / 2, py = cy - ph / 2 + 6;
  paint::rounded_rect(cr, px, py + 6, pw, ph, 24);
  cairo_set_source_rgba(cr, 0.06, 0.03, 0.2, 0.3);
  cairo_fill(cr);
  paint::rounded_rect(cr, px, py, pw, ph, 24);
  paint::set_color(cr, palette::kInk);
  cairo_fill(cr);
  paint::rounded_rect(cr, px + 10, py + 22, pw - 20, ph - 44, 12);
  paint::fill_gradient(cr, py + 22, py + ph - 22, Color::hex(0x7C5CFF), Color::hex(0x3A22A8));
  circle(cr, cx, py + ph - 11, 5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
  cairo_fill(cr);
  // Three blocks of side 30 on centres 34 apart, which leaves a gap of 4, set round a corner.
  block(cr, cx - 18, py + 122, 30, 0, kCandy[4]);
  block(cr, cx + 16, py + 122, 30, 0, kCandy[1]);
  block(cr, cx + 16, py + 88, 30, 0, kCandy[7]);
  const double ar = 30;
  circle(cr, cx + pw / 2 + 4, py + 24, ar);
  // The gradient's ends are the disc's centre height, py + 24, plus and minus 30; they are written
  // out, so they must change along with `ar`.
  paint::fill_gradient(cr, py - 6, py + 54, lighter(palette::kGreen, 0.3), palette::kGreen);
  down_arrow_glyph(cr, cx + pw / 2 + 4, py + 20, ar * 0.42);
}

}  // namespace

namespace popup_art {

// Together with update_paths this names the same nine paths that register_popup_art registers; a
// new picture belongs in both places.
std::vector<std::string> promo_paths() {
  return {PROMO_PANEL, VIDEO_STANDIN, ACTION_BUTTON, ACTION_BUTTON_OFF, CHECK_OFF, CHECK_ON};
}

std::vector<std::string> update_paths() { return {UPDATE_PANEL, BUTTON_DOWNLOAD, BUTTON_LATER}; }

}  // namespace popup_art

void register_popup_art() {
  using namespace popup_art;
  auto& lib = engine::TextureLibrary::shared();
  lib.register_picture(PROMO_PANEL, PROMO_PANEL_SIZE, promo_panel);
  lib.register_picture(VIDEO_STANDIN, PICTURE_RECT.size, video_standin);
  lib.register_picture(ACTION_BUTTON, ACTION_RECT.size, [](cairo_t* cr, Vec2 size) {
    paint::captioned_button(cr, size, palette::kGreen, "بزن بریم!", star_glyph, 38);
  });
  // Same rect, caption and glyph as the enabled button, with only the colour changed, so swapping
  // one for the other moves nothing.
  lib.register_picture(ACTION_BUTTON_OFF, ACTION_RECT.size, [](cairo_t* cr, Vec2 size) {
    paint::captioned_button(cr, size, Color(0.7, 0.68, 0.76, 1), "بزن بریم!", star_glyph, 38);
  });
  lib.register_picture(CHECK_OFF, CHECK_RECT.size, [](cairo_t* cr, Vec2 size) { check_box(cr, size, false); });
  lib.register_picture(CHECK_ON, CHECK_RECT.size, [](cairo_t* cr, Vec2 size) { check_box(cr, size, true); });
  lib.register_picture(UPDATE_PANEL, UPDATE_PANEL_SIZE, update_panel);
  lib.register_picture(BUTTON_DOWNLOAD, DOWNLOAD_RECT.size, [](cairo_t* cr, Vec2 size) {
    paint::captioned_button(cr, size, palette::kGreen, "دانلود", down_arrow_glyph, 36);
  });
  lib.register_picture(BUTTON_LATER, LATER_RECT.size, [](cairo_t* cr, Vec2 size) {
    paint::candy_button(cr, size, kLater);
    // Centring in the upper 90% lifts the caption: in a button 100 high its middle is at 45, not
    // 50.
    paint::text_centered(cr, "بعداً", paint::caption_style(36), Rect2(0, 0, size.x, size.y * 0.9));
  });
}

}  // namespace wobbin
