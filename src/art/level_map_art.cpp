/*
 * Draws the season maps with cairo: the scrolling background in tiles, and the buttons, stars,
 * cups, portals and intro pictures laid over it. The curve in road_x ties it together, since the
 * tiles stroke their road along it and stop_position puts the stops on it. The table built by
 * entries pairs a path with a size and a painter; map_paths reads its paths and
 * register_level_map_art gives it to the shared TextureLibrary, adding the tiles of seasons 1 and
 * 2. Tile painters work in whole-map coordinates shifted up by the tile's offset, while the other
 * painters work inside the size they are given.
 */
#include "src/art/level_map_art.h"

#include <atomic>
#include <cmath>
#include <cstdint>

#include "engine/render/texture_library.h"
#include "src/art/paint.h"

namespace wobbin::level_map_art {
namespace {

using engine::Color;
using engine::Vec2;
using paint::circle;
using paint::darker;
using paint::lighter;

constexpr double kTau = 2.0 * M_PI;
// Counts painter runs, nested ones included: one intro picture adds four, for itself, two portals
// and a cup. Being atomic, it can be raised from several threads without a data race.
std::atomic<int> g_paints{0};

const Color kGold = Color::hex(0xFFC531);
const Color kDeep = Color(0.20, 0.08, 0.40, 1.0);

// Fills the current path and clears it, as cairo_fill does, so the next shape starts from an empty
// path. Code that needs the same outline again must rebuild it or use cairo_fill_preserve.
void fill(cairo_t* cr, const Color& c) {
  paint::set_color(cr, c);
  cairo_fill(cr);
}
// A soft disc that fades from alpha at the centre to nothing at radius r. Both stops carry the
// same colour, so only the opacity changes on the way out.
void glow(cairo_t* cr, double x, double y, double r, const Color& c, double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, g);
  circle(cr, x, y, r);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so ours has to be dropped here or each
  // glow would leak one.
  cairo_pattern_destroy(g);
}
// Adds a five-pointed star to the path and leaves filling or stroking to the caller. The ten
// corners lie 36 degrees apart, starting straight up (y grows downwards, hence -90 degrees); even
// corners use r_out and odd ones r_in.
void star_path(cairo_t* cr, double cx, double cy, double r_out, double r_in) {
  for (int i = 0; i < 10; ++i) {
    const double a = -M_PI / 2 + i * M_PI / 5;
    const double r = i % 2 ? r_in : r_out;
    if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

// Deterministic scatter, so tiles painted apart meet without seams.
struct Scatter {
  // The whole state: the same seed and the same number of calls give the same numbers, so an added
  // or removed next() shifts whatever is drawn from this Scatter afterwards.
  uint32_t s;
  double next() {
    // A linear congruential step that relies on unsigned arithmetic wrapping at 2^32.
    s = s * 1664525u + 1013904223u;
    // The low bits of such a generator repeat quickly, so the lowest 8 are dropped. The remaining
    // 24 bits over 2^24 give a value from 0 up to, but not including, 1.
    return (s >> 8) / double(1 << 24);
  }
};

// Filled by position in season_look. All six fields are Colors, so changing their order here would
// swap colours without a compile error.
struct Season {
  Color ground_top, ground_bottom, patch, road, road_rim, road_dash;
};
// Any season but 2 gets the green look, whereas landmark and the scenery loop test for 1 and treat
// the rest as winter. The two agree only for seasons 1 and 2, the ones register_level_map_art
// passes in, so a third season needs its own branch in each place.
Season season_look(int season) {
  if (season == 2) {
    return {Color::hex(0x2C2F7A), Color::hex(0x4A6FC2), Color::hex(0xCFE6FF), Color::hex(0xE9F6FF),
            Color::hex(0x7FB2F0), Color::hex(0x9ED0FF)};
  }
  return {Color::hex(0x7ED957), Color::hex(0x4DB848), Color::hex(0xA6E86F), Color::hex(0xFFE6A8),
          Color::hex(0xE59A3C), Color::hex(0xFFFFFF)};
}

// World x of the design: the art starts this far left of the design's left edge.
constexpr double kArtLeft = (ART_WIDTH - DESIGN_WIDTH) / 2;

// Adds the road's middle line to the path as an open polyline, from y1 at the bottom up to y0, in
// art coordinates. Nothing is stroked here, and a y1 above y0 adds no points.
void road_path(cairo_t* cr, double y0, double y1) {
  bool first = true;
  for (double y = y1; y >= y0; y -= 8) {
    const double x = road_x(y) + kArtLeft;
    if (first) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
    first = false;
  }
}

// Draws one tree of scale s around (x, y). It takes two numbers from the caller's Scatter, the
// first for the leaf colour and the second for whether it bears apples.
void tree_s1(cairo_t* cr, double x, double y, double s, Scatter& r) {
  cairo_save(cr);
  glow(cr, x + 6 * s, y + 30 * s, 40 * s, Color(0.05, 0.2, 0.05, 1), 0.35);
  paint::rounded_rect(cr, x - 6 * s, y, 12 * s, 34 * s, 4 * s);
  fill(cr, Color::hex(0x8A5A2B));
  const Color leaf = r.next() < 0.5 ? Color::hex(0x2E9E4A) : Color::hex(0x3DB35A);
  // The three crown circles go into one path and are filled together, after the trunk, so the
  // leaves cover its upper end.
  circle(cr, x, y - 12 * s, 30 * s);
  circle(cr, x - 22 * s, y + 4 * s, 22 * s);
  circle(cr, x + 22 * s, y + 4 * s, 22 * s);
  fill(cr, leaf);
  circle(cr, x - 8 * s, y - 22 * s, 13 * s);
  fill(cr, lighter(leaf, 0.3));
  if (r.next() < 0.5) {  // apples
    for (int i = 0; i < 3; ++i) {
      circle(cr, x - 14 * s + i * 14 * s, y - 2 * s + (i % 2) * 8 * s, 4.5 * s);
      fill(cr, Color::hex(0xFF4D5E));
    }
  }
  cairo_restore(cr);
}

void pine_s2(cairo_t* cr, double x, double y, double s) {
  glow(cr, x + 4 * s, y + 36 * s, 38 * s, Color(0.02, 0.02, 0.15, 1), 0.35);
  paint::rounded_rect(cr, x - 5 * s, y + 20 * s, 10 * s, 18 * s, 3 * s);
  fill(cr, Color::hex(0x5B3A2A));
  // Tiers run from the bottom up, each 36 high but only 20 above the last, so an upper tier hides
  // the tip of the one below. Their half-widths at scale 1 are 34, 26 and 18.
  for (int i = 0; i < 3; ++i) {
    const double w = (34 - i * 8) * s, top = y - (10 + i * 20) * s - 16 * s;
    cairo_move_to(cr, x, top);
    cairo_line_to(cr, x + w, top + 36 * s);
    cairo_line_to(cr, x - w, top + 36 * s);
    cairo_close_path(cr);
    fill(cr, Color::hex(0x1F7A6A));
    cairo_move_to(cr, x, top);
    // The snow reaches halfway down the tier, where the green is 0.5 w wide on each side. At 0.55
    // w it overhangs the edge a little.
    cairo_line_to(cr, x + w * 0.55, top + 18 * s);
    cairo_line_to(cr, x - w * 0.55, top + 18 * s);
    cairo_close_path(cr);
    fill(cr, Color::hex(0xF4FBFF));
  }
}

// Five petals 72 degrees apart, filled as one path, then the centre on top to hide where they
// meet.
void flower(cairo_t* cr, double x, double y, double s, const Color& c) {
  for (int i = 0; i < 5; ++i) {
    const double a = i * kTau / 5;
    circle(cr, x + std::cos(a) * 5 * s, y + std::sin(a) * 5 * s, 4 * s);
  }
  fill(cr, c);
  circle(cr, x, y, 3 * s);
  fill(cr, Color::hex(0xFFE066));
}

void crystal(cairo_t* cr, double x, double y, double s) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_set_line_width(cr, 2.5 * s);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
  for (int i = 0; i < 3; ++i) {
    // The turn adds up over the loop, giving bars at 60, 120 and 180 degrees, which make a
    // six-armed flake. Cairo transforms points as they are added, so one stroke after the loop
    // draws all three.
    cairo_rotate(cr, M_PI / 3);
    cairo_move_to(cr, -10 * s, 0);
    cairo_line_to(cr, 10 * s, 0);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Big landmarks along the road, one every few stops, each season its own.
void landmark(cairo_t* cr, int season, int index, double x, double y) {
  // The index wraps at 4, so the four landmarks of a season repeat in order up the road. Each is
  // drawn around (x, y) in fixed units, and the caller's cull margin has to cover its reach.
  if (season == 1) {
    switch (index % 4) {
      case 0: {  // pond with lily pads
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.6, 1.0);
        circle(cr, 0, 0, 62);
        // The scale is undone before the fill, but the path keeps the stretched points, so the
        // circle stays an ellipse about 99 by 62 in half-widths.
        cairo_restore(cr);
        fill(cr, Color::hex(0x3FA7E8));
        cairo_save(cr);
        cairo_translate(cr, x - 10, y - 8);
        cairo_scale(cr, 1.6, 1.0);
        circle(cr, 0, 0, 44);
        cairo_restore(cr);
        fill(cr, Color::hex(0x6CC6F5));
        circle(cr, x + 40, y + 14, 12);
        fill(cr, Color::hex(0x2FA34E));
        flower(cr, x - 50, y + 10, 1.2, Color::hex(0xFF8FC8));
        break;
      }
      case 1: {  // windmill
        paint::rounded_rect(cr, x - 26, y - 60, 52, 100, 10);
        paint::vertical_gradient(cr, y - 60, y + 40, Color::hex(0xFFF3D6), Color::hex(0xF0C98C));
        cairo_fill(cr);
        cairo_move_to(cr, x - 36, y - 56);
        cairo_line_to(cr, x, y - 96);
        cairo_line_to(cr, x + 36, y - 56);
        cairo_close_path(cr);
        fill(cr, Color::hex(0xE8554E));
        cairo_set_line_width(cr, 9);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        paint::set_color(cr, Color::hex(0xB87A3D));
        // Four blades a quarter turn apart, tilted by 0.4 radians so they don't stand as an
        // upright cross. The hub is drawn after them to cover the point where they join.
        for (int i = 0; i < 4; ++i) {
          const double a = 0.4 + i * M_PI / 2;
          cairo_move_to(cr, x, y - 50);
          cairo_line_to(cr, x + std::cos(a) * 70, y - 50 + std::sin(a) * 70);
        }
        cairo_stroke(cr);
        circle(cr, x, y - 50, 8);
        fill(cr, Color::hex(0x7A4A1E));
        paint::rounded_rect(cr, x - 10, y + 10, 20, 30, 8);
        fill(cr, Color::hex(0x8A5A2B));
        break;
      }
      case 2: {  // mushrooms
        for (int i = 0; i < 3; ++i) {
          const double mx = x + (i - 1) * 34, my = y + (i == 1 ? -10 : 8), s = i == 1 ? 1.3 : 0.9;
          paint::rounded_rect(cr, mx - 8 * s, my - 4 * s, 16 * s, 26 * s, 6 * s);
          fill(cr, Color::hex(0xFFF4E0));
          // Starts a fresh subpath so cairo_arc doesn't draw a line from an earlier point. With y
          // downwards, the angles from pi to 2 pi trace the upper half, which makes the cap.
          cairo_new_sub_path(cr);
          cairo_arc(cr, mx, my, 24 * s, M_PI, 2 * M_PI);
          cairo_close_path(cr);
          fill(cr, Color::hex(0xF2434F));
          circle(cr, mx - 8 * s, my - 10 * s, 4 * s);
          circle(cr, mx + 9 * s, my - 13 * s, 3.5 * s);
          fill(cr, Color::hex(0xFFFFFF));
        }
        break;
      }
      default: {  // candy hill
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y + 40, 90, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        paint::vertical_gradient(cr, y - 50, y + 40, Color::hex(0xB8F07A), Color::hex(0x5CC24A));
        cairo_fill(cr);
        for (int i = 0; i < 4; ++i) flower(cr, x - 50 + i * 33, y + 10 - (i % 2) * 20, 1.1, i % 2 ? Color::hex(0xFFB3E0) : Color::hex(0xFFFFFF));
        break;
      }
    }
    return;
  }
  switch (index % 4) {
    case 0: {  // frozen lake
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_scale(cr, 1.7, 1.0);
      circle(cr, 0, 0, 60);
      cairo_restore(cr);
      fill(cr, Color::hex(0x9FD8FF));
      cairo_set_line_width(cr, 3);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
      cairo_move_to(cr, x - 60, y - 10);
      cairo_line_to(cr, x - 20, y - 24);
      cairo_move_to(cr, x + 10, y + 20);
      cairo_line_to(cr, x + 60, y + 6);
      cairo_stroke(cr);
      break;
    }
    case 1: {  // snowman
      circle(cr, x, y + 20, 34);
      circle(cr, x, y - 28, 24);
      fill(cr, Color::hex(0xFFFFFF));
      circle(cr, x - 8, y - 32, 3.5);
      circle(cr, x + 8, y - 32, 3.5);
      fill(cr, kDeep);
      cairo_move_to(cr, x, y - 26);
      cairo_line_to(cr, x + 20, y - 22);
      cairo_line_to(cr, x, y - 20);
      cairo_close_path(cr);
      fill(cr, Color::hex(0xFF8A2B));
      paint::rounded_rect(cr, x - 26, y - 10, 52, 10, 5);
      fill(cr, Color::hex(0xE8454F));
      break;
    }
    case 2: {  // ice castle
      for (int i = 0; i < 3; ++i) {
        const double tx = x + (i - 1) * 40, h = i == 1 ? 110 : 80;
        paint::rounded_rect(cr, tx - 18, y + 40 - h, 36, h, 4);
        paint::vertical_gradient(cr, y + 40 - h, y + 40, Color::hex(0xE6F4FF), Color::hex(0x8FC1F2));
        cairo_fill(cr);
        cairo_move_to(cr, tx - 22, y + 40 - h);
        cairo_line_to(cr, tx, y + 40 - h - 36);
        cairo_line_to(cr, tx + 22, y + 40 - h);
        cairo_close_path(cr);
        fill(cr, Color::hex(0x8E6BFF));
      }
      paint::rounded_rect(cr, x - 10, y + 10, 20, 30, 9);
      fill(cr, Color::hex(0x4B3CA8));
      break;
    }
    default: {  // lantern glow
      glow(cr, x, y - 40, 70, Color::hex(0xFFD76B), 0.55);
      paint::rounded_rect(cr, x - 4, y - 40, 8, 80, 3);
      fill(cr, Color::hex(0x3B2F6B));
      paint::rounded_rect(cr, x - 14, y - 62, 28, 30, 7);
      fill(cr, Color::hex(0xFFE9A3));
      break;
    }
  }
}

// The whole season's ground, road and scenery, seen through the tile at tile_y.
void paint_map_tile(cairo_t* cr, int season, int tile) {
  ++g_paints;
  const Season look = season_look(season);
  const double y0 = tile * TILE_HEIGHT;
  cairo_save(cr);
  // From here on, coordinates are those of the whole map: for tile 2, y0 is 2560 and map height
  // 2560 lands on the picture's top edge.
  cairo_translate(cr, 0, -y0);
  // Ground: one long gradient over the whole map, so tiles meet.
  cairo_rectangle(cr, 0, y0, ART_WIDTH, TILE_HEIGHT);
  paint::vertical_gradient(cr, 0, MAP_HEIGHT, look.ground_top, look.ground_bottom);
  cairo_fill(cr);

  // The seed depends on the season and not on the tile. Mixing the tile in would give each tile
  // patches of its own, cut off at the seams.
  Scatter r{static_cast<uint32_t>(season * 7919)};
  // Soft patches of lighter ground.
  for (int i = 0; i < 90; ++i) {
    // All three numbers are drawn before the skip below, so a patch left out here still advances r
    // and each tile works out the same 90 patches.
    const double x = r.next() * ART_WIDTH, y = r.next() * MAP_HEIGHT, rad = 50 + r.next() * 90;
    // The test includes the radius, so a patch centred in a neighbouring tile but reaching into
    // this one is still painted.
    if (y + rad < y0 || y - rad > y0 + TILE_HEIGHT) continue;
    glow(cr, x, y, rad, look.patch, season == 2 ? 0.35 : 0.45);
  }
  if (season == 2) {  // starry sky showing through the snow haze
    for (int i = 0; i < 260; ++i) {
      const double x = r.next() * ART_WIDTH, y = r.next() * MAP_HEIGHT, a = 0.4 + r.next() * 0.6;
      if (y < y0 - 5 || y > y0 + TILE_HEIGHT + 5) continue;
      circle(cr, x, y, 1.2 + r.next() * 1.8);
      cairo_set_source_rgba(cr, 1, 1, 1, a);
      cairo_fill(cr);
    }
  }

  // The road: a shadow, the rim, the surface and a dashed middle.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The road runs 200 past the tile where the map allows, which keeps the round line ends out of
  // view. TILE_HEIGHT is a multiple of road_path's step of 8, so neighbouring tiles bend the
  // polyline at the same heights and its edges meet.
  const double ry0 = std::max(0.0, y0 - 200), ry1 = std::min(MAP_HEIGHT + 200, y0 + TILE_HEIGHT + 200);
  cairo_save(cr);
  cairo_translate(cr, 6, 12);
  road_path(cr, ry0, ry1);
  cairo_set_line_width(cr, 118);
  cairo_set_source_rgba(cr, 0.05, 0.03, 0.15, 0.25);
  cairo_stroke(cr);
  cairo_restore(cr);
  // Stroking clears the path, so each layer builds the road again. The order matters: the 92-wide
  // surface over the 116-wide rim leaves 12 of rim on each side.
  road_path(cr, ry0, ry1);
  cairo_set_line_width(cr, 116);
  paint::set_color(cr, look.road_rim);
  cairo_stroke(cr);
  road_path(cr, ry0, ry1);
  cairo_set_line_width(cr, 92);
  paint::set_color(cr, look.road);
  cairo_stroke(cr);
  road_path(cr, ry0, ry1);
  cairo_set_line_width(cr, 7);
  // 22 on, 26 off. The round caps add half the line width at both ends, so a dash shows as 29 long
  // with a gap of 19.
  const double dash[] = {22, 26};
  cairo_set_dash(cr, dash, 2, 0);
  paint::set_color(cr, look.road_dash.with_alpha(0.9));
  cairo_stroke(cr);
  // The dash pattern is part of the context's state, so without this reset the snowflakes and
  // windmill blades stroked below would come out dashed.
  cairo_set_dash(cr, nullptr, 0, 0);

  // Scenery off the road: small things everywhere, a landmark beside every fourth stop.
  Scatter d{static_cast<uint32_t>(season * 104729 + 17)};
  for (int i = 0; i < 420; ++i) {
    const double x = d.next() * ART_WIDTH, y = d.next() * MAP_HEIGHT;
    const double kind = d.next();
    const double s = 0.7 + d.next() * 0.6;
    // Taking kArtLeft off turns art x into the design x that road_x returns. The rim is 58 wide on
    // each side, so 110 leaves room for the item itself. At y = 7300 the road's middle is 600 in
    // art x, and items between 490 and 710 are dropped.
    if (std::abs(x - kArtLeft - road_x(y)) < 110) continue;
    // The margin must exceed the furthest an item reaches from its centre. That is the pine's
    // shadow, 74 units at scale 1 and about 96 at the largest scale of 1.3.
    if (y < y0 - 120 || y > y0 + TILE_HEIGHT + 120) continue;
    if (season == 1) {
      // kind runs from 0 to 1 and sets the mix: about 30% trees, 25% pink flowers, 30% white
      // flowers and 15% flat grey ovals.
      if (kind < 0.3) tree_s1(cr, x, y, s, d);
      else if (kind < 0.85) flower(cr, x, y, s, kind < 0.55 ? Color::hex(0xFF8FC8) : Color::hex(0xFFFFFF));
      else {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.5, 1.0);
        circle(cr, 0, 0, 12 * s);
        cairo_restore(cr);
        fill(cr, Color::hex(0xB9C3C9));
      }
    } else {
      if (kind < 0.3) pine_s2(cr, x, y, s);
      else if (kind < 0.75) crystal(cr, x, y, s);
      else {
        circle(cr, x, y, 14 * s);
        fill(cr, Color::hex(0xF4FBFF).with_alpha(0.9));
      }
    }
  }
  for (int k = 2; k <= LEVELS; k += 4) {
    const Vec2 p = stop_position(k);
    // Puts the landmark on the side with more room. Stop 2 lies at x = 494, right of the middle,
    // so its landmark goes 210 to the left, at 524 in art x. Stop 6 lies at 226 and sends its
    // landmark right, to 676, and the sides go on alternating.
    const double side = p.x < DESIGN_WIDTH / 2 ? 1 : -1;
    const double lx = kArtLeft + p.x + side * 210, ly = p.y - 40;
    if (ly < y0 - 200 || ly > y0 + TILE_HEIGHT + 200) continue;
    // Integer division turns k = 2, 6, 10, 14 into 0, 1, 2, 3, so successive landmarks step
    // through the four kinds and stop 18 starts over.
    landmark(cr, season, k / 4, lx, ly);
  }
  // The portal's clearing at the top of the road.
  if (y0 < PORTAL_Y + 300) {
    glow(cr, kArtLeft + road_x(PORTAL_Y), PORTAL_Y, 210, season == 2 ? Color::hex(0xB9A4FF) : Color::hex(0xFFF2A8), 0.7);
  }
  cairo_restore(cr);
}

// Builds the button from back to front: glow for the current stop, shadow, dark lip, face, rim and
// shine. A pressed button sits 3 lower, is 4% smaller and has a weaker highlight. Any kind other
// than 0 and 1 is drawn as locked.
void paint_button(cairo_t* cr, Vec2 size, int kind, bool pressed) {
  ++g_paints;
  // kind: 0 completed, 1 current, 2 locked
  const double cx = size.x / 2, cy = size.y / 2 + (pressed ? 3 : 0), r = size.x * 0.42 * (pressed ? 0.96 : 1.0);
  const Color base = kind == 0 ? Color::hex(0x35C2F0) : kind == 1 ? Color::hex(0xFF9F2E) : Color::hex(0x9C98B3);
  if (kind == 1) glow(cr, cx, cy, size.x * 0.5, Color::hex(0xFFF08A), 0.8);
  circle(cr, cx + 2, cy + 6, r);
  cairo_set_source_rgba(cr, 0.05, 0.02, 0.15, 0.3);
  cairo_fill(cr);
  circle(cr, cx, cy + 4, r);
  fill(cr, darker(base, 0.35));
  circle(cr, cx, cy, r);
  paint::vertical_gradient(cr, cy - r, cy + r, lighter(base, pressed ? 0.1 : 0.35), base);
  cairo_fill(cr);
  circle(cr, cx, cy, r);
  cairo_set_line_width(cr, 5);
  paint::set_color(cr, kind == 2 ? Color::hex(0xE4E2EE) : Color::hex(0xFFFFFF));
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, cx - r * 0.35, cy - r * 0.5);
  cairo_scale(cr, 1.6, 1.0);
  circle(cr, 0, 0, r * 0.2);
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
  cairo_fill(cr);
  if (kind == 2) {  // a small padlock badge on the rim, clear of the number
    const double bx = cx + r * 0.72, by = cy + r * 0.42, br = r * 0.36;
    circle(cr, bx + 1, by + 2, br);
    cairo_set_source_rgba(cr, 0.05, 0.02, 0.15, 0.3);
    cairo_fill(cr);
    circle(cr, bx, by, br);
    fill(cr, Color::hex(0x6E6A8A));
    circle(cr, bx, by, br);
    cairo_set_line_width(cr, 3);
    paint::set_color(cr, Color::hex(0xE4E2EE));
    cairo_stroke(cr);
    // The padlock is laid out for a badge of radius 17, and u scales it to the real one. At the
    // 112 button size br is about 16.9, so u is close to 1.
    const double u = br / 17;
    cairo_set_line_width(cr, 3.2 * u);
    cairo_new_sub_path(cr);
    // Only the upper half of the ring is drawn, ending level with the top of the body painted
    // next, so the body covers the ends of the line.
    cairo_arc(cr, bx, by - 2 * u, 5.5 * u, M_PI, 2 * M_PI);
    paint::set_color(cr, Color::hex(0xD9D6E8));
    cairo_stroke(cr);
    paint::rounded_rect(cr, bx - 8.5 * u, by - 2 * u, 17 * u, 12 * u, 3 * u);
    fill(cr, Color::hex(0xD9D6E8));
    circle(cr, bx, by + 3.5 * u, 2 * u);
    fill(cr, Color::hex(0x5E5A78));
  }
}

void paint_star(cairo_t* cr, Vec2 size, bool earned) {
  ++g_paints;
  const double cx = size.x / 2, cy = size.y / 2, r = size.x * 0.48;
  star_path(cr, cx + 1, cy + 2, r, r * 0.48);
  cairo_set_source_rgba(cr, 0.05, 0.02, 0.15, 0.3);
  cairo_fill(cr);
  star_path(cr, cx, cy, r, r * 0.48);
  if (earned) paint::vertical_gradient(cr, cy - r, cy + r, Color::hex(0xFFF07A), kGold);
  else paint::vertical_gradient(cr, cy - r, cy + r, Color::hex(0x8F8AA8), Color::hex(0x6A6585));
  // Keeps the star's path so the outline below follows the same shape without building it again.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2.5);
  paint::set_color(cr, earned ? Color::hex(0xC9761A) : Color::hex(0x4A4566));
  cairo_stroke(cr);
}

// The shape is given in fractions of size, so the same code serves the 70 by 80 cups and the 124
// by 150 one in the intro picture. The line width and corner radii are fixed and look finer on the
// larger cup.
void paint_cup(cairo_t* cr, Vec2 size, const Color& metal) {
  ++g_paints;
  const double w = size.x, h = size.y;
  glow(cr, w / 2, h * 0.42, w * 0.55, Color::hex(0xFFF7C2), 0.55);
  cairo_set_line_width(cr, 5);
  paint::set_color(cr, darker(metal, 0.2));
  cairo_new_sub_path(cr);
  // The left handle is the left half of a ring and the right one its mirror. Both come before the
  // bowl, which covers their inner ends.
  cairo_arc(cr, w * 0.2, h * 0.3, w * 0.14, M_PI * 0.5, M_PI * 1.5);
  cairo_stroke(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, w * 0.8, h * 0.3, w * 0.14, -M_PI * 0.5, M_PI * 0.5);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.2, h * 0.12);
  cairo_line_to(cr, w * 0.8, h * 0.12);
  cairo_curve_to(cr, w * 0.8, h * 0.5, w * 0.62, h * 0.6, w * 0.5, h * 0.6);
  cairo_curve_to(cr, w * 0.38, h * 0.6, w * 0.2, h * 0.5, w * 0.2, h * 0.12);
  cairo_close_path(cr);
  paint::vertical_gradient(cr, h * 0.12, h * 0.6, lighter(metal, 0.4), metal);
  cairo_fill(cr);
  paint::rounded_rect(cr, w * 0.44, h * 0.58, w * 0.12, h * 0.16, 2);
  fill(cr, darker(metal, 0.15));
  paint::rounded_rect(cr, w * 0.28, h * 0.74, w * 0.44, h * 0.14, 4);
  fill(cr, Color::hex(0x6B3FA0));
  star_path(cr, w * 0.5, h * 0.32, w * 0.12, w * 0.055);
  fill(cr, Color::hex(0xFFFFFF).with_alpha(0.85));
}

