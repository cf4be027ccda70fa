/*
 * Walks a node tree depth first and has each visible item emit its quads into one draw list, a
 * parent before its children. What is inherited (canvas transform, modulate, layer, z, clip)
 * travels down in a State built anew at each level, so siblings cannot affect each other. The
 * single DrawContext is refilled before each draw() and holds good only during that call.
 */
#include "engine/render/canvas_walker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/render/canvas_item.h"
#include "engine/render/canvas_layer.h"

namespace engine {
namespace {

PixelRect pixel_bounds(const Transform2D& m, const Rect2& r) {
  const Vec2 corners[4] = {m.xform(r.position), m.xform({r.end().x, r.position.y}), m.xform(r.end()),
                           m.xform({r.position.x, r.end().y})};
  double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vec2& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  // Rounded as quads are snapped, so a clip matches the edges of what it frames.
  int ix0 = static_cast<int>(std::lround(x0)), iy0 = static_cast<int>(std::lround(y0));
  // The size is the difference of the rounded edges, not a rounded width: 10.4 to 20.6 gives 10 to
  // 21, so 11 wide.
  return {ix0, iy0, static_cast<int>(std::lround(x1)) - ix0, static_cast<int>(std::lround(y1)) - iy0};
}

}  // namespace

void CanvasWalker::collect(Node& root, const Transform2D& view, const Transform2D& world, double pixel_scale,
                           const CanvasItem* root_parent) {
  view_ = view;
  items_ = 0;
  context_.pixel_scale_ = pixel_scale;
  visit(root, State{world, root_parent, Color{}, 0, 0, -1});
}

void CanvasWalker::visit(Node& node, const State& st) {
  if (auto* layer = dynamic_cast<CanvasLayer*>(&node)) {
    if (!layer->is_visible()) return;
    // Starts from view_ rather than st, so the transform, modulate, z and clip of items above the
    // layer do not reach into it.
    State inner{view_ * layer->transform(), nullptr, Color{}, layer->layer(), 0, -1};
    for (const auto& child : node.children()) visit(*child, inner);
    return;
  }
  auto* item = dynamic_cast<CanvasItem*>(&node);
  if (!item) {
    // A plain node breaks the item chain: what is below starts again from the canvas.
    State inner{st.canvas, nullptr, Color{}, st.layer, 0, -1};
    for (const auto& child : node.children()) visit(*child, inner);
    return;
  }
  if (!item->visible_) {
    skip(node, st);
    return;
  }

  // Builds on the parent's global transform, which the parent-first order has already refreshed.
  item->refresh_global(st.parent);
  const Transform2D m = st.canvas * item->global_;
  const Color modulate = st.modulate * item->modulate_;
  // Under a parent at z 5, an index of 2 gives 7 when relative and 2 when not.
  const int z = std::clamp((item->z_as_relative_ ? st.z : 0) + item->z_index_, CanvasItem::kZMin, CanvasItem::kZMax);

  list_.set_place(st.layer, z);
  context_.item_ = item;
  context_.material_ = item->material_.get();
  context_.transform_ = m;
  context_.snap_ = m.is_axis_aligned();
  // Self modulate goes to the context only; children inherit `modulate` without it.
  context_.modulate_ = modulate * item->self_modulate_;
  context_.clip_ = st.clip;
  item->draw(context_);
  ++items_;

  State inner{st.canvas, item, modulate, st.layer, z, st.clip};
  if (item->clip_children_) {
    // Worked out after draw(), so the item's own quads are cut only by the clip it inherited.
    PixelRect r = pixel_bounds(m, item->get_rect());
    if (st.clip >= 0) r = r.intersection(list_.clip(st.clip));
    // Nothing below can show through an empty clip.
    if (r.empty()) return;
    inner.clip = list_.add_clip(r);
  }
  for (const auto& child : node.children()) visit(*child, inner);
}

void CanvasWalker::skip(Node& node, const State& st) {
  for (const auto& child : node.children()) {
    if (dynamic_cast<CanvasItem*>(child.get())) {
      skip(*child, st);
    } else {
      visit(*child, st);
    }
  }
}

}  // namespace engine
