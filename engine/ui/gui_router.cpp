/*
 * Routes pointer events to controls and builds hover, press capture and drag and drop on top of
 * that. handle() first lets go of controls that are no longer usable, then either feeds a running
 * drag or takes the press, release or motion path. Those paths find a target with pick(), which
 * sorts what collect() gathers from the tree, and pass it to deliver(), which climbs the parent
 * items. Handlers called on the way may free controls or change this state, so controls are held
 * through Ref and looked up again after such calls.
 */
#include "engine/ui/gui_router.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/renderer.h"
#include "engine/render/viewport.h"
#include "engine/ui/control.h"

namespace engine {
namespace {

// The axis-aligned box around the item's four transformed corners. For a rotated item it is larger
// than the item: a 1 by 1 square turned 45 degrees gives a box about 1.41 wide.
Rect2 screen_bounds(const CanvasItem& item) {
  const Transform2D m = item.screen_transform();
  const Rect2 r = item.get_rect();
  const Vec2 corners[4] = {m.xform(r.position), m.xform({r.end().x, r.position.y}), m.xform(r.end()),
                           m.xform({r.position.x, r.end().y})};
  Vec2 lo = corners[0], hi = corners[0];
  for (const Vec2& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return {lo, hi - lo};
}

Rect2 intersection(const Rect2& a, const Rect2& b) {
  Vec2 lo{std::max(a.position.x, b.position.x), std::max(a.position.y, b.position.y)};
  Vec2 hi{std::min(a.end().x, b.end().x), std::min(a.end().y, b.end().y)};
  // Rects that do not meet give a zero size, not a negative one: x spans 0..10 and 20..30 give lo
  // 20, hi 10 and so width 0.
  return {lo, Vec2{std::max(0.0, hi.x - lo.x), std::max(0.0, hi.y - lo.y)}};
}

}  // namespace

GuiRouter::GuiRouter(SceneTree& tree) : tree_(tree), visible_rect_(Vec2{}, Viewport::kDesignSize) {}

// The connected lambda holds a raw this, so it must not outlive the router.
GuiRouter::~GuiRouter() { viewport_connection_.disconnect(); }

GuiRouter& GuiRouter::of(SceneTree& tree) {
  if (GuiRouter* router = find(tree)) return *router;
  auto made = std::make_unique<GuiRouter>(tree);
  // Taken before the move, since made is empty once the tree owns the router.
  GuiRouter* raw = made.get();
  tree.set_gui_phase(std::move(made));
  return *raw;
}

// Null also when the installed phase is of another type; of() then installs a router in its place.
GuiRouter* GuiRouter::find(const SceneTree& tree) { return dynamic_cast<GuiRouter*>(tree.gui_phase()); }

void GuiRouter::set_visible_rect(const Rect2& rect) {
  if (rect == visible_rect_) return;
  visible_rect_ = rect;
  if (tree_.root()) relayout_top_level(*tree_.root());
}

void GuiRouter::relayout_top_level(Node& node) {
  // Handles are gathered first because a layout may run code that changes the child list or frees
  // a sibling; a child gone by its turn is skipped.
  std::vector<Ref<Node>> kids;
  for (const auto& c : node.children()) kids.push_back(c->handle());
  for (const Ref<Node>& k : kids) {
    Node* n = k.get();
    if (!n) continue;
    auto* control = dynamic_cast<Control*>(n);
    if (control && !control->parent_item()) {
      control->update_layout();
    } else if (!control) {
      // Plain nodes are looked through, so a control below one is still found. The walk does not
      // go below a control.
      relayout_top_level(*n);
    }
  }
}

void GuiRouter::follow(Renderer& renderer) {
  viewport_connection_.disconnect();
  set_viewport(renderer.viewport());
  Renderer* r = &renderer;
  viewport_connection_ = renderer.viewport_changed.connect([this, r] { set_viewport(r->viewport()); });
}

void GuiRouter::set_viewport(const Viewport& viewport) {
  if (viewport == viewport_) return;
  // Stored before the layout runs, so code called from it already reads the new viewport; the
  // signal comes last.
  viewport_ = viewport;
  set_visible_rect(viewport.visible);
  viewport_changed.emit();
}

Control* GuiRouter::hovered_control() const { return hovered_.get(); }
Control* GuiRouter::pressed_control() const { return captured_.get(); }
Control* GuiRouter::drag_source() const { return drag_.source.get(); }
Control* GuiRouter::drag_preview() const { return drag_.preview.get(); }
Control* GuiRouter::control_at(Vec2 point) const { return pick(point); }

// Mirrors the canvas walk, so "topmost" means what was drawn last.
void GuiRouter::collect(Node& node, const Walk& walk, bool hidden, std::vector<Candidate>& out, int& order) const {
  if (auto* layer = dynamic_cast<CanvasLayer*>(&node)) {
    // The drag layer is left out, so the preview does not cover the controls below it while a drag
    // runs.
    if (!layer->is_visible() || layer == drag_.layer.get()) return;
    // A canvas layer starts afresh: z 0, no clip, and not hidden by what is above it.
    Walk inner{layer->layer(), 0, std::nullopt};
    for (const auto& c : node.children()) collect(*c, inner, false, out, order);
    return;
  }
  auto* item = dynamic_cast<CanvasItem*>(&node);
  if (!item) {
    Walk inner{walk.layer, 0, std::nullopt};
    for (const auto& c : node.children()) collect(*c, inner, false, out, order);
    return;
  }
  if (hidden || !item->is_visible()) {
    // Items below a hidden one are hidden too, until a plain node starts a new chain.
    for (const auto& c : node.children()) collect(*c, walk, dynamic_cast<CanvasItem*>(c.get()) != nullptr, out, order);
    return;
  }
  // Under a parent at z 5, a z_index of 3 gives 8 when relative and 3 when not, then clamped to
  // the canvas range.
  int z = std::clamp((item->z_as_relative() ? walk.z : 0) + item->z_index(), CanvasItem::kZMin, CanvasItem::kZMax);
  // The order rises parent first, so a child beats its parent and a later sibling an earlier one
  // at equal layer and z. The clip stored is the one inherited: an item's own clip limits its
  // children, not itself.
  if (auto* control = dynamic_cast<Control*>(item)) out.push_back({control, walk.layer, z, order++, walk.clip});
  Walk inner{walk.layer, z, walk.clip};
  if (item->clip_children()) {
    Rect2 r = screen_bounds(*item);
    inner.clip = walk.clip ? intersection(*walk.clip, r) : r;
    // Nothing below an empty clip can be hit, so the whole branch is skipped.
    if (!inner.clip->has_area()) return;
  }
  for (const auto& c : node.children()) collect(*c, inner, false, out, order);
}

Control* GuiRouter::pick(Vec2 point) const {
  if (!tree_.root()) return nullptr;
  std::vector<Candidate> all;
  int order = 0;
  collect(*tree_.root(), Walk{0, 0, std::nullopt}, false, all, order);
  // Topmost first: the highest layer, then z, then order, so the first candidate that passes the
  // tests below is the answer.
  std::stable_sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
    if (a.layer != b.layer) return a.layer > b.layer;
    if (a.z != b.z) return a.z > b.z;
    return a.order > b.order;
  });
  for (const Candidate& c : all) {
    // Such a control is transparent here: the search goes on to what lies beneath it.
    if (c.control->mouse_filter() == MouseFilter::Ignore || !c.control->can_process()) continue;
    if (c.clip && !c.clip->has_point(point)) continue;
    if (c.control->has_point(c.control->to_local(point))) return c.control;
  }
  return nullptr;
}

