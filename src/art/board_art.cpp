/*
 * Draws the game screen's board, block and HUD pictures with cairo and hands them to the shared
 * texture library as painter functions keyed by asset path. register_board_art pairs each path
 * with a size and a painter, then calls the tool, panel, level panel and cup art to register
 * theirs. The coloured blocks, the green mark, stone and ice all start from candy_block and use
 * fixed cell coordinates, while the frame, tray slot and pills are measured from the size passed
 * in. block_color reads the same table that paints the block atlas, so a colour index means the
 * same in both.
 */
#include "src/art/board_art.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/cairo_paths.h"
#include "engine/render/texture_library.h"
#include "src/art/cup_art.h"
#include "src/art/level_panels_art.h"
#include "src/art/paint.h"
#include "src/art/panel_art.h"
#include "src/art/tool_art.h"

namespace wobbin {
namespace {

using engine::Color;
using engine::Vec2;
using paint::darker;
using paint::fill_gradient;
using paint::lighter;
using paint::rounded_rect;
using paint::set_color;

// Side of one cell in picture units. The atlas and the frame scale with it, but the speckles,
// cracks and streaks of stone and ice are literal coordinates for 64 and would have to be moved by
// hand.
constexpr double kCell = 64.0;

// The position is the colour index: entry i is painted at x = i * kCell in the atlas and returned
// by block_color(i). A tenth entry would also need a wider atlas, since register_board_art sizes
// it for nine cells.
const std::array<Color, 9> kBlockColors = {
    Color(1.00, 0.30, 0.36),  // red
    Color(1.00, 0.57, 0.15),  // orange
    Color(1.00, 0.82, 0.18),  // yellow
    Color(0.32, 0.82, 0.30),  // green
    Color(0.08, 0.80, 0.72),  // teal
    Color(0.20, 0.67, 1.00),  // sky
    Color(0.33, 0.40, 0.98),  // blue
    Color(0.67, 0.37, 0.95),  // purple
    Color(1.00, 0.42, 0.72),  // pink
};

// A raised candy block in the cell at (ox, oy): a dark rim, lit bevels on the top and
// left, shaded ones on the right and bottom, a gradient face with a gloss and a glint.
// `alpha` lets ice show the board through it.
void candy_block(cairo_t* cr, double ox, double oy, const Color& base, double alpha = 1.0) {
  // With a 64-unit cell the block is 60 wide, which leaves a gap of 4 between neighbours, and its
  // face is 48 wide after a bevel of 6 on each side.
  const double inset = 2.0, r = 11.0, bevel = 6.0;
  const double x = ox + inset, y = oy + inset, w = kCell - 2 * inset;
  // Multiplies the colour's own alpha, so the outline's 0.8 becomes 0.704 on ice drawn at 0.88. It
  // acts on each layer separately, so overlapping layers cover more than `alpha` alone would.
  auto a = [alpha](Color c) { return c.with_alpha(c.a * alpha); };

  // This dark fill is also the bottom bevel: only the top, left and right get a quad below, and
  // the strip under the face stays as painted here.
  rounded_rect(cr, x, y, w, w, r);
  set_color(cr, a(darker(base, 0.34)));
  cairo_fill(cr);

  // The bevel quads have square outer corners, so they are clipped to the rounded outline. The
  // restore afterwards lifts the clip for the layers that follow.
  cairo_save(cr);
  rounded_rect(cr, x, y, w, w, r);
  cairo_clip(cr);
  auto quad = [cr](double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_line_to(cr, x3, y3);
    cairo_close_path(cr);
  };
  quad(x, y, x + w, y, x + w - bevel, y + bevel, x + bevel, y + bevel);
  set_color(cr, a(lighter(base, 0.5)));
  cairo_fill(cr);
  quad(x, y, x + bevel, y + bevel, x + bevel, y + w - bevel, x, y + w);
  set_color(cr, a(lighter(base, 0.22)));
  cairo_fill(cr);
  quad(x + w, y, x + w, y + w, x + w - bevel, y + w - bevel, x + w - bevel, y + bevel);
  set_color(cr, a(darker(base, 0.14)));
  cairo_fill(cr);
  cairo_restore(cr);

  const double fx = x + bevel, fy = y + bevel, fw = w - 2 * bevel;
  rounded_rect(cr, fx, fy, fw, fw, r - 5);
  fill_gradient(cr, fy, fy + fw, a(lighter(base, 0.2)), a(darker(base, 0.04)));

  rounded_rect(cr, fx + 2.5, fy + 2, fw - 5, fw * 0.44, r - 6);
  fill_gradient(cr, fy, fy + fw * 0.46, Color(1, 1, 1, 0.5 * alpha), Color(1, 1, 1, 0.04 * alpha));

  cairo_arc(cr, fx + 7.5, fy + 7.5, 2.8, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95 * alpha);
  cairo_fill(cr);
  cairo_arc(cr, fx + 13.5, fy + 5.8, 1.4, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.75 * alpha);
  cairo_fill(cr);

  // Half the line width inward, so the 1.2 stroke ends exactly on the block's edge and doesn't
  // spread into the gap between cells.
  rounded_rect(cr, x + 0.6, y + 0.6, w - 1.2, w - 1.2, r);
  cairo_set_line_width(cr, 1.2);
  set_color(cr, a(darker(base, 0.55).with_alpha(0.8)));
  cairo_stroke(cr);
}

// Paints the atlas left to right, block i starting at i * 64, so the ninth covers 512 to 576.
void paint_blocks(cairo_t* cr, Vec2) {
  for (int i = 0; i < static_cast<int>(kBlockColors.size()); ++i) candy_block(cr, i * kCell, 0, kBlockColors[i]);
}

// The would-clear mark: a luminous lime block with a white glow inside its rim.
void paint_green(cairo_t* cr, Vec2) {
  const Color lime(0.42, 0.95, 0.38);
  candy_block(cr, 0, 0, lime);
  rounded_rect(cr, 5, 5, kCell - 10, kCell - 10, 9);
  cairo_set_line_width(cr, 2.4);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
  cairo_stroke(cr);
}

void paint_stone(cairo_t* cr, Vec2) {
  const Color rock(0.55, 0.52, 0.62);
  candy_block(cr, 0, 0, rock);
  // Speckles and a few pits, always at the same places.
  const double spots[][3] = {{20, 24, 2.2}, {41, 19, 1.6}, {33, 38, 2.6}, {45, 44, 1.8},
                             {18, 43, 1.4}, {27, 50, 1.2}, {49, 30, 1.3}};
  // Each pit is a faint white disc with a dark one drawn 0.8 higher over it. The sliver of white
  // left below reads as a lit lower lip, so the order of the two matters.
  for (const auto& s : spots) {
    cairo_arc(cr, s[0], s[1] + 0.8, s[2], 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
    cairo_fill(cr);
    cairo_arc(cr, s[0], s[1], s[2], 0, 2 * M_PI);
    set_color(cr, darker(rock, 0.42));
    cairo_fill(cr);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, 12, 31);
  cairo_line_to(cr, 22, 34);
  cairo_line_to(cr, 27, 29);
  cairo_line_to(cr, 35, 31);
  cairo_set_line_width(cr, 1.8);
  set_color(cr, darker(rock, 0.5));
  cairo_stroke(cr);
}

// Frozen glass: a pale blue block the board shows through, with frost streaks.
void ice_body(cairo_t* cr) {
  const Color ice(0.62, 0.88, 1.0);
  candy_block(cr, 0, 0, ice, 0.88);
  // Keeps the streaks' clip from leaking out. paint_ice_broken draws after this body, and its
  // cracks reach y = 57, past the clip's 8 to 56.
  cairo_save(cr);
  rounded_rect(cr, 8, 8, kCell - 16, kCell - 16, 6);
  cairo_clip(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  cairo_set_line_width(cr, 5);
  cairo_move_to(cr, 18, 50);
  cairo_line_to(cr, 50, 18);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 2.2);
  cairo_move_to(cr, 28, 54);
  cairo_line_to(cr, 54, 28);
  cairo_stroke(cr);
  cairo_restore(cr);
  rounded_rect(cr, 4, 4, kCell - 8, kCell - 8, 10);
  cairo_set_line_width(cr, 1.6);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_stroke(cr);
}

void paint_ice(cairo_t* cr, Vec2) { ice_body(cr); }

void paint_ice_broken(cairo_t* cr, Vec2) {
  ice_body(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Four polylines of four points, all starting from the same impact point at (33, 30).
  const double cracks[][4][2] = {
      {{33, 30}, {24, 20}, {19, 12}, {14, 9}},
      {{33, 30}, {44, 26}, {51, 17}, {55, 14}},
      {{33, 30}, {30, 42}, {37, 50}, {35, 57}},
      {{33, 30}, {20, 36}, {11, 40}, {8, 47}},
  };
  // The wide white pass covers all the cracks before the narrow blue one, leaving 0.9 of white on
  // either side of the blue. Finishing one crack at a time would let the next one's white cover
  // the blue near the shared start. Each pass strokes the cracks as one path, so the translucent
  // colour doesn't build up where they meet.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& c : cracks) {
      cairo_move_to(cr, c[0][0], c[0][1]);
      for (int i = 1; i < 4; ++i) cairo_line_to(cr, c[i][0], c[i][1]);
    }
    if (pass == 0) {
      cairo_set_line_width(cr, 3.2);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    } else {
      cairo_set_line_width(cr, 1.4);
      cairo_set_source_rgba(cr, 0.16, 0.42, 0.66, 0.9);
    }
    cairo_stroke(cr);
  }
}

void paint_frame(cairo_t* cr, Vec2 size) {
  const double m = board_art::FRAME_MARGIN;
  paint::soft_shadow(cr, 10, 10, size.x - 20, size.y - 20, 36, 10, 0.45);
  rounded_rect(cr, 8, 8, size.x - 16, size.y - 16, 34);
  fill_gradient(cr, 8, size.y - 8, Color(0.62, 0.47, 1.0), Color(0.39, 0.25, 0.84));
  // The sheen is a plain rectangle over the top 26 units, so it needs the frame's rounded outline
  // as a clip to stay off the corners.
  cairo_save(cr);
  rounded_rect(cr, 8, 8, size.x - 16, size.y - 16, 34);
  cairo_clip(cr);
  cairo_rectangle(cr, 8, 8, size.x - 16, 26);
  fill_gradient(cr, 8, 34, Color(1, 1, 1, 0.35), Color(1, 1, 1, 0.0));
  cairo_restore(cr);
  // The dark bed reaches 8 beyond the play area on every side: with a margin of 30 it starts at
  // 22, while the first cell starts at 30.
  rounded_rect(cr, m - 8, m - 8, size.x - 2 * (m - 8), size.y - 2 * (m - 8), 24);
  fill_gradient(cr, m, size.y - m, Color(0.13, 0.08, 0.33), Color(0.09, 0.05, 0.24));
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) {
      // Each well sits 3 inside its cell, 58 wide. The cell origin m + c * kCell is where the play
      // area's grid lies, so the wells line up with blocks placed from FRAME_MARGIN.
      const double x = m + c * kCell + 3, y = m + r * kCell + 3, w = kCell - 6;
      rounded_rect(cr, x, y, w, w, 10);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.075);
      cairo_fill(cr);
      rounded_rect(cr, x + 1, y + 1, w - 2, w - 2, 9);
      cairo_set_line_width(cr, 1.5);
      cairo_set_source_rgba(cr, 0, 0, 0.05, 0.22);
      cairo_stroke(cr);
    }
  }
}

