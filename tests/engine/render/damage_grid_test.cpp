/*
 * Checks which parts of the screen a damage grid marks for redrawing when one frame's draw list
 * follows another. Small quads are packed into draw lists and passed to update, and the resulting
 * rects are then judged by their total area and by the pixels they cover. The order of updates
 * matters: the first one on a grid damages the whole screen, so a test of partial damage spends
 * one update on a starting frame. The last two tests use the static helpers directly: how far a
 * quad reaches, and how it may be cut by a clip.
 */
#include "engine/render/damage_grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

constexpr Vec2i kScreen{256, 192};  // 8 × 6 tiles
constexpr int T = DamageGrid::TILE;

Image filled(int w, int h) {
  Image image = Image::create(w, h);
  image.fill(Color(1, 0, 0, 1));
  return image;
}

// One quad as the draw context emits it: corners top left, top right, bottom right,
// bottom left, with the source rect `uv`.
struct Quad {
  const Texture* texture = nullptr;
  float x0, y0, x1, y1;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  // An index returned by DrawList::add_clip, or -1 for a quad that has no clip.
  int clip = -1;
  // Alpha of the two right corners; the left ones stay at 255, so a lower value makes the quad
  // fade from left to right.
  uint8_t alpha_right = 255;
};

void add(DrawList& list, const Quad& q) {
  const Vertex v[4] = {{q.x0, q.y0, 255, 255, 255, 255, q.u0, q.v0},
                       {q.x1, q.y0, 255, 255, 255, q.alpha_right, q.u1, q.v0},
                       {q.x1, q.y1, 255, 255, 255, q.alpha_right, q.u1, q.v1},
                       {q.x0, q.y1, 255, 255, 255, 255, q.u0, q.v1}};
  list.add_quad(q.texture, BlendMode::Blend, q.clip, v);
}

DrawList list_of(const std::vector<Quad>& quads) {
  DrawList list;
  for (const Quad& q : quads) add(list, q);
  return list;
}

// Overlapping rects would be counted twice here, so the sum equals the damaged area only while the
// rects are disjoint.
int64_t area(const std::vector<PixelRect>& rects) {
  int64_t a = 0;
  for (const PixelRect& r : rects) a += int64_t{r.w} * r.h;
  return a;
}

std::vector<PixelRect> rects_of(const DamageGrid& grid) { return {grid.rects().begin(), grid.rects().end()}; }

// Whether every pixel of `inner` lies in one of `rects`.
bool covered(const std::vector<PixelRect>& rects, const PixelRect& inner) {
  // Adding up the intersections works because the grid's rects do not overlap, which
  // TilesJoinIntoDisjointRects checks. With overlapping rects a doubly counted part could hide a
  // gap or push the sum past the area of inner.
  int64_t inside = 0;
  for (const PixelRect& r : rects) {
    PixelRect i = r.intersection(inner);
    if (!i.empty()) inside += int64_t{i.w} * i.h;
  }
  return inside == int64_t{inner.w} * inner.h;
}

TEST(DamageGridTest, FirstFrameAndEveryChangeOfGroundDamageAll) {
  DrawList list = list_of({{nullptr, 10, 10, 20, 20}});
  DamageGrid grid;
  grid.update(list, kScreen, 1, true);
  EXPECT_TRUE(grid.all_damaged());
  EXPECT_EQ(grid.damaged_pixels(), int64_t{kScreen.x} * kScreen.y);

  // The same list, size and clear colour again: nothing may be damaged.
  grid.update(list, kScreen, 1, true);
  EXPECT_FALSE(grid.all_damaged());
  EXPECT_EQ(grid.damaged_pixels(), 0);
  EXPECT_TRUE(grid.rects().empty());

  grid.update(list, kScreen, 2, true);  // a new clear colour
  EXPECT_EQ(grid.damaged_pixels(), int64_t{kScreen.x} * kScreen.y);
  grid.update(list, {200, 192}, 2, true);  // resized: the last column of tiles is cut
  EXPECT_TRUE(grid.all_damaged());
  // 200 pixels hold six whole tiles and 8 pixels of a seventh, so the count must be 200 × 192 =
  // 38400 and not the 43008 of seven full columns.
  EXPECT_EQ(grid.damaged_pixels(), 200 * 192);
  // Nothing else changes between these two updates, so the full damage can come only from
  // invalidate.
  grid.invalidate();
  grid.update(list, {200, 192}, 2, true);
  EXPECT_TRUE(grid.all_damaged());
}

