/*
 * Draws the achievement cups and list badges as cairo vector art and registers each one under its
 * picture path. The constant table of cups drives everything: every row expands into an optional
 * base cup, three optional tier cups and a badge, each paired with a painter that closes over its
 * row. A cup is painted back to front on a fixed square, with the emblem drawn last inside the
 * medallion by a routine that cups and badges share. Registration also hands the model library two
 * lathed 3D cups that take their colours from the same rows. Many coordinates here are repeated by
 * hand in the code that lathes those models, so a change of shape has to be made in both places.
 */
#include "src/art/cup_art.h"

#include <cairo.h>

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/render/cairo_paths.h"
#include "engine/render/model_library.h"
#include "engine/render/texture_library.h"
#include "src/art/cup_models.h"
#include "src/art/paint.h"

namespace wobbin {
namespace {

using engine::Color;
using engine::Vec2;
using paint::darker;
using paint::lighter;
using paint::set_color;

constexpr double kTau = 2.0 * M_PI;
constexpr double kUnit = 256.0;  // cups are drawn on a 256 square and scaled

// A metal: body, lit strips and rims, the mouth's inside, and the outline.
struct Metal {
  Color base, light, shadow, deep;
};

// These metals are copied into kCups and pointed at by kTiers, so they must stay defined above
// both tables to be initialised first.
const Metal kCopper{Color::hex(0xC77B3B), Color::hex(0xF5C393), Color::hex(0x8A4F22), Color::hex(0x5A2E12)};
const Metal kPlatinum{Color::hex(0xA9B9CF), Color::hex(0xF2F7FF), Color::hex(0x72839C), Color::hex(0x3E4B63)};
const Metal kGold{Color::hex(0xE7B008), Color::hex(0xFFE680), Color::hex(0xA97C00), Color::hex(0x6B4700)};
const Metal kAmethyst{Color::hex(0xA07AF5), Color::hex(0xE6DBFF), Color::hex(0x6A45C2), Color::hex(0x33196E)};

// A candy-coloured metal for the base cups, from the achievement's own colour.
Metal candy_metal(const Color& c) { return {c, lighter(c, 0.6), darker(c, 0.3), darker(c, 0.62)}; }

// Each value has its own case in draw_emblem. That switch has no default, so a new value without a
// case leaves the medallion empty.
enum class Emblem {
  Star,
  Rotate,
  Bomb,
  Undo,
  Coin,
  Cross,
  Bolt,
  Flame,
  Stripes,
  Rows,
  Bulb,
  Crown,
  Infinity,
  Flag,
  Number,
};

struct Cup {
  // Names the badge file, so "rotate" becomes rotate.png, and is also what register_cup_art
  // matches to find the cups with a 3D model.
  const char* id;
  const char* base;       // base picture file, or null
  // Kept apart from the base file because the two do not always share a name: "ScoreStage1.webp"
  // goes with the stem "ScoreStage", and "knowledge.webp" with "Knowledge".
  const char* tier_stem;  // tier pictures are stem + "-cooper" / "-plat" / "-gold", or null
  Color colour;
  Emblem emblem;
  // Setting this also changes the medallion, which then takes the plain colour rather than a
  // darkened one, and gives the base cup two twinkles.
  std::optional<Metal> base_metal = std::nullopt;  // instead of the candy metal
  // A share from 0 to 1 that only paint_badge reads; at zero no ring is drawn.
  double progress = 0.0;                             // the badge's ring, for the level cups
  const char* number = "";                           // the season cups' numeral
};

// The size must follow the rows: one too many fails to compile, while one too few leaves a blank
// row whose null id entries() would try to make a string from. Row order is also the order of
// all_paths().
const std::array<Cup, 17> kCups = {{
    {"score_milestone", "ScoreStage1.webp", "ScoreStage", Color::hex(0x7B5CFF), Emblem::Star},
    {"rotate", "Rotate.webp", "Rotate", Color::hex(0x2E9EFF), Emblem::Rotate},
    {"bomb", "Bomb.webp", "Bomb", Color::hex(0xFF6654), Emblem::Bomb},
    {"undo", "Undo.webp", "Undo", Color::hex(0xA066FA), Emblem::Undo},
    {"coin_milestone", "coin.webp", "coin", Color::hex(0x2FB86B), Emblem::Coin},
    {"cross_clear", "XYShot.webp", "XYShot", Color::hex(0xF2559E), Emblem::Cross},
    {"lightning", "fast.webp", "fast", Color::hex(0x4A5BE8), Emblem::Bolt},
    {"combo", "Combo.webp", "Combo", Color::hex(0xC23FD9), Emblem::Flame},
    {"full_house", "Color.webp", "Color", Color::hex(0x3C3F8F), Emblem::Stripes},
    {"multi_row", "multiplyrow.webp", "multiplyrow", Color::hex(0x1DB5BD), Emblem::Rows},
    {"economical", "knowledge.webp", "Knowledge", Color::hex(0x3DB65A), Emblem::Bulb},
    {"legend_wobbin", "Level.webp", nullptr, Color::hex(0x6A2FD6), Emblem::Crown, kGold},
    {"legend_score", "endless.webp", nullptr, Color::hex(0x1F8FD8), Emblem::Infinity, kPlatinum},
    {"progress_15", nullptr, nullptr, Color::hex(0x3FC46A), Emblem::Flag, std::nullopt, 0.15},
    {"progress_65", nullptr, nullptr, Color::hex(0x3E7BF0), Emblem::Flag, std::nullopt, 0.65},
    {"season_cup", "SeasonCup.webp", nullptr, Color::hex(0xE8384F), Emblem::Number, kGold, 0.0, "۱"},
    {"season_2_cup", "SeasonCup-2.webp", nullptr, Color::hex(0x14A88E), Emblem::Number, kAmethyst, 0.0, "۲"},
}};

struct Tier {
  const char* suffix;
  // Points at a constant with static lifetime, so a painter may follow it long after entries() has
  // returned.
  const Metal* metal;
  int sparkles;
};
const std::array<Tier, 3> kTiers = {{{"-cooper", &kCopper, 1}, {"-plat", &kPlatinum, 2}, {"-gold", &kGold, 3}}};

std::string path_of(const std::string& file) { return std::string(cup_art::DIR) + file; }

// ---- small shapes ----

void circle(cairo_t* cr, double cx, double cy, double r) {
  // Without a fresh sub-path cairo would join the current point to the start of the arc with a
  // line. This lets callers gather several circles in one path, as emblem_star does with its pips.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, kTau);
}

void add_stop(cairo_pattern_t* g, double at, const Color& c) {
  cairo_pattern_add_color_stop_rgba(g, at, c.r, c.g, c.b, c.a);
}

// Metal lit from the upper left: dark at both edges, a bright band left of the middle.
void metal_across(cairo_t* cr, double x0, double x1, const Metal& m) {
  cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x1, 0);
  add_stop(g, 0.0, m.shadow);
  add_stop(g, 0.2, m.light);
  add_stop(g, 0.42, m.base);
  add_stop(g, 0.8, darker(m.base, 0.1));
  add_stop(g, 1.0, m.shadow);
  cairo_set_source(cr, g);
  // The context holds its own reference to the pattern once it is the source, so ours can be
  // dropped before anything is filled.
  cairo_pattern_destroy(g);
}

// Fills with whatever source is set at the time, so the caller must set it first. The stroke is
// centred on the edge and drawn last, so half its width covers the fill: a width of 3.5 reaches
// 1.75 inwards and 1.75 outwards. Both the path and the source are spent afterwards.
void fill_outlined(cairo_t* cr, const Color& outline, double width) {
  cairo_fill_preserve(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, width);
  set_color(cr, outline);
  cairo_stroke(cr);
}

// A four-pointed twinkle.
void twinkle(cairo_t* cr, double x, double y, double r) {
  cairo_move_to(cr, x, y - r);
  for (int i = 1; i < 8; ++i) {
    // Eight corners at 45 degree steps from the top: even ones reach the full radius, odd ones
    // only 0.24 of it, which pinches the shape into four points.
    const double a = -M_PI / 2 + i * M_PI / 4, d = (i % 2) ? r * 0.24 : r;
    cairo_line_to(cr, x + d * std::cos(a), y + d * std::sin(a));
  }
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 1, 0.94, 0.95);
  cairo_fill(cr);
  circle(cr, x, y, r * 0.22);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
}

