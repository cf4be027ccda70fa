// Global's screen helpers: the back-button slot, overlays, input cutting, panel and
// button animations, and the sound toggles and sliders of the settings panels.
#include <cmath>
#include <limits>
#include <optional>

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"
#include "engine/ui/base_button.h"
#include "engine/ui/control.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/texture_button.h"
#include "src/core/global.h"
#include "src/core/screen_marks.h"

namespace wobbin {

using engine::Control;
using engine::Ease;
using engine::MouseFilter;
using engine::Trans;
using engine::Vec2;

namespace {

// A button's handlers may run after an earlier handler took its screen away (a press
// that changes the screen): a node outside the tree has nothing to animate.
bool animates(const engine::BaseButton* button) { return button->is_inside_tree() && !button->is_disabled(); }

void tween_scale(engine::CanvasItem* item, Vec2 to, double seconds, Ease ease, Trans trans = Trans::Quad) {
  auto tween = item->create_tween();
  tween->tween_property(engine::prop::scale(*item), to, seconds).set_trans(trans).set_ease(ease);
}

// The pivot comes from the size at the time of the call, 120x40 giving (60, 20), so a later resize
// leaves it off centre.
void centre_pivot(Control* c) { c->set_pivot_offset(c->size() * 0.5); }

// Visits `c` and every control beneath it reached through controls, except `skip`'s subtree.
template <class Fn>
void visit_controls(Control* c, const Control* skip, Fn&& fn) {
  if (!c || c == skip) return;
  fn(c);
  for (const auto& child : c->children()) {
    if (auto* ctl = dynamic_cast<Control*>(child.get())) visit_controls(ctl, skip, fn);
  }
}

}  // namespace

// There is one slot: a new registration replaces the one before. The handle lets a press find out
// that the owner is gone; with a null owner the action is stored but does not run.
void Global::register_back_handler(engine::Node* owner, std::function<void()> action) {
  back_action_ = std::move(action);
  back_owner_ = owner ? owner->handle() : engine::Ref<engine::Node>();
  // The window signal is connected once and kept; back_connecting_ covers the frame before the
  // connect, so two registrations in a row do not connect twice. Without a tree only the slot is
  // filled, and a later registration tries again.
  if (back_connected_ || back_connecting_ || !tree()) return;
  back_connecting_ = true;
  // self is a parameter, not a capture: the lambda object is gone after this statement, while a
  // coroutine's parameters are copied into its frame and survive the wait.
  start([](Global* self) -> engine::Task<void> {
    co_await engine::next_frame();
    self->tree()->window_input.connect(self, [self](engine::InputEvent& e) { self->on_window_input(e); });
    self->back_connected_ = true;
    self->back_connecting_ = false;
  }(this));
}

void Global::unregister_back_handler() {
  back_action_ = nullptr;
  back_owner_ = {};
}

bool Global::has_back_handler() const { return back_action_ && back_owner_.get(); }

void Global::on_window_input(engine::InputEvent& event) {
  if (!event.is_back_press()) return;
  // Marked handled even when the slot is empty or its owner is gone.
  event.handled = true;
  if (back_action_ && back_owner_.get()) {
    auto action = back_action_;  // the action may replace the slot
    action();
  }
}

void Global::show_overlay(Control* overlay, std::function<void()> on_close, double duration) {
  if (!overlay) return;
  // Drops the handler of an earlier show, so one press does not call several on_close actions.
  overlay->gui_input.disconnect_all();
  overlay->show();
  engine::Color m = overlay->modulate();
  m.a = 0.0;
  overlay->set_modulate(m);
  overlay->set_mouse_filter(MouseFilter::Stop);
  if (on_close) {
    overlay->gui_input.connect(overlay, [on_close](engine::InputEvent& e) {
      if (e.is_pointer_press()) on_close();
    });
  }
  if (!overlay->is_inside_tree()) {  // nothing runs a fade: take its end at once
    m.a = 1.0;
    overlay->set_modulate(m);
    return;
  }
  auto tween = overlay->create_tween();
  tween->tween_property(engine::prop::opacity(*overlay), 1.0, duration).set_trans(Trans::Quad).set_ease(Ease::Out);
}

void Global::hide_overlay(Control* overlay, double duration) {
  if (!overlay) return;
  // Input goes off before the fade, so a press during it cannot call on_close again.
  overlay->gui_input.disconnect_all();
  overlay->set_mouse_filter(MouseFilter::Ignore);
  if (!overlay->is_inside_tree()) {
    overlay->set_opacity(0.0);
    overlay->hide();
    return;
  }
  auto tween = overlay->create_tween();
  tween->tween_property(engine::prop::opacity(*overlay), 0.0, duration).set_trans(Trans::Quad).set_ease(Ease::In);
  tween->tween_callback([overlay] { overlay->hide(); });  // dies with the overlay
}

void Global::cut_input_below(Control* reference, Control* root) {
  if (!reference || !root) return;
  visit_controls(root, reference, [](Control* c) {
    if (auto* slider = dynamic_cast<engine::HSlider*>(c)) {
      // Left unmarked, so restore_input_recursive does not unlock a slider that was locked before
      // the cut.
      if (!slider->is_editable()) return;
      slider->attachments().set(InputCut{true, false, MouseFilter::Stop});
      slider->set_editable(false);
      return;
    }
    // Skipping an ignoring control also protects its mark in a repeated cut: the first stores Stop
    // and sets Ignore, and the second would store Ignore over it.
    if (c->mouse_filter() == MouseFilter::Ignore) return;
    c->attachments().set(InputCut{false, true, c->mouse_filter()});
    c->set_mouse_filter(MouseFilter::Ignore);
  });
}

void Global::restore_input_recursive(Control* element) {
  visit_controls(element, nullptr, [](Control* c) {
    // take() removes the mark, so a second restore changes nothing, and controls without a mark
    // keep their state.
    std::optional<InputCut> state = c->attachments().take<InputCut>();
    if (!state) return;
    if (auto* slider = dynamic_cast<engine::HSlider*>(c); slider && state->slider) {
      slider->set_editable(true);
      return;
    }
    c->set_mouse_filter(state->had_filter ? state->filter : MouseFilter::Stop);
  });
}

// Unlike cut_input_below this remembers nothing: enabling makes sliders editable, buttons enabled
// and other controls Stop, whatever they were before. Sliders and buttons are tested first because
// they are controls too.
void Global::disable_background_nodes(const std::vector<Control*>& elements, bool disable) {
  for (Control* c : elements) {
    if (!c) continue;
    if (auto* slider = dynamic_cast<engine::HSlider*>(c)) {
      slider->set_editable(!disable);
    } else if (auto* button = dynamic_cast<engine::BaseButton*>(c)) {
      button->set_disabled(disable);
    } else {
      c->set_mouse_filter(disable ? MouseFilter::Ignore : MouseFilter::Stop);
    }
  }
}

// The panel ends hidden at scale zero, so showing it again takes a scale reset as well.
// on_finished runs after the hide, and within this call when the panel is outside the tree.
void Global::dismiss_panel(Control* panel, std::function<void()> on_finished, double duration) {
  if (!panel) return;
  centre_pivot(panel);
  if (!panel->is_inside_tree()) {
    panel->set_scale({0, 0});
    panel->hide();
    if (on_finished) on_finished();
    return;
  }
  auto tween = panel->create_tween();
  tween->tween_property(engine::prop::scale(*panel), Vec2{0, 0}, duration).set_trans(Trans::Back).set_ease(Ease::In);
  tween->tween_callback([panel, on_finished] {
    panel->hide();
    if (on_finished) on_finished();
  });
}

void Global::add_button_animation(engine::BaseButton* button) {
  if (!button) return;
  if (button->attachments().has<ButtonAnimated>()) {
    engine::log::errorf("Global.add_button_animation: button '%s' already animated!", button->name().c_str());
    return;
  }
  button->attachments().set(ButtonAnimated{});
  centre_pivot(button);
  button->mouse_entered.connect(button, [button] {
    if (animates(button)) tween_scale(button, {1.1, 1.1}, 0.1, Ease::Out);
  });
  button->mouse_exited.connect(button, [button] {
    if (animates(button)) tween_scale(button, {1.0, 1.0}, 0.1, Ease::Out);
  });
  button->pressed.connect(button, [button] {
    if (!animates(button)) return;
    auto tween = button->create_tween();
    // The steps run one after the other: 0.05 s down to 0.9, then 0.1 s up to 1.0, which also ends
    // a hover's 1.1.
    tween->tween_property(engine::prop::scale(*button), Vec2{0.9, 0.9}, 0.05).set_trans(Trans::Quad).set_ease(Ease::In);
    tween->tween_property(engine::prop::scale(*button), Vec2{1.0, 1.0}, 0.1).set_trans(Trans::Quad).set_ease(Ease::Out);
  });
}

// Recentres the pivot on each event, so it follows a button resized after this call. hover_enabled
// is read at the event, not here, and governs hovering alone; presses animate regardless.
void Global::add_button_hover_press(engine::BaseButton* button) {
  if (!button) return;
  button->mouse_entered.connect(button, [this, button] {
    centre_pivot(button);
    if (animates(button) && hover_enabled) tween_scale(button, {1.1, 1.1}, 0.1, Ease::Out);
  });
  button->mouse_exited.connect(button, [this, button] {
    centre_pivot(button);
    if (animates(button) && hover_enabled) tween_scale(button, {1.0, 1.0}, 0.1, Ease::Out);
  });
  button->button_down.connect(button, [button] {
    centre_pivot(button);
    if (animates(button)) tween_scale(button, {0.9, 0.9}, 0.05, Ease::In);
  });
  button->button_up.connect(button, [button] {
    centre_pivot(button);
    if (animates(button)) tween_scale(button, {1.0, 1.0}, 0.1, Ease::Out);
  });
}

void Global::toggle_sound_button(engine::TextureButton* button, engine::HSlider* slider, double default_value) {
  if (!button || !slider) return;
  if (button_press_sound) button_press_sound();
  // With a default of 50, a slider at 35 goes to 0 and the next press brings 50, not 35.
  slider->set_value(slider->value() <= 0.0 ? default_value : 0.0);
  update_sound_icon(button, slider);
  // Silence is shown with the disabled texture, but the button itself has to take the press that
  // turns the sound back on.
  button->set_disabled(false);
}

void Global::update_sound_icon(engine::TextureButton* button, engine::HSlider* slider) {
  if (!button || !slider) return;
  auto* original = button->attachments().get<OriginalTexture>();
  // Saved on the first call, before the texture is swapped; afterwards texture_normal may be the
  // muted picture and the original would be lost.
  if (!original) original = &button->attachments().set(OriginalTexture{button->texture_normal()});
  button->set_texture_normal(slider->value() <= 0.0 ? button->texture_disabled() : original->texture);
}

void Global::sync_sound_sliders(engine::HSlider* music_slider, engine::HSlider* sfx_slider) {
  const auto volumes = live_volumes ? live_volumes() : std::nullopt;
  if (!volumes) return;
  if (music_slider) music_slider->set_value(db_to_slider(volumes->first));
  if (sfx_slider) sfx_slider->set_value(db_to_slider(volumes->second));
}

// 100 gives 0 dB, 50 about -6.02 and 10 gives -20. Zero and below map to minus infinity, since the
// logarithm has no finite value there.
double Global::slider_to_db(double value) {
  if (value <= 0.0) return -std::numeric_limits<double>::infinity();
  return 20.0 * std::log10(value / 100.0);
}

// Inverse of slider_to_db: -20 gives 100 * 0.1 = 10, and minus infinity gives 0, so silence
// survives the round trip. Volumes above 0 dB come out above 100.
double Global::db_to_slider(double volume_db) {
  if (std::isnan(volume_db)) return 0.0;
  return 100.0 * std::pow(10.0, volume_db / 20.0);
}

}  // namespace wobbin
