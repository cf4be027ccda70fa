/*
 * Paints the menu's and the boot screen's pictures with cairo and registers them in the shared
 * texture library. register_menu_art binds each path to a size and a painter, often a lambda that
 * fixes the colour, caption and icon of a shared routine such as play_button, side_button or
 * titled_card. These routines stack shadow, darker lower edge, body and gloss from back to front,
 * and put captions on through text_at. Icons are passed in as callables taking a context, a centre
 * and a radius. menu_paths and boot_paths list the pictures by screen.
 */
#include "src/art/menu_art.h"

#include <cmath>
#include <string_view>

#include "engine/render/cairo_paths.h"
#include "engine/render/texture_library.h"
#include "engine/text/text_layout.h"
#include "src/art/paint.h"

namespace wobbin {
namespace {

using engine::Color;
using engine::Rect2;
using engine::Vec2;
using paint::candy_disc;
using paint::circle;
using paint::darker;
using paint::lighter;
using paint::person;
using paint::star;

constexpr double kTau = 2.0 * M_PI;

const Color kRed = Color::hex(0xFF5A67);
const Color kOrange = Color::hex(0xFF9F2E);
const Color kYellow = Color::hex(0xFFD23F);
const Color kGreen = Color::hex(0x4FCF63);
const Color kTeal = Color::hex(0x2FC6C0);
const Color kBlue = Color::hex(0x4C8DFF);
const Color kPurple = Color::hex(0x9A66FF);
const Color kPink = Color::hex(0xFF6FB8);
const Color kGold = Color::hex(0xFFC531);
const Color kDeep = Color(0.20, 0.08, 0.40, 1.0);  // outlines and shadows of the art

// cairo_fill clears the path, so a caller that wants another layer of the same shape has to build
// the shape again.
void fill_rgba(cairo_t* cr, const Color& c) {
  paint::set_color(cr, c);
  cairo_fill(cr);
}

// A soft round glow fading to nothing at its rim.
void glow(cairo_t* cr, double x, double y, double r, const Color& c, double alpha) {
  // Both stops carry the same colour and only the alpha falls, so the glow does not shift in hue
  // towards its rim. The circle filled below uses the same radius, where alpha is already zero.
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, g);
  circle(cr, x, y, r);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// A four-pointed twinkle.
void sparkle(cairo_t* cr, double x, double y, double r, double alpha) {
  // Each side is a curve whose two control points are the same spot, k from the centre on both
  // axes. That pulls the sides inwards into thin points: r of 20 gives k of 3.6.
  const double k = r * 0.18;
  cairo_move_to(cr, x, y - r);
  cairo_curve_to(cr, x + k, y - k, x + k, y - k, x + r, y);
  cairo_curve_to(cr, x + k, y + k, x + k, y + k, x, y + r);
  cairo_curve_to(cr, x - k, y + k, x - k, y + k, x - r, y);
  cairo_curve_to(cr, x - k, y - k, x - k, y - k, x, y - r);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 1, 0.92, alpha);
  cairo_fill(cr);
}

// One glossy candy block, as on the board, turned by `angle` about its centre.
void candy_block(cairo_t* cr, double cx, double cy, double s, double angle, const Color& c, double alpha = 1.0) {
  // Moving the origin to the block's centre lets it turn about its middle. The shadow offsets
  // below turn with it, since they are drawn in the same rotated space.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  const double h = s / 2, r = s * 0.24;
  // The layers go from back to front, each less far down: for s of 50 the shadow sits 8 lower and
  // 2.5 to the right, the dark side 4 lower, and the face covers the rest.
  paint::rounded_rect(cr, -h + s * 0.05, -h + s * 0.16, s, s, r);
  cairo_set_source_rgba(cr, 0.05, 0.02, 0.15, 0.22 * alpha);
  cairo_fill(cr);
  paint::rounded_rect(cr, -h, -h + s * 0.08, s, s, r);
  fill_rgba(cr, darker(c, 0.32).with_alpha(alpha));
  paint::rounded_rect(cr, -h, -h, s, s, r);
  // Alpha is applied to the layers one by one, not to the finished block, so below 1 the darker
  // side shows faintly through the face.
  paint::vertical_gradient(cr, -h, h, lighter(c, 0.28).with_alpha(alpha), c.with_alpha(alpha));
  cairo_fill(cr);
  // The gloss leaves 12 percent of the block free on each side, since 0.12 + 0.76 + 0.12 makes 1.
  paint::rounded_rect(cr, -h + s * 0.12, -h + s * 0.1, s * 0.76, s * 0.42, r * 0.7);
  paint::vertical_gradient(cr, -h + s * 0.1, -h + s * 0.52, Color(1, 1, 1, 0.45 * alpha), Color(1, 1, 1, 0.04 * alpha));
  cairo_fill(cr);
  circle(cr, -h + s * 0.27, -h + s * 0.25, s * 0.07);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85 * alpha);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Text centred on `centre`, sharp at the picture's scale whatever the transform.
void text_at(cairo_t* cr, std::string_view text, const engine::TextStyle& style, Vec2 centre) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // The length of the transformed x axis is the scale without the rotation: at scale 2 and a tilt
  // of 0.07 it still gives 2. The tilted letters of the logo depend on this.
  double scale = std::hypot(m.xx, m.yx);
  // A collapsed transform would give zero, and the division by scale below needs a positive
  // number.
  if (scale <= 0) scale = 1.0;
  engine::TextStyle centred = style;
  centred.align = engine::TextAlign::Center;
  // The layout is built for the enlarged scale, and the drawing is then shrunk by the same factor,
  // so the glyphs are made at their final resolution instead of being stretched.
  engine::TextLayout layout(text, centred, scale);
  Vec2 size = layout.size();
  cairo_save(cr);
  // The shift comes before the shrinking, so the centre and the text size are both taken in the
  // caller's units. Swapping the two calls would put the text in the wrong place at any scale but
  // 1.
  cairo_translate(cr, centre.x - size.x / 2, centre.y - size.y / 2);
  cairo_scale(cr, 1.0 / scale, 1.0 / scale);
  layout.draw(cr, {0, 0});
  cairo_restore(cr);
}

