// The number show's arithmetic, apart from any node.
#include "src/board/rules/score_feedback_rules.h"

#include <algorithm>
#include <cstdio>

namespace wobbin::score_feedback {

using engine::Color;
using engine::Vec2;

// The remainder is smaller than `parts`, so no cell gains more than one point, and for a total of
// 0 or more the shares add up to exactly `total`.
std::vector<int> _distribute_value(int total, int parts) {
  if (parts <= 0) return {};
  std::vector<int> out(static_cast<size_t>(parts), total / parts);
  const int extra = total % parts;
  for (int i = parts - extra; i < parts; ++i) out[static_cast<size_t>(i)] += 1;
  return out;
}

std::vector<Vec2> _compute_row_slots(Vec2 center, int count, double gap, const engine::Rect2& viewport,
                                     double view_scale) {
  std::vector<Vec2> out;
  if (count <= 0) return out;
  const double g = gap * view_scale;
  // Distance from the row's middle to its first or last slot. Three numbers 78 apart at scale 1
  // give 78; on a 400 wide viewport starting at 0 the middle is held to 138..262, so a centre at
  // 50 yields slots at 60, 138 and 216.
  const double half = (count - 1) * g / 2;
  const double edge = ROW_SLOT_EDGE * view_scale;
  double x = center.x;
  const double lo = viewport.position.x + edge + half;
  const double hi = viewport.end().x - edge - half;
  // A row wider than the inner band would run off the screen beside the piece.
  x = lo <= hi ? std::clamp(x, lo, hi) : viewport.center().x;
  const double top = viewport.position.y + ROW_SLOT_TOP * view_scale;
  // Raised to `top` on a very short viewport, because std::clamp needs its lower bound not to
  // exceed the upper.
  const double bottom = std::max(top, viewport.end().y - ROW_SLOT_BOTTOM * view_scale);
  const double y = std::clamp(center.y - ROW_SLOT_RISE * view_scale, top, bottom);
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back({x - half + i * g, y});
  return out;
}

// The early return keeps the default gap and font and avoids dividing by zero below. Example at
// scale 1: four numbers 100 wide on a 360 screen have a band of 332 but need 424, so the font
// shrinks to (332 - 24) / 400 = 0.77. Each is then 77 wide and the gap becomes 85, which fills the
// band exactly: 3 * 85 + 77 = 332.
RowFit fit_row(double widest, int count, double viewport_width, double view_scale) {
  RowFit fit;
  if (count <= 1 || view_scale <= 0 || widest <= 0) return fit;
  // In design units from here.
  const double w = widest / view_scale;
  const double band = viewport_width / view_scale - 2 * ROW_SLOT_SIDE;
  const double needed = count * w + (count - 1) * ROW_SLOT_SPACING;
  if (needed > band) fit.font_scale = std::max(0.0, band - (count - 1) * ROW_SLOT_SPACING) / (count * w);
  const double fitted = w * fit.font_scale;
  const double room = (band - fitted) / (count - 1);
  fit.gap = std::max(ROW_SLOT_GAP, std::min(fitted + ROW_SLOT_SPACING, room));
  return fit;
}

// Blends along both legs, then between the two results: t = 0 gives p0, t = 1 gives p2, and p1
// only bends the path.
Vec2 _quad_bezier(Vec2 p0, Vec2 p1, Vec2 p2, double t) {
  const Vec2 a = p0 + (p1 - p0) * t;
  const Vec2 b = p1 + (p2 - p1) * t;
  return a + (b - a) * t;
}

// Screen y grows downwards, so subtracting lifts the point. The curve itself rises half as far:
// with a rise of 100 it passes 50 above the midpoint at t = 0.5.
Vec2 flight_control_point(Vec2 from, Vec2 to, double rise) { return (from + to) * 0.5 - Vec2(0, rise); }

std::string bonus_text(int count, int value) {
  char buffer[48];
  if (count > 1) {
    std::snprintf(buffer, sizeof buffer, "X%d +%d", count, value);
  } else {
    std::snprintf(buffer, sizeof buffer, "+%d", value);
  }
  return buffer;
}

std::vector<BonusNumber> bonus_numbers(const MoveResult& r) {
  // The standard web colours of the names.
  static const Color yellow(1.0, 1.0, 0.0), cyan(0.0, 1.0, 1.0), gold(1.0, 215 / 255.0, 0.0),
      green_yellow(173 / 255.0, 1.0, 47 / 255.0), magenta(1.0, 0.0, 1.0);
  const BonusNumber all[] = {
      {BonusKind::rows, r.row_points + r.multi_row_points, r.rows_cleared(), yellow, {}},
      {BonusKind::columns, r.col_points + r.multi_col_points, r.cols_cleared(), cyan, {}},
      {BonusKind::combined, r.crossed_points, r.lines_cleared(), gold, {}},
      {BonusKind::same_color, r.same_color_points, static_cast<int>(r.same_color_lines.size()), green_yellow, {}},
      {BonusKind::combo, r.combo_points, r.combo_count, magenta, {}},
  };
  std::vector<BonusNumber> out;
  for (const BonusNumber& b : all) {
    if (b.value <= 0) continue;
    out.push_back(b);
    out.back().text = bonus_text(b.count, b.value);
  }
  std::stable_sort(out.begin(), out.end(), [](const BonusNumber& a, const BonusNumber& b) { return a.value > b.value; });
  return out;
}

// Saturation is the channel spread relative to the brightest channel, with black guarded against a
// division by zero. Pure yellow has saturation 1 and so darkens to (0.45, 0.45, 0) despite its
// full brightness. Alpha carries over in both cases.
Color outline_color(const Color& c) {
  const double hi = std::max({c.r, c.g, c.b});
  const double lo = std::min({c.r, c.g, c.b});
  const double saturation = hi > 0 ? (hi - lo) / hi : 0.0;
  if (hi > 0.92 && saturation < 0.1) return Color(0.29, 0.13, 0.62, c.a);
  return Color(c.r * 0.45, c.g * 0.45, c.b * 0.45, c.a);
}

double outline_width(double font_size) { return std::max(2.0, font_size * 0.1); }

Color sparkle_color(const Color& c) {
  const bool white = c.r == 1.0 && c.g == 1.0 && c.b == 1.0;
  return white ? Color(1.0, 0.85, 0.3) : c;
}

int sparkle_count(double font_size) { return font_size < 22 ? 3 : 6; }

int deliver(int running, int value, int true_score) {
  // Added in 64 bits, since the int sum could overflow before the cap applies. With 90 shown, 20
  // delivered and a true score of 100, the result is 100.
  const long long sum = static_cast<long long>(running) + value;
  return static_cast<int>(std::min<long long>(sum, true_score));
}

}  // namespace wobbin::score_feedback