// The white plate is 4 shorter than the picture, which leaves room for the shadow to show below
// it: at height 44 the plate ends at 40 and the shadow at 44.
void paint_bar(cairo_t* cr, Vec2 size) {
  ++g_paints;
  paint::rounded_rect(cr, 0, 2, size.x, size.y - 2, size.y / 2);
  cairo_set_source_rgba(cr, 0.05, 0.02, 0.15, 0.35);
  cairo_fill(cr);
  paint::rounded_rect(cr, 0, 0, size.x, size.y - 4, (size.y - 4) / 2);
  fill(cr, Color::hex(0xFFFFFF));
}

// Heights follow the size, but the arrow's widths are fixed at 34 on each side of the middle. A
// picture narrower than the 68-wide head and its outline would cut it off.
void paint_marker(cairo_t* cr, Vec2 size) {
  ++g_paints;
  const double cx = size.x / 2;
  glow(cr, cx, size.y * 0.45, size.x * 0.5, Color::hex(0xFFF08A), 0.7);
  // A fat arrow pointing down at the portal.
  cairo_move_to(cr, cx - 18, size.y * 0.12);
  cairo_line_to(cr, cx + 18, size.y * 0.12);
  cairo_line_to(cr, cx + 18, size.y * 0.45);
  cairo_line_to(cr, cx + 34, size.y * 0.45);
  cairo_line_to(cr, cx, size.y * 0.85);
  cairo_line_to(cr, cx - 34, size.y * 0.45);
  cairo_line_to(cr, cx - 18, size.y * 0.45);
  cairo_close_path(cr);
  paint::vertical_gradient(cr, size.y * 0.1, size.y * 0.85, Color::hex(0xFFE45C), Color::hex(0xFF8A1F));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 4);
  paint::set_color(cr, Color::hex(0xFFFFFF));
  cairo_stroke(cr);
}

