#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"

namespace engine {
class CanvasItem;
}

namespace wobbin {

// The end of one fx effect. A task co_awaits it; dropping it leaves the effect running.
// It is ready at once when nothing runs, and also once the element is freed: the effect's
// tween then stops touching it and ends, so an awaiting task never waits for ever.
class FxDone {
 public:
  FxDone() = default;
  explicit FxDone(std::shared_ptr<engine::Tween> tween) : tween_(std::move(tween)) {}
  FxDone(FxDone&&) = default;
  FxDone& operator=(FxDone&&) = default;
  ~FxDone() {
    connection_.disconnect();
    if (slot_) slot_->cancelled = true;
  }

  bool done() const { return !tween_ || !tween_->is_valid(); }
  // The tween behind it (null when nothing ran), for tests and for stopping it early.
  const std::shared_ptr<engine::Tween>& tween() const { return tween_; }

  bool await_ready() const noexcept { return done(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    const engine::TaskContext& ctx = h.promise().ctx;
    engine::TaskScheduler* sched = &ctx.tree->tasks();
    slot_ = sched->wait(ctx, h);
    std::weak_ptr<engine::WaitSlot> weak = slot_;
    connection_ = tween_->finished.connect(
        [weak, sched] {
          auto s = weak.lock();
          if (s && !s->queued && !s->cancelled) sched->complete(s);
        },
        engine::CONNECT_ONE_SHOT);
  }
  void await_resume() noexcept {
    connection_.disconnect();
    slot_.reset();
  }

 private:
  std::shared_ptr<engine::Tween> tween_;
  std::shared_ptr<engine::WaitSlot> slot_;
  engine::Connection connection_;
};

// fx: ready-made animations for screen controls (entrances, exits, attention, hover and
// press, endless loops, staggered groups). Each effect reads what it returns to (scale,
// position, tint) and sets its start state at the call; a delay holds back only the
// animation. Every animation and group wait runs on while the game is paused. Effects on
// one element do not coordinate: on different properties they combine, on the same one
// the later write wins each frame. The only state is the screen size, read once a frame.
// Shake offsets and the random entrances draw from the global random source.
class Fx : public engine::Node {
 public:
  static constexpr int FROM_LEFT = 0;
  static constexpr int FROM_RIGHT = 1;
  static constexpr int FROM_TOP = 2;
  static constexpr int FROM_BOTTOM = 3;
  static constexpr double SHAKE_ANGLES[5] = {5.0, -5.0, 3.0, -3.0, 0.0};  // degrees

  Fx() : Node("fx") {}

  // Entrances.
  FxDone pop_in(engine::CanvasItem* node, double duration = 0.4, double delay = 0.0);
  FxDone elastic_in(engine::CanvasItem* node, double duration = 0.6, double delay = 0.0);
  FxDone fade_in(engine::CanvasItem* node, double duration = 0.3, double delay = 0.0);
  FxDone slide_in(engine::CanvasItem* node, int dir = FROM_LEFT, double distance = -1.0, double duration = 0.4,
                  double delay = 0.0);
  FxDone slide_bounce_in(engine::CanvasItem* node, int dir = FROM_LEFT, double distance = -1.0,
                         double duration = 0.5, double delay = 0.0);
  FxDone drop_in(engine::CanvasItem* node, double duration = 0.5, double delay = 0.0);
  FxDone spin_in(engine::CanvasItem* node, double duration = 0.5, double delay = 0.0);
  // A label's characters (not bytes) appear in logical order; a negative duration is the
  // character count over cps. Anything but a label is left alone.
  FxDone typewriter(engine::CanvasItem* node, double duration = -1.0, double delay = 0.0, double cps = 30.0);
  FxDone shake_in(engine::CanvasItem* node, double duration = 0.5, double delay = 0.0);
  FxDone flip_in(engine::CanvasItem* node, bool horizontal = true, double duration = 0.4, double delay = 0.0);

  // Exits: the element is left faded, shrunk or moved, neither hidden nor restored.
  FxDone fade_out(engine::CanvasItem* node, double duration = 0.3, double delay = 0.0);
  FxDone pop_out(engine::CanvasItem* node, double duration = 0.3, double delay = 0.0);
  FxDone slide_out(engine::CanvasItem* node, int dir = FROM_LEFT, double distance = -1.0, double duration = 0.3,
                   double delay = 0.0);

  // Attention; loops is how often the whole pattern plays. Virtual so tests can record them.
  FxDone shake(engine::CanvasItem* node, double intensity = 8.0, double duration = 0.4);
  virtual FxDone pulse(engine::CanvasItem* node, double scale_factor = 1.2, double duration = 0.3, int loops = 1);
  virtual FxDone heartbeat(engine::CanvasItem* node, double duration = 0.6, int loops = 2);
  // Always 0.34 s: the duration is accepted and not used.
  virtual FxDone wiggle(engine::CanvasItem* node, double intensity = 15.0, double duration = 0.4);
  FxDone bounce(engine::CanvasItem* node, double height = 20.0, double duration = 0.4, int loops = 2);
  FxDone blink(engine::CanvasItem* node, double duration = 0.6, int loops = 3);
  FxDone swing(engine::CanvasItem* node, double angle_degrees = 15.0, double duration = 0.5, int loops = 2);
  FxDone jelly(engine::CanvasItem* node, double duration = 0.4);
  FxDone color_flash(engine::CanvasItem* node, engine::Color flash_color = engine::Color(1, 1, 1, 1),
                     double duration = 0.3);

