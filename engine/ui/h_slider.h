#pragma once

#include <string>

#include "engine/core/signal.h"
#include "engine/ui/range.h"
#include "engine/ui/style_box.h"

namespace engine {

// A horizontal slider: a rounded track, its filled part up to the grabber, and a round
// grabber, all drawn with Cairo. A press on the track moves the grabber there, a press on
// the grabber keeps where it was held; either starts a drag (drag_started) that follows the
// pointer until the release sends drag_ended(whether the value differs from before the
// press). A slider that is not editable ignores the pointer but still stops it.
class HSlider : public Range {
 public:
  explicit HSlider(std::string name = {});

  Signal<> drag_started;
  Signal<bool> drag_ended;

  bool is_editable() const { return editable_; }
  void set_editable(bool editable);
  bool is_dragging() const { return dragging_; }

  const StyleBox& track_style() const { return track_; }
  void set_track_style(const StyleBox& style) { track_ = style; }
  const StyleBox& fill_style() const { return fill_; }
  void set_fill_style(const StyleBox& style) { fill_ = style; }
  const StyleBox& grabber_style() const { return grabber_; }
  void set_grabber_style(const StyleBox& style) { grabber_ = style; }
  double grabber_size() const { return grabber_size_; }
  void set_grabber_size(double size);
  double track_height() const { return track_height_; }
  void set_track_height(double height) { track_height_ = height; }

  // The grabber's centre in local units for the current value.
  double grabber_center() const;
  Vec2 get_minimum_size() const override { return {grabber_size_, grabber_size_}; }

 protected:
  void gui_input_event(InputEvent& event) override;
  void capture_lost() override;
  void draw(DrawContext& context) override;

 private:
  void end_drag();

  bool editable_ = true;
  bool dragging_ = false;
  double value_at_press_ = 0.0;
  double ratio_at_press_ = 0.0;
  double press_x_ = 0.0;
  double grabber_size_ = 40.0;
  double track_height_ = 14.0;
  StyleBox track_, fill_, grabber_;
  StyleBoxPainter track_painter_, fill_painter_, grabber_painter_;
};

}  // namespace engine
