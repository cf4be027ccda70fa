#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/core/scene_tree.h"

namespace engine {
class CanvasItem;
class Control;
class Material;
class Sprite;
}  // namespace engine

namespace wobbin {

// The main menu's dressing: a slowly breathing background, a shine that sweeps the two play
// buttons half a period apart, a floating and breathing logo and a staggered entrance. The
// menu makes one, adds it to itself and calls setup; it ends with the menu.
//
// The two effects are the engine's material: the background breathes through its tint, the
// shine is its additive band, its progress worked out here from the shine's parameters.
class MenuAmbience : public engine::Node {
 public:
  static constexpr bool ENABLE_BG_AMBIENCE = true;
  static constexpr bool ENABLE_BUTTON_SHINE = true;
  static constexpr bool ENABLE_LOGO_FLOAT = true;
  static constexpr bool ENABLE_ENTRANCE = true;
  static constexpr const char* BG_SHADER = "shaders/menu_bg_ambience";
  static constexpr const char* SHINE_SHADER = "shaders/button_shine";
  static constexpr double SHINE_PERIOD = 14.0;
  static constexpr double SHINE_SWEEP = 1.6;
  static constexpr double SHINE_STRENGTH = 0.28;
  static constexpr double LOGO_FLOAT_PX = 5.0;
  static constexpr double LOGO_FLOAT_SPEED = 1.3;
  static constexpr double LOGO_BREATH = 0.01;
  static constexpr double LOGO_STEP = 0.1;   // seconds between the float's poses
  static constexpr double TINT_STEPS = 8.0;  // levels of the sky's breath from cool to warm

  // The shine's parameters, as the shader took them.
  struct Shine {
    engine::Ref<engine::Node> button;
    std::shared_ptr<engine::Material> material;
    double period = SHINE_PERIOD;
    double time_offset = 0.0;
    double sweep_time = SHINE_SWEEP;
    double strength = SHINE_STRENGTH;
    engine::Vec2 rect_size;
  };

  MenuAmbience();

  void setup(engine::Control* menu);

  // Where the band stands at `t` (0 to 1 while it sweeps); above 1, past the right edge.
  static double shine_progress(const Shine& shine, double t);

  const std::vector<Shine>& shines() const { return shines_; }
  engine::Sprite* logo_sprite() const;
  double time() const { return _t; }

 protected:
  void process(double delta) override;

 private:
  void setup_background(engine::Control* menu);
  void setup_shine(engine::Control* menu);
  void setup_logo(engine::Control* menu);
  void fit_logo();
  engine::Task<void> entrance(engine::Ref<engine::Node> menu);
  void update(double t);

  double _t = 0.0;
  engine::Ref<engine::Node> logo_, logo_sprite_, bg_;
  std::shared_ptr<engine::Material> bg_material_;
  engine::Vec2 logo_centre_, logo_base_scale_{1, 1};
  std::vector<Shine> shines_;
  engine::KeepAwake awake_;
};

}  // namespace wobbin