// ---- emblems, drawn in a ±100 square; `edge` is the soft dark rim under the glyphs ----

const Color kWhite(1, 1, 1);
const Color kYellow = Color::hex(0xFFD83D);

// Strokes the same path twice, first 12 wider in the edge colour, so a rim of 6 emblem units shows
// on either side. At the cups' emblem scale of 0.3 that is 1.8 units of the 256 square.
void glyph_stroke(cairo_t* cr, const Color& edge, double width, const Color& colour = kWhite) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, width + 12);
  set_color(cr, edge);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, width);
  set_color(cr, colour);
  cairo_stroke(cr);
}

// The reverse order of fill_outlined: the rim is stroked first and the fill then hides its inner
// half, so the glyph keeps its full size with 6 units of rim outside it.
void glyph_fill(cairo_t* cr, const Color& edge, const Color& colour = kWhite) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 12);
  set_color(cr, edge);
  cairo_stroke_preserve(cr);
  set_color(cr, colour);
  cairo_fill(cr);
}

void glyph_fill_gradient(cairo_t* cr, const Color& edge, double y0, double y1, const Color& top, const Color& bottom) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 12);
  set_color(cr, edge);
  cairo_stroke_preserve(cr);
  paint::vertical_gradient(cr, y0, y1, top, bottom);
  cairo_fill(cr);
}

// A spiky burst with a white heart.
void spark(cairo_t* cr, double x, double y, double r, const Color& edge) {
  cairo_move_to(cr, x, y - r);
  for (int i = 1; i < 16; ++i) {
    // Sixteen corners at 22.5 degree steps, alternating between full and 0.45 radius, give eight
    // spikes.
    const double a = -M_PI / 2 + i * M_PI / 8, d = (i % 2) ? r * 0.45 : r;
    cairo_line_to(cr, x + d * std::cos(a), y + d * std::sin(a));
  }
  cairo_close_path(cr);
  glyph_fill(cr, edge, kYellow);
  circle(cr, x, y, r * 0.3);
  cairo_set_source_rgb(cr, 1, 1, 0.92);
  cairo_fill(cr);
}

void emblem_star(cairo_t* cr, const Color& edge) {
  engine::star_path(cr, 0, -14, 68, 30);
  glyph_fill_gradient(cr, edge, -80, 50, Color::hex(0xFFF4A8), kYellow);
  engine::star_path(cr, -8, -26, 22, 10);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_fill(cr);
  // One pip per stage.
  for (int i = -1; i <= 1; ++i) circle(cr, i * 38, 72, 11);
  // The three pips are still one path here, so all the rims are laid down before any pip is
  // filled.
  glyph_fill(cr, edge);
}

