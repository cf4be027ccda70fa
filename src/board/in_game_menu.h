#pragma once

#include <memory>

#include "engine/anim/tween.h"
#include "engine/core/node.h"
#include "engine/ui/base_button.h"
#include "engine/ui/control.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/texture_button.h"

namespace wobbin {

class TileMap;

// The in-game menu over a run: the panel `MenuPanel` of the active HUD with its resume,
// restart and main-menu buttons, the two sound sliders and their toggles, and the endless
// HUD's menu button. Opening pauses the run under its own pause; closing lifts only that.
// The overlay and the game-over panel below stay the board's: the menu only reads them.
class InGameMenu {
 public:
  explicit InGameMenu(TileMap& board) : board_(board) {}
  InGameMenu(const InGameMenu&) = delete;
  InGameMenu& operator=(const InGameMenu&) = delete;

  // Finds the menu's elements below the HUD root; the sliders and the menu button only in
  // the endless HUD, the sliders only when it has its game-over panel.
  void bind(engine::Node* hud_root, bool level);
  // The endless HUD's presses, the sliders set from the volumes, and after one frame the
  // menu button.
  void wire_endless();
  // Hidden at set-up, and the two toggles wired, each only beside its slider.
  void hide();
  void setup_sound_toggles();

  bool has_panel() const { return menu_panel.get() != nullptr; }
  bool is_visible() const;
  void toggle();
  void open();
  void close();

  void on_music_slider_changed(double value);
  void on_sfx_slider_changed(double value);
  void on_sound_changed(double value);

  engine::Ref<engine::Control> menu_panel;
  engine::Ref<engine::BaseButton> resume_button, main_menu_button, restart_button;
  engine::Ref<engine::HSlider> music_slider, sfx_slider;
  engine::Ref<engine::BaseButton> menu_button;
  engine::Ref<engine::TextureButton> music_toggle, sfx_toggle;

 private:
  TileMap& board_;
  std::shared_ptr<engine::Tween> tween_;
};

}  // namespace wobbin
