#pragma once

#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {
class Control;
class TextureRect;
class View3D;
}  // namespace engine

namespace wobbin {

// The legend cups' 3D stage inside the big unlock popup: a dark vignette under the popup's
// elements, a turning glow ray and the cup's model, spinning and bobbing, drawn by our own
// small 3D renderer. It is a child node of the popup and dies with it.
class AchievementCupStage : public engine::Node {
 public:
  static constexpr double FOV_DEG = 35.0;
  static constexpr double GLOW_SCALE = 2.15;
  static constexpr double VIEW_SCALE = 1.42;
  static constexpr double GLOW_TURN = 0.35;      // radians per second
  static constexpr double SPIN_START = 9.0;      // radians per second, eased down to
  static constexpr double SPIN_REST = 1.1;       // this over
  static constexpr double SPIN_EASE_SECONDS = 1.3;
  static constexpr double BOB_SHARE = 0.03;      // of the box's height
  static constexpr double BOB_HALF_SECONDS = 1.3;
  static constexpr double GLOW_ALPHA = 0.9;
  static constexpr double GLOW_FADE_SECONDS = 0.6;
  static constexpr double VIGNETTE_FADE_SECONDS = 0.5;

  AchievementCupStage() : Node("CupStage") {}

  // Whether a model is registered at `path` (the popup falls back to 2D without one).
  static bool model_exists(const std::string& path);

  // Builds the stage for `popup` around its `icon` (whose parent is the host), replacing
  // the panel's background; none when the model is missing. `glow` may be none (the ray
  // then draws nothing).
  static AchievementCupStage* build(engine::Control* popup, engine::Control* panel, engine::Control* icon,
                                    const std::string& model_path, std::shared_ptr<engine::Texture> glow);

  // The full-screen vignette, for the popup's exit fade; none before build.
  engine::Control* vignette() const { return vignette_; }
  engine::TextureRect* glow_ray() const { return glow_ray_; }
  engine::View3D* view() const { return view_; }

  double spin_speed() const { return spin_speed_; }
  double bob_amplitude() const { return bob_amplitude_; }
  // The model's box as measured a frame after the build; empty until then.
  bool measured() const { return measured_; }
  const engine::Aabb& box() const { return box_; }
  // Whether it keeps the frame loop at the display rate (while it is in the tree).
  bool keeps_awake() const { return awake_.held(); }

  // The camera's distance for a box: its height (or 0.85 of its width, if more) filling
  // the field of view, with a little room.
  static double camera_distance(const engine::Aabb& box);

 protected:
  void enter_tree() override;
  void exit_tree() override;
  void process(double delta) override;

 private:
  void measure();

  engine::Control* vignette_ = nullptr;
  engine::TextureRect* glow_ray_ = nullptr;
  engine::View3D* view_ = nullptr;
  double spin_speed_ = SPIN_REST;
  double bob_amplitude_ = 0.0;
  bool measured_ = false;
  uint64_t built_frame_ = 0;
  engine::Aabb box_;
  engine::KeepAwake awake_;
};

}  // namespace wobbin