void emblem_rotate(cairo_t* cr, const Color& edge) {
  // The arc runs from -54 to 198 degrees. With y pointing down, growing angles turn clockwise on
  // screen, so it ends on the left, just above the middle.
  const double r = 54, a0 = -M_PI * 0.3, a1 = M_PI * 1.1;
  cairo_save(cr);
  cairo_translate(cr, 0, 4);
  cairo_arc(cr, 0, 0, r, a0, a1);
  glyph_stroke(cr, edge, 22);
  const double hx = r * std::cos(a1), hy = r * std::sin(a1);
  // The tangent and the normal at the arc's end orient the arrowhead: its tip lies 40 ahead along
  // the tangent, its base 4 behind the end and 32 to either side.
  const double tx = -std::sin(a1), ty = std::cos(a1), nx = std::cos(a1), ny = std::sin(a1);
  cairo_move_to(cr, hx + tx * 40, hy + ty * 40);
  cairo_line_to(cr, hx - tx * 4 + nx * 32, hy - ty * 4 + ny * 32);
  cairo_line_to(cr, hx - tx * 4 - nx * 32, hy - ty * 4 - ny * 32);
  cairo_close_path(cr);
  glyph_fill(cr, edge);
  cairo_restore(cr);
}

void emblem_bomb(cairo_t* cr, const Color& edge) {
  const double cx = -10, cy = 18, r = 52;
  // The cap, the fuse and its spark sit behind and above the body.
  cairo_save(cr);
  cairo_translate(cr, cx + r * 0.62, cy - r * 0.72);
  cairo_rotate(cr, M_PI / 4);
  paint::rounded_rect(cr, -17, -13, 34, 26, 6);
  glyph_fill(cr, edge, Color::hex(0x4A4560));
  cairo_restore(cr);
  cairo_move_to(cr, cx + r * 0.75, cy - r * 0.95);
  cairo_curve_to(cr, cx + r * 0.9, cy - r * 1.3, cx + r * 1.2, cy - r * 1.05, cx + r * 1.2, cy - r * 1.38);
  glyph_stroke(cr, edge, 8, Color::hex(0xC98B4B));
  circle(cr, cx, cy, r);
  // The same 12 wide rim as glyph_fill, written out because the body needs a radial gradient. The
  // gradient may become the source only after the stroke, since set_color would replace it.
  cairo_set_line_width(cr, 12);
  set_color(cr, edge);
  cairo_stroke_preserve(cr);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.4, 2, cx, cy, r);
  add_stop(g, 0, Color::hex(0x6E6A88));
  add_stop(g, 1, Color::hex(0x1E1A30));
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  engine::ellipse_path(cr, cx - r * 0.38, cy - r * 0.42, r * 0.22, r * 0.15);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
  cairo_fill(cr);
  // Painted last and centred just above the end of the fuse, so it covers the fuse's tip.
  spark(cr, cx + r * 1.2, cy - r * 1.42, 26, edge);
}

void emblem_undo(cairo_t* cr, const Color& edge) {
  cairo_move_to(cr, -30, -28);
  cairo_line_to(cr, 16, -28);
  cairo_curve_to(cr, 66, -28, 66, 52, 16, 52);
  cairo_line_to(cr, -30, 52);
  glyph_stroke(cr, edge, 22);
  // The head's base lies at x = -26 while the shaft starts at -30, so the head covers the shaft's
  // rounded end.
  cairo_move_to(cr, -74, -28);
  cairo_line_to(cr, -26, -66);
  cairo_line_to(cr, -26, 10);
  cairo_close_path(cr);
  glyph_fill(cr, edge);
}

void emblem_coin(cairo_t* cr, const Color& edge) {
  const double r = 68;
  // A darker disc 7 units lower shows as a crescent below the face and reads as the coin's
  // thickness. Only this disc gets a rim; the face is laid straight over it.
  circle(cr, 0, 7, r);
  glyph_fill(cr, edge, Color::hex(0xC27A0A));
  circle(cr, 0, 0, r);
  cairo_pattern_t* g = cairo_pattern_create_radial(-r * 0.3, -r * 0.4, 2, 0, 0, r);
  add_stop(g, 0, Color::hex(0xFFF6A0));
  add_stop(g, 1, Color::hex(0xFFB21E));
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  circle(cr, 0, 0, r * 0.72);
  cairo_set_line_width(cr, 6);
  set_color(cr, Color::hex(0xD98A0C));
  cairo_stroke(cr);
  engine::star_path(cr, 0, 2, r * 0.46, r * 0.2);
  set_color(cr, Color::hex(0xE08E0B));
  cairo_fill(cr);
  engine::ellipse_path(cr, -r * 0.42, -r * 0.5, r * 0.16, r * 0.1);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
  cairo_fill(cr);
}

// A row and a column struck at once.
void emblem_cross(cairo_t* cr, const Color& edge) {
  cairo_move_to(cr, -72, 0);
  cairo_line_to(cr, 72, 0);
  cairo_move_to(cr, 0, -72);
  cairo_line_to(cr, 0, 72);
  // Both bars are stroked as one path, so the rim goes under the whole cross. Stroked in turn, the
  // second bar's rim would cut across the first.
  glyph_stroke(cr, edge, 24);
  for (int i = 0; i < 4; ++i) {
    // One arrowhead per quarter turn, with its tip 78 + 18 = 96 from the centre, just inside the
    // emblem square. For i = 0 the corners are (96, 0), (78, 20) and (78, -20).
    const double a = i * M_PI / 2;
    const double x = 78 * std::cos(a), y = 78 * std::sin(a), tx = -std::sin(a), ty = std::cos(a);
    cairo_move_to(cr, x + std::cos(a) * 18, y + std::sin(a) * 18);
    cairo_line_to(cr, x + tx * 20, y + ty * 20);
    cairo_line_to(cr, x - tx * 20, y - ty * 20);
    cairo_close_path(cr);
    glyph_fill(cr, edge);
  }
  spark(cr, 0, 0, 36, edge);
}

