/*
 * Draws a text on a panel chosen by the draw mode and derives the minimum size from both. The
 * arrays of styles and painters are indexed by slot(mode). Text and style setters call
 * update_minimum_size when a change may alter that size, which lets the layout follow.
 */
#include "engine/ui/button.h"

#include <algorithm>

namespace engine {
namespace {

StyleBox raised(unsigned body, unsigned lip, double lip_height) {
  StyleBox s;
  s.bg_color = Color::hex(body);
  s.corner_radius = 24;
  s.shadow_color = Color::hex(lip);
  s.shadow_offset = {0, lip_height};
  s.content_margin = {28, 14};
  return s;
}

}  // namespace

Button::Button(std::string name, std::string_view text) : BaseButton(std::move(name)) {
  styles_[slot(DrawMode::Normal)] = raised(0xFFB020, 0xD9801A, 6);
  styles_[slot(DrawMode::Hover)] = raised(0xFFC24A, 0xD9801A, 6);
  styles_[slot(DrawMode::Pressed)] = raised(0xF29A12, 0xC96F12, 2);
  styles_[slot(DrawMode::HoverPressed)] = styles_[slot(DrawMode::Pressed)];
  styles_[slot(DrawMode::Disabled)] = raised(0xC4C4C4, 0x9C9C9C, 6);
  TextStyle t;
  t.size = 32;
  t.bold = true;
  t.align = TextAlign::Center;
  t.direction = TextDirection::Auto;
  t.shadow = TextShadow{{0, 2}, Color(0.45, 0.2, 0.0, 0.35)};
  label_.set_style(t);
  label_.set_text(text);
  update_minimum_size();
}

void Button::set_text(std::string_view text) {
  if (label_.set_text(text)) update_minimum_size();
}

void Button::set_text_style(const TextStyle& style) {
  if (label_.set_style(style)) update_minimum_size();
}

const StyleBox& Button::style(DrawMode mode) const { return styles_[slot(mode)]; }

void Button::set_style(DrawMode mode, const StyleBox& style) {
  styles_[slot(mode)] = style;
  if (mode == DrawMode::HoverPressed) hover_pressed_set_ = true;
  // Once HoverPressed has been set on its own, later changes to Pressed leave it alone.
  if (mode == DrawMode::Pressed && !hover_pressed_set_) styles_[slot(DrawMode::HoverPressed)] = style;
  // get_minimum_size reads the Normal margins only, so the other modes cannot make the button
  // change size when pressed or hovered.
  if (mode == DrawMode::Normal) update_minimum_size();
}

Vec2 Button::get_minimum_size() const {
  const StyleBox& s = styles_[slot(DrawMode::Normal)];
  // An empty text counts as zero in height too, leaving just the margins: 56 x 28 with the default
  // {28, 14}.
  Vec2 text = label_.text().empty() ? Vec2{} : label_.size();
  return text + s.content_margin * 2.0;
}

void Button::draw(DrawContext& context) {
  DrawMode mode = draw_mode();
  const StyleBox& s = styles_[slot(mode)];
  // A lower lip when pressed: the body sinks by the difference, so its bottom stays put.
  double sink = std::max(0.0, styles_[slot(DrawMode::Normal)].shadow_offset.y - s.shadow_offset.y);
  Rect2 body{Vec2{0, sink}, size()};
  painters_[slot(mode)].draw(context, s, body);
  // Taken from the sunk body, so the text moves down with the panel.
  Rect2 content{body.position + s.content_margin, body.size - s.content_margin * 2.0};
  label_.draw(context, content, VerticalAlignment::Center);
}

}  // namespace engine
