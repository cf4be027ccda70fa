/*
 * Keeps one offset, scroll_, and shows it by placing the content that far above the container's
 * top. Wheel and drag both end in set_scroll_vertical, which clamps the offset and updates the
 * content's layout. place_child clamps once more, as the content or the container may have changed
 * size since. A drag runs from press through motion to release, and capture_lost ends it early.
 */
#include "engine/ui/scroll_container.h"

#include <algorithm>
#include <cmath>

namespace engine {

ScrollContainer::ScrollContainer(std::string name) : Control(std::move(name)) { set_clip_children(true); }

Control* ScrollContainer::content() const {
  for (const auto& c : children()) {
    if (auto* control = dynamic_cast<Control*>(c.get())) return control;
  }
  return nullptr;
}

double ScrollContainer::max_scroll() const {
  Control* c = content();
  return c ? std::max(0.0, c->get_combined_minimum_size().y - size().y) : 0.0;
}

void ScrollContainer::set_scroll_vertical(double scroll) {
  if (!std::isfinite(scroll)) return;
  scroll = std::clamp(scroll, 0.0, max_scroll());
  if (scroll == scroll_) return;
  scroll_ = scroll;
  if (Control* c = content()) c->update_layout();
}

std::optional<Rect2> ScrollContainer::place_child(Control& child) {
  if (&child != content()) return std::nullopt;
  double height = child.get_combined_minimum_size().y;
  scroll_ = std::clamp(scroll_, 0.0, std::max(0.0, height - size().y));
  return Rect2{0.0, -scroll_, size().x, height};
}

void ScrollContainer::gui_input_event(InputEvent& event) {
  switch (event.type) {
    case InputType::PointerWheel:
      // Content that fits leaves the wheel event unaccepted.
      if (max_scroll() > 0.0) {
        set_scroll_vertical(scroll_ - event.wheel.y * wheel_step_);
        accept_event();
      }
      break;
    case InputType::PointerButton:
      if (event.button != 1 || !drag_scroll_) break;
      if (event.pressed) {
        pressing_ = true;
        dragging_ = false;
        press_y_ = event.position.y;
        scroll_at_press_ = scroll_;
      } else {
        // Only a release that ends a drag is accepted here; a press that stayed inside the dead
        // zone is not.
        if (dragging_) accept_event();
        pressing_ = false;
        dragging_ = false;
      }
      break;
    case InputType::PointerMotion: {
      if (!pressing_) break;
      double moved = event.position.y - press_y_;
      if (!dragging_ && std::abs(moved) > deadzone_) dragging_ = true;
      if (dragging_) {
        // Counted from where the dead zone ended, so the content does not jump.
        double past = moved > 0 ? moved - deadzone_ : moved + deadzone_;
        // Worked out from the press and not from the last motion. With a dead zone of 8, a press
        // at y 100 and scroll 50, moving to y 80 gives past = -12 and scroll 62.
        set_scroll_vertical(scroll_at_press_ - past);
        accept_event();
      }
      break;
    }
    case InputType::Key:
      break;
  }
}

void ScrollContainer::set_drag_scroll_enabled(bool enabled) {
  drag_scroll_ = enabled;
  // Switching off in mid-drag drops the drag, so later motion no longer scrolls.
  if (!enabled) {
    pressing_ = false;
    dragging_ = false;
  }
}

void ScrollContainer::capture_lost() {
  pressing_ = false;
  dragging_ = false;
}

}  // namespace engine
