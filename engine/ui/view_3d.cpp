/*
 * Each draw prepares the mesh renderer with the current model, pose, camera, lights and size, then
 * draws; without a model or a positive size it does nothing.
 */
#include "engine/ui/view_3d.h"

namespace engine {

View3D::View3D(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::Ignore); }

Aabb View3D::model_world_bounds() const {
  if (!model_) return {};
  return MeshRenderer::world_bounds(*model_, pivot_, model_offset_);
}

void View3D::draw(DrawContext& context) {
  if (!model_ || !(size().x > 0 && size().y > 0)) return;
  renderer_.prepare(*model_, pivot_, model_offset_, camera_, lighting_, size());
  renderer_.draw(context);
}

}  // namespace engine