// White bold text whose outline and shadow grow with its size and take a darker shade of the
// button's own colour. A size of 40 gives an outline of 2.8 and a shadow 2.4 lower.
engine::TextStyle caption(double size, const Color& rim) {
  engine::TextStyle s;
  s.size = size;
  s.bold = true;
  s.color = Color(1, 1, 1, 1);
  s.outline = engine::TextOutline{size * 0.07, darker(rim, 0.35), true};
  s.shadow = engine::TextShadow{{0, size * 0.06}, darker(rim, 0.5).with_alpha(0.6)};
  return s;
}

// The night-violet sky every menu screen stands on.
void sky(cairo_t* cr, Vec2 size) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, size.y);
  cairo_pattern_add_color_stop_rgb(g, 0.0, 0.47, 0.33, 0.90);
  cairo_pattern_add_color_stop_rgb(g, 0.45, 0.33, 0.21, 0.70);
  cairo_pattern_add_color_stop_rgb(g, 1.0, 0.15, 0.09, 0.38);
  cairo_set_source(cr, g);
  // cairo_paint covers the whole surface, so the sky needs no path and has to come before anything
  // else.
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  // The glows' radii follow the width alone, so they stay round on a tall screen. The third is
  // centred slightly below the bottom edge and only its upper part shows.
  glow(cr, size.x * 0.12, size.y * 0.24, size.x * 0.55, kPink, 0.30);
  glow(cr, size.x * 0.95, size.y * 0.55, size.x * 0.5, kTeal, 0.20);
  glow(cr, size.x * 0.5, size.y * 1.02, size.x * 0.7, kOrange, 0.22);
  // Soft bokeh.
  const double bokeh[][3] = {{90, 130, 46},  {640, 210, 64},  {560, 420, 30}, {60, 700, 40},
                             {690, 760, 52}, {140, 1010, 70}, {600, 1120, 44}, {330, 60, 28}};
  // Positions are written for a 720 by 1280 layout and scaled to the real size, while radii are
  // not: at 1440 by 2560 the first spot moves from (90, 130) to (180, 260) but keeps its radius of
  // 46. The stars below work the same way.
  for (const auto& b : bokeh) {
    circle(cr, b[0] / 720 * size.x, b[1] / 1280 * size.y, b[2]);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
    cairo_fill(cr);
  }
  const double stars[][3] = {{48, 300, 9},  {210, 96, 7},  {520, 70, 10}, {676, 330, 8}, {36, 560, 6},
                             {700, 600, 9}, {28, 930, 8},  {690, 990, 7}, {250, 1230, 9}, {470, 1250, 7}};
  for (const auto& s : stars) sparkle(cr, s[0] / 720 * size.x, s[1] / 1280 * size.y, s[2], 0.85);
}

// The menu's backdrop: the sky, candy blocks drifting at its edges and the round stage
// on which the mascot stands.
// Only the sky fills the window; the stage and the tiles are pictures of their own, laid
// out with the menu so a wide window does not blow them up behind the buttons.
void menu_background(cairo_t* cr, Vec2 size) { sky(cr, size); }

// The round platform Wobbin stands on, with a few blocks resting at its edges; his feet at
// (size.x / 2, 62).
void menu_stage(cairo_t* cr, Vec2 size) {
  // The height is fixed, not taken from the size, because the spot where the feet stand must not
  // move if the picture grows.
  const double cx = size.x / 2, cy = 62;
  cairo_save(cr);
  cairo_translate(cr, cx, cy + 22);
  // Squashing the y axis turns the circle into an ellipse: the shadow is 205 wide and about 57
  // high from its centre. The save and restore keep the squash away from the next layer.
  cairo_scale(cr, 1.0, 0.28);
  circle(cr, 0, 0, 205);
  cairo_set_source_rgba(cr, 0.06, 0.02, 0.16, 0.35);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_save(cr);
  // The platform's side is this ellipse 10 below the centre; the top face is an equal one 6 above
  // it. The 16 units between them show as its thickness.
  cairo_translate(cr, cx, cy + 10);
  cairo_scale(cr, 1.0, 0.3);
  circle(cr, 0, 0, 190);
  fill_rgba(cr, Color::hex(0x5B3BB5));
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy - 6);
  cairo_scale(cr, 1.0, 0.3);
  circle(cr, 0, 0, 190);
  // These coordinates are in the squashed space, so the bright spot 50 above the centre ends up 15
  // higher on the picture, towards the platform's back.
  cairo_pattern_t* top = cairo_pattern_create_radial(0, -50, 16, 0, 0, 200);
  cairo_pattern_add_color_stop_rgb(top, 0, 0.86, 0.78, 1.0);
  cairo_pattern_add_color_stop_rgb(top, 1, 0.60, 0.46, 0.95);
  cairo_set_source(cr, top);
  cairo_fill(cr);
  cairo_pattern_destroy(top);
  circle(cr, 0, 0, 162);
  cairo_set_line_width(cr, 9);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  // Stroked while the squash is still on, so the line is 9 wide at the left and right but only 2.7
  // at the front and back, which suits a ring lying flat.
  cairo_stroke(cr);
  cairo_restore(cr);
  // The blocks come last and outside the squash, so they stay square and stand in front of the
  // platform.
  candy_block(cr, cx - 150, cy - 20, 46, -0.08, kOrange);
  candy_block(cr, cx - 104, cy - 10, 36, 0.1, kGreen);
  candy_block(cr, cx + 142, cy - 18, 48, 0.06, kBlue);
  candy_block(cr, cx + 96, cy - 8, 34, -0.14, kPink);
}

