// Where encouragement texts go so that they cover no other text still on screen.
#include "src/board/rules/encourage_slots.h"

#include <algorithm>
#include <cmath>

namespace wobbin {

using engine::Rect2;
using engine::Vec2;

namespace {

Rect2 box_at(Vec2 center, Vec2 box) { return Rect2(center - box * 0.5, box); }

// Positive-area overlap; touching edges do not count.
bool intersects(const Rect2& a, const Rect2& b) {
  return a.position.x < b.end().x && b.position.x < a.end().x && a.position.y < b.end().y &&
         b.position.y < a.end().y;
}

// The allowed centres on one axis: [lo + half, hi - half], or the middle when the box is larger.
struct Range {
  double lo, hi;
  double clamp(double v) const { return std::clamp(v, lo, hi); }
  bool has(double v) const { return v >= lo && v <= hi; }
};
// The result always has lo <= hi, which std::clamp needs. A span of 100 from 0 gives {20, 80} for
// a box of 40 and {50, 50} for a box of 120.
Range centres(double start, double length, double box) {
  if (box > length) {
    const double mid = start + length / 2;
    return {mid, mid};
  }
  return {start + box / 2, start + length - box / 2};
}

}  // namespace

void EncourageSlots::purge(double now) {
  // A slot is free again at the very moment it ends: reserved at 10 for 2 seconds, it is gone at
  // 12.
  std::erase_if(slots_, [now](const EncourageSlot& s) { return s.until <= now; });
}

void EncourageSlots::reserve(const Rect2& rect, double seconds, double now) {
  purge(now);
  slots_.push_back({rect, now + seconds});
}

// Expired slots still count here, since a const test cannot purge; `place` purges before it calls
// this.
bool EncourageSlots::overlaps(Vec2 center, Vec2 box) const {
  const Rect2 r = box_at(center, box);
  if (!r.has_area()) return false;
  return std::any_of(slots_.begin(), slots_.end(),
                     [&r](const EncourageSlot& s) { return s.rect.has_area() && intersects(r, s.rect); });
}

Vec2 EncourageSlots::place(Vec2 desired, Vec2 box, const Rect2& bounds, double now) {
  purge(now);
  const Range xs = centres(bounds.position.x, bounds.size.x, box.x);
  const Range ys = centres(bounds.position.y, bounds.size.y, box.y);
  const Vec2 base(xs.clamp(desired.x), ys.clamp(desired.y));
  // The clamped centre is tested, not the wanted one, so a box pushed in from an edge can still
  // have to move.
  if (slots_.empty() || !overlaps(base, box)) return base;

  const double step = box.y + gap_;
  for (int k = 1; k <= 6; ++k) {
    // Screen y grows downward, so -1 tries the place above first. With a box 32 high and a gap of
    // 10 the step is 42, and a base of 200 tries 158, 242, 116, 284 and so on.
    for (double dir : {-1.0, 1.0}) {
      const Vec2 p(base.x, base.y + dir * k * step);
      // One side may run out of room while the other still has some, so the search goes on.
      if (!ys.has(p.y)) continue;
      if (!overlaps(p, box)) return p;
    }
  }
  // The smallest y is the highest. A slot whose top is at 100 gives 58 with a step of 42; the
  // clamp has the last word, so the centre stays within the bounds.
  double y = base.y;
  for (const EncourageSlot& s : slots_) y = std::min(y, s.rect.position.y - step);
  return {base.x, ys.clamp(y)};
}

namespace encourage {

Rect2 safe_zone(Vec2 top_left_center, Vec2 beyond_center, double inset) {
  // Sorting each axis lets the two corners come in any order. Corners 400 apart with an inset of
  // 46 leave 308.
  const Vec2 lo(std::min(top_left_center.x, beyond_center.x), std::min(top_left_center.y, beyond_center.y));
  const Vec2 hi(std::max(top_left_center.x, beyond_center.x), std::max(top_left_center.y, beyond_center.y));
  return Rect2(lo.x + inset, lo.y + inset, (hi.x - lo.x) - 2 * inset, (hi.y - lo.y) - 2 * inset);
}

Rect2 bounds(const Rect2& visible, const Rect2& safe, double margin) {
  return Rect2(visible.position.x + margin, safe.position.y, std::max(1.0, visible.size.x - 2 * margin),
               std::max(1.0, safe.size.y));
}

engine::Color vivid_color(engine::Color c) {
  const double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  const double d = mx - mn;
  double h = 0;  // in sixths of a turn
  if (d > 0) {
    if (mx == c.r) {
      // Red's sector straddles zero; adding 6 before the remainder turns -0.5 into 5.5 instead of
      // a negative sector.
      h = std::fmod((c.g - c.b) / d + 6.0, 6.0);
    } else if (mx == c.g) {
      h = (c.b - c.r) / d + 2.0;
    } else {
      h = (c.r - c.g) / d + 4.0;
    }
  }
  const double s0 = mx > 0 ? d / mx : 0.0;
  // For (0.8, 0.4, 0.4) the saturation goes from 0.5 to 0.75 and the value from 0.8 to 0.89,
  // giving about (0.89, 0.22, 0.22).
  const double s = std::clamp(s0 * 1.2 + 0.15, 0.0, 1.0);
  const double v = std::clamp(mx * 1.05 + 0.05, 0.35, 1.0);
  const double chroma = v * s;
  const double x = chroma * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h) % 6) {
    case 0: r = chroma, g = x; break;
    case 1: r = x, g = chroma; break;
    case 2: g = chroma, b = x; break;
    case 3: g = x, b = chroma; break;
    case 4: r = x, b = chroma; break;
    default: r = chroma, b = x; break;
  }
  const double m = v - chroma;
  return {r + m, g + m, b + m, c.a};
}

double fit_font_size(const TextMeasure& measure, const std::string& text, double widest, double scale,
                     double max_size, double min_size) {
  // The smallest size is returned without a check of its width, so the text can still be wider
  // than `widest`.
  double size = max_size;
  while (size > min_size && measure(text, size * scale) > widest) size -= 1;
  return size;
}

FittedBox fit_box(const TextMeasure& measure, const std::function<double(double size)>& line_height,
                  const std::string& text, double available, double screen_w, double scale) {
  const double avail = available > 0 ? available : screen_w - 2 * ENCOURAGE_SCREEN_MARGIN * scale;
  // The padding comes off first because it is added back to the measured text below.
  const double widest = std::max(1.0, avail - ENCOURAGE_PAD_X * scale);
  FittedBox fitted;
  fitted.font_size = fit_font_size(measure, text, widest, scale);
  const double px = fitted.font_size * scale;
  const double w = measure(text, px) + ENCOURAGE_PAD_X * scale;
  const double h = line_height(px) + ENCOURAGE_PAD_Y * scale;
  // The lower limit is capped at `avail` so that it cannot pass the upper one on a narrow screen.
  fitted.size = {std::clamp(w, std::min(ENCOURAGE_MIN_W * scale, avail), std::max(1.0, avail)),
                 std::max(h, ENCOURAGE_MIN_H * scale)};
  return fitted;
}

}  // namespace encourage

}  // namespace wobbin
