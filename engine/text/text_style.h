#pragma once

#include <optional>

#include "engine/core/math.h"

namespace engine {

// Start and End follow the paragraph direction (Start is the right edge of a Persian
// paragraph); Left and Right are the fixed edges.
enum class TextAlign { Start, Center, End, Left, Right };

// Our paragraphs are right-to-left unless told otherwise; Auto takes the direction
// from the first strong (letter) character of the text, and right-to-left when it
// has none (a bare number).
enum class TextDirection { RightToLeft, LeftToRight, Auto };

// A rim around each glyph, stroked under the fill. width is how far it reaches
// beyond the glyph's edge, in logical px.
//
// A rim fills the hair-thin gaps between dots that nearly touch (the three of پ read as
// the two of ی). With marks_apart, each dot and other small mark also gets a thin ring
// of the rim's colour just inside its edge, so the dots stay apart.
struct TextOutline {
  double width = 0.0;
  Color color{0.0, 0.0, 0.0, 1.0};
  bool marks_apart = false;
};

// A hard copy of the text (and its outline) behind it, without blur.
struct TextShadow {
  Vec2 offset{2.0, 2.0};
  Color color{0.0, 0.0, 0.0, 0.5};
};

// How a TextLayout sets its text. Lengths are logical px (the 720x1280 viewport's
// units); the layout multiplies them by its pixel scale.
struct TextStyle {
  double size = 28.0;  // em size
  bool bold = false;
  Color color{1.0, 1.0, 1.0, 1.0};
  TextAlign align = TextAlign::Start;
  TextDirection direction = TextDirection::RightToLeft;
  // 0 sets each paragraph on one line; otherwise lines break between words (inside a
  // word only when the word alone is wider).
  double wrap_width = 0.0;
  double line_spacing = 0.0;  // extra space between lines, may be negative
  // 0 keeps every line; otherwise the lines after max_lines are dropped.
  int max_lines = 0;
  // With max_lines, the last kept line ends in "…" when lines were dropped.
  bool ellipsis = false;
  TextOutline outline;
  std::optional<TextShadow> shadow;
};

}  // namespace engine