void emblem_bolt(cairo_t* cr, const Color& edge) {
  const double pts[][2] = {{16, -90}, {-48, 8}, {-6, 8}, {-22, 90}, {50, -16}, {8, -16}, {34, -90}};
  cairo_move_to(cr, pts[0][0], pts[0][1]);
  // The loop begins at the first point again, which only adds a line of no length.
  for (const auto& p : pts) cairo_line_to(cr, p[0], p[1]);
  cairo_close_path(cr);
  glyph_fill_gradient(cr, edge, -90, 90, Color::hex(0xFFF3A0), Color::hex(0xFFB81F));
}

void emblem_flame(cairo_t* cr, const Color& edge) {
  cairo_move_to(cr, 4, -90);
  cairo_curve_to(cr, 24, -54, 64, -32, 62, 18);
  cairo_curve_to(cr, 60, 60, 32, 84, 0, 84);
  cairo_curve_to(cr, -32, 84, -62, 60, -62, 22);
  cairo_curve_to(cr, -62, -12, -40, -28, -32, -60);
  cairo_curve_to(cr, -14, -42, -10, -32, -8, -18);
  cairo_curve_to(cr, 4, -44, 10, -64, 4, -90);
  cairo_close_path(cr);
  glyph_fill_gradient(cr, edge, -90, 84, Color::hex(0xFF4A3D), Color::hex(0xFFA11F));
  // The inner flame gets no rim, so it reads as a glow within the body rather than as a second
  // shape.
  cairo_move_to(cr, 0, -16);
  cairo_curve_to(cr, 18, 8, 36, 26, 34, 48);
  cairo_curve_to(cr, 32, 68, 16, 76, 0, 76);
  cairo_curve_to(cr, -16, 76, -34, 68, -34, 48);
  cairo_curve_to(cr, -34, 26, -16, 10, 0, -16);
  cairo_close_path(cr);
  paint::vertical_gradient(cr, -16, 76, Color::hex(0xFFE66B), Color::hex(0xFFFBE0));
  cairo_fill(cr);
}

void emblem_stripes(cairo_t* cr, const Color& edge) {
  const Color colours[] = {Color::hex(0xFF5A67), Color::hex(0xFFD23F), Color::hex(0x4FCF63), Color::hex(0x4C8DFF)};
  for (int i = 0; i < 4; ++i) {
    // Stripes are 26 high at a pitch of 33, leaving gaps of 7. The 6 unit rims from above and
    // below meet there and make a dark band between the colours.
    const double y = -64 + i * 33;
    paint::rounded_rect(cr, -66, y, 132, 26, 9);
    glyph_fill(cr, edge, colours[i]);
    paint::rounded_rect(cr, -56, y + 4, 112, 7, 3.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_fill(cr);
  }
}

void emblem_rows(cairo_t* cr, const Color& edge) {
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      // Blocks of 31 stand 35 apart across and 38 apart down. The gradient follows each block's
      // own top, so every row is shaded alike.
      const double x = -68 + col * 35, y = -56 + row * 38;
      paint::rounded_rect(cr, x, y, 31, 31, 7);
      glyph_fill_gradient(cr, edge, y, y + 31, kWhite, Color::hex(0xDCE6FF));
    }
  }
}

