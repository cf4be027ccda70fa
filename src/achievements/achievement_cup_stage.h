#pragma once

#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/render/texture.h"

namespace engine {
class Control;
}

namespace wobbin {

// The legend cups' 3D stage inside the big unlock popup: a dark vignette under the popup's
// elements, a turning glow ray and the cup's model, spinning and bobbing, drawn by our own
// small 3D renderer. It is a child node of the popup and dies with it.
class AchievementCupStage : public engine::Node {
 public:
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

 protected:
  engine::Control* vignette_ = nullptr;
};

}  // namespace wobbin
