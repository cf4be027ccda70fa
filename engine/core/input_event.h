#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

// Keys the game names; anything else arrives as Key::Other with its platform code.
enum class Key { Other, Escape, Back, Enter, Space, F8, F9, F10, Left, Right, Up, Down };

// PointerWheel carries the wheel's turn in `wheel` (notches; positive y is away from the
// player, which scrolls up) at the pointer's position.
enum class InputType { Key, PointerButton, PointerMotion, PointerWheel };

// One input event, from the mouse, a touch or the keyboard. Positions are in the
// logical viewport's units. `handled` stops the event from reaching later receivers.
struct InputEvent {
  InputType type = InputType::Key;

  // Keys.
  Key key = Key::Other;
  int32_t key_code = 0;
  bool pressed = false;
  bool echo = false;

  // Pointers: button 1 is the left button; a touch reports button 1 too.
  int button = 0;
  int pointer_index = 0;
  bool is_touch = false;
  Vec2 position;
  Vec2 relative;
  Vec2 wheel;

  bool handled = false;

  bool is_key_press(Key k) const { return type == InputType::Key && pressed && !echo && key == k; }
  bool is_back_press() const { return is_key_press(Key::Escape) || is_key_press(Key::Back); }
  bool is_pointer_press() const { return type == InputType::PointerButton && pressed && button == 1; }
  bool is_pointer_release() const { return type == InputType::PointerButton && !pressed && button == 1; }

  static InputEvent key_event(Key k, bool down) {
    InputEvent e;
    e.type = InputType::Key;
    e.key = k;
    e.pressed = down;
    return e;
  }
  static InputEvent pointer_button(Vec2 pos, bool down, int button = 1) {
    InputEvent e;
    e.type = InputType::PointerButton;
    e.position = pos;
    e.pressed = down;
    e.button = button;
    return e;
  }
  static InputEvent pointer_motion(Vec2 pos, Vec2 rel, bool button_down) {
    InputEvent e;
    e.type = InputType::PointerMotion;
    e.position = pos;
    e.relative = rel;
    e.pressed = button_down;
    e.button = button_down ? 1 : 0;
    return e;
  }
  static InputEvent pointer_wheel(Vec2 pos, Vec2 delta) {
    InputEvent e;
    e.type = InputType::PointerWheel;
    e.position = pos;
    e.wheel = delta;
    return e;
  }
  bool is_pointer() const { return type != InputType::Key; }
};

// Notices from the application's host: the window's close button, being sent to the
// background and coming back.
enum class AppNotice { CloseRequest, Paused, Resumed };

}  // namespace engine