bool GuiRouter::usable(const Control* control) const {
  return control && control->tree() == &tree_ && control->is_visible_in_tree() && !control->is_queued_for_deletion();
}

// Climbs from the target until a control handles the event, a live Stop control is reached, or the
// parents run out. A control that cannot process is passed over, and its Stop filter does not
// count.
void GuiRouter::deliver(Control* target, InputEvent& event) {
  CanvasItem* item = target;
  while (item) {
    Ref<CanvasItem> keep(item);
    if (auto* control = dynamic_cast<Control*>(item)) {
      bool live = control->can_process();
      if (live && control->mouse_filter_ != MouseFilter::Ignore) {
        // Each control gets its own copy in its own units, so one control's changes do not reach
        // the next. For a control at (100, 50) with scale 2, the point (140, 70) becomes (20, 10)
        // and a relative motion of (4, 0) becomes (2, 0).
        InputEvent local = event;
        Transform2D to_local = control->screen_transform().affine_inverse();
        local.position = to_local.xform(event.position);
        local.relative = to_local.basis_xform(event.relative);
        local.handled = false;
        control->deliver(local);
        // A control freed by its own handler counts as having handled the event; its parent can no
        // longer be read from it.
        if (!keep || local.handled) {
          event.handled = true;
          return;
        }
      }
      if (live && control->mouse_filter_ == MouseFilter::Stop) {
        event.handled = true;
        return;
      }
    }
    item = item->parent_item();
  }
}

