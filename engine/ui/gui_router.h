#pragma once

#include <any>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"
#include "engine/render/viewport.h"

namespace engine {

class CanvasItem;
class CanvasLayer;
class Control;
class Renderer;

// The GUI phase of a tree's input. A pointer press goes to the topmost control under the
// pointer (drawn last: canvas layer, then z, then tree order) that is visible, can process
// and does not Ignore it, and then up through its parent controls while they Pass; a Stop
// control marks the event handled. The pressed control holds the pointer until the release,
// so motion and release go to it wherever the pointer is. Hover sends mouse_entered and
// mouse_exited; while a press is held only the pressed control counts as hovered.
// Controls inside a clip_children item are hit only inside its clip.
//
// Also runs drag and drop, and holds the visible rect that top-level controls anchor to.
// One per tree, made when the first control enters (of()); the tree owns it.
class GuiRouter final : public InputPhase {
 public:
  // How far (logical units) the pointer must move while pressed before a drag is asked for.
  static constexpr double kDragThreshold = 10.0;
  // The layer the drag preview is shown on, above every other.
  static constexpr int kDragLayer = 1 << 20;

  explicit GuiRouter(SceneTree& tree);
  ~GuiRouter() override;

  // The tree's router, installed as its GUI phase if it has none yet.
  static GuiRouter& of(SceneTree& tree);
  static GuiRouter* find(const SceneTree& tree);

  void handle(InputEvent& event) override;

  // The viewport's visible rect in logical units (the design rect until told); top-level
  // controls are laid out again when it changes.
  const Rect2& visible_rect() const { return visible_rect_; }
  void set_visible_rect(const Rect2& rect);
  // Keeps the visible rect in step with a renderer's viewport (the renderer must outlive
  // the router or be followed by another).
  void follow(Renderer& renderer);
  // How logical units meet the window's pixels, as the followed renderer last had it (the
  // design rect at one pixel a unit until one is followed); for what the platform draws
  // over the window itself.
  const Viewport& viewport() const { return viewport_; }
  // Tests stand in for the window this way; the visible rect follows.
  void set_viewport(const Viewport& viewport);
  // The window's size or scale changed (after the top-level controls were laid out again).
  Signal<> viewport_changed;

  // The control a press at `point` (viewport units) would go to first, or null.
  Control* control_at(Vec2 point) const;
  Control* hovered_control() const;
  Control* pressed_control() const;

  bool is_dragging() const { return drag_.active; }
  // The value being dragged; empty when no drag runs.
  const std::any& drag_data() const { return drag_.data; }
  Control* drag_source() const;
  Control* drag_preview() const;
  // Ends the drag without a drop; the source hears drag_finished(false).
  void cancel_drag();

 private:
  friend class Control;

  struct Candidate {
    Control* control;
    int layer;
    int z;
    int order;
    std::optional<Rect2> clip;
  };
  struct Walk {
    int layer;
    int z;
    std::optional<Rect2> clip;
  };
  struct Drag {
    bool active = false;
    std::any data;
    Ref<Control> source;
    Ref<Control> preview;
    Ref<CanvasLayer> layer;
    Vec2 preview_offset;
  };

  void collect(Node& node, const Walk& walk, bool hidden, std::vector<Candidate>& out, int& order) const;
  Control* pick(Vec2 point) const;
  bool usable(const Control* control) const;
  // Gives the event to `target`, then to its parents as their filters allow.
  void deliver(Control* target, InputEvent& event);
  void set_hover(Control* control);
  void drop_capture(bool notify);
  void check_state();
  void on_press(InputEvent& event);
  void on_release(InputEvent& event);
  void on_motion(InputEvent& event);
  bool try_start_drag();
  void move_preview(Vec2 point);
  // The control under `point` that accepts the dragged data, with `point` in its units.
  Control* drop_target(Vec2 point, const std::any& data, Vec2& local);
  void finish_drag(Vec2 point, bool drop);
  void set_drag_preview(std::unique_ptr<Control> preview);
  void relayout_top_level(Node& node);

  SceneTree& tree_;
  Rect2 visible_rect_;
  Ref<Control> hovered_;
  Ref<Control> captured_;
  Vec2 press_position_;
  Vec2 last_position_;
  bool drag_attempted_ = false;
  bool asking_for_drag_ = false;
  std::unique_ptr<Control> pending_preview_;
  Drag drag_;
  Viewport viewport_;
  Connection viewport_connection_;
};

}  // namespace engine
