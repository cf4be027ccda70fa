/*
 * Makes a season-map portal breathe and turns presses on it into season changes. Once ready, it
 * listens to the tree's unhandled input until it leaves the tree: pointer motion drives the hover
 * scale, and a press inside the round hit zone leads to _activate, which hands over to
 * LevelSelectSeasonNav. The breath and hover tweens both work from rest_scale_, so that value is
 * taken before either can start. transitioning_ stays set after a hand-over and shuts out further
 * input.
 */
#include "src/levels/dragon_portal.h"

#include <algorithm>

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/core/scene_tree.h"
#include "engine/render/texture_library.h"
#include "src/audio/sounds.h"
#include "src/core/singletons.h"
#include "src/levels/level_select_season_nav.h"

namespace wobbin {

using engine::Ease;
using engine::Trans;

void DragonPortal::ready() {
  rest_scale_ = scale();
  if (tree()) {
    input_connection_ =
        tree()->unhandled_input.connect(this, [this](engine::InputEvent& e) { _on_unhandled_input(e); });
  }
  // Each visibility change comes back to _start_breath, which creates the breath once and
  // afterwards only plays or pauses it.
  visibility_changed.connect(this, [this] { _start_breath(); });
  _start_breath();
}

void DragonPortal::exit_tree() { input_connection_.disconnect(); }

void DragonPortal::_start_breath() {
  // A hidden portal waits until it is shown: a breath nobody sees would keep the loop awake.
  if (breath_) {
    if (is_visible()) {
      breath_->play();
    } else {
      breath_->pause();
    }
    return;
  }
  // Only a backward portal with hover_like_breath off stays still; a forward one breathes whatever
  // that flag says.
  if (!is_visible() || (!forward && !hover_like_breath)) return;
  breath_ = create_tween();
  breath_->set_loops(0);
  breath_->set_ambient(true);  // idle life: the loop's lower rate
  breath_->tween_property(engine::prop::scale(*this), rest_scale_ * BREATH_SCALE, BREATH_SECONDS)
      .set_trans(Trans::Sine)
      .set_ease(Ease::InOut);
  breath_->tween_property(engine::prop::scale(*this), rest_scale_, BREATH_SECONDS)
      .set_trans(Trans::Sine)
      .set_ease(Ease::InOut);
}

void DragonPortal::set_has_next_season(bool value) {
  has_next_season_ = value;
  set_visible(value);
}

bool DragonPortal::_is_point_in_hit_zone(engine::Vec2 screen_point) const {
  if (!is_visible_in_tree()) return false;
  // Screen pixels to the viewport's logical units.
  const double pixels = std::max(engine::TextureLibrary::shared().scale(), 1e-6);
  // A radius of 50 at texture scale 2 becomes 25 logical units; the 1e-6 floor above keeps the
  // division finite.
  const double radius = std::clamp(hit_radius, 5.0, 200.0) / pixels;
  const engine::Vec2 origin = screen_transform().origin();
  const engine::Vec2 d = screen_point - origin;
  return d.x * d.x + d.y * d.y <= radius * radius;
}

void DragonPortal::_on_unhandled_input(engine::InputEvent& e) {
  if (transitioning_ || e.is_touch || !e.is_pointer()) return;
  if (e.is_pointer_press()) {
    if (_is_point_in_hit_zone(e.position)) {
      e.handled = true;
      _activate();
    }
  } else if (e.type == engine::InputType::PointerMotion) {
    _set_hover(_is_point_in_hit_zone(e.position));
  }
}

void DragonPortal::_set_hover(bool hovered) {
  // Motion events repeat, so a new tween starts only when the pointer enters or leaves the zone.
  if (hovered == hovered_) return;
  hovered_ = hovered;
  if (hover_) hover_->kill();
  hover_ = create_tween();
  hover_->tween_property(engine::prop::scale(*this), hovered ? rest_scale_ * HOVER_SCALE : rest_scale_, HOVER_SECONDS)
      .set_ease(Ease::Out);
}

void DragonPortal::_activate() {
  transitioning_ = true;
  if (click_sound) {
    if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) {
      if (forward) sounds->play_bubble_next();
      else sounds->play_bubble_previous();
    }
  }
  // Both early returns clear transitioning_, or the portal would ignore input from then on.
  if (forward && !has_next_season_) {
    transitioning_ = false;
    return;
  }
  auto* nav = singleton<LevelSelectSeasonNav>(this, LEVEL_SELECT_SEASON_NAV_NAME);
  if (!nav) {
    transitioning_ = false;
    return;
  }
  if (forward) nav->go_forward();
  else nav->go_backward();
}

}  // namespace wobbin
