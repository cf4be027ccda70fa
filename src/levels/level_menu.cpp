#include "src/levels/level_menu.h"

#include "engine/anim/canvas_props.h"
#include "engine/ui/h_slider.h"
#include "src/audio/sounds.h"
#include "src/board/tile_map.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/levels/level_panel_kit.h"
#include "src/levels/level_ways_on.h"
#include "src/mascot/wobbin_holders.h"

namespace wobbin {

using engine::Control;
using engine::Vec2;
namespace kit = level_panel_kit;
using kit::below;

namespace {

engine::HSlider* slider_in(const engine::Node* menu, const char* box) {
  return below<engine::HSlider>(below<engine::Node>(menu, box), "SoundSlider");
}

}  // namespace

void LevelMenu::setup() {
  menu_panel = engine::Ref<Control>(below<Control>(&hud_, "MenuPanel"));
  Control* menu = menu_panel.get();
  if (menu) menu->hide();
  auto connect = [this](engine::BaseButton* button, auto handler) {
    if (button) button->pressed.connect(&hud_, handler);
  };
  connect(below<engine::BaseButton>(&hud_, "MenuButton"), [this] { _on_menu_pressed(); });
  connect(below<engine::BaseButton>(menu, "ResumeB"), [this] { _on_resume_pressed(); });
  connect(below<engine::BaseButton>(menu, "RestartB"), [this] { _on_retry_pressed(); });
  connect(below<engine::BaseButton>(menu, "MainB"), [this] { _on_main_pressed(); });
}

bool LevelMenu::is_open() const {
  auto* menu = menu_panel.get();
  return menu && menu->is_visible();
}

void LevelMenu::_on_menu_pressed() {
  Control* menu = menu_panel.get();
  if (!menu || is_open() || _left) return;
  if (auto* sounds = singleton<Sounds>(&hud_, SOUNDAUTOLOAD_NAME)) sounds->play_menu_open_sound();
  // He dozes while the menu is open, and stays so until it closes.
  wobbin_holders::react_in_hud(hud_.get_node_as<engine::Node>("Control"), true, {{"sleepy", 0.3, 0.0}}, 5, "");
  if (TileMap* board = kit::board_of(hud_)) {
    board->run().game_running.pause(RunPause::menu);
    board->run().countdown_active = false;
    board->drag()._cancel_drag();
    board->events.menu_opened.emit();
  }
  _sync_sliders();
  kit::cover_play(hud_, [this] { _on_resume_pressed(); });
  if (tween_) tween_->kill();
  kit::pop_panel(hud_, menu);
}

void LevelMenu::_on_resume_pressed() {
  Control* menu = menu_panel.get();
  // A second tap while it shrinks finds it closing already.
  if (!is_open() || closing_ || _left) return;
  closing_ = true;
  if (auto* sounds = singleton<Sounds>(&hud_, SOUNDAUTOLOAD_NAME)) sounds->play_menu_close_sound();
  wobbin_holders::react_in_hud(hud_.get_node_as<engine::Node>("Control"), true, {{"happy", 0.2, 0.8}}, 5);
  if (TileMap* board = kit::board_of(hud_)) board->events.menu_closed.emit("resumed");
  kit::uncover_play(hud_);
  // The shrink's tween lives below the HUD, so the HUD is still there at its end.
  kit::shrink_panel(menu, 0.2, [this] {
    closing_ = false;
    TileMap* board = kit::board_of(hud_);
    if (!board) return;
    RunState& run = board->run();
    // Only the menu's own pause lifts: an ended level stays stopped.
    run.game_running.resume(RunPause::menu);
    if (!run.level_complete && run.win_condition == WinCondition::timed_score) run.countdown_active = true;
  });
}

void LevelMenu::_on_retry_pressed() {
  if (_left) return;
  _left = true;
  level_ways_on::retry(hud_);
}

void LevelMenu::_on_main_pressed() {
  if (_left) return;
  _left = true;
  level_ways_on::back_to_map(hud_);
}

void LevelMenu::_sync_sliders() {
  auto* global = singleton<Global>(&hud_, GLOBAL);
  Control* menu = menu_panel.get();
  if (!global || !menu) return;
  // The music's slider in the second box, the sound effects' in the first.
  global->sync_sound_sliders(slider_in(menu, "SoundBox2"), slider_in(menu, "SoundBox"));
}

}  // namespace wobbin