void paint_portal(cairo_t* cr, Vec2 size, bool forward) {
  ++g_paints;
  const double cx = size.x / 2, cy = size.y / 2, r = size.x * 0.42;
  const Color a = forward ? Color::hex(0x9A66FF) : Color::hex(0x2FC6C0);
  const Color b = forward ? Color::hex(0xFF6FB8) : Color::hex(0x4C8DFF);
  glow(cr, cx, cy, size.x * 0.5, b, 0.6);
  // A swirl of rings.
  for (int i = 0; i < 5; ++i) {
    // Discs shrink from r to 0.36 r and are painted largest first; in the opposite order the outer
    // one would hide the rest.
    const double rr = r * (1.0 - i * 0.16);
    circle(cr, cx, cy, rr);
    paint::set_color(cr, i % 2 ? lighter(a, 0.15 * i) : lighter(b, 0.1 * i));
    cairo_fill(cr);
  }
  cairo_set_line_width(cr, 5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
  for (int i = 0; i < 4; ++i) {
    // Without a new subpath cairo would join each arc to the end of the one before with a straight
    // line. Each arc spans 2 radians and starts 1.3 further round than the last.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r * (0.3 + i * 0.16), i * 1.3, i * 1.3 + 2.0);
  }
  cairo_stroke(cr);
  // A stone frame with a little dragon crest.
  circle(cr, cx, cy, r);
  cairo_set_line_width(cr, 14);
  paint::set_color(cr, Color::hex(0x6B4FB8));
  // The same circle is stroked twice, so the 5-wide gold line leaves 4.5 of the frame visible on
  // both sides.
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 5);
  paint::set_color(cr, Color::hex(0xFFD84D));
  cairo_stroke(cr);
  cairo_move_to(cr, cx - 26, cy - r - 4);
  cairo_line_to(cr, cx - 12, cy - r - 34);
  cairo_line_to(cr, cx, cy - r - 14);
  cairo_line_to(cr, cx + 12, cy - r - 34);
  cairo_line_to(cr, cx + 26, cy - r - 4);
  cairo_close_path(cr);
  fill(cr, Color::hex(0xFFC531));
  // The way it leads: an arrow up for forward, down for back.
  const double dir = forward ? -1 : 1;
  cairo_move_to(cr, cx, cy + dir * 34);
  cairo_line_to(cr, cx + 26, cy - dir * 4);
  cairo_line_to(cr, cx + 10, cy - dir * 4);
  cairo_line_to(cr, cx + 10, cy - dir * 30);
  cairo_line_to(cr, cx - 10, cy - dir * 30);
  cairo_line_to(cr, cx - 10, cy - dir * 4);
  cairo_line_to(cr, cx - 26, cy - dir * 4);
  cairo_close_path(cr);
  fill(cr, Color::hex(0xFFFFFF).with_alpha(0.92));
}