// Uses the same sky as the menu, with the drifting blocks painted into the picture itself.
void boot_background(cairo_t* cr, Vec2 size) {
  sky(cr, size);
  struct Block {
    double x, y, s, angle;
    Color c;
  };
  const Block blocks[] = {{88, 150, 60, 0.3, kRed},     {640, 120, 48, -0.35, kYellow}, {632, 780, 66, 0.22, kGreen},
                          {90, 700, 56, -0.25, kBlue},  {180, 1180, 46, 0.45, kPurple}, {560, 1200, 62, -0.12, kPink},
                          {660, 880, 36, 0.6, kTeal},   {60, 1110, 34, 0.15, kOrange}};
  // The blocks keep their positions in plain picture units, unlike the sky's spots, which scale
  // with the size.
  for (const Block& b : blocks) candy_block(cr, b.x, b.y, b.s, b.angle, b.c, 0.95);
}

// "Wobbin" in candy letters with a sticker rim, over a ribbon naming the game's kind.
void logo(cairo_t* cr, Vec2 size) {
  // The letters are laid out one at a time, since each has its own colour, height and tilt. This
  // array, the colours and the widths must stay the same length.
  const char* letters[] = {"W", "o", "b", "b", "i", "n"};
  const Color colours[] = {kRed, kOrange, kYellow, kGreen, kTeal, kBlue};
  engine::TextStyle rim;
  rim.size = 148;
  rim.bold = true;
  rim.direction = engine::TextDirection::LeftToRight;
  // The wide dark outline and the shadow belong to the first pass. The second pass lays a narrower
  // white outline on top, which leaves a dark band round the white one.
  rim.outline = engine::TextOutline{15, kDeep};
  rim.shadow = engine::TextShadow{{0, 10}, darker(kDeep, 0.4).with_alpha(0.8)};
  engine::TextStyle inner = rim;
  inner.outline = engine::TextOutline{7, Color(1, 1, 1, 1)};
  // The copied shadow has to go, or the second pass would cast it over the dark rim just drawn.
  inner.shadow.reset();

  double widths[6];
  double total = 0;
  for (int i = 0; i < 6; ++i) {
    // Each letter takes 2 percent less room than it measures, which draws the word together. All
    // widths are needed before the first letter is placed, because the start depends on their sum.
    widths[i] = engine::TextLayout::measure_line(letters[i], rim.size, true).x * 0.98;
    total += widths[i];
  }
  double x = (size.x - total) / 2;
  const double base_y = 118;
  for (int i = 0; i < 6; ++i) {
    // Even letters rise by 7 and odd ones drop by 5, with the tilt changing sign in step, so the
    // word seems to bounce.
    const double bob = (i % 2 == 0 ? -7.0 : 5.0);
    const double tilt = (i % 2 == 0 ? -0.07 : 0.06);
    cairo_save(cr);
    // The origin goes to the middle of the letter's slot, so that the tilt turns the letter about
    // its own centre and text_at can be given (0, 0).
    cairo_translate(cr, x + widths[i] / 2, base_y + bob);
    cairo_rotate(cr, tilt);
    // Both styles get the letter's colour, as both passes draw the letter's body as well as its
    // outline.
    rim.color = colours[i];
    inner.color = colours[i];
    text_at(cr, letters[i], rim, {0, 0});
    text_at(cr, letters[i], inner, {0, 0});
    cairo_restore(cr);
    x += widths[i];
  }
  // Gloss on the letters' upper halves would need their outline; a sparkle does the job.
  sparkle(cr, size.x * 0.5 - total / 2 + 18, 46, 20, 0.95);
  // Both sparkles are placed from the measured word width, so they stay at its ends if the letters
  // change.
  sparkle(cr, size.x * 0.5 + total / 2 - 6, 170, 14, 0.9);

  // The ribbon, its two notched tails tucked behind its ends.
  const double rw = 330, rh = 66, rx = (size.x - rw) / 2, ry = 226;
  const Color pink = kPink;
  // side is -1 for the left tail and 1 for the right. A tail starts 34 inside the ribbon, reaches
  // 46 beyond its end and is notched 20 deep.
  for (int side = -1; side <= 1; side += 2) {
    const double inner = side < 0 ? rx + 34 : rx + rw - 34;
    const double outer = side < 0 ? rx - 46 : rx + rw + 46;
    const double notch = side < 0 ? rx - 26 : rx + rw + 26;
    const double top = ry + 18, bottom = ry + rh + 14;
    cairo_move_to(cr, inner, top);
    cairo_line_to(cr, outer, top);
    cairo_line_to(cr, notch, (top + bottom) / 2);
    cairo_line_to(cr, outer, bottom);
    cairo_line_to(cr, inner, bottom);
    cairo_close_path(cr);
    fill_rgba(cr, darker(pink, 0.22));
    // The fold where the tail turns under the ribbon.
    const double edge = side < 0 ? rx : rx + rw;
    // This dark triangle hangs from the ribbon's end and points inwards. The ribbon, drawn later,
    // covers its top; its lower edge at 306 stays visible because the ribbon's own shade ends at
    // 298.
    cairo_move_to(cr, edge, ry + rh - 4);
    cairo_line_to(cr, edge - side * 16, bottom);
    cairo_line_to(cr, edge, bottom);
    cairo_close_path(cr);
    fill_rgba(cr, darker(pink, 0.5));
  }
  // The ribbon has to follow the tails and folds to hide where they start. Its dark copy 6 lower
  // gives it a thick lower edge.
  paint::rounded_rect(cr, rx, ry + 6, rw, rh, 18);
  fill_rgba(cr, darker(pink, 0.38));
  paint::rounded_rect(cr, rx, ry, rw, rh, 18);
  paint::vertical_gradient(cr, ry, ry + rh, lighter(pink, 0.2), pink);
  cairo_fill(cr);
  // Large enough that the three dots of پ show as three.
  text_at(cr, "پازل بلوکی", caption(40, pink), {size.x / 2, ry + rh / 2 - 2});
}

