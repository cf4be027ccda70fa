/*
 * Computes item transforms lazily and answers visibility by walking up the tree. Setters only mark
 * the item's own caches stale; the next global_transform() call refreshes the chain from the
 * topmost item down. Stamps tell a child that its parent was rebuilt, so a change never has to be
 * pushed to the children.
 */
#include "engine/render/canvas_item.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas_layer.h"

namespace engine {
namespace {

// Stamps are unique across all items, so a parent freed and replaced at the same address
// never passes for the one a cached transform was made from.
std::atomic<uint64_t> g_stamp{0};

}  // namespace

CanvasItem::CanvasItem(std::string name) : Node(std::move(name)) {}

// Clearing the stamp forces a rebuild, which takes a new stamp; children then find that it differs
// from the one they recorded.
void CanvasItem::local_changed() {
  local_dirty_ = true;
  global_stamp_ = 0;
}

void CanvasItem::set_position(Vec2 position) {
  if (position == position_) return;
  position_ = position;
  local_changed();
}

void CanvasItem::set_scale(Vec2 scale) {
  if (scale == scale_) return;
  scale_ = scale;
  local_changed();
}

void CanvasItem::set_rotation(double radians) {
  if (radians == rotation_) return;
  rotation_ = radians;
  local_changed();
}

void CanvasItem::set_pivot(Vec2 pivot) {
  if (pivot == pivot_) return;
  pivot_ = pivot;
  local_changed();
}

void CanvasItem::set_visible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  visibility_changed.emit();
}

bool CanvasItem::is_visible_in_tree() const {
  if (!is_inside_tree()) return false;
  const CanvasItem* item = this;
  while (true) {
    if (!item->visible_) return false;
    const CanvasItem* up = item->parent_item();
    if (!up) break;
    item = up;
  }
  // Starts above the topmost item of the chain, and the nearest layer decides. Items beyond a
  // plain Node are not consulted.
  for (Node* n = item->parent(); n; n = n->parent()) {
    if (auto* layer = dynamic_cast<CanvasLayer*>(n)) return layer->is_visible();
  }
  return true;
}

void CanvasItem::set_z_index(int z) { z_index_ = std::clamp(z, kZMin, kZMax); }

CanvasItem* CanvasItem::parent_item() const { return dynamic_cast<CanvasItem*>(parent()); }

const Transform2D& CanvasItem::local_transform() const {
  if (local_dirty_) {
    double cs = rotation_ == 0.0 ? 1.0 : std::cos(rotation_);
    double sn = rotation_ == 0.0 ? 0.0 : std::sin(rotation_);
    Transform2D m{cs * scale_.x, sn * scale_.x, -sn * scale_.y, cs * scale_.y, 0.0, 0.0};
    // Keeps the pivot in place under rotation and scale. With position (10, 0), pivot (5, 5) and
    // scale 2 this gives (5, -5), so the pivot lands on (15, 5), which is position plus pivot.
    Vec2 t = position_ + pivot_ - m.basis_xform(pivot_);
    m.tx = t.x;
    m.ty = t.y;
    local_ = m;
    local_dirty_ = false;
  }
  return local_;
}

void CanvasItem::refresh_global(const CanvasItem* parent) const {
  uint64_t parent_stamp = parent ? parent->global_stamp_ : 0;
  // The parent pointer is compared too, so moving the item under another parent also rebuilds it.
  if (global_stamp_ != 0 && parent == global_parent_ && parent_stamp == global_parent_stamp_) return;
  global_ = parent ? parent->global_ * local_transform() : local_transform();
  global_parent_ = parent;
  global_parent_stamp_ = parent_stamp;
  global_stamp_ = ++g_stamp;
}

const Transform2D& CanvasItem::global_transform() const {
  const CanvasItem* parent = parent_item();
  // The parent goes first, because refresh_global reads its cached matrix and stamp as they stand.
  if (parent) parent->global_transform();
  refresh_global(parent);
  return global_;
}

// An enclosing layer takes precedence over the camera; with neither, the result is the default
// transform.
Transform2D CanvasItem::canvas_transform() const {
  for (Node* n = parent(); n; n = n->parent()) {
    if (auto* layer = dynamic_cast<CanvasLayer*>(n)) return layer->transform();
  }
  if (tree()) {
    if (Camera2D* camera = Camera2D::current_in(*tree())) return camera->canvas_transform();
  }
  return {};
}

}  // namespace engine