void emblem_bulb(cairo_t* cr, const Color& edge) {
  const double cy = -20, r = 48;
  for (int i = 0; i < 5; ++i) {
    // Five rays at 30 degree steps from -150 to -30 degrees fan over the top of the bulb, each
    // running from 64 to 80 units from its centre.
    const double a = -M_PI * (5.0 / 6.0) + i * M_PI / 6.0;
    cairo_move_to(cr, 64 * std::cos(a), cy + 64 * std::sin(a));
    cairo_line_to(cr, 80 * std::cos(a), cy + 80 * std::sin(a));
  }
  glyph_stroke(cr, edge, 9, kYellow);
  // Sweeps about 259 degrees over the top and leaves the neck open at the bottom. The preceding
  // stroke has cleared the path, so no line is drawn to the arc's start.
  cairo_arc(cr, 0, cy, r, M_PI * 0.78, M_PI * 2.22);
  cairo_curve_to(cr, 28, cy + 56, 24, cy + 58, 22, cy + 66);
  cairo_line_to(cr, -22, cy + 66);
  // Ends exactly where the arc began: the angle 0.78 pi has the negated cosine and the same sine
  // as 0.22 pi. Changing the arc's limits means changing this point too.
  cairo_curve_to(cr, -24, cy + 58, -28, cy + 56, -r * std::cos(M_PI * 0.22), cy + r * std::sin(M_PI * 0.22));
  cairo_close_path(cr);
  glyph_fill_gradient(cr, edge, cy - r, cy + 66, Color::hex(0xFFFCE0), Color::hex(0xFFE66B));
  cairo_move_to(cr, -14, cy + 50);
  cairo_line_to(cr, -14, cy + 14);
  cairo_curve_to(cr, -14, cy - 2, 14, cy - 2, 14, cy + 14);
  cairo_line_to(cr, 14, cy + 50);
  cairo_set_line_width(cr, 5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  set_color(cr, Color::hex(0xF09A1A));
  cairo_stroke(cr);
  engine::ellipse_path(cr, -22, cy - 22, 10, 14);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_fill(cr);
  paint::rounded_rect(cr, -24, cy + 66, 48, 30, 8);
  glyph_fill_gradient(cr, edge, cy + 66, cy + 96, Color::hex(0xE3E7F2), Color::hex(0x9AA2B8));
  for (int i = 0; i < 2; ++i) {
    cairo_move_to(cr, -22, cy + 76 + i * 10);
    cairo_line_to(cr, 22, cy + 76 + i * 10);
  }
  cairo_set_line_width(cr, 3);
  set_color(cr, Color::hex(0x7D869E));
  cairo_stroke(cr);
}

void emblem_crown(cairo_t* cr, const Color& edge) {
  // Laurel branches round the lower half.
  for (int side : {-1, 1}) {
    for (int i = 0; i < 5; ++i) {
      // Leaves climb from near the bottom, 0.35 radians off straight down, to 1.55 radians, almost
      // level with the centre, mirrored by the sign of the side.
      const double a = M_PI / 2 + side * (0.35 + i * 0.3);
      const double x = 76 * std::cos(a), y = 76 * std::sin(a) - 4;
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, a + side * M_PI * 0.62);
      engine::ellipse_path(cr, 0, 0, 17, 8);
      cairo_restore(cr);
      glyph_fill(cr, edge, Color::hex(0x6BDB6B));
    }
  }
  // The crown's corners, balls, band and gems are repeated in emblem_at of cup_models.cpp, which
  // colours the 3D medallion. Change both together or the model stops matching its picture; the
  // laurel exists only here.
  cairo_move_to(cr, -54, 34);
  cairo_line_to(cr, -64, -28);
  cairo_line_to(cr, -30, 0);
  cairo_line_to(cr, 0, -48);
  cairo_line_to(cr, 30, 0);
  cairo_line_to(cr, 64, -28);
  cairo_line_to(cr, 54, 34);
  cairo_close_path(cr);
  glyph_fill_gradient(cr, edge, -48, 34, Color::hex(0xFFF1A0), Color::hex(0xFFB91F));
  // Each ball sits 4 units above its point of the crown. Comparing with zero is exact because the
  // values are literals.
  for (double x : {-64.0, 0.0, 64.0}) circle(cr, x, x == 0 ? -52 : -32, 10);
  glyph_fill(cr, edge, Color::hex(0xFFE36A));
  // Drawn after the crown body so that it covers the body's bottom edge at y = 34.
  paint::rounded_rect(cr, -56, 24, 112, 22, 6);
  glyph_fill(cr, edge, Color::hex(0xF0A012));
  const Color gems[] = {Color::hex(0xFF4D6A), Color::hex(0x3FA8FF), Color::hex(0xFF4D6A)};
  for (int i = 0; i < 3; ++i) {
    circle(cr, -32 + i * 32, 35, 7);
    set_color(cr, gems[i]);
    cairo_fill(cr);
  }
}

void emblem_infinity(cairo_t* cr, const Color& edge) {
  constexpr int kPoints = 96;
  for (int i = 0; i < kPoints; ++i) {
    const double t = kTau * i / kPoints, s = std::sin(t), d = 1 + s * s;
    // A lemniscate: t = 0 gives (74, 0) and a quarter turn gives the crossing at the origin. The
    // larger factor for y makes the loops taller than the plain curve. emblem_at in cup_models.cpp
    // uses the same figures.
    const double x = 74 * std::cos(t) / d, y = 96 * s * std::cos(t) / d;
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
  // A single stroke for the whole closed curve keeps the rim from cutting through the crossing.
  glyph_stroke(cr, edge, 24);
}

void emblem_flag(cairo_t* cr, const Color& edge) {
  engine::ellipse_path(cr, -30, 76, 34, 10);
  glyph_fill(cr, edge);
  cairo_move_to(cr, -36, -62);
  cairo_curve_to(cr, -6, -80, 24, -48, 62, -64);
  cairo_line_to(cr, 62, -8);
  cairo_curve_to(cr, 24, 8, -6, -24, -36, -6);
  cairo_close_path(cr);
  glyph_fill_gradient(cr, edge, -80, 8, Color::hex(0xFF7A6A), Color::hex(0xE8384F));
  // The pole comes after the cloth: 12 wide round x = -40, it covers the cloth's edge at -36. Its
  // foot ends within the base ellipse.
  cairo_move_to(cr, -40, -76);
  cairo_line_to(cr, -40, 74);
  glyph_stroke(cr, edge, 12);
  circle(cr, -40, -80, 11);
  glyph_fill(cr, edge, kYellow);
}

void emblem_number(cairo_t* cr, const Color& edge, const char* number) {
  engine::star_path(cr, 0, 0, 96, 64);
  cairo_set_source_rgba(cr, 1, 0.9, 0.5, 0.35);
  cairo_fill(cr);
  engine::TextStyle style;
  // In emblem units, so on a cup the numeral is set at 150 * 0.3 = 45 units of the 256 square.
  style.size = 150;
  style.bold = true;
  style.color = kWhite;
  style.outline = engine::TextOutline{9, edge};
  paint::text_centered(cr, number, style, engine::Rect2{{-100, -100}, {200, 200}});
}

// The emblem filling a circle of radius `r` round (cx, cy).
void draw_emblem(cairo_t* cr, const Cup& cup, double cx, double cy, double r, const Color& ground) {
  const Color edge = darker(ground, 0.6).with_alpha(0.9);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, r / 100.0, r / 100.0);
  switch (cup.emblem) {
    case Emblem::Star: emblem_star(cr, edge); break;
    case Emblem::Rotate: emblem_rotate(cr, edge); break;
    case Emblem::Bomb: emblem_bomb(cr, edge); break;
    case Emblem::Undo: emblem_undo(cr, edge); break;
    case Emblem::Coin: emblem_coin(cr, edge); break;
    case Emblem::Cross: emblem_cross(cr, edge); break;
    case Emblem::Bolt: emblem_bolt(cr, edge); break;
    case Emblem::Flame: emblem_flame(cr, edge); break;
    case Emblem::Stripes: emblem_stripes(cr, edge); break;
    case Emblem::Rows: emblem_rows(cr, edge); break;
    case Emblem::Bulb: emblem_bulb(cr, edge); break;
    case Emblem::Crown: emblem_crown(cr, edge); break;
    case Emblem::Infinity: emblem_infinity(cr, edge); break;
    case Emblem::Flag: emblem_flag(cr, edge); break;
    case Emblem::Number: emblem_number(cr, edge, cup.number); break;
  }
  cairo_restore(cr);
}

