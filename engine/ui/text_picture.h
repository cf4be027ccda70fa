#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/draw_context.h"
#include "engine/render/texture.h"
#include "engine/text/text_layout.h"
#include "engine/text/text_style.h"

namespace engine {

enum class VerticalAlignment { Top, Center, Bottom };

// A text laid out once and drawn into a texture at the target's pixel scale; the picture is
// made again only when the text, the style, the wrap width or the scale change, so a frame
// only copies it. The picture covers the glyphs' ink, which may reach past the box (marks,
// outline, shadow). Measures are taken at scale 1, in logical units.
class TextPicture {
 public:
  // Each returns whether anything changed.
  bool set_text(std::string_view text);
  bool set_style(const TextStyle& style);
  // 0 keeps each paragraph on one line.
  bool set_wrap_width(double width);
  // How many characters show (see TextLayout::draw); -1 shows all.
  bool set_visible_characters(int count);
  int visible_characters() const { return visible_characters_; }

  const std::string& text() const { return text_; }
  const TextStyle& style() const { return style_; }
  double wrap_width() const { return wrap_width_; }

  // The box of the lines (see TextLayout::size) and their count.
  Vec2 size() const;
  int line_count() const;

  // Places the box in `area` as the style's align places lines (Start and End follow the
  // text's direction) and draws it.
  void draw(DrawContext& context, const Rect2& area, VerticalAlignment vertical);
  // Where the box lands in `area`, measured at scale 1.
  Rect2 box_in(const Rect2& area, VerticalAlignment vertical) const;

  // How often the picture was made, for tests of the cache.
  int redraw_count() const { return redraws_; }

 private:
  TextStyle effective_style() const;
  Vec2 place(const Rect2& area, Vec2 box, bool right_to_left, VerticalAlignment vertical) const;
  const TextLayout& measured() const;
  void rebuild(double scale);

  std::string text_;
  TextStyle style_;
  double wrap_width_ = 0.0;
  int visible_characters_ = -1;
  mutable std::optional<TextLayout> measure_;

  std::shared_ptr<Texture> texture_;
  bool dirty_ = true;
  double scale_ = 0.0;
  Vec2 box_;        // at the drawn scale
  Rect2 ink_;       // the picture's rect relative to the box
  bool right_to_left_ = true;
  int redraws_ = 0;
};

bool same_text_style(const TextStyle& a, const TextStyle& b);

}  // namespace engine
