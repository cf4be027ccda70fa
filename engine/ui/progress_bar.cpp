/*
 * Draws a range's value as a bar. The fill's width and the label's text are both worked out from
 * ratio() at each draw, so nothing here has to follow value changes. Background, fill and label
 * are painted in that order, each over the last.
 */
#include "engine/ui/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/text/digits.h"

namespace engine {

ProgressBar::ProgressBar(std::string name) : Range(std::move(name)) {
  set_step(0.01);
  background_.bg_color = Color::hex(0xE6D2B0);
  background_.corner_radius = 14;
  background_.border_width = 3;
  background_.border_color = Color::hex(0xD8BE94);
  fill_.bg_color = Color::hex(0x5CC85A);
  fill_.corner_radius = 14;
  fill_.border_width = 3;
  fill_.border_color = Color::hex(0x44A844);
  TextStyle t;
  t.size = 22;
  t.bold = true;
  t.align = TextAlign::Center;
  t.shadow = TextShadow{{0, 1.5}, Color(0, 0, 0, 0.35)};
  percent_.set_style(t);
}

void ProgressBar::set_show_percentage(bool show) {
  show_percentage_ = show;
  update_minimum_size();
}

void ProgressBar::set_percent_style(const TextStyle& style) {
  // A new style can change the label's height and so the minimum size; an equal one skips the
  // update.
  if (percent_.set_style(style)) update_minimum_size();
}

std::string ProgressBar::percent_text() const {
  return percent_label(std::to_string(static_cast<int>(std::lround(ratio() * 100.0))));
}

Rect2 ProgressBar::fill_rect() const {
  double r = ratio();
  if (r <= 0.0) return {};
  Vec2 s = size();
  // The rounded ends first, then the share of what is left, so a small value is a pill.
  double ends = std::min(2.0 * fill_.corner_radius, s.x);
  // With radius 14 on a bar 200 wide, the ends take 28: a ratio of 0.5 gives 28 + 0.5 * 172 = 114,
  // and 1 gives 200.
  return {0, 0, ends + r * (s.x - ends), s.y};
}

Vec2 ProgressBar::get_minimum_size() const {
  if (!show_percentage_) return {};
  TextPicture probe;
  probe.set_style(percent_.style());
  // Measured with a fixed 100, not the current value, so the minimum height stays put while the
  // value moves.
  probe.set_text(percent_label("100"));
  return {0.0, probe.size().y};
}

void ProgressBar::draw(DrawContext& context) {
  background_painter_.draw(context, background_, get_rect());
  Rect2 fill = fill_rect();
  if (fill.has_area()) fill_painter_.draw(context, fill_, fill);
  if (show_percentage_) {
    percent_.set_text(percent_text());
    percent_.draw(context, get_rect(), VerticalAlignment::Center);
  }
}

}  // namespace engine
