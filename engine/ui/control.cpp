/*
 * Computes a control's rect and passes pointer events to its handlers. The setters for position,
 * size, anchors and offsets first call follow_moved_position, so a move made through CanvasItem is
 * kept, then end in update_layout. That asks a parent control for a place, or else works out the
 * rect from anchors, offsets and parent_area, and gives it to apply_rect. apply_rect stores the
 * rect, sends the signals and, after a size change, lays out the child controls, so a resize
 * travels down the tree.
 */
#include "engine/ui/control.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/viewport.h"
#include "engine/ui/gui_router.h"

namespace engine {
namespace {

// Indices into anchors_ and offsets_; they must match the values of Side, which is cast to int to
// index the same arrays.
constexpr int L = 0, T = 1, R = 2, B = 3;

struct PresetAnchors {
  double left, top, right, bottom;
};

PresetAnchors anchors_of(LayoutPreset preset) {
  switch (preset) {
    case LayoutPreset::TopLeft: return {0, 0, 0, 0};
    case LayoutPreset::TopRight: return {1, 0, 1, 0};
    case LayoutPreset::BottomLeft: return {0, 1, 0, 1};
    case LayoutPreset::BottomRight: return {1, 1, 1, 1};
    case LayoutPreset::CenterLeft: return {0, 0.5, 0, 0.5};
    case LayoutPreset::CenterTop: return {0.5, 0, 0.5, 0};
    case LayoutPreset::CenterRight: return {1, 0.5, 1, 0.5};
    case LayoutPreset::CenterBottom: return {0.5, 1, 0.5, 1};
    case LayoutPreset::Center: return {0.5, 0.5, 0.5, 0.5};
    case LayoutPreset::LeftWide: return {0, 0, 0, 1};
    case LayoutPreset::TopWide: return {0, 0, 1, 0};
    case LayoutPreset::RightWide: return {1, 0, 1, 1};
    case LayoutPreset::BottomWide: return {0, 1, 1, 1};
    case LayoutPreset::VCenterWide: return {0.5, 0, 0.5, 1};
    case LayoutPreset::HCenterWide: return {0, 0.5, 1, 0.5};
    case LayoutPreset::FullRect: return {0, 0, 1, 1};
  }
  return {0, 0, 0, 0};
}

// Offsets of one axis for a preset's anchors (a0 start, a1 end): a span fills with the
// margin, a point holds `extent` at its start, middle or end.
void preset_offsets(double a0, double a1, double extent, double margin, double& o0, double& o1) {
  // With extent 100 and margin 10, anchors at 1 give offsets -110 and -10, and anchors at 0 give
  // 10 and 110. A point in between gives -50 and 50, with the margin unused.
  if (a0 != a1) {
    o0 = margin;
    o1 = -margin;
  } else if (a0 == 0.0) {
    o0 = margin;
    o1 = margin + extent;
  } else if (a0 == 1.0) {
    o0 = -margin - extent;
    o1 = -margin;
  } else {
    o0 = -extent * 0.5;
    o1 = extent * 0.5;
  }
}

// Growth goes away from the edge the control is anchored to, so one held at the right edge grows
// to the left and stays in view.
GrowDirection preset_grow(double a0, double a1) {
  if (a0 != a1 || a0 == 0.0) return GrowDirection::End;
  return a0 == 1.0 ? GrowDirection::Begin : GrowDirection::Both;
}

// Widens one axis to min. From begin 100 and extent 40 with min 60, Begin gives 80, Both gives 90
// and End leaves 100.
void grow(GrowDirection direction, double min, double& begin, double& extent) {
  if (extent >= min) return;
  double extra = min - extent;
  if (direction == GrowDirection::Begin) begin -= extra;
  if (direction == GrowDirection::Both) begin -= extra * 0.5;
  extent = min;
}

// All four corners are mapped because a rotation can make any of them the outermost; the result is
// the upright box around them.
Rect2 bounds_of(const Transform2D& m, const Rect2& r) {
  const Vec2 corners[4] = {m.xform(r.position), m.xform({r.end().x, r.position.y}), m.xform(r.end()),
                           m.xform({r.position.x, r.end().y})};
  Vec2 lo = corners[0], hi = corners[0];
  for (const Vec2& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return {lo, hi - lo};
}

}  // namespace

Control::Control(std::string name) : CanvasItem(std::move(name)) {
  // Laid out on entry, since the area of a top-level control depends on the tree it is in.
  tree_entered.connect(this, [this] { entered(); });
}

Control::~Control() = default;

void Control::entered() {
  GuiRouter::of(*tree());
  update_layout();
}

Rect2 Control::parent_area() const {
  Node* p = parent();
  // Tested before CanvasItem, which a Control also is. The area starts at zero because a child's
  // position is relative to its parent's corner.
  if (auto* pc = dynamic_cast<Control*>(p)) return {Vec2{}, pc->size()};
  // Under a 2D item the anchors have no area: the offsets are plain positions.
  if (dynamic_cast<CanvasItem*>(p)) return {};
  const GuiRouter* router = tree() ? GuiRouter::find(*tree()) : nullptr;
  Rect2 visible = router ? router->visible_rect() : Rect2{Vec2{}, Viewport::kDesignSize};
  // The nearest layer above sets the units: the inverse of its transform brings the visible rect
  // into them, so a layer scaled by 2 turns 720x1280 into 360x640.
  for (Node* n = p; n; n = n->parent()) {
    if (auto* layer = dynamic_cast<CanvasLayer*>(n)) return bounds_of(layer->transform().affine_inverse(), visible);
  }
  return visible;
}

void Control::follow_moved_position() {
  // laid_position_ is what the last layout wrote, so a difference means the position was set from
  // elsewhere. Both offsets of an axis shift alike, which keeps the size.
  Vec2 moved = position() - laid_position_;
  if (moved == Vec2{}) return;
  offsets_[L] += moved.x;
  offsets_[R] += moved.x;
  offsets_[T] += moved.y;
  offsets_[B] += moved.y;
  laid_position_ = position();
}

double Control::offset(Side side) const {
  Vec2 moved = position() - laid_position_;
  int i = static_cast<int>(side);
  // Adds a move that no layout has taken in yet, so the answer equals what follow_moved_position
  // would store.
  return offsets_[i] + (i == L || i == R ? moved.x : moved.y);
}

// The reverse of the sum in update_layout: in an area 720 wide from 0, a right edge at 700 with
// anchor 1 gives 700 - 720 = -20.
void Control::set_offsets_for(const Rect2& rect) {
  Rect2 area = parent_area();
  offsets_[L] = rect.position.x - area.position.x - anchors_[L] * area.size.x;
  offsets_[T] = rect.position.y - area.position.y - anchors_[T] * area.size.y;
  offsets_[R] = rect.end().x - area.position.x - anchors_[R] * area.size.x;
  offsets_[B] = rect.end().y - area.position.y - anchors_[B] * area.size.y;
}

void Control::set_size(Vec2 size) {
  follow_moved_position();
  Vec2 min = get_combined_minimum_size();
  // Clamped before the offsets are set; otherwise the layout would enlarge the rect in its grow
  // direction and could shift its position.
  size = {std::max(size.x, min.x), std::max(size.y, min.y)};
  set_offsets_for({position(), size});
  update_layout();
}

void Control::set_position(Vec2 position) {
  follow_moved_position();
  set_offsets_for({position, size_});
  update_layout();
}

void Control::set_custom_minimum_size(Vec2 size) {
  if (size == custom_minimum_size_) return;
  custom_minimum_size_ = size;
  update_minimum_size();
}

Vec2 Control::get_combined_minimum_size() const {
  Vec2 own = get_minimum_size();
  return {std::max(own.x, custom_minimum_size_.x), std::max(own.y, custom_minimum_size_.y)};
}

void Control::update_minimum_size() {
  Vec2 min = get_combined_minimum_size();
  // Compared with the last announced size, so handlers hear real changes only and repeated calls
  // cost no layout.
  if (min == minimum_size_cache_) return;
  minimum_size_cache_ = min;
  Ref<Node> self(this);
  minimum_size_changed.emit();
  if (self) update_layout();
}

void Control::set_anchor(Side side, double anchor, bool keep_offset) {
  follow_moved_position();
  int i = static_cast<int>(side);
  if (!keep_offset) {
    Rect2 area = parent_area();
    double edge = i == L ? position().x : i == T ? position().y : i == R ? position().x + size_.x : position().y + size_.y;
    bool horizontal = i == L || i == R;
    double start = horizontal ? area.position.x : area.position.y;
    double span = horizontal ? area.size.x : area.size.y;
    // Solves for the offset that leaves the edge in place: a right edge at 300 in an area 720 wide
    // from 0, moved to anchor 1, gets 300 - 720 = -420.
    offsets_[i] = edge - start - anchor * span;
  }
  anchors_[i] = anchor;
  update_layout();
}

void Control::set_offset(Side side, double offset) {
  follow_moved_position();
  offsets_[static_cast<int>(side)] = offset;
  update_layout();
}

void Control::set_anchors_preset(LayoutPreset preset, bool keep_offsets) {
  PresetAnchors a = anchors_of(preset);
  set_anchor(Side::Left, a.left, keep_offsets);
  set_anchor(Side::Top, a.top, keep_offsets);
  set_anchor(Side::Right, a.right, keep_offsets);
  set_anchor(Side::Bottom, a.bottom, keep_offsets);
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset, double margin) {
  follow_moved_position();
  PresetAnchors a = anchors_of(preset);
  anchors_[L] = a.left;
  anchors_[T] = a.top;
  anchors_[R] = a.right;
  anchors_[B] = a.bottom;
  // size_ is still the size from before the preset here; the single update_layout at the end
  // applies all the new values together.
  preset_offsets(a.left, a.right, size_.x, margin, offsets_[L], offsets_[R]);
  preset_offsets(a.top, a.bottom, size_.y, margin, offsets_[T], offsets_[B]);
  grow_h_ = preset_grow(a.left, a.right);
  grow_v_ = preset_grow(a.top, a.bottom);
  update_layout();
}

void Control::set_h_grow_direction(GrowDirection direction) {
  grow_h_ = direction;
  update_layout();
}

void Control::set_v_grow_direction(GrowDirection direction) {
  grow_v_ = direction;
  update_layout();
}

void Control::update_layout() {
  follow_moved_position();
  Vec2 min = get_combined_minimum_size();
  if (auto* container = dynamic_cast<Control*>(parent())) {
    // A rect from the parent overrides anchors, offsets and grow directions, but not the minimum
    // size.
    if (std::optional<Rect2> placed = container->place_child(*this)) {
      apply_rect(placed->position, {std::max(placed->size.x, min.x), std::max(placed->size.y, min.y)});
      return;
    }
  }
  Rect2 area = parent_area();
  Vec2 begin{area.position.x + anchors_[L] * area.size.x + offsets_[L],
             area.position.y + anchors_[T] * area.size.y + offsets_[T]};
  Vec2 end{area.position.x + anchors_[R] * area.size.x + offsets_[R],
           area.position.y + anchors_[B] * area.size.y + offsets_[B]};
  Vec2 extent = end - begin;
  grow(grow_h_, min.x, begin.x, extent.x);
  grow(grow_v_, min.y, begin.y, extent.y);
  apply_rect(begin, extent);
}

void Control::apply_rect(Vec2 position, Vec2 size) {
  const bool moved = position != CanvasItem::position();
  // The qualified call matters: Control::set_position would start another layout, which ends here
  // again.
  CanvasItem::set_position(position);
  // Recorded so that the next follow_moved_position does not take this layout's own move for an
  // outside one.
  laid_position_ = position;
  // The children's areas depend on this size and not on the position, so a plain move needs no
  // layout below.
  if (size == size_) {
    if (moved) item_rect_changed.emit();
    return;
  }
  size_ = size;
  // The hook and each signal may delete this control, hence the check after every one before
  // members are used again.
  Ref<Node> self(this);
  size_changed();
  if (!self) return;
  resized.emit();
  if (!self) return;
  item_rect_changed.emit();
  if (!self) return;
  // Gathered as handles first, because a child's layout sends signals whose handlers may add,
  // remove or delete children. The second loop skips those that are gone or have another parent by
  // then.
  std::vector<Ref<Node>> kids;
  for (const auto& c : children()) {
    if (dynamic_cast<Control*>(c.get())) kids.push_back(c->handle());
  }
  for (const Ref<Node>& k : kids) {
    if (auto* c = static_cast<Control*>(k.get()); c && c->parent() == this) c->update_layout();
  }
}

void Control::accept_event() {
  // Outside a delivery current_event_ is null and the call does nothing.
  if (current_event_) current_event_->handled = true;
}

void Control::deliver(InputEvent& event) {
  // Kept and put back so that a delivery started from within a handler leaves accept_event
  // pointing at the outer event afterwards.
  InputEvent* outer = current_event_;
  current_event_ = &event;
  Ref<Node> self(this);
  gui_input.emit(event);
  if (self && !event.handled) gui_input_event(event);
  if (self) current_event_ = outer;
}

void Control::set_drag_preview(std::unique_ptr<Control> preview) {
  GuiRouter* router = tree() ? GuiRouter::find(*tree()) : nullptr;
  if (!router) {
    log::warn("[Gui] set_drag_preview outside the tree: call it from get_drag_data");
    // The preview is owned by this call, so it is destroyed on return.
    return;
  }
  router->set_drag_preview(std::move(preview));
}

std::any Control::get_meta(const std::string& name, std::any fallback) const {
  auto it = meta_.find(name);
  return it == meta_.end() ? fallback : it->second;
}

}  // namespace engine