// A white cog whose hole is painted over, not cut out. The caller must pass the colour of what
// lies behind, as the settings button does with the blue of its disc.
void gear(cairo_t* cr, double cx, double cy, double r, const Color& hole) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  for (int i = 0; i < 8; ++i) {
    // cairo_restore brings back the transform but keeps the path, so the eight teeth, 45 degrees
    // apart, pile up in one path and are filled together with the hub.
    cairo_save(cr);
    cairo_rotate(cr, i * kTau / 8);
    // A tooth runs from the rim in to half the radius, while the hub reaches 0.74 of it, so the
    // two overlap and no gap opens between them.
    paint::rounded_rect(cr, -r * 0.2, -r, r * 0.4, r * 0.5, r * 0.1);
    cairo_restore(cr);
  }
  circle(cr, 0, 0, r * 0.74);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_fill(cr);
  circle(cr, 0, 0, r * 0.32);
  paint::set_color(cr, hole);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Traces a lemniscate of Bernoulli as short straight lines and strokes it in white. w is the width
// of the curve itself; the line adds another 0.08 w at either end.
void infinity(cairo_t* cr, double cx, double cy, double w) {
  const double a = w / 2;
  // Drops any path left by the caller, which the stroke would otherwise draw too.
  cairo_new_path(cr);
  for (int i = 0; i <= 96; ++i) {
    double t = kTau * i / 96;
    // With this divisor the curve reaches cx + a at t of 0, crosses itself at the centre a quarter
    // turn later and reaches cx - a at half a turn.
    double d = 1 + std::sin(t) * std::sin(t);
    double x = cx + a * std::cos(t) / d;
    double y = cy + a * std::sin(t) * std::cos(t) / d;
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  // The last point falls back on the first. Closing the path makes that a round join instead of
  // two loose line ends.
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, w * 0.16);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_stroke(cr);
}

// A big play button: candy body, an icon badge at its right (where a Persian line
// starts) and the caption in the rest.
template <class Icon>
void play_button(cairo_t* cr, Vec2 size, const Color& base, std::string_view text, double text_size, Icon icon) {
  paint::candy_button(cr, size, base, (size.y * 0.86) * 0.4);
  // Sets aside the button's bottom 9 percent, or at least 4 units, so the badge and caption are
  // centred on the part above. A height of 100 leaves 91 and a height of 40 leaves 36.
  const double body_h = size.y - std::max(4.0, size.y * 0.09);
  const double badge_r = body_h * 0.34;
  const double bx = size.x - badge_r - body_h * 0.2, by = body_h * 0.5;
  circle(cr, bx, by + 3, badge_r);
  fill_rgba(cr, darker(base, 0.3));
  circle(cr, bx, by, badge_r);
  fill_rgba(cr, darker(base, 0.15));
  // The icon is drawn after both badge discs and gets the badge's full radius; how much of it to
  // fill is left to the icon.
  icon(cr, bx, by, badge_r);
  // The caption is centred between the left edge and the badge, then moved right by a tenth of the
  // body. On a 400 by 100 button the badge starts near 320, so the centre is 160 + 9, about 169.
  text_at(cr, text, caption(text_size, base), {(size.x - badge_r * 2 - body_h * 0.2) / 2 + body_h * 0.1, by - 3});
}

// A dark capsule with a round token at its right end. crown picks the token's sign: a crown, or
// else a ring with a star in it.
void pill(cairo_t* cr, Vec2 size, const Color& icon_base, bool crown) {
  const double h = size.y - 8, r = h / 2;
  paint::rounded_rect(cr, 10, 10, size.x - 14, h - 4, r);
  cairo_set_source_rgba(cr, 0.06, 0.02, 0.16, 0.35);
  cairo_fill(cr);
  paint::rounded_rect(cr, 6, 6, size.x - 14, h - 6, r);
  cairo_set_source_rgba(cr, 0.12, 0.05, 0.30, 0.82);
  // Keeps the capsule's path so the pale outline can be stroked along the same edge.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 3);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
  cairo_stroke(cr);
  // The token is centred r + 2 from the right edge, so it fills the capsule's rounded end and
  // leaves the rest free.
  const double cx = size.x - r - 2, cy = r + 2;
  candy_disc(cr, cx, cy, r - 2, icon_base);
  if (crown) {
    // w sets the crown's width and b its base line. The middle point reaches 0.46 r above the
    // centre, higher than the outer two at 0.32 r.
    const double w = r * 1.0, b = cy + r * 0.34;
    cairo_move_to(cr, cx - w * 0.55, b);
    cairo_line_to(cr, cx - w * 0.62, cy - r * 0.32);
    cairo_line_to(cr, cx - w * 0.26, cy + r * 0.02);
    cairo_line_to(cr, cx, cy - r * 0.46);
    cairo_line_to(cr, cx + w * 0.26, cy + r * 0.02);
    cairo_line_to(cr, cx + w * 0.62, cy - r * 0.32);
    cairo_line_to(cr, cx + w * 0.55, b);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    // A thin stroke in the same white as the fill, with round joins, softens the crown's sharp
    // tips.
    cairo_stroke(cr);
  } else {
    circle(cr, cx, cy, r * 0.5);
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_stroke(cr);
    star(cr, cx, cy, r * 0.28, Color(1, 1, 1, 1));
  }
}

