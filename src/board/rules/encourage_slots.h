#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace wobbin {

// The encouragement texts' look and spacing, in design units (times the board's view scale).
inline constexpr double ENCOURAGE_FONT_SIZE = 22;
inline constexpr double ENCOURAGE_FONT_MIN = 12;
inline constexpr double ENCOURAGE_OUTLINE_SIZE = 9;
inline constexpr double ENCOURAGE_PAD_X = 22.0;
inline constexpr double ENCOURAGE_PAD_Y = 16.0;
inline constexpr double ENCOURAGE_MIN_W = 44.0;
inline constexpr double ENCOURAGE_MIN_H = 32.0;
inline constexpr double ENCOURAGE_SCREEN_MARGIN = 14.0;
inline constexpr double ENCOURAGE_GAP_Y = 10.0;
inline constexpr bool ENCOURAGE_GRADIENT_ENABLED = false;
// How far the safe zone keeps inside the board's outer tile centres.
inline constexpr double ENCOURAGE_SAFE_INSET = 46.0;

// A screen rectangle a text on screen holds until `until` (seconds of the app's clock).
struct EncourageSlot {
  engine::Rect2 rect;
  double until = 0.0;
};

// The screen rectangles texts on screen hold, and where a new box goes so it covers none.
// Expired slots are dropped whenever the list is read for placing or written.
class EncourageSlots {
 public:
  // `gap` is the vertical gap of a box moved off another, in screen units.
  explicit EncourageSlots(double gap = ENCOURAGE_GAP_Y) : gap_(gap) {}

  void set_gap(double gap) { gap_ = gap; }
  void reserve(const engine::Rect2& rect, double seconds, double now);
  void purge(double now);
  // The box centred at `center` overlaps a reserved rectangle with a positive area.
  bool overlaps(engine::Vec2 center, engine::Vec2 box) const;
  // The centre for a box wanted at `desired` inside `bounds`: there when free, else the
  // nearest free place by whole steps of box height + gap up then down (six each way),
  // else one step above the highest reserved rectangle.
  engine::Vec2 place(engine::Vec2 desired, engine::Vec2 box, const engine::Rect2& bounds, double now);
  void clear() { slots_.clear(); }
  const std::vector<EncourageSlot>& slots() const { return slots_; }

 private:
  std::vector<EncourageSlot> slots_;
  double gap_;
};

namespace encourage {

// From the centre of the board's top-left tile to the centre of the tile diagonally beyond
// its bottom-right one, made positive and shrunk by `inset` on every side.
engine::Rect2 safe_zone(engine::Vec2 top_left_center, engine::Vec2 beyond_center, double inset);
// The whole width of the visible screen less the margins, the safe zone's height.
engine::Rect2 bounds(const engine::Rect2& visible, const engine::Rect2& safe_zone, double margin);
// Saturation and value raised so a text stands out; hue and opacity kept.
engine::Color vivid_color(engine::Color c);

// The width of `text` on one line at a font size (screen units).
using TextMeasure = std::function<double(const std::string& text, double size)>;
// The largest design size from `max_size` down to `min_size`, one at a time, whose text at
// size × scale fits `widest`.
double fit_font_size(const TextMeasure& measure, const std::string& text, double widest, double scale,
                     double max_size = ENCOURAGE_FONT_SIZE, double min_size = ENCOURAGE_FONT_MIN);

// A box fitted to its text: the design font size and the box's size in screen units.
struct FittedBox {
  double font_size = ENCOURAGE_FONT_SIZE;
  engine::Vec2 size;
};
// `available` -1 (or below 1) is the screen width less the two margins.
FittedBox fit_box(const TextMeasure& measure, const std::function<double(double size)>& line_height,
                  const std::string& text, double available, double screen_w, double scale);

}  // namespace encourage

}  // namespace wobbin
