// The board's side of the HUD: the in-game menu with its sound sliders and toggles, the
// wiring of the endless HUD's controls, the labels it counts up, the tool buttons' looks,
// the achievement coin payments, and saving and pushing through the core state.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/json.h"
#include "engine/render/canvas_props.h"
#include "src/audio/sounds.h"
#include "src/board/level_hud_hooks.h"
#include "src/board/tile_map.h"
#include "src/core/global.h"
#include "src/core/level_selection.h"
#include "src/core/singletons.h"
#include "src/online/api.h"

namespace wobbin {

using engine::Vec2;

namespace {

bool level_mode(const engine::Node* from) {
  auto* levels = singleton<LevelSelection>(from, LEVELMANAGER_NAME);
  return levels && levels->game_mode == "level";
}

void connect_press(engine::BaseButton* button, TileMap* board, void (TileMap::*handler)()) {
  if (button) button->pressed.connect(board, [board, handler] { (board->*handler)(); });
}

}  // namespace

LevelHudHooks* TileMap::_level_hud() const { return dynamic_cast<LevelHudHooks*>(_get_hudl()); }

// ---------------------------------------------------------------------------------------
// Wiring

void TileMap::_wire_endless_controls() {
  _find_buy_popup_nodes();
  _setup_buy_popup();
  connect_press(bomb_button.get(), this, &TileMap::_on_bomb_pressed);
  connect_press(left_rotate_button.get(), this, &TileMap::_on_left_rotate_pressed);
  connect_press(right_rotate_button.get(), this, &TileMap::_on_right_rotate_pressed);
  connect_press(back_button.get(), this, &TileMap::_on_back_pressed);
  connect_press(resume_button.get(), this, &TileMap::_close_menu_panel);
  connect_press(main_menu_button.get(), this, &TileMap::_go_to_main_menu);
  connect_press(over_main_button.get(), this, &TileMap::_go_to_main_menu);
  connect_press(restart_button.get(), this, &TileMap::_on_restart_button_pressed);
  connect_press(over_start_button.get(), this, &TileMap::_on_restart_button_pressed);
  connect_press(start_button.get(), this, &TileMap::_on_start_button_pressed);
  auto* global = singleton<Global>(this, GLOBAL);
  for (auto* button : {resume_button.get(), main_menu_button.get(), restart_button.get(), over_main_button.get(),
                       over_start_button.get(), over_continue_button.get()}) {
    if (button && global) global->add_button_animation(button);
  }
  if (auto* s = _music_slider.get()) s->value_changed.connect(this, [this](double v) { _on_music_slider_changed(v); });
  if (auto* s = _sfx_slider.get()) s->value_changed.connect(this, [this](double v) { _on_sfx_slider_changed(v); });
  // The handlers are connected already, so a slider that moves here reports its value:
  // analytics takes the first value of each setting as its starting point.
  if (global) global->sync_sound_sliders(_music_slider.get(), _sfx_slider.get());

  start([](TileMap* self) -> engine::Task<void> {
    co_await engine::next_frame();
    auto* button = self->menu_button.get();
    if (!button) co_return;
    button->pressed.connect(self, [self] { self->_toggle_menu_panel(); });
    button->set_mouse_filter(engine::MouseFilter::Stop);
    if (auto* g = singleton<Global>(self, GLOBAL)) g->add_button_hover_press(button);
  }(this));
}

void TileMap::_setup_sound_toggles() {
  auto* global = singleton<Global>(this, GLOBAL);
  auto* panel = menu_panel.get();
  if (!panel || !global) return;
  auto toggle_of = [panel](const char* box) {
    engine::Node* holder = panel->find_child(box, true);
    return engine::Ref<engine::TextureButton>(
        holder ? dynamic_cast<engine::TextureButton*>(holder->find_child("SoundIcon", true)) : nullptr);
  };
  auto wire = [&](engine::Ref<engine::TextureButton>& field, const char* box, engine::HSlider* slider) {
    if (!slider) return;
    field = toggle_of(box);
    auto* toggle = field.get();
    if (!toggle) return;
    global->add_button_animation(toggle);
    toggle->set_meta("original_texture", toggle->texture_normal());
    toggle->pressed.connect(this, [this, toggle, slider_ref = engine::Ref<engine::HSlider>(slider)] {
      auto* g = singleton<Global>(this, GLOBAL);
      if (g && slider_ref.get()) g->toggle_sound_button(toggle, slider_ref.get());
    });
    global->update_sound_icon(toggle, slider);
  };
  wire(_music_toggle, "SoundBox", _music_slider.get());
  wire(_sfx_toggle, "SoundBox2", _sfx_slider.get());
}

// ---------------------------------------------------------------------------------------
// In-game menu

bool TileMap::is_menu_panel_visible() const {
  auto* panel = menu_panel.get();
  return panel && panel->is_visible();
}

void TileMap::_toggle_menu_panel() {
  auto* panel = menu_panel.get();
  if (!panel) return;
  // A press during the opening pop, before it reached 0.9, starts the opening again.
  if (panel->is_visible() && panel->scale().x >= 0.9) {
    _close_menu_panel();
  } else {
    _open_menu_panel();
  }
}

void TileMap::_open_menu_panel() {
  auto* panel = menu_panel.get();
  if (!panel) return;
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_menu_open_sound();
  game_running.pause(RunPause::menu);
  countdown_active = false;
  // A piece held under the menu goes back to its slot rather than following a hidden finger.
  _cancel_drag();
  if (auto* global = singleton<Global>(this, GLOBAL)) {
    global->show_overlay(_overlay.get(), [this] { _close_menu_panel(); });
  }
  events.menu_opened.emit();
  panel->show();
  panel->set_pivot_offset(panel->size() * 0.5);
  panel->set_scale({0, 0});
  if (_menu_tween) _menu_tween->kill();
  _menu_tween = panel->create_tween();
  _menu_tween->tween_property(engine::prop::scale(*panel), Vec2(1.2, 1.2), 0.2).set_ease(engine::Ease::Out);
  _menu_tween->tween_property(engine::prop::scale(*panel), Vec2(1.0, 1.0), 0.1).set_ease(engine::Ease::InOut);
}

void TileMap::_close_menu_panel() {
  auto* panel = menu_panel.get();
  if (!panel) return;
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_menu_close_sound();
  events.menu_closed.emit();
  // Only the menu's own pause lifts: an ended run, a revive or a popup keep theirs.
  game_running.resume(RunPause::menu);
  auto* overlay = _overlay.get();
  auto* over = over_panel.get();
  auto* global = singleton<Global>(this, GLOBAL);
  if (over && over->is_visible() && overlay) {
    // The game-over panel below keeps its dim; a tap on it does nothing there.
    overlay->gui_input.disconnect_all();
  } else if (is_buy_popup_visible() && global) {
    // The shop below keeps its dim, and a tap on it closes the shop again.
    global->show_overlay(overlay, [this] { _on_buy_popup_close_pressed(); }, 0.01);
  } else if (global) {
    global->hide_overlay(overlay);
  }
  if (win_condition == "timed_score" && !level_complete) countdown_active = true;
  panel->set_pivot_offset(panel->size() * 0.5);
  if (_menu_tween) _menu_tween->kill();
  _menu_tween = panel->create_tween();
  _menu_tween->tween_property(engine::prop::scale(*panel), Vec2(1.2, 1.2), 0.05).set_ease(engine::Ease::Out);
  _menu_tween->tween_property(engine::prop::scale(*panel), Vec2(0, 0), 0.15).set_ease(engine::Ease::In);
  _menu_tween->tween_callback([ref = engine::Ref<engine::Control>(panel)] {
    if (auto* p = ref.get()) p->hide();
  });
}

void TileMap::_on_music_slider_changed(double value) {
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->set_music_volume(Global::slider_to_db(value));
  events.setting_changed.emit("music_volume", static_cast<int64_t>(value));
  if (auto* global = singleton<Global>(this, GLOBAL)) global->save_audio_settings();
}

void TileMap::_on_sfx_slider_changed(double value) {
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->set_sfx_volume(Global::slider_to_db(value));
  events.setting_changed.emit("sfx_volume", static_cast<int64_t>(value));
  if (auto* global = singleton<Global>(this, GLOBAL)) global->save_audio_settings();
}

void TileMap::_on_sound_changed(double value) {
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->set_music_volume(Global::slider_to_db(value));
}

// ---------------------------------------------------------------------------------------
// Achievement coins

void TileMap::_on_achievement_unlocked(const std::string&, int, const nlohmann::json& tier_data) {
  const int64_t reward = engine::json_int(tier_data, "reward_coins", 0);
  if (reward <= 0) return;
  set_coins(add_count(coins(), reward));
  _save_coins();
  _animate_coin_to(coins());
}

// ---------------------------------------------------------------------------------------
// Labels

void TileMap::_update_best_score_label() {
  _best_display = best_score;
  if (auto* l = best_score_label.get()) l->set_text(std::to_string(best_score));
}

void TileMap::_update_coin_label() {
  _coin_display = coins();
  if (auto* l = coin_label.get()) l->set_text(std::to_string(_coin_display));
}

void TileMap::_pulse(engine::CanvasItem* item, double factor, double duration) {
  if (!item) return;
  const engine::Rect2 rect = item->get_rect();
  item->set_pivot(rect.position + rect.size * 0.5);
  // From the resting size, so a pulse that starts during another does not compound.
  const Vec2 base{1, 1};
  auto tween = item->create_tween();
  tween->tween_property(engine::prop::scale(*item), base * factor, duration * 0.4)
      .set_trans(engine::Trans::Sine)
      .set_ease(engine::Ease::Out);
  tween->tween_property(engine::prop::scale(*item), base, duration * 0.6)
      .set_trans(engine::Trans::Sine)
      .set_ease(engine::Ease::InOut);
}

void TileMap::_animate_score_to(int new_score, double duration) {
  events.score_changed.emit({new_score, !level_mode(this), _tools_used_this_game});
  if (_score_tween) _score_tween->kill();
  _score_tween = create_tween();
  _score_tween->tween_method<double>(
                  [this](double value) {
                    _score_display = static_cast<int>(value);
                    if (auto* l = score_label.get()) l->set_text(std::to_string(_score_display));
                    if (_score_display > _best_display) {
                      _best_display = _score_display;
                      if (auto* b = best_score_label.get()) b->set_text(std::to_string(_best_display));
                    }
                  },
                  static_cast<double>(_score_display), static_cast<double>(new_score), duration)
      .set_trans(engine::Trans::Quad)
      .set_ease(engine::Ease::Out);
  if (game_mode == "level") {
    _score_tween->tween_callback([this] {
      if (auto* hud = _level_hud()) hud->update_score_display(score, level_target_score);
    });
  }
}

void TileMap::_animate_coin_to(int64_t new_coins, double duration) {
  auto* label = coin_label.get();
  if (!label) {
    _coin_display = new_coins;
    return;
  }
  if (_coin_tween) _coin_tween->kill();
  _coin_tween = create_tween();
  _coin_tween->tween_method<double>(
                 [this](double value) {
                   _coin_display = static_cast<int64_t>(value);
                   if (auto* l = coin_label.get()) l->set_text(std::to_string(_coin_display));
                 },
                 static_cast<double>(_coin_display), static_cast<double>(new_coins), duration)
      .set_trans(engine::Trans::Quad)
      .set_ease(engine::Ease::Out);
  _pulse(label, 1.2, 0.15);
}

void TileMap::_animate_over_panel_labels(int final_score, int record_before_game, double duration) {
  if (auto* l = _over_score_label.get()) l->set_text("0");
  if (auto* l = _over_best_score_label.get()) l->set_text(std::to_string(record_before_game));
  auto tween = create_tween();
  tween->tween_method<double>(
           [this, record_before_game](double value) {
             const int count = static_cast<int>(value);
             if (auto* l = _over_score_label.get()) l->set_text(std::to_string(count));
             if (auto* l = _over_best_score_label.get()) {
               l->set_text(std::to_string(std::max(record_before_game, count)));
             }
           },
           0.0, static_cast<double>(final_score), duration)
      .set_trans(engine::Trans::Quad)
      .set_ease(engine::Ease::Out);
}

void TileMap::_update_tool_buttons_state() {
  auto tint = [&](engine::BaseButton* button, int64_t uses, bool armed, const engine::Color& normal) {
    if (!button) return;
    const engine::Color want = uses <= 0 ? TOOL_GREY : armed ? TOOL_ARMED : normal;
    if (button->modulate() != want) button->set_modulate(want);
  };
  tint(left_rotate_button.get(), rotate_left_uses(), pending_rotation == -1, left_rotate_original_color);
  tint(right_rotate_button.get(), rotate_right_uses(), pending_rotation == 1, right_rotate_original_color);
  tint(bomb_button.get(), bomb_uses(), pending_bomb, bomb_original_color);
  if (auto* l = _rotate_left_label.get()) l->set_text(std::to_string(rotate_left_uses()));
  if (auto* l = _rotate_right_label.get()) l->set_text(std::to_string(rotate_right_uses()));
  if (auto* l = _bomb_label.get()) l->set_text(std::to_string(bomb_uses()));
  if (auto* l = _undo_label.get()) l->set_text(std::to_string(undo_uses()));
  events.tool_buttons_refreshed.emit();
}

void TileMap::_update_back_button_state() {
  if (auto* button = back_button.get()) {
    const bool uses = undo_uses() > 0;
    // With no uses left it stays pressable, so that a press can open the shop.
    button->set_disabled(uses && undo_stack.empty());
    const engine::Color want = !uses || undo_stack.empty() ? TOOL_GREY : engine::Color();
    if (button->modulate() != want) button->set_modulate(want);
  }
  if (auto* l = _undo_label.get()) l->set_text(std::to_string(undo_uses()));
  events.tool_buttons_refreshed.emit();
}

void TileMap::_update_timer_label() {
  auto* label = timer_label.get();
  if (!label) return;
  const int s = static_cast<int>(std::ceil(time_remaining));
  label->set_text(engine::log::format("%d:%02d", s / 60, s % 60));
  engine::TextStyle style = label->style();
  const engine::Color want = time_remaining <= 15.0 ? engine::Color::hex(0xff4444) : _timer_label_color;
  if (style.color != want) {
    style.color = want;
    label->set_style(style);
  }
}

void TileMap::_update_objective_label() {
  auto* label = objective_label.get();
  if (!label || win_condition != "color_rows") return;
  std::string text;
  for (const auto& [color, needed] : color_goals) {
    if (!text.empty()) text += "\n";
    auto it = color_progress.find(color);
    text += engine::log::format("رنگ %d: %d/%d", color + 1, it == color_progress.end() ? 0 : it->second, needed);
  }
  label->set_text(text);
}

void TileMap::_update_resource_label() {
  if (game_mode != "level") return;
  if (auto* hud = _level_hud();
      hud && hud->update_resource_label(time_remaining, move_count, level_max_moves, win_condition)) {
    return;
  }
  if (auto* l = _resource_label.get()) l->hide();
}

// ---------------------------------------------------------------------------------------
// Saving

void TileMap::_load_best_score() {
  auto* global = singleton<Global>(this, GLOBAL);
  best_score = global ? static_cast<int>(global->player_score) : 0;
}

void TileMap::_save_best_score() {
  auto* global = singleton<Global>(this, GLOBAL);
  if (!global) return;
  if (game_mode != "level" && best_score > global->player_score) global->player_score = best_score;
  global->save_data();
}

void TileMap::_save_coins() {
  events.coins_changed.emit(coins());
  if (auto* global = singleton<Global>(this, GLOBAL)) global->save_data();
  _push_state_to_server();
}

void TileMap::_save_tool_uses() {
  if (auto* global = singleton<Global>(this, GLOBAL)) global->save_data();
  _push_state_to_server();
  events.tool_uses_changed.emit();
}

void TileMap::_push_state_to_server() {
  if (auto* api = singleton<Api>(this, API_NAME)) start_task(api, api->push_player_state());
}

void TileMap::_apply_tool_button_animations() {
  auto* global = singleton<Global>(this, GLOBAL);
  for (auto* button : {left_rotate_button.get(), right_rotate_button.get(), bomb_button.get(), back_button.get()}) {
    if (!button) continue;
    button->set_mouse_filter(engine::MouseFilter::Stop);
    if (global) global->add_button_hover_press(button);
  }
}

engine::Task<void> TileMap::show_endless_intro() {
  if (!_endless_intro_panel.get()) {
    engine::log::warn("[TileMap] Endless IntroPanel not found");
    events.intro_finished.emit();
    co_return;
  }
  // The intro's drop-in and hold come with its panel; until then play starts at once.
  events.intro_finished.emit();
}

}  // namespace wobbin
