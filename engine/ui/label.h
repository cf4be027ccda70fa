#pragma once

#include <string>
#include <string_view>

#include "engine/text/text_style.h"
#include "engine/ui/control.h"
#include "engine/ui/text_picture.h"

namespace engine {

// A text in its rect. The horizontal alignment is the style's align (Start is the right
// edge of a Persian line); with autowrap the lines break at the rect's width. Drawn from a
// cached picture, made again only when the text, style, wrap width or pixel scale change;
// the glyphs' ink may reach past the rect and is not cut. Without autowrap the minimum size
// is the text's box, so the rect grows to hold it; pointer events pass through by default.
class Label : public Control {
 public:
  explicit Label(std::string name = {}, std::string_view text = {});

  const std::string& text() const { return text_.text(); }
  void set_text(std::string_view text);
  const TextStyle& style() const { return text_.style(); }
  void set_style(const TextStyle& style);

  TextAlign horizontal_alignment() const { return text_.style().align; }
  void set_horizontal_alignment(TextAlign align);
  VerticalAlignment vertical_alignment() const { return vertical_; }
  void set_vertical_alignment(VerticalAlignment align) { vertical_ = align; }
  bool autowrap() const { return autowrap_; }
  void set_autowrap(bool autowrap);

  // The share of the text's characters shown, 0 to 1, in logical order and shaped as in
  // the whole text (a typewriter); the size and layout do not change with it.
  double visible_ratio() const { return visible_ratio_; }
  void set_visible_ratio(double ratio);
  // Code points of the text, not bytes.
  int character_count() const;

  // The box of the lines as laid out now, and their count.
  Vec2 text_size() const { return text_.size(); }
  int line_count() const { return text_.line_count(); }
  // Where the box of the lines sits in the rect.
  Rect2 text_rect() const { return text_.box_in(get_rect(), vertical_); }

  Vec2 get_minimum_size() const override;
  // How often the picture was made, for tests of the cache.
  int redraw_count() const { return text_.redraw_count(); }

 protected:
  void draw(DrawContext& context) override;
  void size_changed() override;

 private:
  TextPicture text_;
  VerticalAlignment vertical_ = VerticalAlignment::Top;
  bool autowrap_ = false;
  double visible_ratio_ = 1.0;
};

}  // namespace engine
