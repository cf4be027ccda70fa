/*
 * Paints the leaderboard screen's pictures with cairo and registers each painter in the shared
 * TextureLibrary under its asset path. A painter gets a cairo context and the picture's size, and
 * works from the top left corner with y growing downwards. Sizes and some inner positions come
 * from the rects in leaderboard_art, so changing a rect there moves the art too. Podium steps,
 * figures and medals take a place from 1 to 3, which picks the colour at index place - 1. Painters
 * layer from back to front, so the order of the calls decides what covers what.
 */
#include "src/art/leaderboard_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/cairo_paths.h"
#include "engine/render/texture_library.h"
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
namespace palette = paint::palette;

constexpr double kTau = 2.0 * M_PI;

const Color kTeal = Color::hex(0x2FC6C0);
const Color kBlue = Color::hex(0x4C8DFF);
const Color kViolet = Color::hex(0x9A66FF);
const Color kRed = Color::hex(0xFF5A67);
// Gold, silver and bronze, places 1 to 3.
const Color kPlace[] = {Color::hex(0xFFC531), Color::hex(0xBCCBEA), Color::hex(0xF2A46B)};
// The ribbons of the medals.
const Color kStrap[] = {Color::hex(0xFF5A67), Color::hex(0x4C8DFF), Color::hex(0x4FCF63)};

// Fills the current path with one flat colour. cairo_fill also clears the path, so a caller that
// wants an outline as well has to build the shape again, or use cairo_fill_preserve as crown and
// figure do.
void fill(cairo_t* cr, const Color& c) {
  paint::set_color(cr, c);
  cairo_fill(cr);
}

// White figures with a dark rim, as the menu's big numbers.
engine::TextStyle figure_style(double size, const Color& rim) {
  // Outline and shadow grow with the size, so figures keep their look at each height: at size 58
  // the outline is 4.64 and the shadow drops 3.48.
  engine::TextStyle s;
  s.size = size;
  s.bold = true;
  s.color = palette::kWhite;
  s.direction = engine::TextDirection::LeftToRight;
  s.outline = engine::TextOutline{size * 0.08, darker(rim, 0.45), true};
  s.shadow = engine::TextShadow{{0, size * 0.06}, darker(rim, 0.6).with_alpha(0.55)};
  return s;
}

void title(cairo_t* cr, Vec2 size) {
  // The face is 8 units shorter than the picture, and the darker slab of the same height starts 8
  // lower, so it shows as a thick lower edge. At 400x96 the face spans 0 to 88 and the slab 8 to
  // 96.
  const double r = size.y * 0.32, h = size.y - 8;
  paint::rounded_rect(cr, 0, 8, size.x, h, r);
  fill(cr, darker(kTeal, 0.35));
  paint::rounded_rect(cr, 0, 0, size.x, h, r);
  paint::fill_gradient(cr, 0, h, lighter(kTeal, 0.2), kTeal);
  paint::rounded_rect(cr, 16, 8, size.x - 32, h * 0.36, r * 0.6);
  paint::fill_gradient(cr, 8, 8 + h * 0.36, Color(1, 1, 1, 0.45), Color(1, 1, 1, 0.06));
  // Inset by half the line width, so the 3-unit stroke stays inside the face instead of being cut
  // at the picture's edge.
  paint::rounded_rect(cr, 1.5, 1.5, size.x - 3, h - 3, r);
  cairo_set_line_width(cr, 3);
  paint::set_color(cr, Color(1, 1, 1, 0.5));
  cairo_stroke(cr);
  paint::twinkle(cr, 34, h * 0.62, 4.5, Color(1, 1, 1, 0.8));
  paint::twinkle(cr, size.x - 36, h * 0.38, 5.5, Color(1, 1, 1, 0.8));
  engine::TextStyle caption = paint::caption_style(44);
  caption.outline = engine::TextOutline{44 * 0.07, darker(kTeal, 0.5), true};
  paint::text_centered(cr, "رتبه‌بندی", caption, Rect2(40, 0, size.x - 80, h));
}

