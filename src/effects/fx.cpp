/*
 * Plays ready-made animations on canvas items by building tweens in the item's scene tree.
 * Entrances put the item in its starting state at once and tween it to rest, while exits leave it
 * in its end state. One-shot effects return an FxDone around the tween, and endless loops return
 * the tween itself. The group effects run the single ones with growing delays and return one timed
 * wait for the whole. Most effects take the item's current scale, position or tint as its resting
 * value, so they should start when no other effect is changing it.
 */
#include "src/effects/fx.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/canvas_props.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/render/canvas_item.h"
#include "engine/ui/control.h"
#include "engine/ui/gui_router.h"
#include "engine/ui/label.h"

namespace wobbin {

namespace {

using engine::CanvasItem;
using engine::Ease;
using engine::PropertyRef;
using engine::Trans;
using engine::Tween;
using engine::Vec2;

constexpr double kPi = std::numbers::pi;
// Seconds that one jolt of shake() lasts.
constexpr double kShakePeriod = 0.03;

double radians(double degrees) { return degrees * kPi / 180.0; }

// One component of an item's vector property, through a weak handle like engine::prop.
template <class Get, class Set>
PropertyRef<double> component(CanvasItem& item, Get get, Set set) {
  // The closures hold a weak handle because a one-shot tween may outlive the item: reading then
  // gives 0 and writing does nothing.
  engine::Ref<CanvasItem> ref(&item);
  return PropertyRef<double>{[ref, get]() -> double {
                               CanvasItem* it = ref.get();
                               return it ? get(*it) : 0.0;
                             },
                             [ref, set](const double& v) {
                               if (CanvasItem* it = ref.get()) set(*it, v);
                             },
                             &item};
}

// The setter reads y afresh at each write, so a change made to y while x is being tweened is kept.
// The three accessors below do the same for their other component.
PropertyRef<double> position_x(CanvasItem& item) {
  return component(
      item, [](CanvasItem& i) { return i.position().x; },
      [](CanvasItem& i, double v) { i.set_position({v, i.position().y}); });
}
PropertyRef<double> position_y(CanvasItem& item) {
  return component(
      item, [](CanvasItem& i) { return i.position().y; },
      [](CanvasItem& i, double v) { i.set_position({i.position().x, v}); });
}
PropertyRef<double> scale_x(CanvasItem& item) {
  return component(
      item, [](CanvasItem& i) { return i.scale().x; }, [](CanvasItem& i, double v) { i.set_scale({v, i.scale().y}); });
}
PropertyRef<double> scale_y(CanvasItem& item) {
  return component(
      item, [](CanvasItem& i) { return i.scale().y; }, [](CanvasItem& i, double v) { i.set_scale({i.scale().x, v}); });
}

// The same weak-handle pattern as component(), held as a Label because the ratio is not a
// CanvasItem property.
PropertyRef<double> visible_ratio(engine::Label& label) {
  engine::Ref<engine::Label> ref(&label);
  return PropertyRef<double>{[ref]() -> double {
                               engine::Label* l = ref.get();
                               return l ? l->visible_ratio() : 0.0;
                             },
                             [ref](const double& v) {
                               if (engine::Label* l = ref.get()) l->set_visible_ratio(v);
                             },
                             &label};
}

Vec2 size_of(const CanvasItem& node) { return node.get_rect().size; }

// Makes scaling and rotation work about the middle. The pivot comes from the size at this moment
// and is not put back afterwards, so an item resized later needs a new call.
void centre_pivot(CanvasItem& node) { node.set_pivot(size_of(node) * 0.5); }

// A one-shot effect's tween: not bound to the element, so when the element is freed its
// tweeners find their target gone, write nothing and end at once, and the tween still
// reports its end to whoever awaits it.
std::shared_ptr<Tween> one_shot(CanvasItem& node) {
  auto tween = node.tree()->tweens().create();
  tween->set_pause_mode(engine::TweenPauseMode::Process);
  return tween;
}

// An endless loop dies with its element; nobody waits for it.
std::shared_ptr<Tween> endless(CanvasItem& node) {
  auto tween = node.create_tween();
  tween->set_pause_mode(engine::TweenPauseMode::Process);
  // Zero loops means without end, which is why the finite effects clamp their own count to at
  // least 1.
  tween->set_loops(0);
  return tween;
}

// Effects call this before anything else: one_shot() dereferences the item's tree, so a null item
// or one outside a tree must be turned away first.
bool usable(const CanvasItem* node) { return node && node->is_inside_tree(); }

}  // namespace

// ---- geometry ----

Vec2 Fx::direction_vector(int dir) {
  // Points from the resting place towards the named side, with y growing downwards. An entrance
  // starts along this vector and an exit ends along it. Any other value gives zero, so the item
  // fades without moving.
  switch (dir) {
    case FROM_LEFT: return {-1.0, 0.0};
    case FROM_RIGHT: return {1.0, 0.0};
    case FROM_TOP: return {0.0, -1.0};
    case FROM_BOTTOM: return {0.0, 1.0};
    default: return {0.0, 0.0};
  }
}

engine::Rect2 Fx::screen_rect() {
  engine::SceneTree* t = tree();
  if (!t) return screen_;
  // The router is asked at most once a frame, so a group of slides started together shares one
  // answer. Without a tree or a router the last known rectangle is used.
  if (t->frame_count() != screen_frame_) {
    screen_frame_ = t->frame_count();
    if (const auto* router = engine::GuiRouter::find(*t)) screen_ = router->visible_rect();
  }
  return screen_;
}

double Fx::default_distance(CanvasItem* node, int dir) {
  // Gives the travel that puts the item 50 units past the screen edge. With the screen starting at
  // 0, an item at x 100 and 200 wide needs 100 + 200 + 50 = 350 to the left: it then starts at
  // -250 and its right edge lies at -50. Leaving to the right or bottom needs no size, since the
  // near edge is the last to go.
  const Vec2 at = node->screen_transform().origin();
  const Vec2 size = size_of(*node);
  const engine::Rect2 screen = screen_rect();
  switch (dir) {
    case FROM_LEFT: return at.x - screen.position.x + size.x + 50.0;
    case FROM_RIGHT: return screen.end().x - at.x + 50.0;
    case FROM_TOP: return at.y - screen.position.y + size.y + 50.0;
    case FROM_BOTTOM: return screen.end().y - at.y + 50.0;
    // Only reached with an unknown direction, whose vector is zero, so in the slides this number
    // moves nothing.
    default: return 300.0;
  }
}

// ---- entrances ----

FxDone Fx::pop_in(CanvasItem* node, double duration, double delay) {
  // Back overshoots the full size a little before settling.
  return grow_in(node, duration, delay, 0.2, Trans::Back);
}

FxDone Fx::elastic_in(CanvasItem* node, double duration, double delay) {
  return grow_in(node, duration, delay, 0.15, Trans::Elastic);
}

FxDone Fx::grow_in(CanvasItem* node, double duration, double delay, double fade_share, Trans trans) {
  if (!usable(node)) return {};
  // Must be read before the scale is zeroed below, or the tween would grow the item to nothing.
  const Vec2 s = node->scale();
  centre_pivot(*node);
  node->set_scale({0.0, 0.0});
  // Set now and not after the delay, so an item waiting for its turn in a group stays unseen.
  node->set_opacity(0.0);
  auto t = one_shot(*node);
  t->tween_property(engine::prop::opacity(*node), 1.0, fade_share * duration).set_delay(delay);
  // Without parallel() the growth would wait for the fade to end. As the two run side by side,
  // each carries the delay itself.
  t->parallel()
      .tween_property(engine::prop::scale(*node), s, duration)
      .set_trans(trans)
      .set_ease(Ease::Out)
      .set_delay(delay);
  return FxDone(t);
}

FxDone Fx::fade_in(CanvasItem* node, double duration, double delay) {
  if (!usable(node)) return {};
  // The target is full opacity, not the value the item had before the call.
  node->set_opacity(0.0);
  auto t = one_shot(*node);
  t->tween_property(engine::prop::opacity(*node), 1.0, duration)
      .set_trans(Trans::Sine)
      .set_ease(Ease::Out)
      .set_delay(delay);
  return FxDone(t);
}

FxDone Fx::slide(CanvasItem* node, int dir, double distance, double duration, double delay, double fade_share,
                 Trans trans) {
  if (!usable(node)) return {};
  const Vec2 home = node->position();
  // A negative distance asks for a measured one. It has to be measured before the item is moved,
  // because default_distance() reads where the item stands on screen.
  if (distance < 0.0) distance = default_distance(node, dir);
  node->set_position(home + direction_vector(dir) * distance);
  node->set_opacity(0.0);
  auto t = one_shot(*node);
  t->tween_property(engine::prop::opacity(*node), 1.0, fade_share * duration).set_delay(delay);
  t->parallel()
      .tween_property(engine::prop::position(*node), home, duration)
      .set_trans(trans)
      .set_ease(Ease::Out)
      .set_delay(delay);
  return FxDone(t);
}

FxDone Fx::slide_in(CanvasItem* node, int dir, double distance, double duration, double delay) {
  // Cubic glides to a stop at the resting place.
  return slide(node, dir, distance, duration, delay, 0.3, Trans::Cubic);
}

FxDone Fx::slide_bounce_in(CanvasItem* node, int dir, double distance, double duration, double delay) {
  // Back runs slightly past the resting place and returns. The shorter fade share makes the item
  // opaque earlier in its flight.
  return slide(node, dir, distance, duration, delay, 0.2, Trans::Back);
}

FxDone Fx::drop_in(CanvasItem* node, double duration, double delay) {
  if (!usable(node)) return {};
  const double home_y = node->position().y;
  // The start lies above the top of the parent's coordinates, whatever the resting height: an item
  // 80 high begins at y -130.
  node->set_position({node->position().x, -size_of(*node).y - 50.0});
  node->set_opacity(0.0);
  auto t = one_shot(*node);
  t->tween_property(engine::prop::opacity(*node), 1.0, 0.15 * duration).set_delay(delay);
  t->parallel()
      .tween_property(position_y(*node), home_y, duration)
      .set_trans(Trans::Bounce)
      .set_ease(Ease::Out)
      .set_delay(delay);
  return FxDone(t);
}

FxDone Fx::spin_in(CanvasItem* node, double duration, double delay) {
  if (!usable(node)) return {};
  const Vec2 s = node->scale();
  centre_pivot(*node);
  node->set_scale({0.0, 0.0});
  // Half a turn back. The rotation ends at 0, so an angle the item had before the call is not
  // restored.
  node->set_rotation(-kPi);
  node->set_opacity(0.0);
  auto t = one_shot(*node);
  t->tween_property(engine::prop::opacity(*node), 1.0, 0.2 * duration).set_delay(delay);
  t->parallel()
      .tween_property(engine::prop::scale(*node), s, duration)
      .set_trans(Trans::Back)
      .set_ease(Ease::Out)
      .set_delay(delay);
  t->parallel()
      .tween_property(engine::prop::rotation(*node), 0.0, duration)
      .set_trans(Trans::Back)
      .set_ease(Ease::Out)
      .set_delay(delay);
  return FxDone(t);
}

FxDone Fx::typewriter(CanvasItem* node, double duration, double delay, double cps) {
  // Other kinds of item have no text to reveal and get an empty FxDone, as null does.
  auto* label = dynamic_cast<engine::Label*>(node);
  if (!label || !usable(node)) return {};
  label->set_visible_ratio(0.0);
  // A negative duration is worked out from the text: 40 characters at 20 a second take 2 seconds.
  // A rate of zero or less gives duration 0, which avoids the division and shows the text at once.
  if (duration < 0.0) duration = cps > 0.0 ? label->character_count() / cps : 0.0;
  auto t = one_shot(*node);
  t->tween_property(visible_ratio(*label), 1.0, duration).set_delay(delay);
  return FxDone(t);
}

FxDone Fx::shake_in(CanvasItem* node, double duration, double delay) {
  if (!usable(node)) return {};
  const Vec2 s = node->scale();
  centre_pivot(*node);
  node->set_scale({0.0, 0.0});
  node->set_opacity(0.0);
  auto t = one_shot(*node);
  t->tween_property(engine::prop::opacity(*node), 1.0, 0.15 * duration).set_delay(delay);
  // Grows to 1.1 times the resting size, and the next step, run after this one, settles it. That
  // step needs no delay, as the wait has passed by then.
  t->parallel()
      .tween_property(engine::prop::scale(*node), s * 1.1, 0.3 * duration)
      .set_trans(Trans::Quad)
      .set_ease(Ease::Out)
      .set_delay(delay);
  t->tween_property(engine::prop::scale(*node), s, 0.15 * duration);
  // These turns take 0.04 seconds each whatever the duration, so the whole effect lasts the delay,
  // 0.45 of the duration and 0.04 for each angle. The item keeps the last angle of the list.
  for (double angle : SHAKE_ANGLES) t->tween_property(engine::prop::rotation(*node), radians(angle), 0.04);
  return FxDone(t);
}

FxDone Fx::flip_in(CanvasItem* node, bool horizontal, double duration, double delay) {
  if (!usable(node)) return {};
  const Vec2 s = node->scale();
  centre_pivot(*node);
  node->set_opacity(0.0);
  // Only one axis is flattened, and the tween below writes only that axis, so the other keeps its
  // resting scale throughout.
  node->set_scale(horizontal ? Vec2{0.0, s.y} : Vec2{s.x, 0.0});
  auto t = one_shot(*node);
  t->tween_property(engine::prop::opacity(*node), 1.0, 0.2 * duration).set_delay(delay);
  t->parallel()
      .tween_property(horizontal ? scale_x(*node) : scale_y(*node), horizontal ? s.x : s.y, duration)
      .set_trans(Trans::Back)
      .set_ease(Ease::Out)
      .set_delay(delay);
  return FxDone(t);
}

// ---- exits ----

FxDone Fx::fade_out(CanvasItem* node, double duration, double delay) {
  // Starts from the present opacity, so it can cut in on a half-finished fade. The item stays in
  // the tree at opacity 0; hiding or freeing it is left to the caller.
  if (!usable(node)) return {};
  auto t = one_shot(*node);
  t->tween_property(engine::prop::opacity(*node), 0.0, duration)
      .set_trans(Trans::Sine)
      .set_ease(Ease::In)
      .set_delay(delay);
  return FxDone(t);
}

FxDone Fx::pop_out(CanvasItem* node, double duration, double delay) {
  if (!usable(node)) return {};
  centre_pivot(*node);
  auto t = one_shot(*node);
  // The scale stays at zero afterwards. An entrance that takes its target from the current scale,
  // such as grow_in(), needs the scale restored first.
  t->tween_property(engine::prop::scale(*node), Vec2{0.0, 0.0}, duration)
      .set_trans(Trans::Back)
      .set_ease(Ease::In)
      .set_delay(delay);
  // The fade is over at 0.8 of the duration, before the shrinking ends.
  t->parallel().tween_property(engine::prop::opacity(*node), 0.0, 0.8 * duration).set_delay(delay);
  return FxDone(t);
}

FxDone Fx::slide_out(CanvasItem* node, int dir, double distance, double duration, double delay) {
  if (!usable(node)) return {};
  const Vec2 home = node->position();
  // Measured from where the item stands now. It is left at the far position, so a later slide()
  // needs it moved home first.
  if (distance < 0.0) distance = default_distance(node, dir);
  auto t = one_shot(*node);
  t->tween_property(engine::prop::position(*node), home + direction_vector(dir) * distance, duration)
      .set_trans(Trans::Cubic)
      .set_ease(Ease::In)
      .set_delay(delay);
  // The fade starts late and ends with the motion. With a delay of 0.1 and a duration of 0.5, the
  // item moves from 0.1 to 0.6 seconds and fades from 0.25 to 0.6.
  t->parallel()
      .tween_property(engine::prop::opacity(*node), 0.0, 0.7 * duration)
      .set_delay(delay + 0.3 * duration);
  return FxDone(t);
}

// ---- attention ----

FxDone Fx::shake(CanvasItem* node, double intensity, double duration) {
  if (!usable(node)) return {};
  const Vec2 home = node->position();
  // Whole periods, counted so that 0.3 / 0.03 gives 10 and not 9.
  const int n = std::max(0, static_cast<int>(std::floor(duration / kShakePeriod + 1e-9)));
  auto t = one_shot(*node);
  for (int i = 0; i < n; ++i) {
    // The reach falls in equal steps: with intensity 8 and ten jolts it is 8, then 7.2, down to
    // 0.8. With n at 0 the loop does not run, so nothing is divided by zero.
    const double reach = intensity * (1.0 - static_cast<double>(i) / n);
    const Vec2 jolt{engine::rng().randf_range(-reach, reach), engine::rng().randf_range(-reach, reach)};
    // Each jolt is taken from home and not from the last place, so the random offsets never add up
    // to a drift.
    t->tween_property(engine::prop::position(*node), home + jolt, kShakePeriod);
  }
  // One more period brings the item home, so a 0.3 second shake lasts 0.33.
  t->tween_property(engine::prop::position(*node), home, kShakePeriod);
  return FxDone(t);
}

FxDone Fx::pulse(CanvasItem* node, double scale_factor, double duration, int loops) {
  if (!usable(node)) return {};
  const Vec2 s = node->scale();
  centre_pivot(*node);
  auto t = one_shot(*node);
  t->tween_property(engine::prop::scale(*node), s * scale_factor, 0.4 * duration)
      .set_trans(Trans::Sine)
      .set_ease(Ease::Out);
  t->tween_property(engine::prop::scale(*node), s, 0.6 * duration).set_trans(Trans::Sine).set_ease(Ease::InOut);
  // Zero would loop for ever and the FxDone would never report an end. The duration is that of one
  // loop, so three loops take three times as long.
  t->set_loops(std::max(1, loops));
  return FxDone(t);
}

FxDone Fx::heartbeat(CanvasItem* node, double duration, int loops) {
  if (!usable(node)) return {};
  const Vec2 s = node->scale();
  centre_pivot(*node);
  auto t = one_shot(*node);
  // One property handle serves all four steps. They make a strong beat, a weaker one and a long
  // rest, and their shares add up to the whole duration.
  auto scale = engine::prop::scale(*node);
  t->tween_property(scale, s * 1.25, 0.15 * duration).set_trans(Trans::Quad).set_ease(Ease::Out);
  t->tween_property(scale, s, 0.1 * duration).set_trans(Trans::Quad).set_ease(Ease::In);
  t->tween_property(scale, s * 1.15, 0.15 * duration).set_trans(Trans::Quad).set_ease(Ease::Out);
  t->tween_property(scale, s, 0.6 * duration).set_trans(Trans::Sine).set_ease(Ease::InOut);
  t->set_loops(std::max(1, loops));
  return FxDone(t);
}

FxDone Fx::wiggle(CanvasItem* node, double intensity, double /*duration*/) {
  if (!usable(node)) return {};
  const double x = node->position().x;
  auto t = one_shot(*node);
  auto px = position_x(*node);
  // The swings die away in steps of fixed length: intensity 10 goes to +10, -10, +7, -7, +3 and
  // back to 0 in 0.34 seconds. Only x is written, so y is free to change meanwhile.
  t->tween_property(px, x + intensity, 0.06).set_trans(Trans::Sine).set_ease(Ease::Out);
  t->tween_property(px, x - intensity, 0.06);
  t->tween_property(px, x + 0.7 * intensity, 0.06);
  t->tween_property(px, x - 0.7 * intensity, 0.06);
  t->tween_property(px, x + 0.3 * intensity, 0.05);
  t->tween_property(px, x, 0.05);
  return FxDone(t);
}

FxDone Fx::bounce(CanvasItem* node, double height, double duration, int loops) {
  if (!usable(node)) return {};
  const double y = node->position().y;
  auto t = one_shot(*node);
  auto py = position_y(*node);
  // Up is a smaller y. The fall takes longer than the rise because its Bounce curve also plays the
  // hops.
  t->tween_property(py, y - height, 0.4 * duration).set_trans(Trans::Quad).set_ease(Ease::Out);
  t->tween_property(py, y, 0.6 * duration).set_trans(Trans::Bounce).set_ease(Ease::In);
  t->set_loops(std::max(1, loops));
  return FxDone(t);
}

FxDone Fx::blink(CanvasItem* node, double duration, int loops) {
  if (!usable(node)) return {};
  auto t = one_shot(*node);
  auto alpha = engine::prop::opacity(*node);
  t->tween_property(alpha, 0.2, 0.4 * duration).set_trans(Trans::Sine).set_ease(Ease::InOut);
  // Each loop ends fully opaque, even if the item was translucent before.
  t->tween_property(alpha, 1.0, 0.6 * duration).set_trans(Trans::Sine).set_ease(Ease::InOut);
  t->set_loops(std::max(1, loops));
  return FxDone(t);
}

FxDone Fx::swing(CanvasItem* node, double angle_degrees, double duration, int loops) {
  if (!usable(node)) return {};
  // Hangs the item from the middle of its top edge, so it swings like a sign and does not turn
  // about its centre.
  node->set_pivot({size_of(*node).x * 0.5, 0.0});
  const double a = radians(angle_degrees);
  auto t = one_shot(*node);
  auto rot = engine::prop::rotation(*node);
  t->tween_property(rot, a, 0.25 * duration).set_trans(Trans::Sine).set_ease(Ease::InOut);
  // Twice the arc of the first and last steps, so it gets twice their time. The swing ends at
  // rotation 0, not at an earlier angle.
  t->tween_property(rot, -a, 0.5 * duration).set_trans(Trans::Sine).set_ease(Ease::InOut);
  t->tween_property(rot, 0.0, 0.25 * duration).set_trans(Trans::Sine).set_ease(Ease::InOut);
  t->set_loops(std::max(1, loops));
  return FxDone(t);
}

FxDone Fx::jelly(CanvasItem* node, double duration) {
  if (!usable(node)) return {};
  const Vec2 s = node->scale();
  centre_pivot(*node);
  auto t = one_shot(*node);
  auto scale = engine::prop::scale(*node);
  // One axis stretches as the other shrinks, and the next steps reverse this with smaller amounts.
  // The factors multiply the resting scale, so an unevenly scaled item keeps its proportions at
  // the end. The four steps together take 0.7 of the duration.
  t->tween_property(scale, s * Vec2{1.25, 0.75}, 0.2 * duration).set_trans(Trans::Quad).set_ease(Ease::Out);
  t->tween_property(scale, s * Vec2{0.85, 1.15}, 0.2 * duration).set_trans(Trans::Sine).set_ease(Ease::InOut);
  t->tween_property(scale, s * Vec2{1.05, 0.95}, 0.15 * duration).set_trans(Trans::Sine).set_ease(Ease::InOut);
  t->tween_property(scale, s, 0.15 * duration).set_trans(Trans::Sine).set_ease(Ease::Out);
  return FxDone(t);
}

FxDone Fx::color_flash(CanvasItem* node, engine::Color flash_color, double duration) {
  if (!usable(node)) return {};
  // The tint the item returns to. A second flash begun during the first would take the passing
  // colour for it.
  const engine::Color tint = node->modulate();
  auto t = one_shot(*node);
  auto modulate = engine::prop::modulate(*node);
  t->tween_property(modulate, flash_color, 0.3 * duration).set_trans(Trans::Expo).set_ease(Ease::Out);
  t->tween_property(modulate, tint, 0.7 * duration).set_trans(Trans::Sine).set_ease(Ease::InOut);
  return FxDone(t);
}

// ---- hover and press ----

FxDone Fx::hover_grow(CanvasItem* node, double scale_factor, double duration) {
  if (!usable(node)) return {};
  centre_pivot(*node);
  auto t = one_shot(*node);
  // An absolute scale, not a multiple of the present one, so hovering again halfway through does
  // not add up. hover_shrink() relies on this to end at exactly 1.
  t->tween_property(engine::prop::scale(*node), Vec2{scale_factor, scale_factor}, duration)
      .set_trans(Trans::Sine)
      .set_ease(Ease::Out);
  return FxDone(t);
}

FxDone Fx::hover_shrink(CanvasItem* node, double duration) { return hover_grow(node, 1.0, duration); }

FxDone Fx::press(CanvasItem* node, double duration) {
  if (!usable(node)) return {};
  // Relative to the present scale, so a button grown to 1.1 by hovering dips to 0.99 and returns
  // to 1.1.
  const Vec2 s = node->scale();
  centre_pivot(*node);
  auto t = one_shot(*node);
  t->tween_property(engine::prop::scale(*node), s * 0.9, 0.4 * duration).set_trans(Trans::Quad).set_ease(Ease::In);
  t->tween_property(engine::prop::scale(*node), s, 0.6 * duration).set_trans(Trans::Back).set_ease(Ease::Out);
  return FxDone(t);
}

// ---- endless loops ----

std::shared_ptr<Tween> Fx::float_forever(CanvasItem* node, double height, double duration) {
  if (!usable(node)) return nullptr;
  const double y = node->position().y;
  auto t = endless(*node);
  auto py = position_y(*node);
  // The first rise covers the height once and later ones twice, since each loop ends below the
  // resting place. The item does not come to rest at y by itself, so a caller who stops the tween
  // has to put it back.
  t->tween_property(py, y - height, 0.5 * duration).set_trans(Trans::Sine).set_ease(Ease::InOut);
  t->tween_property(py, y + height, 0.5 * duration).set_trans(Trans::Sine).set_ease(Ease::InOut);
  return t;
}

std::shared_ptr<Tween> Fx::spin_forever(CanvasItem* node, double duration, bool clockwise) {
  if (!usable(node)) return nullptr;
  centre_pivot(*node);
  auto t = endless(*node);
  // A relative step adds a full turn to the present angle instead of aiming at a fixed one, so the
  // item's own starting angle is kept.
  t->tween_property(engine::prop::rotation(*node), clockwise ? 2.0 * kPi : -2.0 * kPi, duration).as_relative();
  return t;
}

std::shared_ptr<Tween> Fx::pulse_forever(CanvasItem* node, double scale_factor, double duration) {
  if (!usable(node)) return nullptr;
  const Vec2 s = node->scale();
  centre_pivot(*node);
  auto t = endless(*node);
  auto scale = engine::prop::scale(*node);
  t->tween_property(scale, s * scale_factor, 0.5 * duration).set_trans(Trans::Sine).set_ease(Ease::InOut);
  // Ending the loop at the resting scale lets the next one begin without a jump.
  t->tween_property(scale, s, 0.5 * duration).set_trans(Trans::Sine).set_ease(Ease::InOut);
  return t;
}

std::shared_ptr<Tween> Fx::glow_forever(CanvasItem* node, double min_alpha, double duration) {
  if (!usable(node)) return nullptr;
  auto t = endless(*node);
  auto alpha = engine::prop::opacity(*node);
  t->tween_property(alpha, min_alpha, 0.5 * duration).set_trans(Trans::Sine).set_ease(Ease::InOut);
  // The loop comes back to full opacity, not to the value before the call.
  t->tween_property(alpha, 1.0, 0.5 * duration).set_trans(Trans::Sine).set_ease(Ease::InOut);
  return t;
}

// ---- groups ----

FxDone Fx::group_wait(double seconds) {
  engine::SceneTree* t = tree();
  if (!t) return {};
  // A tween with nothing but an interval serves as the clock for a group, so a group is awaited in
  // the same way as a single effect. It does not watch the items: one freed early does not shorten
  // the wait.
  auto wait = t->tweens().create();
  wait->set_pause_mode(engine::TweenPauseMode::Process);
  wait->tween_interval(std::max(0.0, seconds));
  return FxDone(wait);
}

FxDone Fx::group(const Nodes& nodes, double stagger, double duration,
                 const std::function<void(CanvasItem*, double, size_t)>& each) {
  // The callback runs within this loop, which is why the callers' lambdas may capture their
  // arguments by reference. The first item starts without delay, and a null item is skipped by the
  // effect itself but keeps its place in the stagger.
  for (size_t i = 0; i < nodes.size(); ++i) each(nodes[i], stagger * static_cast<double>(i), i);
  // Counts one stagger more than the last item's delay: three items at 0.1 with a duration of 0.4
  // finish at 0.6, and the wait ends at 0.7.
  return group_wait(stagger * static_cast<double>(nodes.size()) + duration);
}

FxDone Fx::group_pop_in(const Nodes& nodes, double stagger, double duration) {
  return group(nodes, stagger, duration, [&](CanvasItem* n, double delay, size_t) { pop_in(n, duration, delay); });
}

FxDone Fx::group_slide_in(const Nodes& nodes, int dir, double stagger, double duration) {
  return group(nodes, stagger, duration,
               [&](CanvasItem* n, double delay, size_t) { slide_in(n, dir, -1.0, duration, delay); });
}

FxDone Fx::group_slide_bounce_in(const Nodes& nodes, int dir, double stagger, double duration) {
  return group(nodes, stagger, duration,
               [&](CanvasItem* n, double delay, size_t) { slide_bounce_in(n, dir, -1.0, duration, delay); });
}

FxDone Fx::group_drop_in(const Nodes& nodes, double stagger, double duration) {
  return group(nodes, stagger, duration, [&](CanvasItem* n, double delay, size_t) { drop_in(n, duration, delay); });
}

FxDone Fx::group_fade_in(const Nodes& nodes, double stagger, double duration) {
  return group(nodes, stagger, duration, [&](CanvasItem* n, double delay, size_t) { fade_in(n, duration, delay); });
}

FxDone Fx::group_elastic_in(const Nodes& nodes, double stagger, double duration) {
  return group(nodes, stagger, duration, [&](CanvasItem* n, double delay, size_t) { elastic_in(n, duration, delay); });
}

FxDone Fx::group_flip_in(const Nodes& nodes, bool horizontal, double stagger, double duration) {
  return group(nodes, stagger, duration,
               [&](CanvasItem* n, double delay, size_t) { flip_in(n, horizontal, duration, delay); });
}

FxDone Fx::group_pop_out(const Nodes& nodes, double stagger, double duration) {
  return group(nodes, stagger, duration, [&](CanvasItem* n, double delay, size_t) { pop_out(n, duration, delay); });
}

FxDone Fx::group_fade_out(const Nodes& nodes, double stagger, double duration) {
  return group(nodes, stagger, duration, [&](CanvasItem* n, double delay, size_t) { fade_out(n, duration, delay); });
}

// ---- containers ----

Fx::Nodes Fx::child_controls(engine::Node* parent) {
  Nodes out;
  if (!parent) return out;
  for (const auto& child : parent->children()) {
    if (auto* control = dynamic_cast<engine::Control*>(child.get())) out.push_back(control);
  }
  return out;
}

Fx::Nodes Fx::leaf_controls(engine::Node* root) {
  Nodes out;
  if (!root) return out;
  std::function<void(engine::Node*)> visit = [&](engine::Node* node) {
    for (const auto& child : node->children()) {
      // Only controls without children are taken, so a container and its content are never both
      // animated, which would apply the effect twice. A panel holding an icon and a box of two
      // labels gives the icon and the labels, in depth-first order. Nodes that are not controls
      // are still searched for controls below them.
      const bool has_children = child->child_count() > 0;
      if (auto* control = dynamic_cast<engine::Control*>(child.get()); control && !has_children) {
        out.push_back(control);
      } else if (has_children) {
        visit(child.get());
      }
    }
  };
  visit(root);
  return out;
}

FxDone Fx::run_group_style(const Nodes& nodes, const std::string& style, int dir, double stagger, double duration) {
  // With no items there is nothing to wait for, whereas group() would still wait for the duration.
  if (nodes.empty()) return {};
  if (style == "pop_in") return group_pop_in(nodes, stagger, duration);
  if (style == "slide_in") return group_slide_in(nodes, dir, stagger, duration);
  if (style == "slide_bounce_in") return group_slide_bounce_in(nodes, dir, stagger, duration);
  if (style == "drop_in") return group_drop_in(nodes, stagger, duration);
  if (style == "fade_in") return group_fade_in(nodes, stagger, duration);
  if (style == "elastic_in") return group_elastic_in(nodes, stagger, duration);
  if (style == "flip_in") return group_flip_in(nodes, true, stagger, duration);
  // An unknown style leaves the items untouched and visible.
  return {};
}

FxDone Fx::animate_children(engine::Node* parent, const std::string& style, int dir, double stagger,
                            double duration) {
  return run_group_style(child_controls(parent), style, dir, stagger, duration);
}

FxDone Fx::animate_all(engine::Node* root_node, const std::string& style, int dir, double stagger, double duration) {
  return run_group_style(leaf_controls(root_node), style, dir, stagger, duration);
}

FxDone Fx::animate_children_zigzag(engine::Node* parent, double stagger, double duration) {
  return group(child_controls(parent), stagger, duration, [&](CanvasItem* n, double delay, size_t i) {
    // Children at even places, counted from 0, come from the left and the others from the right.
    slide_bounce_in(n, i % 2 == 0 ? FROM_LEFT : FROM_RIGHT, -1.0, duration, delay);
  });
}

FxDone Fx::animate_children_random(engine::Node* parent, double stagger, double duration) {
  return group(child_controls(parent), stagger, duration, [&](CanvasItem* n, double delay, size_t) {
    // Drawn anew for each child, so neighbours may get the same effect. The default branch takes
    // the numbers without a case, so no child is left out.
    switch (engine::rng().randi_range(0, 4)) {
      case 0: pop_in(n, duration, delay); break;
      case 1: slide_bounce_in(n, FROM_LEFT, -1.0, duration, delay); break;
      case 2: slide_bounce_in(n, FROM_RIGHT, -1.0, duration, delay); break;
      case 3: drop_in(n, duration, delay); break;
      default: elastic_in(n, duration, delay); break;
    }
  });
}

FxDone Fx::animate_children_out(engine::Node* parent, const std::string& style, int dir, double stagger,
                                double duration) {
  // Takes exit styles only: an entrance name falls through to the empty result. The children stay
  // in the tree in their end state, for the caller to hide or free.
  const Nodes nodes = child_controls(parent);
  if (nodes.empty()) return {};
  if (style == "pop_out") return group_pop_out(nodes, stagger, duration);
  if (style == "fade_out") return group_fade_out(nodes, stagger, duration);
  if (style == "slide_out") {
    return group(nodes, stagger, duration,
                 [&](CanvasItem* n, double delay, size_t) { slide_out(n, dir, -1.0, duration, delay); });
  }
  return {};
}

}  // namespace wobbin
