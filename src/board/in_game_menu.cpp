/*
 * Opens and closes a pop-up menu over the running board and passes its slider values on to the
 * sound volumes. The elements are looked up once by bind, and the other methods work on those
 * references and skip what is absent, so bind has to come before the wiring. A press ends in open
 * or close, which raise and lift the menu's own pause, decide what the shared overlay does and
 * share one tween, so a new animation replaces the one still running.
 */
#include "src/board/in_game_menu.h"

#include <cmath>

#include "engine/anim/canvas_props.h"
#include "src/audio/sounds.h"
#include "src/board/board_nodes.h"
#include "src/board/feedback/mascot_cues.h"
#include "src/board/tile_map.h"
#include "src/core/global.h"
#include "src/core/screen_marks.h"
#include "src/core/singletons.h"

namespace wobbin {

using engine::Vec2;

namespace {

using board_nodes::ref_of;
using board_nodes::child_named;
using board_nodes::below_named;

}  // namespace

void InGameMenu::bind(engine::Node* hud_root, bool level) {
  engine::Node* menu = child_named(hud_root, "MenuPanel");
  menu_panel = ref_of<engine::Control>(menu);
  resume_button = ref_of<engine::BaseButton>(below_named(menu, "ResumeB"));
  main_menu_button = ref_of<engine::BaseButton>(below_named(menu, "MainB"));
  restart_button = ref_of<engine::BaseButton>(below_named(menu, "RestartB"));
  if (!level && child_named(hud_root, "OverPanel")) {
    // Both sliders carry the same name, so each is searched for below its own box.
    music_slider = ref_of<engine::HSlider>(below_named(below_named(menu, "SoundBox"), "SoundSlider"));
    sfx_slider = ref_of<engine::HSlider>(below_named(below_named(menu, "SoundBox2"), "SoundSlider"));
  }
  if (!level) menu_button = ref_of<engine::BaseButton>(below_named(child_named(hud_root, "Panel"), "MenuButton"));
}

void InGameMenu::wire_endless() {
  TileMap* board = &board_;
  auto connect_press = [board](engine::BaseButton* button, auto handler) {
    // An absent button is skipped and the others are still wired.
    if (button) button->pressed.connect(board, handler);
  };
  connect_press(resume_button.get(), [this] { close(); });
  connect_press(main_menu_button.get(), [board] { board->_go_to_main_menu(); });
  connect_press(restart_button.get(), [board] { board->_on_restart_button_pressed(); });
  auto* global = singleton<Global>(board, GLOBAL);
  for (auto* button : {resume_button.get(), main_menu_button.get(), restart_button.get()}) {
    if (button && global) global->add_button_animation(button);
  }
  if (auto* s = music_slider.get()) s->value_changed.connect(board, [this](double v) { on_music_slider_changed(v); });
  if (auto* s = sfx_slider.get()) s->value_changed.connect(board, [this](double v) { on_sfx_slider_changed(v); });
  // The handlers are connected already, so a slider that moves here reports its value:
  // analytics takes the first value of each setting as its starting point.
  if (global) global->sync_sound_sliders(music_slider.get(), sfx_slider.get());

  // The menu lives as long as its board, whose task this is.
  board->start([](InGameMenu* menu, TileMap* board) -> engine::Task<void> {
    // Menu and board arrive as parameters because a coroutine keeps copies of its parameters
    // across a wait, while captures would stay in the temporary lambda object.
    co_await engine::next_frame();
    auto* button = menu->menu_button.get();
    if (!button) co_return;
    button->pressed.connect(board, [menu] { menu->toggle(); });
    button->set_mouse_filter(engine::MouseFilter::Stop);
    if (auto* g = singleton<Global>(board, GLOBAL)) g->add_button_hover_press(button);
  }(this, board));
}

void InGameMenu::hide() {
  if (auto* panel = menu_panel.get()) panel->hide();
}

void InGameMenu::setup_sound_toggles() {
  TileMap* board = &board_;
  auto* global = singleton<Global>(board, GLOBAL);
  auto* panel = menu_panel.get();
  if (!panel || !global) return;
  auto toggle_of = [panel](const char* box) {
    engine::Node* holder = panel->find_child(box, true);
    // An icon that is absent or of another type gives an empty reference, and the wiring below
    // then stops.
    return engine::Ref<engine::TextureButton>(
        holder ? dynamic_cast<engine::TextureButton*>(holder->find_child("SoundIcon", true)) : nullptr);
  };
  auto wire = [&](engine::Ref<engine::TextureButton>& field, const char* box, engine::HSlider* slider) {
    // A toggle acts on its slider, so without one the field stays as it is.
    if (!slider) return;
    field = toggle_of(box);
    auto* toggle = field.get();
    if (!toggle) return;
    global->add_button_animation(toggle);
    // Stored before update_sound_icon runs, so what is remembered is the texture the button was
    // built with.
    toggle->attachments().set(OriginalTexture{toggle->texture_normal()});
    // The slider is held as a reference and looked up at each press, because it may be gone by
    // then.
    toggle->pressed.connect(board, [board, toggle, slider_ref = engine::Ref<engine::HSlider>(slider)] {
      auto* g = singleton<Global>(board, GLOBAL);
      if (g && slider_ref.get()) g->toggle_sound_button(toggle, slider_ref.get());
    });
    global->update_sound_icon(toggle, slider);
  };
  wire(music_toggle, "SoundBox", music_slider.get());
  wire(sfx_toggle, "SoundBox2", sfx_slider.get());
}

bool InGameMenu::is_visible() const {
  auto* panel = menu_panel.get();
  return panel && panel->is_visible();
}

void InGameMenu::toggle() {
  auto* panel = menu_panel.get();
  if (!panel) return;
  // A press during the opening pop, before it reached 0.9, starts the opening again.
  if (panel->is_visible() && panel->scale().x >= 0.9) {
    close();
  } else {
    // Also reached while a closing panel is still visible but has shrunk below 0.9: the menu then
    // opens again instead of finishing its close.
    open();
  }
}

void InGameMenu::open() {
  auto* panel = menu_panel.get();
  if (!panel) return;
  TileMap& b = board_;
  if (auto* sounds = singleton<Sounds>(&b, SOUNDAUTOLOAD_NAME)) sounds->play_menu_open_sound();
  MascotCues(b).on_menu_open();
  b.run().game_running.pause(RunPause::menu);
  // Stops the level clock as well as the run; close gives it back to timed runs only.
  b.run().countdown_active = false;
  // A piece held under the menu goes back to its slot rather than following a hidden finger.
  b.drag()._cancel_drag();
  if (auto* global = singleton<Global>(&b, GLOBAL)) {
    // A tap outside the panel closes the menu just as the resume button does.
    global->show_overlay(b.hud()._overlay.get(), [this] { close(); });
  }
  b.events.menu_opened.emit();
  panel->show();
  // Scaling happens around the pivot, so the panel grows from its middle and not from its corner.
  panel->set_pivot_offset(panel->size() * 0.5);
  panel->set_scale({0, 0});
  // A close still under way would otherwise reach its last step and hide the panel that has just
  // been opened.
  if (tween_) tween_->kill();
  tween_ = panel->create_tween();
  // Overshoots to 1.2 in 0.2 seconds, then settles at 1.0 in another 0.1.
  tween_->tween_property(engine::prop::scale(*panel), Vec2(1.2, 1.2), 0.2).set_ease(engine::Ease::Out);
  tween_->tween_property(engine::prop::scale(*panel), Vec2(1.0, 1.0), 0.1).set_ease(engine::Ease::InOut);
}

void InGameMenu::close() {
  auto* panel = menu_panel.get();
  if (!panel) return;
  TileMap& b = board_;
  if (auto* sounds = singleton<Sounds>(&b, SOUNDAUTOLOAD_NAME)) sounds->play_menu_close_sound();
  MascotCues(b).on_menu_close();
  b.events.menu_closed.emit("");
  // Only the menu's own pause lifts: an ended run, a revive or a popup keep theirs.
  b.run().game_running.resume(RunPause::menu);
  // The overlay is shared, so whatever is still open below decides its fate: the game-over panel
  // first, then the tool shop, and with neither it is hidden.
  auto* overlay = b.hud()._overlay.get();
  auto* over = b.game_over_flow().over_panel.get();
  auto* global = singleton<Global>(&b, GLOBAL);
  if (over && over->is_visible() && overlay) {
    // The game-over panel below keeps its dim; a tap on it does nothing there.
    overlay->gui_input.disconnect_all();
  } else if (b.endless_tool_shop().is_buy_popup_visible() && global) {
    // The shop below keeps its dim, and a tap on it closes the shop again.
    global->show_overlay(overlay, [board = &b] { board->endless_tool_shop()._on_buy_popup_close_pressed(); }, 0.01);
  } else if (global) {
    global->hide_overlay(overlay);
  }
  // Re-arms the clock of a timed level unless that level has ended. Time still stands while
  // another pause is in force, because LevelRun::process also checks game_running.
  if (b.run().win_condition == WinCondition::timed_score && !b.run().level_complete) b.run().countdown_active = true;
  panel->set_pivot_offset(panel->size() * 0.5);
  if (tween_) tween_->kill();
  tween_ = panel->create_tween();
  tween_->tween_property(engine::prop::scale(*panel), Vec2(1.2, 1.2), 0.05).set_ease(engine::Ease::Out);
  tween_->tween_property(engine::prop::scale(*panel), Vec2(0, 0), 0.15).set_ease(engine::Ease::In);
  // Hiding waits for the animation, so is_visible still answers true for about 0.2 seconds after
  // close. The reference covers a panel freed in the meantime.
  tween_->tween_callback([ref = engine::Ref<engine::Control>(panel)] {
    if (auto* p = ref.get()) p->hide();
  });
}

void InGameMenu::on_music_slider_changed(double value) {
  TileMap* b = &board_;
  if (auto* sounds = singleton<Sounds>(b, SOUNDAUTOLOAD_NAME)) sounds->set_music_volume(Global::slider_to_db(value));
  // The event carries the slider's own value rounded to a whole number, not the decibels: 72.6 is
  // reported as 73.
  b->events.setting_changed.emit("music_volume", std::llround(value));
  if (auto* global = singleton<Global>(b, GLOBAL)) global->save_audio_settings();
}

void InGameMenu::on_sfx_slider_changed(double value) {
  TileMap* b = &board_;
  if (auto* sounds = singleton<Sounds>(b, SOUNDAUTOLOAD_NAME)) sounds->set_sfx_volume(Global::slider_to_db(value));
  b->events.setting_changed.emit("sfx_volume", std::llround(value));
  if (auto* global = singleton<Global>(b, GLOBAL)) global->save_audio_settings();
}

// Changes the music volume only; unlike the two handlers above it neither announces nor saves the
// setting.
void InGameMenu::on_sound_changed(double value) {
  if (auto* sounds = singleton<Sounds>(&board_, SOUNDAUTOLOAD_NAME)) sounds->set_music_volume(Global::slider_to_db(value));
}

}  // namespace wobbin