void GuiRouter::set_hover(Control* control) {
  Control* old = hovered_.get();
  if (old == control) return;
  // Set before the exit and enter calls, so handlers see the new hover and a nested set_hover()
  // works from the current state.
  hovered_ = Ref<Control>(control);
  if (old && old->is_inside_tree()) {
    Ref<Control> keep(old);
    old->hover_changed(false);
    if (keep) old->mouse_exited.emit();
  }
  // A handler above may have moved the hover on already.
  if (control && hovered_.get() == control) {
    Ref<Control> keep(control);
    control->hover_changed(true);
    if (keep) control->mouse_entered.emit();
  }
}

void GuiRouter::drop_capture(bool notify) {
  Control* c = captured_.get();
  // Cleared before capture_lost(), so that handler already finds no pressed control.
  captured_.reset();
  if (notify && c) c->capture_lost();
}

void GuiRouter::check_state() {
  // The id is tested, not the pointer, so a reference whose control is gone gets cleared too.
  if (captured_.id() && !usable(captured_.get())) drop_capture(true);
  if (hovered_.id() && !usable(hovered_.get())) set_hover(nullptr);
}

void GuiRouter::handle(InputEvent& event) {
  if (!event.is_pointer()) return;
  last_position_ = event.position;
  check_state();

  // A running drag takes every pointer event: none is delivered to controls, and a release ends
  // the drag.
  if (drag_.active) {
    if (event.type == InputType::PointerMotion) {
      move_preview(event.position);
      Vec2 local;
      // The result is not used here; the call lets the controls under the pointer answer
      // can_drop_data() as it moves.
      drop_target(event.position, drag_.data, local);
      set_hover(pick(event.position));
    } else if (event.is_pointer_release()) {
      finish_drag(event.position, true);
      set_hover(pick(event.position));
    }
    event.handled = true;
    return;
  }

  if (event.type == InputType::PointerButton && event.button == 1) {
    if (event.pressed) {
      on_press(event);
    } else {
      on_release(event);
    }
  } else if (event.type == InputType::PointerMotion) {
    on_motion(event);
  } else if (Control* target = pick(event.position)) {
    deliver(target, event);
  }
}

void GuiRouter::on_press(InputEvent& event) {
  // A second press while one is held goes to the same control and leaves the press position and
  // drag attempt as they were.
  if (Control* held = captured_.get()) {
    deliver(held, event);
    return;
  }
  Control* target = pick(event.position);
  set_hover(target);
  if (!target) return;
  // Captured before delivery, so a handler that asks already sees itself as pressed.
  captured_ = Ref<Control>(target);
  press_position_ = event.position;
  drag_attempted_ = false;
  deliver(target, event);
}

void GuiRouter::on_release(InputEvent& event) {
  if (captured_.id()) {
    Ref<Control> held = captured_;
    // Released before delivery, so the handler runs with no capture; the copy in held still finds
    // the control.
    captured_.reset();
    if (Control* c = held.get()) deliver(c, event);
  } else if (Control* target = pick(event.position)) {
    set_hover(target);
    deliver(target, event);
  }
  // The hover was tied to the held control; now it returns to whatever is under the pointer.
  set_hover(pick(event.position));
}

void GuiRouter::on_motion(InputEvent& event) {
  if (captured_.id()) {
    // A drag is asked for once per press. Pressed at (100, 100), a move to (106, 108) is exactly
    // 10 away and asks.
    if (!drag_attempted_ && event.position.distance_to(press_position_) >= kDragThreshold) {
      drag_attempted_ = true;
      if (try_start_drag()) {
        event.handled = true;
        set_hover(pick(event.position));
        return;
      }
    }
    Control* held = captured_.get();
    if (!held) return;
    set_hover(held->has_point(held->to_local(event.position)) ? held : nullptr);
    // Read again because the hover handlers may have ended the capture.
    if ((held = captured_.get())) deliver(held, event);
    return;
  }
  Control* target = pick(event.position);
  set_hover(target);
  // Skipped when a hover handler has moved the hover elsewhere.
  if (target && hovered_.get() == target) deliver(target, event);
}