void paint_tray_slot(cairo_t* cr, Vec2 size) {
  rounded_rect(cr, 2, 2, size.x - 4, size.y - 4, 30);
  fill_gradient(cr, 2, size.y - 2, Color(1, 1, 1, 0.13), Color(1, 1, 1, 0.05));
  // Inset by 1 more than the fill, so the 2-wide stroke covers 2 to 4 and its outer edge meets the
  // plate's edge.
  rounded_rect(cr, 3, 3, size.x - 6, size.y - 6, 29);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.2);
  cairo_stroke(cr);
}

void paint_score_panel(cairo_t* cr, Vec2 size) {
  paint::score_plaque(cr, size, 0.38, Color(1, 1, 1, 0.42), Color(1, 1, 1, 0.04));
}

// A dark pill with a gold badge at one end; the badge holds the crown or the coin.
void pill(cairo_t* cr, Vec2 size, bool badge_right) {
  // The badge keeps 3 units from the pill's edge. At 224 x 66 its radius is 30 and its centre is
  // (191, 33) on the right or (33, 33) on the left. paint_best_pill and paint_coin_pill work out
  // the same centre again for their symbols, so a change here must be made there too.
  paint::dark_pill(cr, size);
  const double r = (size.y - 6) / 2;
  paint::round_badge(cr, badge_right ? size.x - 3 - r : 3 + r, 3 + r, r, Color(0.72, 0.42, 0.05),
                     Color(1.0, 0.95, 0.55), Color(1.0, 0.70, 0.12));
}

