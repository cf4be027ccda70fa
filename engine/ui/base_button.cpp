/*
 * Turns pointer events into a press state and signals. gui_input_event starts a press, tracks
 * whether the pointer is still inside and hands the end of it to release, while capture_lost ends
 * it with button_up alone. draw_mode combines the press, the toggle and the hover state for
 * drawing.
 */
#include "engine/ui/base_button.h"

namespace engine {

BaseButton::BaseButton(std::string name) : Control(std::move(name)) {}

void BaseButton::set_disabled(bool disabled) {
  if (disabled == disabled_) return;
  disabled_ = disabled;
  if (disabled_) {
    // Forgets a held press, so a button enabled again before the pointer goes up does not fire on
    // that release.
    press_attempt_ = false;
    pressing_inside_ = false;
  }
}

void BaseButton::set_toggle_mode(bool toggle_mode) {
  toggle_mode_ = toggle_mode;
  if (!toggle_mode_) toggled_on_ = false;
}

bool BaseButton::is_pressed() const { return toggle_mode_ ? toggled_on_ : press_attempt_ && pressing_inside_; }

void BaseButton::set_pressed(bool on) {
  if (!toggle_mode_ || on == toggled_on_) return;
  toggled_on_ = on;
  toggled.emit(on);
}

void BaseButton::set_pressed_no_signal(bool on) {
  if (toggle_mode_) toggled_on_ = on;
}

BaseButton::DrawMode BaseButton::draw_mode() const {
  if (disabled_) return DrawMode::Disabled;
  // A held press shows what the release would leave: an "on" toggle shows released.
  bool on = toggle_mode_ && toggled_on_;
  // Held inside, an "off" toggle gives true != false, so down; an "on" one gives true != true, so
  // up. With the pointer dragged outside, each shows its current state again.
  bool down = press_attempt_ ? pressing_inside_ != on : on;
  if (down) return hovering_ ? DrawMode::HoverPressed : DrawMode::Pressed;
  return hovering_ ? DrawMode::Hover : DrawMode::Normal;
}

void BaseButton::gui_input_event(InputEvent& event) {
  if (disabled_) return;
  if (event.type == InputType::PointerMotion) {
    if (press_attempt_) pressing_inside_ = has_point(event.position);
    return;
  }
  if (event.type != InputType::PointerButton || event.button != 1) return;
  if (event.pressed) {
    press_attempt_ = true;
    pressing_inside_ = true;
    accept_event();
    button_down.emit();
  } else if (press_attempt_) {
    accept_event();
    release(has_point(event.position));
  }
}

void BaseButton::release(bool inside) {
  // A handler may delete this button; self then turns null and no member may be touched.
  Ref<Node> self(this);
  // Cleared before the signals, so handlers already see the press as over.
  press_attempt_ = false;
  pressing_inside_ = false;
  if (inside) {
    if (toggle_mode_) {
      toggled_on_ = !toggled_on_;
      toggled.emit(toggled_on_);
      if (!self) return;
    }
    pressed.emit();
    if (!self) return;
  }
  button_up.emit();
}

void BaseButton::capture_lost() {
  if (!press_attempt_) return;
  press_attempt_ = false;
  pressing_inside_ = false;
  button_up.emit();
}

}  // namespace engine