// The way back: an arrow pointing to the right, where a Persian screen came from.
void back(cairo_t* cr, Vec2 size) {
  // The button sits 3 above the middle to leave room for the white disc under it, which is larger
  // and 5 lower. At 92x92, r is 40 and cy 43: the white disc spans 4 to 92 and the violet one 4 to
  // 82, so they touch at the top and the white shows most below.
  const double cx = size.x / 2, cy = size.y / 2 - 3, r = size.x / 2 - 6;
  circle(cr, cx, cy + 5, r + 4);
  fill(cr, Color(1, 1, 1, 1));
  candy_disc(cr, cx, cy, r - 1, kViolet);
  // The shaft and the two-stroke head are separate subpaths of one path, and the head's tip falls
  // on the shaft's right end at cx + k.
  const double k = r * 0.42;
  cairo_move_to(cr, cx - k, cy);
  cairo_line_to(cr, cx + k, cy);
  cairo_move_to(cr, cx + k * 0.15, cy - k * 0.8);
  cairo_line_to(cr, cx + k, cy);
  cairo_line_to(cr, cx + k * 0.15, cy + k * 0.8);
  paint::glyph_stroke(cr, r * 0.2);
}

void panel(cairo_t* cr, Vec2 size) {
  paint::card(cr, size, 44);
  // SCROLL_RECT is given in the panel's own units, so it is used without an offset. The well is 8
  // wider on each side and 6 taller above and below, which frames the scrolling rows.
  const Rect2 s = leaderboard_art::SCROLL_RECT;
  paint::well(cr, s.position.x - 8, s.position.y - 6, s.size.x + 16, s.size.y + 12, 30, palette::kPanelRim, 0.08,
              0.16);
}

// One step of the podium: its top, its face and its place number.
void step(cairo_t* cr, double x, double top, double w, double bottom, const Color& c, int place) {
  // The body stops 4 above the bottom and the shadow reaches it. The outline further down is inset
  // by 1.5, half its width, so its outer edge falls exactly on the body's.
  const double lid = 16, h = bottom - top;
  paint::rounded_rect(cr, x + 2, top + 6, w - 4, h - 6, 14);
  fill(cr, Color(0.05, 0.02, 0.15, 0.3));
  paint::rounded_rect(cr, x, top, w, h - 4, 14);
  paint::fill_gradient(cr, top, bottom, c, darker(c, 0.22));
  paint::rounded_rect(cr, x, top, w, lid + 10, 14);
  paint::fill_gradient(cr, top, top + lid + 10, lighter(c, 0.5), lighter(c, 0.15));
  cairo_rectangle(cr, x + 6, top + lid, w - 12, 3);
  fill(cr, Color(1, 1, 1, 0.55));
  paint::rounded_rect(cr, x + 1.5, top + 1.5, w - 3, h - 7, 13);
  cairo_set_line_width(cr, 3);
  paint::set_color(cr, darker(c, 0.35));
  cairo_stroke(cr);
  // The number sits low on the face, under the name.
  const double face = bottom - top - lid;
  // The number shrinks with a low step and stops growing at 58. In a podium 190 high the third
  // step has a face of 98 and a number of 41.16, the second 130 and 54.6, while the first would
  // get 73.08 and is held at 58.
  const double number = std::min(58.0, face * 0.42);
  engine::TextStyle digits = figure_style(number, c);
  digits.color = Color(1, 1, 1, 0.92);
  paint::text_centered(cr, std::to_string(place), digits,
                       Rect2(x, bottom - number * 1.35 - 6, w, number * 1.35));
}

// The outer steps have a fixed width and the middle one takes what is left after a margin of 12 at
// each side. At a width of 648 that is 216, with the steps starting at 12, 216 and 432 and the
// last ending at 636. A smaller top value means a higher step, and second place stands on the
// right.
void podium(cairo_t* cr, Vec2 size) {
  const double third = 204, middle = size.x - 2 * third - 24;
  const double left = 12, centre = left + third, right = centre + middle;
  step(cr, left, 76, third, size.y, kPlace[2], 3);
  step(cr, right, 44, third, size.y, kPlace[1], 2);
  step(cr, centre, 0, middle, size.y, kPlace[0], 1);
}