void paint_best_pill(cairo_t* cr, Vec2 size) {
  pill(cr, size, true);
  const double r = (size.y - 6) / 2, cx = size.x - 3 - r, cy = 3 + r;
  // A small crown.
  const double w = r * 1.1, h = r * 0.8, x0 = cx - w / 2, y0 = cy - h / 2 + 1;
  // Clockwise from the bottom left: left spike, dip, tall middle spike, dip, right spike, bottom
  // right. On a badge of radius 30 the crown is 33 wide and 24 high.
  cairo_move_to(cr, x0, y0 + h);
  cairo_line_to(cr, x0, y0 + h * 0.25);
  cairo_line_to(cr, x0 + w * 0.27, y0 + h * 0.58);
  cairo_line_to(cr, x0 + w * 0.5, y0);
  cairo_line_to(cr, x0 + w * 0.73, y0 + h * 0.58);
  cairo_line_to(cr, x0 + w, y0 + h * 0.25);
  cairo_line_to(cr, x0 + w, y0 + h);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  // Keeps the path so the same crown can be outlined; a plain fill would clear it and leave the
  // stroke nothing to draw.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.6);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgb(cr, 0.78, 0.45, 0.05);
  cairo_stroke(cr);
}

void paint_coin_pill(cairo_t* cr, Vec2 size) {
  pill(cr, size, false);
  const double r = (size.y - 6) / 2, cx = 3 + r, cy = 3 + r;
  cairo_arc(cr, cx, cy, r * 0.58, 0, 2 * M_PI);
  cairo_set_line_width(cr, 2.4);
  cairo_set_source_rgba(cr, 0.8, 0.48, 0.05, 0.9);
  cairo_stroke(cr);
  // A star stamped on the coin.
  engine::star_path(cr, cx, cy, r * 0.36, r * 0.16);
  cairo_set_source_rgba(cr, 0.82, 0.5, 0.06, 0.95);
  cairo_fill(cr);
}