// Asks the pressed control, then its parents up to the first Stop, for drag data, using the press
// position and not where the pointer is now. The first to return a value becomes the source.
bool GuiRouter::try_start_drag() {
  std::any data;
  Ref<Control> source;
  asking_for_drag_ = true;
  pending_preview_.reset();
  CanvasItem* item = captured_.get();
  while (item) {
    Ref<CanvasItem> keep(item);
    if (auto* control = dynamic_cast<Control*>(item)) {
      if (control->mouse_filter_ != MouseFilter::Ignore) {
        data = control->get_drag_data(control->to_local(press_position_));
        // The control freed itself while being asked, so there is no source and no drag.
        if (!keep) break;
        if (data.has_value()) {
          source = Ref<Control>(control);
          break;
        }
        if (control->mouse_filter_ == MouseFilter::Stop) break;
      }
    }
    item = item->parent_item();
  }
  asking_for_drag_ = false;
  if (!source || !data.has_value()) {
    pending_preview_.reset();
    return false;
  }
  // The pressed control (a button, say) forgets its press: this is a drag now.
  drop_capture(true);
  drag_ = Drag{};
  drag_.active = true;
  drag_.data = std::move(data);
  drag_.source = source;
  // Must follow both the end of asking and active = true, or set_drag_preview() would park the
  // preview again or refuse it.
  if (pending_preview_) set_drag_preview(std::move(pending_preview_));
  return true;
}

void GuiRouter::set_drag_preview(std::unique_ptr<Control> preview) {
  if (asking_for_drag_) {
    // No drag exists yet while a control is being asked, so the preview waits until one starts.
    pending_preview_ = std::move(preview);
    return;
  }
  if (!drag_.active) {
    log::warn("[Gui] set_drag_preview outside a drag: call it from get_drag_data");
    return;
  }
  if (Control* old = drag_.preview.get()) old->queue_free();
  drag_.preview.reset();
  if (!preview) return;
  CanvasLayer* layer = drag_.layer.get();
  if (!layer) {
    layer = tree_.root()->make_child<CanvasLayer>("GuiDragLayer", kDragLayer);
    drag_.layer = Ref<CanvasLayer>(layer);
  }
  // The position given to the preview becomes its offset from the pointer: (-20, -20) with the
  // pointer at (100, 50) puts it at (80, 30) on an untransformed layer.
  drag_.preview_offset = preview->position();
  preview->set_mouse_filter(MouseFilter::Ignore);
  drag_.preview = Ref<Control>(layer->add_child(std::move(preview)));
  move_preview(last_position_);
}

void GuiRouter::move_preview(Vec2 point) {
  Control* preview = drag_.preview.get();
  if (!preview) return;
  CanvasLayer* layer = drag_.layer.get();
  Vec2 at = layer ? layer->transform().affine_inverse().xform(point) : point;
  preview->set_position(at + drag_.preview_offset);
}

// Climbs like deliver(), but ends at the first control that accepts the data. A Stop control that
// refuses it ends the search with null; local is written only on success.
Control* GuiRouter::drop_target(Vec2 point, const std::any& data, Vec2& local) {
  CanvasItem* item = pick(point);
  while (item) {
    if (auto* control = dynamic_cast<Control*>(item)) {
      if (control->mouse_filter_ != MouseFilter::Ignore && control->can_process()) {
        Vec2 at = control->to_local(point);
        if (control->can_drop_data(at, data)) {
          local = at;
          return control;
        }
      }
      if (control->mouse_filter_ == MouseFilter::Stop) return nullptr;
    }
    item = item->parent_item();
  }
  return nullptr;
}

void GuiRouter::finish_drag(Vec2 point, bool drop) {
  if (!drag_.active) return;
  // Taken out first, so a drop handler may start a new drag.
  Drag done = std::move(drag_);
  // From here collect() no longer knows the drag layer, so hiding it is what keeps the preview
  // from being picked.
  drag_ = Drag{};
  CanvasLayer* layer = done.layer.get();
  // Hidden before the drop is looked for, so the preview is never its own target.
  if (layer) layer->set_visible(false);
  bool dropped = false;
  Vec2 local;
  if (drop) {
    if (Control* target = drop_target(point, done.data, local)) {
      target->drop_data(local, done.data);
      dropped = true;
    }
  }
  // Looked up again, as the drop handler may have freed the layer; the source is checked likewise.
  if ((layer = done.layer.get())) layer->queue_free();
  if (Control* source = done.source.get()) source->drag_finished(dropped);
}

// Does nothing when no drag runs, because finish_drag() returns at once.
void GuiRouter::cancel_drag() { finish_drag(last_position_, false); }

}  // namespace engine
