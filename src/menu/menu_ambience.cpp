/*
 * Finds the menu's elements by name, skips those that are missing, and gives them a material, a
 * sprite or a tween. After setup, one clock drives the lasting effects: process adds each frame's
 * delta to _t, and update works out every pose from that time alone, so a late or long frame
 * leaves no drift. The entrance runs apart from that clock, as a task with its own tweens.
 * References to the menu's nodes are resolved again and checked when used, because a node may go
 * before its effect does.
 */
#include "src/menu/menu_ambience.h"

#include <cmath>

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/core/task.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/ui/control.h"
#include "engine/ui/texture_rect.h"

namespace wobbin {

using engine::CanvasItem;
using engine::Control;
using engine::Vec2;

MenuAmbience::MenuAmbience() : Node("MenuAmbience") {}

// Call it once this node is in the tree: without a tree no keep-awake is taken. The closing update
// gives the buttons their first shine_progress, which setup_shine leaves unset.
void MenuAmbience::setup(Control* menu) {
  if (!menu) return;
  if (ENABLE_BG_AMBIENCE) setup_background(menu);
  if (ENABLE_BUTTON_SHINE) setup_shine(menu);
  if (ENABLE_LOGO_FLOAT) setup_logo(menu);
  if (ENABLE_ENTRANCE) start(entrance(menu->handle()));
  // The logo floats every frame for as long as the menu shows: ambient, at the lower rate.
  if (tree()) awake_ = tree()->keep_awake_ambient();
  update(_t);
}

void MenuAmbience::setup_background(Control* menu) {
  auto* bg = menu->find_child_as<CanvasItem>("BG");
  // A background that already has a material keeps it; bg_material_ then stays null and update
  // skips the tint.
  if (!bg || bg->material()) return;
  bg_material_ = engine::Material::make(BG_SHADER);
  bg->set_material(bg_material_);
  bg_ = bg->handle();
}

void MenuAmbience::setup_shine(Control* menu) {
  for (const char* name : {"StartGameButton", "EndlessButton"}) {
    auto* button = menu->find_child_as<Control>(name);
    if (!button || button->material()) continue;
    Shine shine;
    shine.button = button->handle();
    shine.material = engine::Material::make(SHINE_SHADER);
    // The first button found gets offset 0 and the second 7, half of the 14 s period, so their
    // sweeps begin at 0, 14, 28 and at 7, 21, 35 seconds.
    shine.time_offset = static_cast<double>(shines_.size()) * 7.0;
    shine.rect_size = button->size();
    engine::Material& m = *shine.material;
    m.set_param("period", shine.period);
    m.set_param("time_offset", shine.time_offset);
    m.set_param("sweep_time", shine.sweep_time);
    m.set_param("strength", shine.strength);
    m.set_param("rect_size", shine.rect_size);
    m.set_param("shine_width", 0.28);
    m.set_param("shine_color", engine::Color(1, 1, 1, shine.strength));
    button->set_material(shine.material);
    // The handler keeps an index, not a pointer, since a later push_back may move the vector's
    // elements. Taken before the push, it equals the slot this shine will fill.
    const size_t i = shines_.size();
    button->resized.connect(this, [this, i] {
      Shine& s = shines_[i];
      if (auto* b = dynamic_cast<Control*>(s.button.get())) {
        s.rect_size = b->size();
        s.material->set_param("rect_size", s.rect_size);
      }
    });
    shines_.push_back(std::move(shine));
  }
}

double MenuAmbience::shine_progress(const Shine& shine, double t) {
  // A period of zero would make fmod return NaN, and a zero sweep would divide by zero; both
  // simply mean no band.
  if (shine.period <= 0.0 || shine.sweep_time <= 0.0) return 2.0;
  // With the defaults and offset 7, t = 7.8 gives fmod(14.8, 14) = 0.8, and 0.8 / 1.6 puts the
  // band halfway. From phase 1.6 until the period ends the result is 2.0.
  const double phase = std::fmod(t + shine.time_offset, shine.period);
  return phase < shine.sweep_time ? phase / shine.sweep_time : 2.0;
}

void MenuAmbience::setup_logo(Control* menu) {
  auto* logo = menu->find_child_as<engine::TextureRect>("Logo");
  if (!logo || !logo->texture()) return;
  auto* sprite = logo->make_child<engine::Sprite>("LogoSprite");
  sprite->set_texture(logo->texture());
  sprite->set_centered(true);
  // Drawn once: the picture now floats instead of the logo's own.
  logo->set_texture(nullptr);
  // Both references must be set before fit_logo, which returns early without them.
  logo_ = logo->handle();
  logo_sprite_ = sprite->handle();
  logo->resized.connect(this, [this] { fit_logo(); });
  fit_logo();
}

void MenuAmbience::fit_logo() {
  auto* logo = dynamic_cast<Control*>(logo_.get());
  auto* sprite = logo_sprite();
  if (!logo || !sprite || !sprite->texture()) return;
  const Vec2 picture = sprite->texture()->size();
  if (picture.x <= 0 || picture.y <= 0) return;
  // Each axis is scaled by itself, so the picture fills the logo's box even if its shape differs:
  // an 800x800 picture in a 400x200 box gets scale (0.5, 0.25) and centre (200, 100). update adds
  // its motion to these stored values, so a resize must refresh them.
  logo_base_scale_ = {logo->size().x / picture.x, logo->size().y / picture.y};
  logo_centre_ = logo->size() * 0.5;
  sprite->set_position(logo_centre_);
  sprite->set_scale(logo_base_scale_);
}

engine::Sprite* MenuAmbience::logo_sprite() const { return dynamic_cast<engine::Sprite*>(logo_sprite_.get()); }

engine::Task<void> MenuAmbience::entrance(engine::Ref<engine::Node> menu_ref) {
  struct Entry {
    const char* name;
    double delay;
    enum { drop, pop, fade } kind;
  };
  static constexpr Entry kEntries[] = {{"TopBar", 0.0, Entry::drop},           {"Logo", 0.1, Entry::pop},
                                       {"WobbinAnchor", 0.22, Entry::fade},    {"StartGameButton", 0.34, Entry::pop},
                                       {"EndlessButton", 0.44, Entry::pop},    {"AchievementsButton", 0.56, Entry::pop},
                                       {"LeaderBoardButton", 0.64, Entry::pop}};
  std::vector<std::pair<engine::Ref<engine::Node>, const Entry*>> found;
  if (Node* menu = menu_ref.get()) {
    for (const Entry& e : kEntries) {
      auto* item = menu->find_child_as<CanvasItem>(e.name);
      if (!item) continue;
      // Hidden before the wait, so the items do not show complete for a frame and then vanish.
      item->set_opacity(0.0);
      found.emplace_back(item->handle(), &e);
    }
  }
  // One frame, so the controls have their sizes.
  co_await engine::next_frame();
  for (const auto& [ref, e] : found) {
    // Looked up again after the wait, as an item may have been freed meanwhile.
    auto* item = dynamic_cast<CanvasItem*>(ref.get());
    if (!item) continue;
    auto fade = create_tween();
    fade->tween_property(engine::prop::opacity(*item), 1.0, 0.22).set_delay(e->delay);
    auto* control = dynamic_cast<Control*>(item);
    if (!control || e->kind == Entry::fade) continue;
    // Scaling works around the pivot, so it must be the centre for an item to grow from its
    // middle; this needs the size that the awaited frame provides.
    control->set_pivot_offset(control->size() * 0.5);
    // The logo only fades: its picture floats instead.
    if (std::string_view(e->name) == "Logo") continue;
    // A pop starts at 60% both ways; a drop starts at full width and 40% height, so it unfolds
    // vertically. The Back easing carries both a little past full size before they settle.
    const Vec2 from = e->kind == Entry::pop ? Vec2{0.6, 0.6} : Vec2{1.0, 0.4};
    control->set_scale(from);
    auto grow = create_tween();
    grow->tween_property(engine::prop::scale(*control), Vec2{1, 1}, 0.38)
        .set_delay(e->delay)
        .set_trans(engine::Trans::Back)
        .set_ease(engine::Ease::Out);
  }
}

void MenuAmbience::process(double delta) {
  _t += delta;
  update(_t);
}

void MenuAmbience::update(double t) {
  if (auto* sprite = logo_sprite()) {
    // A slow float, moved in steps of a tenth of a second (under a pixel each): the frames
    // between show the same picture and are skipped.
    const double ts = std::floor(t / LOGO_STEP + 1e-9) * LOGO_STEP;
    // The float takes 2π / 1.3, about 4.8 s, for 5 px up and down; the breath runs at half that
    // rate and changes the scale by 1%. The 1e-9 above guards the step: 0.3 / 0.1 comes out just
    // under 3 in floating point and would otherwise floor to 2.
    sprite->set_position(logo_centre_ + Vec2{0, std::sin(LOGO_FLOAT_SPEED * ts) * LOGO_FLOAT_PX});
    sprite->set_scale(logo_base_scale_ * (1.0 + std::sin(LOGO_FLOAT_SPEED * 0.5 * ts) * LOGO_BREATH));
  }
  for (const Shine& s : shines_) {
    if (s.button) s.material->set_param("shine_progress", shine_progress(s, t));
  }
  if (bg_material_) {
    // A slow breath of warmth over the sky. Each new tint redraws the whole screen, so it
    // moves in a few even steps (about one a second), each too small to be seen as a step.
    const double w = std::round((0.5 + 0.5 * std::sin(0.35 * t)) * TINT_STEPS) / TINT_STEPS;
    // w moves in eighths from 0 (no tint) to 1 (green 0.95, blue 0.98). At t = 0 it is 0.5, so
    // green starts at 0.975.
    bg_material_->set_param("tint", engine::Color(1.0, 1.0 - 0.05 * w, 1.0 - 0.02 * w, 1.0));
  }
}

}  // namespace wobbin