// A night-purple sky with soft bubbles and a scatter of twinkles.
void paint_background(cairo_t* cr, Vec2 size) {
  cairo_rectangle(cr, 0, 0, size.x, size.y);
  fill_gradient(cr, 0, size.y, Color(0.33, 0.22, 0.64), Color(0.12, 0.08, 0.30));
  // Centre and radius in the 720 x 1280 units the picture is registered with. Only the sky
  // gradient follows `size`; bubbles and twinkles stay put if it changes. Some circles run over
  // the edge on purpose of their position and are cut off by the picture.
  const double bubbles[][3] = {{80, 140, 120}, {660, 330, 160}, {110, 1010, 190}, {640, 1190, 120},
                               {380, 60, 60},  {40, 620, 70},   {700, 820, 90}};
  for (const auto& b : bubbles) {
    cairo_arc(cr, b[0], b[1], b[2], 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.045);
    cairo_fill(cr);
  }
  const double stars[][3] = {{360, 34, 4}, {610, 150, 3}, {110, 170, 3}, {22, 330, 4}, {698, 560, 5},
                             {24, 900, 4}, {696, 1150, 3}, {260, 1235, 4}, {470, 1255, 3}, {40, 1180, 3}};
  for (const auto& s : stars) {
    paint::twinkle(cr, s[0], s[1], s[2], Color(1, 0.95, 0.8, 0.55));
  }
}

