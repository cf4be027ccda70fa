#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/render/material.h"
#include "engine/render/transform2d.h"

namespace engine {

class DrawContext;

// A node that draws on a canvas (the world, or a CanvasLayer). Its transform, modulate,
// visibility and z are relative to its parent item; a parent that is a plain Node breaks
// the chain, so an item under one starts again from its canvas, as in the game's
// original engine. Items draw every frame through draw(); what they draw should be
// cached textures (Cairo pictures), so a frame is only copies.
//
// The local transform maps p to position + pivot + R·S·(p − pivot): rotation (radians)
// and scale turn about the pivot. The global transform (to the canvas) is cached and
// only recomputed when this item or one above it changed, so a still tree costs a
// check per item.
class CanvasItem : public Node {
 public:
  static constexpr int kZMin = -4096;
  static constexpr int kZMax = 4096;

  explicit CanvasItem(std::string name = {});

  Vec2 position() const { return position_; }
  void set_position(Vec2 position);
  Vec2 scale() const { return scale_; }
  void set_scale(Vec2 scale);
  double rotation() const { return rotation_; }
  void set_rotation(double radians);
  Vec2 pivot() const { return pivot_; }
  void set_pivot(Vec2 pivot);

  // Multiplied into this item and everything below it.
  const Color& modulate() const { return modulate_; }
  void set_modulate(const Color& color) { modulate_ = color; }
  // The modulate's alpha alone, leaving its colour.
  double opacity() const { return modulate_.a; }
  void set_opacity(double alpha) { modulate_ = modulate_.with_alpha(alpha); }
  // Multiplied into this item's own drawing only.
  const Color& self_modulate() const { return self_modulate_; }
  void set_self_modulate(const Color& color) { self_modulate_ = color; }

  bool is_visible() const { return visible_; }
  void set_visible(bool visible);
  void show() { set_visible(true); }
  void hide() { set_visible(false); }
  // Visible itself, in every parent item and in its canvas layer, and inside the tree.
  bool is_visible_in_tree() const;
  Signal<> visibility_changed;

  // Added to the parent item's z; clamped to kZMin..kZMax. Equal z draws in tree order.
  int z_index() const { return z_index_; }
  void set_z_index(int z);
  // Off: z_index is taken as it is, not added to the parent's (a panel that must cover
  // whatever screen it is put on).
  bool z_as_relative() const { return z_as_relative_; }
  void set_z_as_relative(bool relative) { z_as_relative_ = relative; }

  // Clips everything below this item to its rect (get_rect) as an axis-aligned box on screen.
  bool clip_children() const { return clip_children_; }
  void set_clip_children(bool clip) { clip_children_ = clip; }

  Material* material() const { return material_.get(); }
  const std::shared_ptr<Material>& shared_material() const { return material_; }
  void set_material(std::shared_ptr<Material> material) { material_ = std::move(material); }

  // The item's area in local units (for clip_children and the shine sweep); empty by default.
  virtual Rect2 get_rect() const { return {}; }

  // The parent if it is an item, else null (the chain stops there).
  CanvasItem* parent_item() const;

  const Transform2D& local_transform() const;
  // Local units to its canvas.
  const Transform2D& global_transform() const;
  Vec2 global_position() const { return global_transform().origin(); }
  // Canvas to viewport logical units: the camera's scroll for the world, a layer's offset
  // and scale inside a CanvasLayer.
  Transform2D canvas_transform() const;
  // Local units to viewport logical units (where pointer events are).
  Transform2D screen_transform() const { return canvas_transform() * global_transform(); }
  Vec2 to_local(Vec2 viewport_point) const { return screen_transform().affine_inverse().xform(viewport_point); }

 protected:
  // Emits this item's drawing in local units. Called once per frame while visible.
  virtual void draw(DrawContext& /*context*/) {}

 private:
  friend class CanvasWalker;

  void local_changed();
  // Brings the cached global transform up to date, given a parent that already is.
  void refresh_global(const CanvasItem* parent) const;

  Vec2 position_;
  Vec2 scale_{1.0, 1.0};
  double rotation_ = 0.0;
  Vec2 pivot_;
  Color modulate_;
  Color self_modulate_;
  bool visible_ = true;
  bool clip_children_ = false;
  int z_index_ = 0;
  bool z_as_relative_ = true;
  std::shared_ptr<Material> material_;

  mutable Transform2D local_;
  mutable Transform2D global_;
  mutable bool local_dirty_ = true;
  // The global transform was made from this parent at this stamp of the parent's; 0 = never.
  mutable const CanvasItem* global_parent_ = nullptr;
  mutable uint64_t global_parent_stamp_ = 0;
  mutable uint64_t global_stamp_ = 0;
};

}  // namespace engine