// A gold trophy built from back to front: handles, bowl, stem, foot and star. The handles come
// first so that the bowl covers their open inner ends.
void cup(cairo_t* cr, double cx, double cy, double r) {
  const Color gold = kGold;
  cairo_set_line_width(cr, r * 0.14);
  paint::set_color(cr, darker(gold, 0.1));
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx - r * 0.5, cy - r * 0.28, r * 0.26, M_PI * 0.5, M_PI * 1.5);
  cairo_stroke(cr);
  cairo_new_sub_path(cr);
  // Going backwards from 90 to -90 degrees passes through 0, which gives the right half of the
  // circle. The left handle needs the opposite half, so it runs forwards from 90 to 270.
  cairo_arc_negative(cr, cx + r * 0.5, cy - r * 0.28, r * 0.26, M_PI * 0.5, -M_PI * 0.5);
  cairo_stroke(cr);
  cairo_move_to(cr, cx - r * 0.52, cy - r * 0.6);
  cairo_line_to(cr, cx + r * 0.52, cy - r * 0.6);
  cairo_curve_to(cr, cx + r * 0.5, cy + r * 0.05, cx + r * 0.2, cy + r * 0.18, cx, cy + r * 0.18);
  cairo_curve_to(cr, cx - r * 0.2, cy + r * 0.18, cx - r * 0.5, cy + r * 0.05, cx - r * 0.52, cy - r * 0.6);
  cairo_close_path(cr);
  paint::vertical_gradient(cr, cy - r * 0.6, cy + r * 0.2, lighter(gold, 0.4), gold);
  cairo_fill(cr);
  // The stem starts at 0.16 r, just inside the bowl, which ends at 0.18 r, and runs to 0.42 r,
  // past the foot's top at 0.4 r. The small overlaps hide the seams.
  cairo_rectangle(cr, cx - r * 0.08, cy + r * 0.16, r * 0.16, r * 0.26);
  paint::set_color(cr, darker(gold, 0.12));
  cairo_fill(cr);
  paint::rounded_rect(cr, cx - r * 0.36, cy + r * 0.4, r * 0.72, r * 0.2, r * 0.06);
  paint::set_color(cr, darker(gold, 0.2));
  cairo_fill(cr);
  star(cr, cx, cy - r * 0.26, r * 0.2, Color(1, 1, 1, 1));
}

// Three columns stand on one base line, with the gold one in the middle the tallest and a star
// above it.
void podium(cairo_t* cr, double cx, double cy, double r) {
  const double w = r * 0.42, base = cy + r * 0.5;
  struct Step {
    double dx, h;
    Color c;
  };
  const Step steps[] = {{-w, r * 0.55, Color::hex(0xD9E2F2)}, {0, r * 0.85, kGold}, {w, r * 0.4, Color::hex(0xF2A46B)}};
  for (const Step& s : steps) {
    // A column's height is measured up from the shared base. Taking 2 off each side leaves a gap
    // of 4 between neighbours.
    paint::rounded_rect(cr, cx + s.dx - w / 2 + 2, base - s.h, w - 4, s.h, r * 0.08);
    paint::set_color(cr, s.c);
    cairo_fill(cr);
  }
  // 0.85 r is the middle column's height, so this must change with it. The star's centre is 0.28 r
  // above the column and its radius 0.22 r, so it floats clear by 0.06 r.
  star(cr, cx, base - r * 0.85 - r * 0.28, r * 0.22, Color(1, 1, 1, 1));
}

// A round candy button with its label on a plate below. The disc is sized from the width and
// placed from the top, the plate is placed from the bottom, so the picture's height decides how
// far the two overlap.
template <class Icon>
void side_button(cairo_t* cr, Vec2 size, const Color& base, std::string_view text, Icon icon) {
  const double r = size.x * 0.42;
  const double cx = size.x / 2, cy = r + 6;
  candy_disc(cr, cx, cy, r, base);
  icon(cr, cx, cy, r * 0.9);
  // The plate sits 48 above the bottom edge and is 44 high. Its shadow, 4 lower, therefore ends
  // exactly at the picture's edge.
  const double pw = size.x - 6, ph = 44, py = size.y - ph - 4;
  paint::rounded_rect(cr, 3, py + 4, pw, ph, ph / 2);
  cairo_set_source_rgba(cr, 0.06, 0.02, 0.16, 0.4);
  cairo_fill(cr);
  paint::rounded_rect(cr, 3, py, pw, ph, ph / 2);
  fill_rgba(cr, darker(base, 0.35));
  text_at(cr, text, caption(26, base), {size.x / 2, py + ph / 2 - 1});
}

// A card with a title ribbon across its top edge.
void titled_card(cairo_t* cr, Vec2 size, const Color& ribbon, std::string_view title) {
  // The card starts 44 down, and the ribbon runs from 4 to 92 with its middle at 48, so the ribbon
  // straddles the card's top edge. Changing one of these numbers means moving the other.
  const double drop = 44;
  cairo_save(cr);
  cairo_translate(cr, 0, drop);
  paint::card(cr, {size.x, size.y - drop}, 44);
  cairo_restore(cr);
  const double rw = 360, rh = 88, rx = (size.x - rw) / 2, ry = 4;
  paint::rounded_rect(cr, rx, ry + 7, rw, rh, 28);
  fill_rgba(cr, darker(ribbon, 0.3));
  paint::rounded_rect(cr, rx, ry, rw, rh, 28);
  paint::vertical_gradient(cr, ry, ry + rh, lighter(ribbon, 0.18), ribbon);
  cairo_fill(cr);
  paint::rounded_rect(cr, rx + 14, ry + 8, rw - 28, rh * 0.36, 16);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
  cairo_fill(cr);
  // Centred on the ribbon, then lifted by 2, as in the logo's ribbon.
  text_at(cr, title, caption(44, ribbon), {size.x / 2, ry + rh / 2 - 2});
}

void close_icon(cairo_t* cr, Vec2 size) {
  const double r = size.x / 2 - 6;
  // The white disc is larger and sits 3 lower than the red one, so its rim is thicker at the
  // bottom. It ends exactly at the lower edge: size / 2 + 2 plus a radius of size / 2 - 2.
  circle(cr, size.x / 2, size.y / 2 + 2, r + 4);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_fill(cr);
  candy_disc(cr, size.x / 2, size.y / 2 - 1, r - 2, kRed);
  const double k = r * 0.36;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, r * 0.26);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  // The cross shares the red disc's centre, 1 above the middle. Both arms are in one path and
  // drawn by one stroke.
  cairo_move_to(cr, size.x / 2 - k, size.y / 2 - 1 - k);
  cairo_line_to(cr, size.x / 2 + k, size.y / 2 - 1 + k);
  cairo_move_to(cr, size.x / 2 + k, size.y / 2 - 1 - k);
  cairo_line_to(cr, size.x / 2 - k, size.y / 2 - 1 + k);
  cairo_stroke(cr);
}