// Traces the outline from the lower left corner over three points and two dips. The outer points
// lean out by 4% of the width on each side, so the crown is 1.08 w across at its widest, and base
// is its lower edge, not its middle.
void crown(cairo_t* cr, double cx, double base, double w) {
  const double h = w * 0.62, x0 = cx - w / 2;
  cairo_move_to(cr, x0, base);
  cairo_line_to(cr, x0 - w * 0.04, base - h * 0.78);
  cairo_line_to(cr, x0 + w * 0.26, base - h * 0.42);
  cairo_line_to(cr, cx, base - h);
  cairo_line_to(cr, x0 + w * 0.74, base - h * 0.42);
  cairo_line_to(cr, x0 + w * 1.04, base - h * 0.78);
  cairo_line_to(cr, x0 + w, base);
  cairo_close_path(cr);
  paint::vertical_gradient(cr, base - h, base, Color::hex(0xFFE680), Color::hex(0xF5A623));
  cairo_fill_preserve(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 3);
  paint::set_color(cr, Color::hex(0xB86E00));
  cairo_stroke(cr);
  // Sets a ball on each point by repeating the outline's numbers: t = 0 gives x0 - 0.04 w, 0.5
  // gives cx and 1 gives x0 + 1.04 w. Moving a point in the path means changing these too.
  // Comparing t with 0.5 is exact, as the value comes straight from the list.
  for (double t : {0.0, 0.5, 1.0}) {
    const double px = x0 - w * 0.04 + t * w * 1.08;
    const double py = t == 0.5 ? base - h : base - h * 0.78;
    circle(cr, px, py, w * 0.07);
    fill(cr, t == 0.5 ? kRed : Color::hex(0x4FCF63));
  }
  cairo_rectangle(cr, x0 + 2, base - h * 0.2, w - 4, h * 0.14);
  fill(cr, Color(1, 1, 1, 0.45));
}

// A place's figure on the podium: its medal on two straps, the first with a crown.
void figure(cairo_t* cr, Vec2 size, int place) {
  const Color& metal = kPlace[place - 1];
  const Color& strap = kStrap[place - 1];
  // The medal is placed from the bottom up, its rim 14 above the lower edge, whatever the
  // picture's height. For the first place, 188x204, r is 63.92 and cy 126.08.
  const double r = size.x * 0.34, cx = size.x / 2, cy = size.y - r - 14;
  // Straps from the top corners down behind the medal.
  const double sw = size.x * 0.17;
  // Each strap narrows in towards the medal and ends at its centre line, where the disc drawn
  // later hides the cut ends. The first place's straps begin at 24% of the height, because the
  // crown takes the space above.
  for (int side : {-1, 1}) {
    const double top_x = cx + side * size.x * 0.27, low_x = cx + side * r * 0.28;
    const double top_y = place == 1 ? size.y * 0.24 : 0.0;
    cairo_move_to(cr, top_x - sw / 2, top_y);
    cairo_line_to(cr, top_x + sw / 2, top_y);
    cairo_line_to(cr, low_x + sw / 2, cy);
    cairo_line_to(cr, low_x - sw / 2, cy);
    cairo_close_path(cr);
    paint::vertical_gradient(cr, top_y, cy, lighter(strap, 0.2), darker(strap, 0.15));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    paint::set_color(cr, darker(strap, 0.35));
    cairo_stroke(cr);
    cairo_move_to(cr, top_x, top_y);
    cairo_line_to(cr, low_x, cy);
    cairo_set_line_width(cr, 2.5);
    paint::set_color(cr, Color(1, 1, 1, 0.35));
    cairo_stroke(cr);
  }
  // A soft glow behind the medal.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, r * 0.6, cx, cy, r * 1.45);
  // The glow fades to zero alpha exactly at the radius of the circle it fills, so no edge shows.
  // The source keeps its own reference to the pattern, so destroying ours after the fill releases
  // it properly.
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.97, 0.8, 0.55);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.97, 0.8, 0.0);
  cairo_set_source(cr, g);
  circle(cr, cx, cy, r * 1.45);
  cairo_fill(cr);
  cairo_pattern_destroy(g);

  // The disc has to come after the straps and the glow, and before the ring and the star that lie
  // on it.
  candy_disc(cr, cx, cy, r, metal);
  circle(cr, cx, cy, r * 0.74);
  cairo_set_line_width(cr, 3);
  paint::set_color(cr, darker(metal, 0.25).with_alpha(0.7));
  cairo_stroke(cr);
  // The step below carries the place's number; the medal its star.
  star(cr, cx, cy + r * 0.02, r * 0.6, lighter(metal, 0.45));
  if (place == 1) crown(cr, cx, size.y * 0.27, size.x * 0.5);
  paint::twinkle(cr, cx - r * 1.1, cy - r * 0.9, 4.5, Color(1, 1, 1, 0.9));
  paint::twinkle(cr, cx + r * 1.15, cy - r * 0.2, 3.5, Color(1, 1, 1, 0.85));
}