void paint_back(cairo_t* cr, Vec2 size) {
  ++g_paints;
  paint::candy_button(cr, size, paint::palette::kAccent, size.x * 0.3);
  const double cx = size.x / 2, cy = size.y * 0.44;
  cairo_set_line_width(cr, 9);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_move_to(cr, cx + 6, cy - 18);
  cairo_line_to(cr, cx - 12, cy);
  cairo_line_to(cr, cx + 6, cy + 18);
  cairo_stroke(cr);
}

void paint_intro_picture(cairo_t* cr, Vec2 size) {
  ++g_paints;
  glow(cr, size.x / 2, size.y * 0.45, size.x * 0.5, Color::hex(0xFFF3A0), 0.8);
  // Leaves the same 6-unit margin on both sides: the second portal starts at size.x - 86 and is 80
  // wide.
  for (double x : {6.0, size.x - 86.0}) {
    cairo_save(cr);
    cairo_translate(cr, x, size.y * 0.34);
    // The nested painters draw from their own origin, so the translate places them and the save
    // and restore around it keep the shift from reaching later shapes.
    paint_portal(cr, {80, 80}, true);
    cairo_restore(cr);
  }
  cairo_save(cr);
  cairo_translate(cr, size.x * 0.5 - 62, size.y * 0.06);
  paint_cup(cr, {124, 150}, kGold);
  cairo_restore(cr);
  for (int i = 0; i < 7; ++i) {
    // Seven stars share the width between margins of 30. At 300 wide they are 40 apart, from x =
    // 30 to 270, with the odd ones raised by 18.
    star_path(cr, 30 + i * (size.x - 60) / 6, size.y * 0.88 - (i % 2) * 18, 11, 5);
    fill(cr, Color::hex(0xFFD84D));
  }
}