// Two joined notes: oval heads, then stems and a top line in one stroke, then a thicker beam. The
// heads' right edges, at -0.07 r and 0.67 r, lie just past the stems at -0.1 r and 0.66 r, so they
// meet.
void note_glyph(cairo_t* cr, double cx, double cy, double r, double alpha) {
  cairo_set_source_rgba(cr, 1, 1, 1, alpha);
  cairo_save(cr);
  cairo_translate(cr, cx - r * 0.32, cy + r * 0.42);
  cairo_scale(cr, 1.25, 1.0);
  circle(cr, 0, 0, r * 0.2);
  cairo_restore(cr);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, cx + r * 0.42, cy + r * 0.26);
  cairo_scale(cr, 1.25, 1.0);
  circle(cr, 0, 0, r * 0.2);
  cairo_restore(cr);
  cairo_fill(cr);
  cairo_set_line_width(cr, r * 0.12);
  cairo_move_to(cr, cx - r * 0.1, cy + r * 0.42);
  cairo_line_to(cr, cx - r * 0.1, cy - r * 0.5);
  cairo_line_to(cr, cx + r * 0.66, cy - r * 0.66);
  cairo_line_to(cr, cx + r * 0.66, cy + r * 0.26);
  cairo_stroke(cr);
  cairo_set_line_width(cr, r * 0.2);
  // The beam runs 0.1 r below the top line with the same slope and is 0.2 r thick, so its upper
  // edge merges with that line.
  cairo_move_to(cr, cx - r * 0.1, cy - r * 0.4);
  cairo_line_to(cr, cx + r * 0.66, cy - r * 0.56);
  cairo_stroke(cr);
}

// Fills the speaker's body and strokes it in the same colour to round its corners. waves adds two
// arcs opening to the right; without it the function stops after the body.
void speaker_glyph(cairo_t* cr, double cx, double cy, double r, double alpha, bool waves) {
  cairo_set_source_rgba(cr, 1, 1, 1, alpha);
  cairo_move_to(cr, cx - r * 0.62, cy - r * 0.2);
  cairo_line_to(cr, cx - r * 0.34, cy - r * 0.2);
  cairo_line_to(cr, cx + r * 0.04, cy - r * 0.56);
  cairo_line_to(cr, cx + r * 0.04, cy + r * 0.56);
  cairo_line_to(cr, cx - r * 0.34, cy + r * 0.2);
  cairo_line_to(cr, cx - r * 0.62, cy + r * 0.2);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, r * 0.08);
  cairo_fill_preserve(cr);
  cairo_stroke(cr);
  if (!waves) return;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, r * 0.11);
  for (double w : {0.34, 0.58}) {
    cairo_new_sub_path(cr);
    // The arcs span about 49 degrees above and below the horizontal and share a centre just right
    // of the cone's mouth, so they look like one sound spreading.
    cairo_arc(cr, cx + r * 0.08, cy, r * w, -0.85, 0.85);
    cairo_stroke(cr);
  }
}

// A sound toggle: on, a coloured disc with its glyph; off, a grey one struck through.
void sound_icon(cairo_t* cr, Vec2 size, const Color& base, bool on, bool music) {
  const double r = size.x / 2 - 6, cx = size.x / 2, cy = size.y / 2 - 2;
  // base only matters while the sound is on; the off state takes a fixed grey.
  candy_disc(cr, cx, cy, r, on ? base : Color::hex(0xA49CB8));
  if (music) {
    // The notes reach further right of their centre than left, so the glyph is moved left to look
    // centred on the disc.
    note_glyph(cr, cx - r * 0.12, cy, r * 0.8, on ? 1.0 : 0.75);
  } else {
    // The waves follow the on flag, so a muted speaker loses them as well as being struck through.
    speaker_glyph(cr, cx + r * 0.04, cy, r * 0.8, on ? 1.0 : 0.75, on);
  }
  if (!on) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The white line goes under the red one and is wider, leaving an edge that sets the slash off
    // from the glyph: for r of 40 it is 8 against 4.8, so 1.6 shows on each side.
    cairo_set_line_width(cr, r * 0.2);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_move_to(cr, cx - r * 0.6, cy - r * 0.6);
    cairo_line_to(cr, cx + r * 0.6, cy + r * 0.6);
    cairo_stroke(cr);
    cairo_set_line_width(cr, r * 0.12);
    paint::set_color(cr, kRed);
    cairo_move_to(cr, cx - r * 0.6, cy - r * 0.6);
    cairo_line_to(cr, cx + r * 0.6, cy + r * 0.6);
    cairo_stroke(cr);
  }
}

// A candy button with its caption alone, centred on the body above the reserved bottom strip, as
// in play_button.
void dialog_button(cairo_t* cr, Vec2 size, const Color& base, std::string_view text) {
  paint::candy_button(cr, size, base);
  const double body_h = size.y - std::max(4.0, size.y * 0.09);
  text_at(cr, text, caption(34, base), {size.x / 2, body_h / 2 - 2});
}

// A wrapped present, for the invitation: a box, its lid and a ribbon with a bow.
void gift(cairo_t* cr, double cx, double cy, double r) {
  const double w = r * 1.5, h = r * 1.05, lid = r * 0.42;
  paint::rounded_rect(cr, cx - w / 2, cy - h / 2 + lid * 0.5, w, h, r * 0.12);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_fill(cr);
  paint::rounded_rect(cr, cx - w / 2 - r * 0.1, cy - h / 2 - lid * 0.5, w + r * 0.2, lid, r * 0.1);
  // Still filled white: cairo keeps the source colour after a fill, so a new colour set between
  // the box and its lid would change the lid.
  cairo_fill(cr);
  // The band starts at the lid's top and is h + lid high, which ends it exactly at the bottom of
  // the box.
  cairo_rectangle(cr, cx - r * 0.13, cy - h / 2 - lid * 0.5, r * 0.26, h + lid);
  fill_rgba(cr, kRed);
  for (int side : {-1, 1}) {
    cairo_save(cr);
    cairo_translate(cr, cx + side * r * 0.3, cy - h / 2 - lid * 0.75);
    cairo_rotate(cr, side * 0.5);
    cairo_scale(cr, 1.0, 0.6);
    circle(cr, 0, 0, r * 0.3);
    // The transform is undone before the stroke, so the loop keeps its oval shape while its line
    // stays evenly thick. Stroking first would thin the line where the oval is flattened.
    cairo_restore(cr);
    cairo_set_line_width(cr, r * 0.14);
    paint::set_color(cr, kRed);
    cairo_stroke(cr);
  }
}