  // Hover and press; the hover scales are absolute.
  FxDone hover_grow(engine::CanvasItem* node, double scale_factor = 1.08, double duration = 0.15);
  FxDone hover_shrink(engine::CanvasItem* node, double duration = 0.15);
  FxDone press(engine::CanvasItem* node, double duration = 0.15);

  // Endless loops: the running tween, which the caller stops; it dies with the element.
  std::shared_ptr<engine::Tween> float_forever(engine::CanvasItem* node, double height = 8.0, double duration = 2.0);
  std::shared_ptr<engine::Tween> spin_forever(engine::CanvasItem* node, double duration = 3.0, bool clockwise = true);
  std::shared_ptr<engine::Tween> pulse_forever(engine::CanvasItem* node, double scale_factor = 1.1,
                                               double duration = 1.0);
  std::shared_ptr<engine::Tween> glow_forever(engine::CanvasItem* node, double min_alpha = 0.5,
                                              double duration = 1.5);

  // Groups: element i starts after stagger × i; the result ends stagger × count + duration
  // after the call. Sliding members use the default distance.
  using Nodes = std::vector<engine::CanvasItem*>;
  FxDone group_pop_in(const Nodes& nodes, double stagger = 0.08, double duration = 0.4);
  FxDone group_slide_in(const Nodes& nodes, int dir = FROM_LEFT, double stagger = 0.08, double duration = 0.4);
  FxDone group_slide_bounce_in(const Nodes& nodes, int dir = FROM_LEFT, double stagger = 0.08,
                               double duration = 0.5);
  FxDone group_drop_in(const Nodes& nodes, double stagger = 0.1, double duration = 0.5);
  FxDone group_fade_in(const Nodes& nodes, double stagger = 0.1, double duration = 0.3);
  FxDone group_elastic_in(const Nodes& nodes, double stagger = 0.1, double duration = 0.6);
  FxDone group_flip_in(const Nodes& nodes, bool horizontal = true, double stagger = 0.08, double duration = 0.4);
  FxDone group_pop_out(const Nodes& nodes, double stagger = 0.06, double duration = 0.3);
  FxDone group_fade_out(const Nodes& nodes, double stagger = 0.06, double duration = 0.3);

  // Containers. Styles: "pop_in", "slide_in", "slide_bounce_in", "drop_in", "fade_in",
  // "elastic_in", "flip_in"; any other does nothing. Only the sliding ones use dir.
  FxDone animate_children(engine::Node* parent, const std::string& style = "pop_in", int dir = FROM_LEFT,
                          double stagger = 0.08, double duration = 0.4);
  // On every leaf control below root_node, depth first.
  FxDone animate_all(engine::Node* root_node, const std::string& style = "pop_in", int dir = FROM_LEFT,
                     double stagger = 0.05, double duration = 0.4);
  FxDone animate_children_zigzag(engine::Node* parent, double stagger = 0.1, double duration = 0.4);
  FxDone animate_children_random(engine::Node* parent, double stagger = 0.1, double duration = 0.5);
  // Styles "pop_out", "fade_out", "slide_out" (towards dir); any other does nothing.
  FxDone animate_children_out(engine::Node* parent, const std::string& style = "pop_out", int dir = FROM_LEFT,
                              double stagger = 0.06, double duration = 0.3);

  // The child controls of a parent, and the leaf controls below a root, in child order.
  static Nodes child_controls(engine::Node* parent);
  static Nodes leaf_controls(engine::Node* root);
  // The unit vector of a direction; (0, 0) for any other value.
  static engine::Vec2 direction_vector(int dir);
  // The distance that puts the element 50 px beyond the screen edge on its side.
  double default_distance(engine::CanvasItem* node, int dir);

 private:
  // From nothing to its own scale, fading in over the first `fade_share` of the time.
  FxDone grow_in(engine::CanvasItem* node, double duration, double delay, double fade_share, engine::Trans trans);
  FxDone slide(engine::CanvasItem* node, int dir, double distance, double duration, double delay, double fade_share,
               engine::Trans trans);
  FxDone group(const Nodes& nodes, double stagger, double duration,
               const std::function<void(engine::CanvasItem*, double, size_t)>& each);
  FxDone group_wait(double seconds);
  FxDone run_group_style(const Nodes& nodes, const std::string& style, int dir, double stagger, double duration);
  engine::Rect2 screen_rect();

  engine::Rect2 screen_{0.0, 0.0, 720.0, 1280.0};
  uint64_t screen_frame_ = UINT64_MAX;
};

}  // namespace wobbin