TEST(DamageGridTest, AMovedQuadDamagesWhereItWasAndWhereItIsAndNothingElse) {
  DamageGrid grid;
  // The full-screen quad is the same in both lists; although it lies under the moving one, it must
  // not spread the damage.
  DrawList before = list_of({{nullptr, 0, 0, 256, 192}, {nullptr, 40, 40, 50, 50}});
  DrawList after = list_of({{nullptr, 0, 0, 256, 192}, {nullptr, 140, 100, 150, 110}});
  grid.update(before, kScreen, 0, true);
  grid.update(after, kScreen, 0, true);
  std::vector<PixelRect> rects = rects_of(grid);
  // The 10-pixel quad at 40 is widened by a margin of one pixel on each side, giving 39 to 51.
  EXPECT_TRUE(covered(rects, {39, 39, 12, 12}));
  EXPECT_TRUE(covered(rects, {139, 99, 12, 12}));
  // One tile each: neither touches a tile edge, margin included.
  EXPECT_EQ(area(rects), 2 * T * T);
  // Starting on tile edges and totalling two tiles in area, the rects cannot hold loose
  // pixel-sized pieces.
  for (const PixelRect& r : rects) {
    EXPECT_EQ(r.x % T, 0);
    EXPECT_EQ(r.y % T, 0);
  }
}

TEST(DamageGridTest, ReorderedOverlapDamagesTheOverlapsTiles) {
  Texture a(filled(8, 8)), b(filled(8, 8));
  DamageGrid grid;
  // Both frames hold the same two quads in opposite order, so only the stacking differs. They
  // share x from 40 to 64, the one place where the order can show.
  grid.update(list_of({{&a, 0, 0, 64, 64}, {&b, 40, 0, 104, 64}}), kScreen, 0, true);
  grid.update(list_of({{&b, 40, 0, 104, 64}, {&a, 0, 0, 64, 64}}), kScreen, 0, true);
  std::vector<PixelRect> rects = rects_of(grid);
  EXPECT_TRUE(covered(rects, {40, 0, 24, 64}));
  EXPECT_FALSE(covered(rects, {0, 0, 16, 16}));  // a alone, unchanged
}

TEST(DamageGridTest, TilesJoinIntoDisjointRects) {
  DamageGrid grid;
  // An empty first frame uses up the full damage, so the next update damages just the tiles that
  // the new quads reach. Insets of 2 pixels keep each quad, with its margin, off the neighbouring
  // tiles: the first spans 2 to 62, or 1 to 63 with the margin, and stays within two tiles each
  // way.
  grid.update(list_of({}), kScreen, 0, true);
  // A 2×2 block of tiles, and an L of three tiles below it to the right.
  grid.update(list_of({{nullptr, 2, 2, 2.0f * T - 2, 2.0f * T - 2},
                       {nullptr, 4.0f * T + 2, 3.0f * T + 2, 6.0f * T - 2, 4.0f * T - 2},
                       {nullptr, 4.0f * T + 2, 4.0f * T + 2, 5.0f * T - 2, 5.0f * T - 2}}),
              kScreen, 0, true);
  std::vector<PixelRect> rects = rects_of(grid);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0], (PixelRect{0, 0, 2 * T, 2 * T}));
  // Four tiles for the block, two for the upper arm of the L and one for its foot.
  EXPECT_EQ(area(rects), 7 * T * T);
  for (size_t i = 0; i < rects.size(); ++i) {
    for (size_t j = i + 1; j < rects.size(); ++j) EXPECT_TRUE(rects[i].intersection(rects[j]).empty());
  }
}

TEST(DamageGridTest, AQuadDrawnWholeTakesInAllItsTilesAndPassesItOn) {
  Texture t(filled(8, 8));
  // Two flipped copies in a chain, the first overlapping a small quad that moves.
  const Quad flipped1{&t, 64, 0, 160, 64, 1, 0, 0, 1};
  // Shares x 150 to 160 and y 50 to 64 with the first copy, which is how the damage travels on to
  // it.
  const Quad flipped2{&t, 150, 50, 250, 150, 1, 0, 0, 1};
  DamageGrid grid;
  grid.update(list_of({{nullptr, 70, 10, 74, 14}, flipped1, flipped2}), kScreen, 0, true);
  // Only the small quad moves, by one pixel. Its own damage fits in one tile, but that tile
  // touches the first flipped copy, which cannot be cut and so pulls in its whole reach; that in
  // turn touches the second copy.
  grid.update(list_of({{nullptr, 71, 10, 75, 14}, flipped1, flipped2}), kScreen, 0, true);
  std::vector<PixelRect> rects = rects_of(grid);
  EXPECT_TRUE(covered(rects, {63, 0, 98, 65}));
  EXPECT_TRUE(covered(rects, {149, 49, 102, 102}));
  // The bottom left tile is touched by none of the three quads, so the chain must end before it.
  EXPECT_FALSE(covered(rects, {0, 160, 32, 32}));
}