// A caption button with an icon at its right end, where a Persian caption starts.
template <class Icon>
void icon_button(cairo_t* cr, Vec2 size, const Color& base, std::string_view text, Icon icon) {
  paint::candy_button(cr, size, base);
  const double body_h = size.y - std::max(4.0, size.y * 0.09);
  const double icon_r = body_h * 0.3;
  // Placed from the right edge by the button's height, not its width, so the icon keeps its margin
  // on longer buttons. On a 300 by 100 button it is centred near 250 with a radius of about 27.
  icon(cr, size.x - body_h * 0.55, body_h / 2, icon_r);
  text_at(cr, text, caption(32, base), {(size.x - body_h * 0.5) / 2, body_h / 2 - 2});
}

// The ring the player's picture sits in; until a picture comes, a guest's silhouette.
void avatar_frame(cairo_t* cr, Vec2 size) {
  const double cx = size.x / 2, cy = size.y / 2, r = size.x / 2 - 6;
  circle(cr, cx, cy + 4, r + 2);
  cairo_set_source_rgba(cr, 0.16, 0.06, 0.36, 0.25);
  cairo_fill(cr);
  circle(cr, cx, cy, r);
  paint::vertical_gradient(cr, cy - r, cy + r, lighter(kTeal, 0.3), darker(kTeal, 0.2));
  cairo_fill(cr);
  // The inner disc is 9 smaller, and the teal left uncovered around it becomes the ring.
  circle(cr, cx, cy, r - 9);
  paint::vertical_gradient(cr, cy - r, cy + r, Color::hex(0xB9A6F2), Color::hex(0x7E62D6));
  cairo_fill(cr);
  cairo_save(cr);
  // Clips the silhouette to the inner disc, so that it cannot spill onto the ring. The restore
  // lifts the clip again, or the pale line below would lose its outer half.
  circle(cr, cx, cy, r - 9);
  cairo_clip(cr);
  person(cr, cx, cy + r * 0.14, r * 0.8);
  cairo_restore(cr);
  circle(cr, cx, cy, r - 9);
  cairo_set_line_width(cr, 3);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_stroke(cr);
}

// The empty track of a bar: a shadow, a translucent capsule with a pale rim and a darker groove
// inside.
void bar_back(cairo_t* cr, Vec2 size) {
  const double r = size.y / 2;
  paint::rounded_rect(cr, 0, 3, size.x, size.y - 3, r);
  cairo_set_source_rgba(cr, 0.04, 0.01, 0.12, 0.35);
  cairo_fill(cr);
  paint::rounded_rect(cr, 0, 0, size.x, size.y - 3, r);
  cairo_set_source_rgba(cr, 0.10, 0.04, 0.26, 0.72);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 3);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
  cairo_stroke(cr);
  // The groove is inset by 7 all round: the capsule is size.y - 3 high, so taking 14 more gives
  // size.y - 17. Its corner radius shrinks by the same 7 to run alongside the rim.
  paint::rounded_rect(cr, 7, 7, size.x - 14, size.y - 17, r - 7);
  cairo_set_source_rgba(cr, 0.20, 0.10, 0.45, 0.55);
  cairo_fill(cr);
}

// A violet veil, lighter in the middle and denser at the edges. Its gradient reaches half the
// picture's diagonal, so the darkest tone falls exactly on the corners.
void overlay(cairo_t* cr, Vec2 size) {
  cairo_pattern_t* g =
      cairo_pattern_create_radial(size.x / 2, size.y / 2, 0, size.x / 2, size.y / 2, std::hypot(size.x, size.y) / 2);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.07, 0.02, 0.18, 0.55);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.04, 0.01, 0.10, 0.8);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
}

}  // namespace

// Lists the menu's pictures. Both inserts go to the front, so the result runs from the screens,
// buttons and panels to the stage and finally the tiles, the reverse of the order in which they
// are added.
std::vector<std::string> menu_art::menu_paths() {
  std::vector<std::string> paths(std::begin(TILES), std::end(TILES));
  paths.insert(paths.begin(), STAGE);
  const std::vector<std::string> rest{BACKGROUND, LOGO,          PLAY_LEVELS,   PLAY_ENDLESS, SETTINGS, ACCOUNT,   ACHIEVEMENTS,
          LEADERBOARD, BEST_PILL,    COIN_PILL,     OVERLAY,      SETTINGS_PANEL, ACCOUNT_PANEL,
          EXIT_PANEL, CLOSE,         MUSIC_ON,      MUSIC_OFF,    SFX_ON,   SFX_OFF,   BUTTON_STAY,
          BUTTON_EXIT, BUTTON_MANAGE, BUTTON_REFERRAL, AVATAR_FRAME};
  paths.insert(paths.begin(), rest.begin(), rest.end());
  return paths;
}

// The logo is in both lists, while the boot background and the bar are only in this one.
std::vector<std::string> menu_art::boot_paths() { return {BOOT_BACKGROUND, LOGO, BAR_BACK}; }