// The colours that tell one kind of row from another. They are filled in by position where the
// rows are registered, so the order of the fields matters.
struct RowColours {
  Color rim, top, bottom, well;
};

// A row: a rounded pill with a round well for the place at its right end and a capsule
// for the score at its left.
void row(cairo_t* cr, Vec2 size, const RowColours& c) {
  // The bottom 5 units are left for the shadow, so the parts are centred on the face's height h,
  // not on the picture's. With a row 100 high, h is 95 and the middle 47.5. For the same reason
  // the two rects below give x and size, but not y.
  const double lip = 5, h = size.y - lip, r = h / 2;
  paint::rounded_rect(cr, 2, lip, size.x - 4, h, r);
  fill(cr, darker(c.rim, 0.3).with_alpha(0.6));
  paint::rounded_rect(cr, 0, 0, size.x, h, r);
  fill(cr, c.rim);
  // The radius shrinks by the same 4 as the inset, which keeps the rim equally thick round the
  // ends.
  paint::rounded_rect(cr, 4, 4, size.x - 8, h - 8, r - 4);
  paint::fill_gradient(cr, 4, h - 4, c.top, c.bottom);
  paint::rounded_rect(cr, 22, 8, size.x - 44, h * 0.3, r * 0.5);
  paint::fill_gradient(cr, 8, 8 + h * 0.3, Color(1, 1, 1, 0.6), Color(1, 1, 1, 0.0));
  const Rect2 rank = leaderboard_art::MEDAL_RECT;
  circle(cr, rank.position.x + rank.size.x / 2, h / 2, rank.size.x / 2 + 1);
  fill(cr, c.well.with_alpha(0.16));
  const Rect2 score = leaderboard_art::SCORE_RECT;
  paint::well(cr, score.position.x, (h - score.size.y) / 2, score.size.x, score.size.y, score.size.y / 2, c.well,
              0.14, 0.22);
  star(cr, score.position.x + score.size.x - 26, h / 2, 13, Color::hex(0xFFC531));
}

// What shows where a row has no picture: a silhouette on a disc.
void avatar_backdrop(cairo_t* cr, Vec2 size, const Color& base) {
  const double cx = size.x / 2, cy = size.y / 2, r = size.x / 2 - 2;
  circle(cr, cx, cy + 2, r);
  fill(cr, Color(0.1, 0.04, 0.3, 0.25));
  circle(cr, cx, cy, r);
  paint::fill_gradient(cr, cy - r, cy + r, lighter(base, 0.3), darker(base, 0.12));
  // The silhouette is clipped to the disc so that it can't spill over the edge. A cairo clip can
  // only get smaller, so the save and restore pair is what lets the outline be drawn in full
  // afterwards. That outline covers r - 3 to r and meets the clip's edge.
  cairo_save(cr);
  circle(cr, cx, cy, r - 3);
  cairo_clip(cr);
  person(cr, cx, cy + r * 0.2, r * 0.82, Color(1, 1, 1, 0.92));
  cairo_restore(cr);
  circle(cr, cx, cy, r - 1.5);
  cairo_set_line_width(cr, 3);
  paint::set_color(cr, Color(1, 1, 1, 0.8));
  cairo_stroke(cr);
}

