#pragma once

#include <memory>

#include "engine/anim/tween.h"
#include "engine/core/node.h"
#include "engine/ui/base_button.h"
#include "engine/ui/control.h"

namespace wobbin {

// The level HUD's in-game menu `MenuPanel`: resume, retry and back to the map, and the two
// sound sliders set from the live volumes at each opening. It holds the run under the
// menu's own pause; closing lifts only that, and the countdown comes back for a timed
// level that is not complete.
//
// `hud` is the level HUD's node (HUDLevel). The sliders' and toggles' own handlers are the
// HUD's set-up.
class LevelMenu {
 public:
  explicit LevelMenu(engine::Node& hud) : hud_(hud) {}
  LevelMenu(const LevelMenu&) = delete;
  LevelMenu& operator=(const LevelMenu&) = delete;

  // Finds the menu and connects MenuButton, ResumeB, RestartB and MainB (once).
  void setup();

  bool is_open() const;
  void _on_menu_pressed();
  void _on_resume_pressed();
  void _on_retry_pressed();
  void _on_main_pressed();
  void _sync_sliders();

  engine::Ref<engine::Control> menu_panel;

 private:
  engine::Node& hud_;
  bool _left = false;
  bool closing_ = false;
  std::shared_ptr<engine::Tween> tween_;
};

}  // namespace wobbin