// Registers the pictures of both lists, so one call serves the boot screen and the menu. A picture
// added here also belongs in menu_paths or boot_paths.
void register_menu_art() {
  using namespace menu_art;
  auto& lib = engine::TextureLibrary::shared();
  lib.register_picture(BACKGROUND, SCREEN_SIZE, menu_background);
  lib.register_picture(STAGE, STAGE_SIZE, menu_stage);
  {
    // Colours are matched to tiles by index, so there must be at least as many colours as entries
    // in TILES.
    const Color colours[] = {kRed, kYellow, kTeal, kPurple, kBlue, kPink, kGreen, kOrange};
    for (size_t i = 0; i < std::size(TILES); ++i) {
      const Color c = colours[i];
      // The colour is captured by value because c ends with each pass of the loop; a reference
      // would dangle if the painter ran later.
      lib.register_picture(TILES[i], TILE_SIZE, [c](cairo_t* cr, Vec2 size) {
        candy_block(cr, size.x / 2, size.y / 2, size.x * 0.62, 0.0, c);
      });
    }
  }
  lib.register_picture(BOOT_BACKGROUND, SCREEN_SIZE, boot_background);
  lib.register_picture(LOGO, LOGO_SIZE, logo);
  lib.register_picture(PLAY_LEVELS, PLAY_LEVELS_SIZE, [](cairo_t* cr, Vec2 size) {
    play_button(cr, size, kGreen, "مراحل", 60, [](cairo_t* c, double x, double y, double r) {
      star(c, x, y + r * 0.04, r * 0.66, kYellow);
    });
  });
  lib.register_picture(PLAY_ENDLESS, PLAY_ENDLESS_SIZE, [](cairo_t* cr, Vec2 size) {
    play_button(cr, size, kPurple, "بی‌نهایت", 50,
                [](cairo_t* c, double x, double y, double r) { infinity(c, x, y, r * 1.5); });
  });
  lib.register_picture(SETTINGS, ROUND_BUTTON_SIZE, [](cairo_t* cr, Vec2 size) {
    const double r = size.x / 2 - 6;
    candy_disc(cr, size.x / 2, size.y / 2 - 3, r, kBlue);
    // The gear gets the disc's colour for its hole and the same centre, 3 above the middle. All
    // three have to change together.
    gear(cr, size.x / 2, size.y / 2 - 3, r * 0.62, kBlue);
  });
  lib.register_picture(ACCOUNT, ROUND_BUTTON_SIZE, [](cairo_t* cr, Vec2 size) {
    const double r = size.x / 2 - 6;
    candy_disc(cr, size.x / 2, size.y / 2 - 3, r, kOrange);
    person(cr, size.x / 2, size.y / 2 - 3, r * 0.6);
  });
  lib.register_picture(ACHIEVEMENTS, SIDE_BUTTON_SIZE, [](cairo_t* cr, Vec2 size) {
    side_button(cr, size, kPink, "جام‌ها", cup);
  });
  lib.register_picture(LEADERBOARD, SIDE_BUTTON_SIZE, [](cairo_t* cr, Vec2 size) {
    side_button(cr, size, kTeal, "رتبه‌بندی", podium);
  });
  // The last argument chooses the sign: true draws the crown, false the ring and star.
  lib.register_picture(BEST_PILL, PILL_SIZE, [](cairo_t* cr, Vec2 size) { pill(cr, size, kOrange, true); });
  lib.register_picture(COIN_PILL, PILL_SIZE, [](cairo_t* cr, Vec2 size) { pill(cr, size, kGold, false); });
  lib.register_picture(OVERLAY, {90, 160}, overlay);
  lib.register_picture(SETTINGS_PANEL, SETTINGS_PANEL_SIZE,
                       [](cairo_t* cr, Vec2 size) { titled_card(cr, size, Color::hex(0xFF7A59), "تنظیمات"); });
  lib.register_picture(ACCOUNT_PANEL, ACCOUNT_PANEL_SIZE,
                       [](cairo_t* cr, Vec2 size) { titled_card(cr, size, kTeal, "حساب کاربری"); });
  lib.register_picture(EXIT_PANEL, EXIT_PANEL_SIZE,
                       [](cairo_t* cr, Vec2 size) { titled_card(cr, size, kPink, "خروج از بازی"); });
  lib.register_picture(CLOSE, CLOSE_SIZE, close_icon);
  // The two flags are on and music, in that order. The four sound pictures are the four
  // combinations, with orange for music and purple for effects.
  lib.register_picture(MUSIC_ON, SOUND_ICON_SIZE, [](cairo_t* cr, Vec2 size) { sound_icon(cr, size, kOrange, true, true); });
  lib.register_picture(MUSIC_OFF, SOUND_ICON_SIZE, [](cairo_t* cr, Vec2 size) { sound_icon(cr, size, kOrange, false, true); });
  lib.register_picture(SFX_ON, SOUND_ICON_SIZE, [](cairo_t* cr, Vec2 size) { sound_icon(cr, size, kPurple, true, false); });
  lib.register_picture(SFX_OFF, SOUND_ICON_SIZE, [](cairo_t* cr, Vec2 size) { sound_icon(cr, size, kPurple, false, false); });
  lib.register_picture(BUTTON_STAY, DIALOG_BUTTON_SIZE,
                       [](cairo_t* cr, Vec2 size) { dialog_button(cr, size, kGreen, "ادامه بازی"); });
  lib.register_picture(BUTTON_EXIT, DIALOG_BUTTON_SIZE,
                       [](cairo_t* cr, Vec2 size) { dialog_button(cr, size, kRed, "خروج"); });
  lib.register_picture(BUTTON_MANAGE, ACCOUNT_BUTTON_SIZE, [](cairo_t* cr, Vec2 size) {
    icon_button(cr, size, kBlue, "مدیریت حساب", [](cairo_t* c, double x, double y, double r) { person(c, x, y, r); });
  });
  lib.register_picture(BUTTON_REFERRAL, ACCOUNT_BUTTON_SIZE,
                       [](cairo_t* cr, Vec2 size) { icon_button(cr, size, kOrange, "دعوت از دوستان", gift); });
  lib.register_picture(AVATAR_FRAME, AVATAR_FRAME_SIZE, avatar_frame);
  lib.register_picture(BAR_BACK, BAR_SIZE, bar_back);
}

}  // namespace wobbin
