#pragma once

#include <string>

#include "engine/ui/control.h"

namespace engine {

// Scrolls one child (its first control child, the content) up and down inside its rect and
// clips it there. The content is as wide as the container and as tall as its minimum size,
// so a content that grows (a custom minimum size, a wrapped label) scrolls further. The
// wheel scrolls it; so does a drag that starts on the content when what was pressed lets
// the pointer pass up to the container.
class ScrollContainer : public Control {
 public:
  explicit ScrollContainer(std::string name = {});

  double scroll_vertical() const { return scroll_; }
  // Clamped to 0..max_scroll().
  void set_scroll_vertical(double scroll);
  double max_scroll() const;
  Control* content() const;
  bool is_drag_scrolling() const { return dragging_; }

  double wheel_step() const { return wheel_step_; }
  void set_wheel_step(double step) { wheel_step_ = step; }
  // How far a press must move before it scrolls rather than presses.
  double scroll_deadzone() const { return deadzone_; }
  void set_scroll_deadzone(double distance) { deadzone_ = distance; }
  // Off: a drag no longer scrolls (the wheel still does), for a screen that moves its
  // content itself.
  bool drag_scroll_enabled() const { return drag_scroll_; }
  void set_drag_scroll_enabled(bool enabled);

 protected:
  void gui_input_event(InputEvent& event) override;
  void capture_lost() override;
  std::optional<Rect2> place_child(Control& child) override;

 private:
  double scroll_ = 0.0;
  double wheel_step_ = 80.0;
  double deadzone_ = 8.0;
  bool drag_scroll_ = true;
  bool pressing_ = false;
  bool dragging_ = false;
  double press_y_ = 0.0;
  double scroll_at_press_ = 0.0;
};

}  // namespace engine
