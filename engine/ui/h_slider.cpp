/*
 * Turns pointer presses and motion into ratio changes on the underlying range and paints track,
 * fill and grabber from that ratio. A press records its starting point, motion is measured from
 * there, and a release, a lost capture or a switch to not editable all finish through end_drag().
 */
#include "engine/ui/h_slider.h"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_context.h"

namespace engine {

HSlider::HSlider(std::string name) : Range(std::move(name)) {
  track_.bg_color = Color::hex(0xE6D2B0);
  track_.corner_radius = 7;
  track_.border_width = 2;
  track_.border_color = Color::hex(0xD8BE94);
  fill_.bg_color = Color::hex(0xFF9B3D);
  fill_.corner_radius = 7;
  grabber_.bg_color = Color::hex(0xFFFFFF);
  grabber_.corner_radius = 20;
  grabber_.border_width = 5;
  grabber_.border_color = Color::hex(0xFF8A1F);
  grabber_.shadow_size = 6;
  grabber_.shadow_color = Color(0.3, 0.15, 0.0, 0.35);
  grabber_.shadow_offset = {0, 3};
  update_minimum_size();
}

void HSlider::set_editable(bool editable) {
  editable_ = editable;
  if (!editable_ && dragging_) end_drag();
}

void HSlider::set_grabber_size(double size) {
  grabber_size_ = std::max(1.0, size);
  update_minimum_size();
}

double HSlider::grabber_center() const {
  // The centre stays half a grabber from either end: at width 240 and grabber 40, ratio 0.5 gives
  // 20 + 0.5 * 200 = 120.
  return grabber_size_ * 0.5 + ratio() * std::max(0.0, size().x - grabber_size_);
}

void HSlider::gui_input_event(InputEvent& event) {
  if (!editable_) return;
  // At least 1, so a slider no wider than its grabber does not divide by zero.
  double area = std::max(1.0, size().x - grabber_size_);
  if (event.type == InputType::PointerButton && event.button == 1) {
    accept_event();
    if (event.pressed) {
      // Taken before the jump below, so a click that only moves the grabber still reports a
      // change.
      value_at_press_ = value();
      if (std::abs(event.position.x - grabber_center()) > grabber_size_ * 0.5) {
        // The inverse of grabber_center(): with the same sizes, a press at 170 gives 150 / 200 =
        // 0.75.
        set_as_ratio((event.position.x - grabber_size_ * 0.5) / area);
      }
      // Read back after the jump, so motion continues from the ratio the range really holds.
      ratio_at_press_ = ratio();
      press_x_ = event.position.x;
      dragging_ = true;
      drag_started.emit();
    } else if (dragging_) {
      end_drag();
    }
  } else if (event.type == InputType::PointerMotion && dragging_) {
    accept_event();
    set_as_ratio(ratio_at_press_ + (event.position.x - press_x_) / area);
  }
}

void HSlider::end_drag() {
  // Cleared first, so drag_ended handlers see the drag as over and cannot end it twice.
  dragging_ = false;
  drag_ended.emit(value() != value_at_press_);
}

void HSlider::capture_lost() {
  if (dragging_) end_drag();
}

void HSlider::draw(DrawContext& context) {
  Vec2 s = size();
  double th = std::min(track_height_, s.y);
  Rect2 track{0, (s.y - th) * 0.5, s.x, th};
  track_painter_.draw(context, track_, track);
  double cx = grabber_center();
  // At least as wide as it is high, which leaves room for the rounded ends at small values.
  if (ratio() > 0.0) fill_painter_.draw(context, fill_, Rect2{0, track.position.y, std::max(cx, th), th});
  Rect2 grab{cx - grabber_size_ * 0.5, (s.y - grabber_size_) * 0.5, grabber_size_, grabber_size_};
  StyleBox g = grabber_;
  // Dimmed as a whole when it cannot be moved.
  if (!editable_) g.border_color = g.border_color.with_alpha(g.border_color.a * 0.4);
  grabber_painter_.draw(context, g, grab);
}

}  // namespace engine
