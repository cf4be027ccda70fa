#pragma once

#include <memory>
#include <string>

#include "engine/render/mesh_renderer.h"
#include "engine/ui/control.h"

namespace engine {

// A model seen through a camera, drawn over whatever lies beneath (no background) and
// stretched to the control's rect. Its triangles go into the frame's draw list at the
// screen's own resolution, so the picture stays sharp without drawing it larger first.
// Pointer events pass through it.
class View3D : public Control {
 public:
  explicit View3D(std::string name = {});

  const std::shared_ptr<const Mesh>& model() const { return model_; }
  void set_model(std::shared_ptr<const Mesh> model) { model_ = std::move(model); }

  Camera3D& camera() { return camera_; }
  const Camera3D& camera() const { return camera_; }
  Lighting& lighting() { return lighting_; }
  const Lighting& lighting() const { return lighting_; }
  Pivot& pivot() { return pivot_; }
  const Pivot& pivot() const { return pivot_; }
  // Where the model sits under the pivot.
  Vec3 model_offset() const { return model_offset_; }
  void set_model_offset(const Vec3& offset) { model_offset_ = offset; }

  // The model's box in the world as it stands now (empty at the origin without a model).
  Aabb model_world_bounds() const;

  const MeshRenderer& mesh_renderer() const { return renderer_; }

 protected:
  void draw(DrawContext& context) override;

 private:
  std::shared_ptr<const Mesh> model_;
  Camera3D camera_;
  Lighting lighting_;
  Pivot pivot_;
  Vec3 model_offset_;
  MeshRenderer renderer_;
};

}  // namespace engine