void paint_flash(cairo_t* cr, Vec2 size) {
  const double c = size.x / 2;
  cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 0, c, c, c);
  // Nearly solid out to 55% of the radius, then fading to nothing at the rim, so the disc has a
  // soft edge. For a 64-unit cell the fade starts 17.6 from the centre.
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(g, 0.55, 1, 1, 1, 0.85);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, c, c, c, 0, 2 * M_PI);
  cairo_fill(cr);
  // Drops only our own reference; the context holds another for as long as the pattern is its
  // source.
  cairo_pattern_destroy(g);
}

}  // namespace

namespace board_art {

// Lists the twelve pictures painted here, then the paths of tool_art and panel_art. A new picture
// needs an entry here as well as its registration below.
std::vector<std::string> all_paths() {
  std::vector<std::string> paths = {BLOCKS,    GREEN,           STONE,       ICE,       ICE_BROKEN, BOARD_FRAME,
                                    TRAY_SLOT, GAME_BACKGROUND, SCORE_PANEL, BEST_PILL, COIN_PILL,  FLASH};
  for (auto& p : tool_art::all_paths()) paths.push_back(p);
  for (auto& p : panel_art::all_paths()) paths.push_back(p);
  return paths;
}

engine::Color block_color(int index) {
  // Out-of-range indices are clamped, so -1 gives the first colour and 12 gives the ninth.
  return kBlockColors[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(kBlockColors.size()) - 1))];
}

}  // namespace board_art

void register_board_art() {
  auto& lib = engine::TextureLibrary::shared();
  lib.register_picture(board_art::BLOCKS, {kCell * 9, kCell}, paint_blocks);
  lib.register_picture(board_art::GREEN, {kCell, kCell}, paint_green);
  lib.register_picture(board_art::STONE, {kCell, kCell}, paint_stone);
  lib.register_picture(board_art::ICE, {kCell, kCell}, paint_ice);
  lib.register_picture(board_art::ICE_BROKEN, {kCell, kCell}, paint_ice_broken);
  // Nine cells plus a margin at both ends: 576 + 60 = 636 square. paint_frame relies on this, as
  // it counts its wells from the margin at kCell steps.
  const double frame = 9 * kCell + 2 * board_art::FRAME_MARGIN;
  lib.register_picture(board_art::BOARD_FRAME, {frame, frame}, paint_frame);
  lib.register_picture(board_art::TRAY_SLOT, board_art::TRAY_SLOT_SIZE, paint_tray_slot);
  lib.register_picture(board_art::GAME_BACKGROUND, {720, 1280}, paint_background);
  lib.register_picture(board_art::SCORE_PANEL, board_art::SCORE_PANEL_SIZE, paint_score_panel);
  lib.register_picture(board_art::BEST_PILL, board_art::PILL_SIZE, paint_best_pill);
  lib.register_picture(board_art::COIN_PILL, board_art::PILL_SIZE, paint_coin_pill);
  lib.register_picture(board_art::FLASH, {kCell, kCell}, paint_flash);
  register_tool_art();
  register_panel_art();
  register_level_panels_art();
  register_cup_art();
}

}  // namespace wobbin