TEST(DamageGridTest, ReachStaysInsideItsClipAndTheScreen) {
  DrawList list;
  // The clip has to be in the list before the quad that refers to its index.
  int clip = list.add_clip({20, 20, 30, 30});
  add(list, {nullptr, 0, 0, 100, 100, 0, 0, 1, 1, clip});
  add(list, {nullptr, -50, 180, 30, 300});
  add(list, {nullptr, 60, 60, 60, 90});  // no width
  // With its margin the quad spans -1 to 101, so the clip alone decides the result.
  EXPECT_EQ(DamageGrid::reach(list, list.commands()[0], kScreen), (PixelRect{20, 20, 30, 30}));
  // The margin gives x -51 to 31 and y 179 to 301; the 256 × 192 screen cuts that to 31 × 13.
  EXPECT_EQ(DamageGrid::reach(list, list.commands()[1], kScreen), (PixelRect{0, 179, 31, 13}));
  EXPECT_TRUE(DamageGrid::reach(list, list.commands()[2], kScreen).empty());
}

TEST(DamageGridTest, HowEachKindOfQuadFaresUnderAClip) {
  // The 40 × 20 size decides which cases are 1:1: a box from (10, 10) to (50, 30) matches it, and
  // the region case takes 20 × 10 texels into a 20 × 10 box. A u of 0.01 starts at texel 0.4,
  // which is why that copy counts as part texels.
  Texture t(filled(40, 20));
  struct Case {
    const char* what;
    Quad quad;
    bool resampling;
    QuadCut want;
  };
  const Case cases[] = {
      {"a plain fill", {nullptr, 10, 10, 50, 30}, true, QuadCut::Exact},
      {"a 1:1 copy", {&t, 10, 10, 50, 30}, true, QuadCut::Exact},
      {"a 1:1 copy of a region", {&t, 10, 10, 30, 20, 0.25f, 0.5f, 0.75f, 1}, true, QuadCut::Exact},
      {"a scaled copy", {&t, 10, 10, 70, 40}, true, QuadCut::Resampled},
      {"a scaled copy, no resampling", {&t, 10, 10, 70, 40}, false, QuadCut::Whole},
      {"a scaled copy off whole pixels", {&t, 10.5f, 10, 70, 40}, true, QuadCut::Whole},
      {"a copy of part texels", {&t, 10, 10, 30, 20, 0.01f, 0, 0.5f, 1}, true, QuadCut::Whole},
      {"a flipped copy", {&t, 10, 10, 50, 30, 1, 0, 0, 1}, true, QuadCut::Whole},
      {"a two-colour quad", {&t, 10, 10, 70, 40, 0, 0, 1, 1, -1, 128}, true, QuadCut::Exact},
  };
  for (const Case& c : cases) {
    DrawList list = list_of({c.quad});
    EXPECT_EQ(DamageGrid::cut_of(list, list.commands()[0], c.resampling), c.want) << c.what;
  }

  // Turned a quarter: still a box, but its first corner is not the top left.
  DrawList turned;
  // The box is 20 × 40 and the texture's 40-texel side runs down it, so the scale is still 1:1;
  // only the turn rules out an exact cut.
  const Vertex quarter[4] = {{50, 10, 255, 255, 255, 255, 0, 0},
                             {50, 50, 255, 255, 255, 255, 1, 0},
                             {30, 50, 255, 255, 255, 255, 1, 1},
                             {30, 10, 255, 255, 255, 255, 0, 1}};
  turned.add_quad(&t, BlendMode::Blend, -1, quarter);
  EXPECT_EQ(DamageGrid::cut_of(turned, turned.commands()[0], true), QuadCut::Whole);
  // Turned a little: two triangles, drawn pixel by pixel.
  DrawList tilted;
  const Vertex tilt[4] = {{10, 10, 255, 255, 255, 255, 0, 0},
                          {50, 12, 255, 255, 255, 255, 1, 0},
                          {48, 32, 255, 255, 255, 255, 1, 1},
                          {8, 30, 255, 255, 255, 255, 0, 1}};
  tilted.add_quad(&t, BlendMode::Blend, -1, tilt);
  EXPECT_EQ(DamageGrid::cut_of(tilted, tilted.commands()[0], true), QuadCut::Exact);
  // A scaled copy that its own clip cuts would be cut before its scaling.
  DrawList cut;
  // The same quad without a clip is Resampled in the table above; here the clip ends at x = 40,
  // inside its span of 10 to 70.
  add(cut, {&t, 10, 10, 70, 40, 0, 0, 1, 1, cut.add_clip({0, 0, 40, 100})});
  EXPECT_EQ(DamageGrid::cut_of(cut, cut.commands()[0], true), QuadCut::Whole);
}

}  // namespace
}  // namespace engine
