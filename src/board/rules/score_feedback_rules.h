#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "src/board/rules/move_result.h"

namespace wobbin::score_feedback {

// The move's cell points split over its cells: whole shares, the last (total mod parts)
// cells one point more (10 over 4 gives 2, 2, 3, 3). No parts, no shares.
std::vector<int> _distribute_value(int total, int parts);

// Design units, scaled by the board's view scale.
inline constexpr double ROW_SLOT_GAP = 78.0;
inline constexpr double ROW_SLOT_EDGE = 60.0;
inline constexpr double ROW_SLOT_RISE = 30.0;
inline constexpr double ROW_SLOT_TOP = 60.0;
inline constexpr double ROW_SLOT_BOTTOM = 80.0;

// The least room a number's box keeps from the screen's side and from its neighbour.
inline constexpr double ROW_SLOT_SIDE = 14.0;
inline constexpr double ROW_SLOT_SPACING = 8.0;

// Screen points of `count` bonus numbers in a row over `center`: the row kept 60 inside
// both edges of `viewport` when it fits there, else centred on the screen so that none
// runs off it; 30 above the centre within 60 of the top and 80 of the bottom. `gap` and the
// margins are design units, scaled by `view_scale`.
std::vector<engine::Vec2> _compute_row_slots(engine::Vec2 center, int count, double gap,
                                             const engine::Rect2& viewport, double view_scale);

// How a row of `count` numbers, the widest `widest` screen units wide, fits the screen:
// ROW_SLOT_GAP apart, or more when the numbers would touch; when even touching they would
// not fit between the sides, their font shrinks by `font_scale` until they do.
struct RowFit {
  double gap = ROW_SLOT_GAP;
  double font_scale = 1.0;
};
RowFit fit_row(double widest, int count, double viewport_width, double view_scale);

engine::Vec2 _quad_bezier(engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 p2, double t);
// The curve's control point: the midpoint of start and target raised by `rise`.
engine::Vec2 flight_control_point(engine::Vec2 from, engine::Vec2 to, double rise);

enum class BonusKind { rows, columns, combined, same_color, combo };

struct BonusNumber {
  BonusKind kind = BonusKind::rows;
  int value = 0;
  int count = 0;
  engine::Color color;
  std::string text;

  bool operator==(const BonusNumber&) const = default;
};

// "X3 +120" for a count above 1, "+120" otherwise.
std::string bonus_text(int count, int value);
// The move's bonus numbers: one per kind worth more than 0, largest first (equal values in
// the order rows, columns, combined, same colour, combo).
std::vector<BonusNumber> bonus_numbers(const MoveResult& r);

// A flying number's outline: violet for a near-white text, else the colour at 45 %.
engine::Color outline_color(const engine::Color& color);
// How far a flying number's rim reaches beyond its glyphs, in design units: a tenth of the
// font size and at least 2. A wider rim fills the holes of the digits and runs the glyphs
// together, so the 20 and 22 px numbers read as dark blobs.
double outline_width(double font_size);
// The sparkle at a number's take-off: its colour, warm gold for a white number.
engine::Color sparkle_color(const engine::Color& color);
int sparkle_count(double font_size);

// The displayed score after a delivery: never past the true score.
int deliver(int running, int value, int true_score);

}  // namespace wobbin::score_feedback
