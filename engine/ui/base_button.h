#pragma once

#include <string>

#include "engine/core/signal.h"
#include "engine/ui/control.h"

namespace engine {

// What a button does with the pointer, without its look. A press inside sends button_down;
// the release sends pressed (and toggled first, in toggle mode) only when the pointer is
// still inside, then button_up. A disabled button ignores the pointer but still stops it.
class BaseButton : public Control {
 public:
  enum class DrawMode { Normal, Pressed, Hover, Disabled, HoverPressed };

  explicit BaseButton(std::string name = {});

  Signal<> pressed;
  Signal<> button_down;
  Signal<> button_up;
  Signal<bool> toggled;

  bool is_disabled() const { return disabled_; }
  void set_disabled(bool disabled);
  bool is_toggle_mode() const { return toggle_mode_; }
  void set_toggle_mode(bool toggle_mode);

  // Held down with the pointer inside, or switched on in toggle mode.
  bool is_pressed() const;
  // Toggle mode only: switches it and sends toggled when it changes.
  void set_pressed(bool on);
  void set_pressed_no_signal(bool on);
  bool is_hovered() const { return hovering_; }
  DrawMode draw_mode() const;

 protected:
  void gui_input_event(InputEvent& event) override;
  void hover_changed(bool hovered) override { hovering_ = hovered; }
  void capture_lost() override;

 private:
  void release(bool inside);

  bool disabled_ = false;
  bool toggle_mode_ = false;
  bool toggled_on_ = false;
  bool press_attempt_ = false;
  bool pressing_inside_ = false;
  bool hovering_ = false;
};

}  // namespace engine