void avatar_frame(cairo_t* cr, Vec2 size) {
  const double cx = size.x / 2, cy = size.y / 2;
  // The ring's hole is 1 smaller in radius than the avatar picture, 34 against 35, so the ring
  // overlaps the picture's edge and leaves no gap.
  const double inner = leaderboard_art::AVATAR_PICTURE_RECT.size.x / 2 - 1, outer = size.x / 2 - 1;
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, outer, 0, kTau);
  cairo_new_sub_path(cr);
  // The inner circle runs the other way, so under cairo's default winding rule the two cancel out
  // and the middle stays clear. The new subpaths keep a line from joining the circles.
  cairo_arc_negative(cr, cx, cy, inner, kTau, 0);
  paint::vertical_gradient(cr, cy - outer, cy + outer, Color(1, 1, 1, 1), Color::hex(0xE2D6FF));
  cairo_fill(cr);
  circle(cr, cx, cy, outer - 0.5);
  cairo_set_line_width(cr, 1.5);
  paint::set_color(cr, kViolet.with_alpha(0.7));
  cairo_stroke(cr);
}

void medal(cairo_t* cr, Vec2 size, int place) {
  const double r = size.x / 2 - 5;
  candy_disc(cr, size.x / 2, size.y / 2 - 3, r, kPlace[place - 1]);
}

}  // namespace

// Names the same 15 paths that register_leaderboard_art registers. A picture added to one has to
// be added to the other.
std::vector<std::string> leaderboard_art::all_paths() {
  std::vector<std::string> paths = {TITLE, BACK, PANEL, PODIUM, ROW, ROW_MINE, AVATAR, AVATAR_MINE, AVATAR_FRAME};
  for (const char* p : FIGURES) paths.emplace_back(p);
  for (const char* p : MEDALS) paths.emplace_back(p);
  return paths;
}

void register_leaderboard_art() {
  using namespace leaderboard_art;
  auto& lib = engine::TextureLibrary::shared();
  lib.register_picture(TITLE, TITLE_RECT.size, title);
  lib.register_picture(BACK, BACK_RECT.size, back);
  lib.register_picture(PANEL, PANEL_RECT.size, panel);
  // The steps' own size, 648x190, is used here and not PODIUM_RECT, which is the larger area that
  // also holds the figures and names.
  lib.register_picture(PODIUM, STEPS_RECT.size, podium);
  for (int i = 0; i < 3; ++i) {
    // The index is captured by value, so each painter keeps its own place after the loop has
    // ended. Index 0 paints place 1.
    lib.register_picture(FIGURES[i], FIGURE_RECTS[i].size, [i](cairo_t* cr, Vec2 size) { figure(cr, size, i + 1); });
    lib.register_picture(MEDALS[i], MEDAL_RECT.size, [i](cairo_t* cr, Vec2 size) { medal(cr, size, i + 1); });
  }
  lib.register_picture(ROW, ROW_SIZE, [](cairo_t* cr, Vec2 size) {
    row(cr, size, {Color::hex(0xB9A4F4), Color::hex(0xFFFFFF), Color::hex(0xEEE7FF), palette::kPanelRim});
  });
  // The player's own row: green-blue, where the others are white.
  lib.register_picture(ROW_MINE, ROW_SIZE, [](cairo_t* cr, Vec2 size) {
    row(cr, size, {darker(kTeal, 0.05), Color::hex(0xE4FFF7), Color::hex(0x8FE8D8), darker(kTeal, 0.4)});
  });
  lib.register_picture(AVATAR, AVATAR_RECT.size, [](cairo_t* cr, Vec2 size) { avatar_backdrop(cr, size, kViolet); });
  lib.register_picture(AVATAR_MINE, AVATAR_RECT.size, [](cairo_t* cr, Vec2 size) { avatar_backdrop(cr, size, kBlue); });
  lib.register_picture(AVATAR_FRAME, AVATAR_RECT.size, avatar_frame);
}

}  // namespace wobbin