// A glossy disc in `colour` with a metal bezel.
void medallion(cairo_t* cr, double cx, double cy, double r, const Color& colour, const Metal& m) {
  circle(cr, cx, cy, r);
  cairo_pattern_t* bezel = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
  add_stop(bezel, 0, m.light);
  add_stop(bezel, 0.55, m.base);
  add_stop(bezel, 1, m.shadow);
  cairo_set_source(cr, bezel);
  cairo_pattern_destroy(bezel);
  fill_outlined(cr, m.deep, 3);
  // The metal ring takes the outer 16 percent: a radius of 40 leaves a disc of 33.6, which still
  // holds the cup's emblem circle of 30.
  const double inner = r * 0.84;
  circle(cr, cx, cy, inner);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - inner * 0.35, cy - inner * 0.45, 1, cx, cy, inner);
  add_stop(g, 0, lighter(colour, 0.35));
  add_stop(g, 1, darker(colour, 0.12));
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);
  fill_outlined(cr, darker(m.deep, 0.1).with_alpha(0.6), 2);
}

// ---- the chalice ----

void handles(cairo_t* cr, const Metal& m) {
  for (int side : {-1, 1}) {
    cairo_save(cr);
    if (side > 0) {
      // Together with the flip this maps x to 256 - x, so the start at 62 lands at 194 for the
      // right handle.
      cairo_translate(cr, kUnit, 0);
      cairo_scale(cr, -1, 1);
    }
    cairo_move_to(cr, 62, 58);
    cairo_curve_to(cr, 14, 42, 8, 114, 82, 124);
    // The path is not part of the state cairo saves, so the mirrored curve survives the restore
    // and is stroked in the normal space.
    cairo_restore(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 21);
    set_color(cr, m.deep);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 14);
    set_color(cr, m.base);
    cairo_stroke_preserve(cr);
    // The last stroke preserved the loop, which would otherwise be stroked again along with the
    // highlight.
    cairo_new_path(cr);
    // The lit side of the loop.
    cairo_save(cr);
    if (side > 0) {
      cairo_translate(cr, kUnit, 0);
      cairo_scale(cr, -1, 1);
    }
    cairo_move_to(cr, 52, 54);
    cairo_curve_to(cr, 16, 44, 10, 104, 60, 118);
    cairo_restore(cr);
    cairo_set_line_width(cr, 4.5);
    // The light comes from the left, so the right handle's highlight is fainter.
    set_color(cr, m.light.with_alpha(side < 0 ? 0.9 : 0.55));
    cairo_stroke(cr);
  }
}

// `plate` is the medallion's ground colour, repeated as a strip on the foot. The bell is painted
// after the slab and reaches one unit below its top edge, so no gap opens between them.
void foot(cairo_t* cr, const Metal& m, const Color& plate) {
  paint::rounded_rect(cr, 58, 208, 140, 28, 9);
  metal_across(cr, 58, 198, m);
  fill_outlined(cr, m.deep, 3.5);
  paint::rounded_rect(cr, 74, 216, 108, 13, 5);
  paint::vertical_gradient(cr, 216, 229, lighter(plate, 0.25), darker(plate, 0.1));
  fill_outlined(cr, m.deep.with_alpha(0.7), 2);
  cairo_move_to(cr, 66, 212.5);
  cairo_line_to(cr, 190, 212.5);
  cairo_set_line_width(cr, 2.5);
  set_color(cr, m.light.with_alpha(0.8));
  cairo_stroke(cr);
  // The bell rising to the stem.
  cairo_move_to(cr, 110, 176);
  cairo_curve_to(cr, 110, 194, 82, 198, 74, 209);
  cairo_line_to(cr, 182, 209);
  cairo_curve_to(cr, 174, 198, 146, 194, 146, 176);
  cairo_close_path(cr);
  metal_across(cr, 74, 182, m);
  fill_outlined(cr, m.deep, 3.5);
}

void stem(cairo_t* cr, const Metal& m) {
  // Overlaps the bell by 4 units at the bottom and runs to y = 144 at the top, where the collar
  // and the bowl cover its end.
  cairo_rectangle(cr, 117, 144, 22, 36);
  metal_across(cr, 117, 139, m);
  fill_outlined(cr, m.deep, 3.5);
  engine::ellipse_path(cr, 128, 164, 21, 9.5);
  metal_across(cr, 107, 149, m);
  fill_outlined(cr, m.deep, 3.5);
  engine::ellipse_path(cr, 123, 161, 8, 3);
  set_color(cr, m.light.with_alpha(0.8));
  cairo_fill(cr);
}

