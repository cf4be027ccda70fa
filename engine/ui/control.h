#pragma once

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/attachments.h"
#include "engine/core/input_event.h"
#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/render/canvas_item.h"

namespace engine {

class GuiRouter;

// Stop takes a pointer event and marks it handled; Pass takes it and lets the parent
// control have it too; Ignore lets it through to whatever lies below.
enum class MouseFilter { Stop, Pass, Ignore };

enum class Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };

// Which way a control grows when its minimum size is larger than its anchors allow.
enum class GrowDirection { Begin, End, Both };

enum class LayoutPreset {
  TopLeft, TopRight, BottomLeft, BottomRight,
  CenterLeft, CenterTop, CenterRight, CenterBottom, Center,
  LeftWide, TopWide, RightWide, BottomWide, VCenterWide, HCenterWide, FullRect,
};

// A rectangle of the user interface: position + size in its parent's units. Each edge is an
// anchor (a share of the parent's area: the parent control's rect, or the viewport's visible
// rect for a top-level control) plus an offset in units, so the control follows its parent
// when the parent resizes. The size never goes below the minimum size (the custom one or the
// control's own, whichever is larger).
//
// Pointer events reach controls through the tree's GuiRouter: the topmost control under the
// pointer (drawn last) whose filter is not Ignore, then its parents while it passes. Inside
// gui_input the event's position is in the control's local units.
//
// CanvasItem::set_position (a tween's, say) is honoured too: the offsets follow the moved
// position at the next layout.
class Control : public CanvasItem {
 public:
  explicit Control(std::string name = {});
  ~Control() override;

  // The rect.
  Vec2 size() const { return size_; }
  void set_size(Vec2 size);
  void set_position(Vec2 position);
  Rect2 get_rect() const override { return {Vec2{}, size_}; }
  // The area the anchors refer to, in this control's parent units.
  Rect2 parent_area() const;
  Signal<> resized;
  // The rect moved or changed size in its parent (after `resized`, when both).
  Signal<> item_rect_changed;

  // Minimum size: the larger of the custom one and the control's own (its text, its art).
  Vec2 custom_minimum_size() const { return custom_minimum_size_; }
  void set_custom_minimum_size(Vec2 size);
  virtual Vec2 get_minimum_size() const { return {}; }
  Vec2 get_combined_minimum_size() const;
  // A kind calls it when its own minimum size may have changed.
  void update_minimum_size();
  Signal<> minimum_size_changed;

  // Anchors and offsets. set_anchor keeps the rect where it is unless keep_offset is set.
  double anchor(Side side) const { return anchors_[static_cast<int>(side)]; }
  void set_anchor(Side side, double anchor, bool keep_offset = false);
  double offset(Side side) const;
  void set_offset(Side side, double offset);
  // Anchors only; the rect stays unless keep_offsets is set.
  void set_anchors_preset(LayoutPreset preset, bool keep_offsets = false);
  // Anchors, offsets and grow directions of a preset, keeping the current size; wide
  // presets fill their span, `margin` in from the parent's edges.
  void set_anchors_and_offsets_preset(LayoutPreset preset, double margin = 0.0);
  GrowDirection h_grow_direction() const { return grow_h_; }
  void set_h_grow_direction(GrowDirection direction);
  GrowDirection v_grow_direction() const { return grow_v_; }
  void set_v_grow_direction(GrowDirection direction);
  // Places the rect from the anchors, offsets and the parent's area now.
  void update_layout();

  // Scale and rotation turn about this point of the rect.
  Vec2 pivot_offset() const { return pivot(); }
  void set_pivot_offset(Vec2 offset) { set_pivot(offset); }

  // Pointer input.
  MouseFilter mouse_filter() const { return mouse_filter_; }
  void set_mouse_filter(MouseFilter filter) { mouse_filter_ = filter; }
  virtual bool has_point(Vec2 local) const { return get_rect().has_point(local); }
  Signal<> mouse_entered;
  Signal<> mouse_exited;
  // Sent before gui_input_event; a receiver that marks the event handled keeps it from the
  // hook and from the parents.
  Signal<InputEvent&> gui_input;
  // Marks the event being delivered to this control as handled.
  void accept_event();

  // Drag and drop. A drag starts when the pointer moves far enough while pressed on this
  // control and get_drag_data answers with a value; inside it, set_drag_preview gives the
  // control that follows the pointer (its position is its offset from the pointer). On
  // release the target under the pointer that can_drop_data gets drop_data, and the source
  // hears drag_finished(true), or drag_finished(false) when nothing took it.
  virtual std::any get_drag_data(Vec2 /*position*/) { return {}; }
  void set_drag_preview(std::unique_ptr<Control> preview);
  virtual bool can_drop_data(Vec2 /*position*/, const std::any& /*data*/) { return false; }
  virtual void drop_data(Vec2 /*position*/, const std::any& /*data*/) {}

  // Typed marks the game keeps on an element (a saved filter, the picture to go back to).
  Attachments& attachments() { return attachments_; }
  const Attachments& attachments() const { return attachments_; }

  // Marks the game keeps on an element ("animated", a saved filter).
  void set_meta(const std::string& name, std::any value) { meta_[name] = std::move(value); }
  std::any get_meta(const std::string& name, std::any fallback = {}) const;
  template <class T>
  T get_meta_as(const std::string& name, T fallback = T{}) const {
    auto it = meta_.find(name);
    if (it == meta_.end()) return fallback;
    const T* value = std::any_cast<T>(&it->second);
    return value ? *value : fallback;
  }
  bool has_meta(const std::string& name) const { return meta_.count(name) > 0; }
  void remove_meta(const std::string& name) { meta_.erase(name); }

 protected:
  // A pointer event for this control, in local units. Mark it handled (or accept_event)
  // to keep it from the parents.
  virtual void gui_input_event(InputEvent& /*event*/) {}
  // The pointer went into or out of this control (before mouse_entered / mouse_exited).
  virtual void hover_changed(bool /*hovered*/) {}
  // A press this control held was taken away without a release (a drag began, it was hidden).
  virtual void capture_lost() {}
  // The source of a drag hears how it ended.
  virtual void drag_finished(bool /*dropped*/) {}
  // After the size changed, before `resized` is sent.
  virtual void size_changed() {}
  // A container places its children itself: the rect for `child`, or none for the anchors.
  virtual std::optional<Rect2> place_child(Control& /*child*/) { return std::nullopt; }

 private:
  friend class GuiRouter;

  void entered();
  // Takes in a position set through CanvasItem::set_position since the last layout.
  void follow_moved_position();
  // Offsets that put the rect at `rect` (parent units) with the current anchors.
  void set_offsets_for(const Rect2& rect);
  void apply_rect(Vec2 position, Vec2 size);
  void deliver(InputEvent& event);

  Vec2 size_;
  Vec2 custom_minimum_size_;
  Vec2 minimum_size_cache_;
  double anchors_[4] = {0.0, 0.0, 0.0, 0.0};
  double offsets_[4] = {0.0, 0.0, 0.0, 0.0};
  GrowDirection grow_h_ = GrowDirection::End;
  GrowDirection grow_v_ = GrowDirection::End;
  Vec2 laid_position_;
  MouseFilter mouse_filter_ = MouseFilter::Stop;
  InputEvent* current_event_ = nullptr;
  std::map<std::string, std::any> meta_;
  Attachments attachments_;
};

}  // namespace engine