// The one list of pictures both seasons share. map_paths and register_level_map_art both read it,
// so one new add call makes a picture registered and also listed for preparation. The list is
// built anew on each call.
std::vector<std::pair<std::string, std::pair<Vec2, engine::TextureLibrary::Painter>>> entries() {
  using P = engine::TextureLibrary::Painter;
  std::vector<std::pair<std::string, std::pair<Vec2, P>>> e;
  auto add = [&](const char* path, Vec2 size, P p) { e.push_back({path, {size, std::move(p)}}); };
  add(BTN_COMPLETED, BUTTON_SIZE, [](cairo_t* cr, Vec2 s) { paint_button(cr, s, 0, false); });
  add(BTN_COMPLETED_PRESSED, BUTTON_SIZE, [](cairo_t* cr, Vec2 s) { paint_button(cr, s, 0, true); });
  add(BTN_CURRENT, BUTTON_SIZE, [](cairo_t* cr, Vec2 s) { paint_button(cr, s, 1, false); });
  add(BTN_CURRENT_PRESSED, BUTTON_SIZE, [](cairo_t* cr, Vec2 s) { paint_button(cr, s, 1, true); });
  add(BTN_LOCKED, BUTTON_SIZE, [](cairo_t* cr, Vec2 s) { paint_button(cr, s, 2, false); });
  add(STAR_ON, STAR_SIZE, [](cairo_t* cr, Vec2 s) { paint_star(cr, s, true); });
  add(STAR_OFF, STAR_SIZE, [](cairo_t* cr, Vec2 s) { paint_star(cr, s, false); });
  add(BAR_FRAME, BAR_SIZE, [](cairo_t* cr, Vec2 s) { paint_bar(cr, s); });
  add(CUP_15, CUP_SIZE, [](cairo_t* cr, Vec2 s) { paint_cup(cr, s, Color::hex(0xD98A4E)); });
  add(CUP_65, CUP_SIZE, [](cairo_t* cr, Vec2 s) { paint_cup(cr, s, Color::hex(0xC7D0DD)); });
  add(CUP_100, CUP_SIZE, [](cairo_t* cr, Vec2 s) { paint_cup(cr, s, kGold); });
  add(MARKER, MARKER_SIZE, [](cairo_t* cr, Vec2 s) { paint_marker(cr, s); });
  add(PORTAL_FORWARD, PORTAL_SIZE, [](cairo_t* cr, Vec2 s) { paint_portal(cr, s, true); });
  add(PORTAL_BACKWARD, PORTAL_SIZE, [](cairo_t* cr, Vec2 s) { paint_portal(cr, s, false); });
  add(BACK, BACK_SIZE, [](cairo_t* cr, Vec2 s) { paint_back(cr, s); });
  add(INTRO_PANEL, INTRO_PANEL_SIZE, [](cairo_t* cr, Vec2 s) {
    ++g_paints;
    paint::card(cr, s, 44);
  });
  add(INTRO_PICTURE, INTRO_PICTURE_SIZE, [](cairo_t* cr, Vec2 s) { paint_intro_picture(cr, s); });
  add(INTRO_NEXT, INTRO_NEXT_SIZE, [](cairo_t* cr, Vec2 s) {
    ++g_paints;
    paint::candy_button(cr, s, paint::palette::kGreen);
    paint::text_centered(cr, "بریم فصل بعد", paint::caption_style(36), {0, 0, s.x, s.y * 0.9});
  });
  add(OVERLAY, {8, 8}, [](cairo_t* cr, Vec2 s) {
    cairo_rectangle(cr, 0, 0, s.x, s.y);
    cairo_set_source_rgba(cr, 0.06, 0.03, 0.18, 0.62);
    cairo_fill(cr);
  });
  return e;
}

}  // namespace