void bowl(cairo_t* cr, const Metal& m) {
  // The collar goes first, and the bowl then hides its upper half, leaving only the part below y =
  // 146.
  engine::ellipse_path(cr, 128, 146, 28, 8);
  metal_across(cr, 100, 156, m);
  fill_outlined(cr, m.deep, 3.5);
  cairo_move_to(cr, 50, 40);
  cairo_curve_to(cr, 50, 100, 82, 146, 128, 146);
  cairo_curve_to(cr, 174, 146, 206, 100, 206, 40);
  cairo_close_path(cr);
  metal_across(cr, 50, 206, m);
  fill_outlined(cr, m.deep, 3.5);
  // Gloss down the lit side, and a glint on the other.
  cairo_move_to(cr, 64, 52);
  cairo_curve_to(cr, 64, 92, 78, 122, 104, 136);
  cairo_curve_to(cr, 86, 114, 80, 88, 82, 52);
  cairo_close_path(cr);
  paint::vertical_gradient(cr, 52, 136, Color(1, 1, 1, 0.6), Color(1, 1, 1, 0.05));
  cairo_fill(cr);
  engine::ellipse_path(cr, 188, 66, 4.5, 10);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  cairo_fill(cr);
  // The rim and the mouth's inside.
  engine::ellipse_path(cr, 128, 40, 82, 13);
  // Moves the metal's shades up one step: metal_across takes `shadow` for the outer edges, so
  // passing the base colour there keeps the rim brighter than the bowl beneath it.
  metal_across(cr, 46, 210, Metal{lighter(m.base, 0.25), m.light, m.base, m.deep});
  fill_outlined(cr, m.deep, 3.5);
  engine::ellipse_path(cr, 128, 41, 70, 8.5);
  // Darkest at the far lip and easing to the shadow colour at the near one, which makes the mouth
  // look hollow.
  paint::vertical_gradient(cr, 32, 50, darker(m.shadow, 0.35), m.shadow);
  cairo_fill(cr);
}

// A ribbon across the foot with folded tails.
void banner(cairo_t* cr, const Color& colour) {
  const Color edge = darker(colour, 0.55);
  for (int side : {-1, 1}) {
    // The tails are painted before the ribbon and tucked under it: on the right the tail starts at
    // 200 - 14 = 186 while the ribbon ends at 196.
    const double x = 128 + side * 72;
    cairo_move_to(cr, x - side * 14, 186);
    cairo_line_to(cr, x + side * 24, 184);
    cairo_line_to(cr, x + side * 12, 196);
    cairo_line_to(cr, x + side * 24, 208);
    cairo_line_to(cr, x - side * 14, 206);
    cairo_close_path(cr);
    set_color(cr, darker(colour, 0.25));
    fill_outlined(cr, edge, 3);
  }
  cairo_move_to(cr, 60, 180);
  cairo_curve_to(cr, 100, 172, 156, 172, 196, 180);
  cairo_line_to(cr, 196, 200);
  cairo_curve_to(cr, 156, 192, 100, 192, 60, 200);
  cairo_close_path(cr);
  paint::vertical_gradient(cr, 174, 200, lighter(colour, 0.2), darker(colour, 0.08));
  fill_outlined(cr, edge, 3);
  cairo_move_to(cr, 70, 183);
  cairo_curve_to(cr, 106, 176, 150, 176, 186, 183);
  cairo_set_line_width(cr, 2.5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
  cairo_stroke(cr);
}

void paint_cup(cairo_t* cr, Vec2 size, const Cup& cup, const Metal& m, const Color& ground, int sparkles) {
  cairo_save(cr);
  // From here on everything uses the 256 square, whatever size is asked for.
  cairo_scale(cr, size.x / kUnit, size.y / kUnit);
  const bool season = cup.emblem == Emblem::Number;
  if (season) {
    // The season cups stand a little larger than the rest.
    cairo_translate(cr, kUnit / 2, kUnit / 2);
    cairo_scale(cr, 1.06, 1.06);
    // Scales about the centre, and the extra 2 lifts the cup: y = 130 lands at 128 instead of
    // about 130.1.
    cairo_translate(cr, -kUnit / 2, -kUnit / 2 - 2);
  }
  // The order is back to front: the bowl hides the ends of the handles and the stem, and the
  // medallion and its emblem lie on the bowl.
  handles(cr, m);
  foot(cr, m, ground);
  stem(cr, m);
  if (season) banner(cr, cup.colour);
  bowl(cr, m);
  medallion(cr, 128, 93, 40, ground, m);
  draw_emblem(cr, cup, 128, 93, 30, ground);
  const double spots[][3] = {{216, 34, 13}, {32, 148, 9}, {224, 154, 8}};
  // Spots are x, y and radius, taken in order, so one sparkle shows only the large one at the
  // upper right. The second test keeps a larger count from reading past the table.
  for (int i = 0; i < sparkles && i < 3; ++i) twinkle(cr, spots[i][0], spots[i][1], spots[i][2]);
  cairo_restore(cr);
}

// The list-row badge: a round glossy button with the emblem; the level cups show their
// share of the road as a ring.
void paint_badge(cairo_t* cr, Vec2 size, const Cup& cup) {
  cairo_save(cr);
  cairo_scale(cr, size.x / 128.0, size.y / 128.0);
  const double c = 64, r = 56;
  const Color& colour = cup.colour;
  circle(cr, c, c + 3, r);
  set_color(cr, darker(colour, 0.65).with_alpha(0.45));
  cairo_fill(cr);
  circle(cr, c, c, r);
  paint::vertical_gradient(cr, c - r, c + r, lighter(colour, 0.8), lighter(colour, 0.35));
  fill_outlined(cr, darker(colour, 0.5), 2.5);
  const double inner = r - 8;
  circle(cr, c, c, inner);
  cairo_pattern_t* g = cairo_pattern_create_radial(c - inner * 0.35, c - inner * 0.45, 1, c, c, inner * 1.05);
  add_stop(g, 0, lighter(colour, 0.35));
  add_stop(g, 1, darker(colour, 0.15));
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);
  fill_outlined(cr, darker(colour, 0.4).with_alpha(0.7), 2);
  if (cup.progress > 0) {
    // A 6 wide ring at radius 52 covers 49 to 55, which fits the pale band between the inner disc
    // at 48 and the edge at 56.
    const double ring = r - 4;
    circle(cr, c, c, ring);
    cairo_set_line_width(cr, 6);
    set_color(cr, darker(colour, 0.45).with_alpha(0.35));
    cairo_stroke(cr);
    cairo_new_path(cr);
    // Starts at twelve o'clock and runs clockwise: 0.15 sweeps 54 degrees and 0.65 sweeps 234. The
    // width of 6 carries over from the track.
    cairo_arc(cr, c, c, ring, -M_PI / 2, -M_PI / 2 + kTau * cup.progress);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set_color(cr, Color::hex(0xFFC531));
    cairo_stroke(cr);
  }
  // Gloss cap.
  cairo_save(cr);
  cairo_translate(cr, c, c - inner * 0.48);
  // Flattens the circle into an ellipse about 35.5 by 17.8. The scale is undone before the
  // gradient is set, so the gradient's limits are in badge units.
  cairo_scale(cr, 1.0, 0.5);
  cairo_arc(cr, 0, 0, inner * 0.74, 0, kTau);
  cairo_restore(cr);
  paint::vertical_gradient(cr, c - inner, c - inner * 0.1, Color(1, 1, 1, 0.45), Color(1, 1, 1, 0.02));
  cairo_fill(cr);
  draw_emblem(cr, cup, c, c + 1, inner * 0.78, colour);
  cairo_restore(cr);
}

