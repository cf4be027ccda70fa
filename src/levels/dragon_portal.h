#pragma once

#include <memory>
#include <string>

#include "engine/core/signal.h"
#include "engine/render/sprite.h"

namespace engine {
class Tween;
}

namespace wobbin {

// The tappable portal on a season map, one season forward or back. It takes only the
// pointer events the interface left, so a button over it wins, and breathes while shown.
class DragonPortal : public engine::Sprite {
 public:
  static constexpr double BREATH_SCALE = 1.05;
  static constexpr double BREATH_SECONDS = 0.9;
  static constexpr double HOVER_SCALE = 1.08;
  static constexpr double HOVER_SECONDS = 0.12;

  explicit DragonPortal(std::string name = "DragonPortal") : Sprite(std::move(name)) {}

  bool forward = true;
  bool hover_like_breath = true;
  bool click_sound = true;
  // Screen pixels, 5..200.
  double hit_radius = 50.0;

  void set_has_next_season(bool value);
  bool has_next_season() const { return has_next_season_; }
  // Visible and within hit_radius screen pixels of the portal's origin on the screen.
  bool _is_point_in_hit_zone(engine::Vec2 screen_point) const;
  bool is_transitioning() const { return transitioning_; }

 protected:
  void ready() override;
  void exit_tree() override;

 private:
  void _on_unhandled_input(engine::InputEvent& event);
  void _activate();
  void _start_breath();
  void _set_hover(bool hovered);

  bool transitioning_ = false;
  bool has_next_season_ = true;
  bool hovered_ = false;
  engine::Vec2 rest_scale_{1, 1};
  std::shared_ptr<engine::Tween> breath_;
  std::shared_ptr<engine::Tween> hover_;
  engine::Connection input_connection_;
};

}  // namespace wobbin
