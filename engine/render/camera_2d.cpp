/*
 * Picks the current camera from a tree group and turns its position into a limited scroll.
 */
#include "engine/render/camera_2d.h"

#include <atomic>

#include "engine/core/scene_tree.h"
#include "engine/render/viewport.h"

namespace engine {
namespace {

std::atomic<uint64_t> g_current_serial{0};

}  // namespace

Camera2D::Camera2D(std::string name) : Node(std::move(name)) { add_to_group(kGroup); }

// Serials start at 1, so 0 marks a camera never made current.
void Camera2D::make_current() { current_serial_ = ++g_current_serial; }

bool Camera2D::is_current() const { return tree() && current_in(*tree()) == this; }

Camera2D* Camera2D::current_in(const SceneTree& tree) {
  Camera2D* best = nullptr;
  Camera2D* first = nullptr;
  for (Node* n : tree.get_nodes_in_group(kGroup)) {
    auto* cam = dynamic_cast<Camera2D*>(n);
    if (!cam) continue;
    if (!first) first = cam;
    if (cam->current_serial_ != 0 && (!best || cam->current_serial_ > best->current_serial_)) best = cam;
  }
  return best ? best : first;
}

Vec2 Camera2D::scroll_for(const Rect2& visible) const {
  Vec2 scroll = anchor_mode_ == AnchorMode::Center ? position_ - Viewport::kDesignSize * 0.5 : position_;
  double top = scroll.y + visible.position.y;
  double bottom = top + visible.size.y;
  if (bottom > limit_bottom_) scroll.y -= bottom - limit_bottom_;
  top = scroll.y + visible.position.y;
  // Runs last so the top limit wins. With limits 0 to 1000, a visible height of 1280 from 0 and
  // scroll 100, the bottom step gives -280 and this one brings it back to 0.
  if (top < limit_top_) scroll.y += limit_top_ - top;
  return scroll;
}

}  // namespace engine
