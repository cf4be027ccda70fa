/*
 * Keeps the text in a cached picture and passes changes on to it, asking for a new minimum size
 * when a change may alter the box.
 */
#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>

namespace engine {

Label::Label(std::string name, std::string_view text) : Control(std::move(name)) {
  set_mouse_filter(MouseFilter::Ignore);
  text_.set_text(text);
  update_minimum_size();
}

void Label::set_text(std::string_view text) {
  if (text_.set_text(text)) update_minimum_size();
  // The shown count depends on the text's length, so it is worked out again.
  set_visible_ratio(visible_ratio_);
}

int Label::character_count() const {
  int n = 0;
  // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte letter counts once.
  for (unsigned char c : text_.text()) n += (c & 0xC0) != 0x80;
  return n;
}

void Label::set_visible_ratio(double ratio) {
  visible_ratio_ = std::isfinite(ratio) ? std::clamp(ratio, 0.0, 1.0) : 1.0;
  const int total = character_count();
  // -1 shows everything. The small addition offsets rounding: 0.29 * 100 comes out just under 29
  // and would floor to 28.
  const int shown = visible_ratio_ >= 1.0 ? -1 : static_cast<int>(std::floor(visible_ratio_ * total + 1e-9));
  text_.set_visible_characters(shown >= total ? -1 : shown);
}

void Label::set_style(const TextStyle& style) {
  if (text_.set_style(style)) update_minimum_size();
}

void Label::set_horizontal_alignment(TextAlign align) {
  TextStyle s = text_.style();
  s.align = align;
  text_.set_style(s);
}

void Label::set_autowrap(bool autowrap) {
  if (autowrap == autowrap_) return;
  autowrap_ = autowrap;
  text_.set_wrap_width(autowrap_ ? size().x : 0.0);
  update_minimum_size();
}

Vec2 Label::get_minimum_size() const {
  Vec2 box = text_.size();
  // A wrapped label takes any width and asks only for the height of its lines.
  return autowrap_ ? Vec2{0.0, box.y} : box;
}

void Label::size_changed() {
  // A new width can change the number of lines, and so the height asked for.
  if (autowrap_ && text_.set_wrap_width(size().x)) update_minimum_size();
}

void Label::draw(DrawContext& context) { text_.draw(context, get_rect(), vertical_); }

}  // namespace engine