// One full wave takes 8 stops, or 1088 units of height, and swings 190 to either side of the
// design's middle at 360, so x stays within 170 and 550. At stop 3, y is 7028 and t is 0.25, which
// gives the right-hand extreme of 550. The result is in design coordinates; the tile code adds
// kArtLeft.
double road_x(double y) {
  const double t = (FIRST_STOP_Y - y) / (STOP_SPACING * 8);
  return DESIGN_WIDTH / 2 + 190 * std::sin(t * kTau);
}

// k is not checked. Stop 1 lies at y = 7300 and stop 50 at 636, which leaves 246 units of road up
// to the portal at 390.
Vec2 stop_position(int k) {
  const double y = FIRST_STOP_Y - (k - 1) * STOP_SPACING;
  return {road_x(y), y};
}

std::string background_path(int season, int tile) {
  return "assets/LevelSelectScene/Season" + std::to_string(season) + "/bg_" + std::to_string(tile) + ".png";
}

// The season's own tiles come first, then the shared pictures, whose paths are the same for both
// seasons. The season is not checked, and only the tiles of 1 and 2 are registered under these
// names.
std::vector<std::string> map_paths(int season) {
  std::vector<std::string> paths;
  for (int t = 0; t < TILES; ++t) paths.push_back(background_path(season, t));
  for (auto& [path, rest] : entries()) paths.push_back(path);
  return paths;
}

int paint_count() { return g_paints.load(); }

void register_level_map_art() {
  auto& lib = engine::TextureLibrary::shared();
  // The list is a temporary that lives until the loop ends, so the painters can be moved out of it
  // instead of copied.
  for (auto& [path, rest] : entries()) lib.register_picture(path, rest.first, std::move(rest.second));
  for (int season = 1; season <= 2; ++season) {
    for (int t = 0; t < TILES; ++t) {
      // season and t are captured by value because the painter can run after these loops have
      // ended, when references to them would dangle. The size passed to it is ignored, as
      // paint_map_tile uses the ART_WIDTH and TILE_HEIGHT registered here.
      lib.register_picture(background_path(season, t), {ART_WIDTH, TILE_HEIGHT},
                           [season, t](cairo_t* cr, Vec2) { paint_map_tile(cr, season, t); });
    }
  }
}

}  // namespace wobbin::level_map_art