struct Entry {
  std::string path;
  Vec2 size;
  engine::TextureLibrary::Painter paint;
};

// Builds the whole list afresh on each call without painting anything. The table gives 15 base
// cups, 11 sets of three tiers and 17 badges, 65 pictures in all.
std::vector<Entry> entries() {
  std::vector<Entry> out;
  for (const Cup& cup : kCups) {
    if (cup.base) {
      const Metal m = cup.base_metal.value_or(candy_metal(cup.colour));
      // On a cup of its own colour the medallion goes deeper, so the emblem stands out.
      const Color ground = cup.base_metal ? cup.colour : darker(cup.colour, 0.35);
      const int sparkles = cup.base_metal ? 2 : 0;
      out.push_back({path_of(cup.base), cup_art::CUP_SIZE,
                     [&cup, m, ground, sparkles](cairo_t* cr, Vec2 size) {
                       paint_cup(cr, size, cup, m, ground, sparkles);
                     }});
    }
    if (cup.tier_stem) {
      for (const Tier& tier : kTiers) {
        // For example, "Rotate" with the first tier gives assets/Achievements/Rotate-cooper.webp.
        out.push_back({path_of(std::string(cup.tier_stem) + tier.suffix + ".webp"), cup_art::CUP_SIZE,
                       [&cup, &tier](cairo_t* cr, Vec2 size) {
                         paint_cup(cr, size, cup, *tier.metal, cup.colour, tier.sparkles);
                       }});
      }
    }
    out.push_back({path_of(std::string(cup.id) + ".png"), cup_art::ICON_SIZE,
                   [&cup](cairo_t* cr, Vec2 size) { paint_badge(cr, size, cup); }});
  }
  return out;
}

}  // namespace

namespace cup_art {

// Taken from the same list that register_cup_art registers, so the two cannot drift apart. The
// paths of the 3D models are not included.
std::vector<std::string> all_paths() {
  std::vector<std::string> paths;
  for (const Entry& e : entries()) paths.push_back(e.path);
  return paths;
}

}  // namespace cup_art

void register_cup_art() {
  auto& lib = engine::TextureLibrary::shared();
  for (Entry& e : entries()) lib.register_picture(e.path, e.size, std::move(e.paint));
  // The legend cups turn in 3D: their chalices lathed in the colours of their pictures.
  auto& models = engine::ModelLibrary::shared();
  for (const Cup& cup : kCups) {
    // The string_view makes this compare the text; two plain char pointers would be compared by
    // address.
    const char* path = cup.id == std::string_view("legend_wobbin")  ? cup_art::LEVEL_MODEL
                       : cup.id == std::string_view("legend_score") ? cup_art::ENDLESS_MODEL
                                                                    : nullptr;
    if (!path) continue;
    const Metal m = cup.base_metal.value_or(candy_metal(cup.colour));
    // Everything but the crown becomes the infinity sign, so another cup with a model needs its
    // own choice here.
    const auto emblem = cup.emblem == Emblem::Crown ? cup_art::CupLook::Emblem::Crown
                                                    : cup_art::CupLook::Emblem::Infinity;
    const cup_art::CupLook look{m.base, m.light, m.shadow, m.deep, cup.colour, emblem};
    // The look is copied because it ends with this pass of the loop. Nothing is lathed here; the
    // mesh is built when the registered function is called.
    models.register_model(path, [look] { return cup_art::lathe_cup(look); });
  }
}

}  // namespace wobbin
