/*
 * Runs a Wobbin's idle life: wing flaps, fidgets, eye movement, blinking and falling asleep.
 * prepare comes first, since it records the rest pose and inserts the pivots that the movements
 * turn. After that the two process calls count timers down by the frame time, and a timer that
 * runs out starts its movement and draws a new random interval. on_emotion_played ties this to the
 * emotions: it restarts the sleep timer, ends sleep and sends a fidget back to rest. Fidgets and
 * the rest tween both write the skeleton's transform, so cancel_fidget stops both before either
 * starts anew.
 */
#include "src/mascot/wobbin_idle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/anim/animation_player.h"
#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/core/random.h"
#include "engine/render/canvas_item.h"
#include "src/mascot/wobbin.h"

namespace wobbin {

using engine::CanvasItem;
using engine::Ease;
using engine::Trans;
using engine::Vec2;

namespace {

double draw(const WobbinIdle::Range& r) { return engine::rng().randf_range(r.from, r.to); }

// A substring match: a key counts wherever it occurs in the path, also inside a longer node name.
bool is_detail_path(std::string_view path) {
  for (std::string_view key : WobbinIdle::_SLEEP_DETAIL_TRACK_KEYS) {
    if (path.find(key) != std::string_view::npos) return true;
  }
  return false;
}

double length(Vec2 v) { return std::hypot(v.x, v.y); }

// Every key becomes m + (v - m) * factor, m the mean of the keys (the last left out when
// there are more than two, so a loop's closing key does not weigh twice).
void amplify(engine::Animation& anim, std::string_view path, engine::TrackProperty prop, double factor) {
  const int t = anim.find_track(path, prop);
  // A missing track or a single key leaves the animation unchanged, as there is no swing to
  // enlarge.
  if (t < 0 || anim.key_count(t) < 2) return;
  const int n = anim.key_count(t);
  // Keys 1.0, 1.04, 1.0 with factor 1.5: the first two give the mean 1.02, and the keys become
  // 0.99, 1.05, 0.99. First and last stay equal, so the loop still closes without a jump.
  const int counted = n > 2 ? n - 1 : n;
  const auto& first = anim.key_value(t, 0);
  // The first key decides the type for the whole track; tracks of other value types pass through
  // untouched.
  if (std::holds_alternative<double>(first)) {
    double m = 0;
    for (int k = 0; k < counted; ++k) m += anim.key_as<double>(t, k);
    m /= counted;
    for (int k = 0; k < n; ++k) anim.set_key_value(t, k, m + (anim.key_as<double>(t, k) - m) * factor);
  } else if (std::holds_alternative<Vec2>(first)) {
    Vec2 m{};
    for (int k = 0; k < counted; ++k) m = m + anim.key_as<Vec2>(t, k);
    m = m * (1.0 / counted);
    for (int k = 0; k < n; ++k) anim.set_key_value(t, k, m + (anim.key_as<Vec2>(t, k) - m) * factor);
  }
}

}  // namespace

WobbinIdle::WobbinIdle(Wobbin& owner) : w_(owner) {}
WobbinIdle::~WobbinIdle() = default;

int64_t WobbinIdle::now_ms() const { return w_.now_ms(); }

CanvasItem* WobbinIdle::skeleton() const { return w_.skeleton(); }
CanvasItem* WobbinIdle::tail_pivot() const { return dynamic_cast<CanvasItem*>(tail_.get()); }

bool WobbinIdle::has_eyes_closed() const { return Wobbin::eyes_closed(w_.current_emotion()); }
bool WobbinIdle::in_awake_idle() const { return !_sleeping && w_.current_emotion() == "idle"; }

// ---- start-up ----

void WobbinIdle::prepare() {
  if (prepared_) return;
  // Once only: a second run could take a pose in the middle of a fidget for the rest pose, and he
  // would return to that from then on.
  prepared_ = true;
  build_livelier_idle();
  flap_l_ = engine::Ref<engine::Node>(make_pivot("Root/Body/Wing_L", "WingSprite_L", "WingFlap_L"));
  flap_r_ = engine::Ref<engine::Node>(make_pivot("Root/Body/Wing_R", "WingSprite_R", "WingFlap_R"));
  if (auto* sk = skeleton()) {
    has_rest_ = true;
    rest_position_ = sk->position();
    rest_rotation_ = sk->rotation();
    rest_scale_ = sk->scale();
  }
  tail_ = engine::Ref<engine::Node>(make_pivot("Root/Tail", "TailSprite", "TailFlick"));
  for (const char* side : {"L", "R"}) {
    auto* eye = w_.part(std::string("Root/Body/Face/Eye_") + side);
    if (!eye) continue;
    for (const char* kind : {"EyeSprite_", "Lid_", "BlinkLid_"}) {
      // Each part keeps its own rest position, because step_eyes adds the offset to it afresh
      // every time.
      if (auto* p = eye->find_child_as<CanvasItem>(std::string(kind) + side, false)) {
        eye_parts_.push_back({engine::Ref<engine::Node>(p), p->position()});
      }
    }
  }
  // Comes after the last make_pivot, since by now both the idle animation and the nodes below the
  // bones have changed under the players.
  if (auto* player = w_.emotion_player()) player->clear_caches();
  if (auto* player = w_.blink_player()) player->clear_caches();
  _flap_left = draw(idle_flap_interval);
  _fidget_left = draw(fidget_interval);
}

void WobbinIdle::start_blink_countdown() { _blink_left = draw(blink_interval); }

// Puts a new node between a bone and its picture. The emotion animations go on turning the bone
// while flaps and flicks turn the pivot, so the two rotations add up instead of overwriting each
// other. An existing pivot is returned as it is; a missing bone or picture gives null, which the
// users of the pivots check for.
CanvasItem* WobbinIdle::make_pivot(std::string_view bone_path, std::string_view picture, const char* pivot_name) {
  auto* bone = w_.part(bone_path);
  if (!bone) return nullptr;
  if (auto* existing = bone->find_child_as<CanvasItem>(pivot_name, false)) return existing;
  auto* pic = bone->find_child(picture, false);
  if (!pic) return nullptr;
  const int index = pic->index_in_parent();
  // The picture is owned by this local until add_child_node takes it over; an early return in
  // between would destroy it.
  std::unique_ptr<engine::Node> moved = bone->remove_child(pic);
  auto* pivot = bone->make_child<CanvasItem>(pivot_name);
  // The pivot takes the picture's old place among the siblings, which keeps the drawing order.
  bone->move_child(pivot, index);
  pivot->add_child_node(std::move(moved));
  return pivot;
}

void WobbinIdle::build_livelier_idle() {
  auto* player = w_.emotion_player();
  if (!player || !player->has_animation("idle")) return;
  // The untouched idle is saved once, and the livelier one is always derived from that copy, so
  // building it again does not amplify an already amplified animation.
  if (!player->has_animation("idle_classic")) player->add_animation("idle_classic", *player->animation("idle"));
  if (!enhanced_idle) return;
  player->stop();
  engine::Animation idle = *player->animation("idle_classic");
  using engine::TrackProperty;
  amplify(idle, "Root/Body/BodySquash", TrackProperty::Scale, idle_intensity);
  for (const char* wing : {"Root/Body/Wing_L", "Root/Body/Wing_R"}) {
    amplify(idle, wing, TrackProperty::Rotation, 0.9 * idle_intensity);
    amplify(idle, wing, TrackProperty::Position, 0.6 * idle_intensity);
  }
  amplify(idle, "Root/Tail", TrackProperty::Rotation, 0.8 * idle_intensity);

  const int root = idle.find_track("Root", TrackProperty::Position);
  const int squash = idle.find_track("Root/Body/BodySquash", TrackProperty::Scale);
  if (root >= 0 && squash >= 0 && idle_bob_px != 0.0 && idle.key_count(root) > 0) {
    // The base position has to be read before the keys are cleared.
    const Vec2 base = idle.key_as<Vec2>(root, 0);
    idle.clear_keys(root);
    // The squash keys are already amplified here, so the span grows with the intensity too; the
    // lower limit prevents a division by zero at intensity 0.
    const double span = std::max(0.001, 0.016 * idle_intensity);
    for (int k = 0; k < idle.key_count(squash); ++k) {
      // The bob follows the squash: with intensity 1.5 the span is 0.024, so a scale of 1.012
      // gives a lift of 0.5, and an idle_bob_px of 6 moves him 3 up. The clamp keeps him within
      // idle_bob_px of the base either way.
      const double lift = std::clamp((idle.key_as<Vec2>(squash, k).y - 1.0) / span, -1.0, 1.0);
      idle.insert_key(root, idle.key_time(squash, k), base + Vec2{0, -idle_bob_px * lift});
    }
    idle.set_track_update_mode(root, engine::UpdateMode::Continuous);
  }
  for (int t = 0; t < idle.track_count(); ++t) {
    // Only values that blend are smoothed; a switch has no in-between state to pass through.
    if (idle.track(t).update == engine::UpdateMode::Continuous && !idle.is_switch_track(t)) {
      idle.set_track_interpolation(t, engine::Interpolation::Cubic);
    }
  }
  player->add_animation("idle", std::move(idle));
}

// ---- frame ----

void WobbinIdle::process_before_blush(double delta) {
  // Fidgets step before the eyes, so a glance that starts in this frame already moves them in it.
  step_flaps(delta);
  step_fidgets(delta);
  step_eyes(delta);
  step_sleep(delta);
}

void WobbinIdle::process_after_blush(double delta) {
  if (!auto_blink) return;
  _blink_left -= delta;
  if (_blink_left > 0.0) return;
  // Due during closed eyes or sleep: skipped, the countdown starts again.
  if (!_sleeping) blink();
  _blink_left = draw(blink_interval);
}

bool WobbinIdle::is_moving() const {
  auto running = [](const std::shared_ptr<engine::Tween>& t) { return t && t->is_running(); };
  return running(_fidget_tween) || running(_flap_tween) || running(rest_tween_) || _eye_offset != Vec2{} ||
         _eye_target != Vec2{};
}

// True only while all movement is his own idle life. Easing back to rest, or eyes following a look
// set by look_towards_screen, gives false even if a flap runs at the same time.
bool WobbinIdle::is_moving_ambient() const {
  auto running = [](const std::shared_ptr<engine::Tween>& t) { return t && t->is_running(); };
  const bool eyes = _eye_offset != Vec2{} || _eye_target != Vec2{};
  if (running(rest_tween_) || (eyes && !eyes_own_look_)) return false;
  return running(_fidget_tween) || running(_flap_tween) || eyes;
}

double WobbinIdle::next_due() const {
  double due = std::numeric_limits<double>::infinity();
  if (auto_blink) due = std::min(due, _blink_left);
  if (idle_wing_flaps && flap_l_ && flap_r_ && w_.current_emotion() == "idle") due = std::min(due, _flap_left);
  if (fidgets_enabled && in_awake_idle() && !fidget_running()) due = std::min(due, _fidget_left);
  if (auto_sleep_after > 0.0 && !_sleeping && w_.current_emotion() == "idle")
    due = std::min(due, auto_sleep_after - _idle_elapsed);
  return std::max(due, 0.0);
}

bool WobbinIdle::fidget_running() const { return _fidget_tween && _fidget_tween->is_running(); }

void WobbinIdle::step_flaps(double delta) {
  // Outside idle the countdown stands still and later goes on from where it was.
  if (!idle_wing_flaps || !flap_l_ || !flap_r_ || w_.current_emotion() != "idle") return;
  _flap_left -= delta;
  if (_flap_left > 0.0) return;
  _flap_left = draw(idle_flap_interval);
  flap_wings(static_cast<int>(engine::rng().randi_range(2, 3)));
}

void WobbinIdle::step_fidgets(double delta) {
  // Time does not count while a fidget runs, so the interval is the pause between the end of one
  // and the start of the next.
  if (!fidgets_enabled || !in_awake_idle() || fidget_running()) return;
  _fidget_left -= delta;
  if (_fidget_left > 0.0) return;
  _fidget_left = draw(fidget_interval);
  fidget(pick_fidget(_last_fidget, engine::rng().randf()));
}

void WobbinIdle::step_eyes(double delta) {
  if (eye_parts_.empty()) return;
  if (_eye_hold > 0.0) {
    _eye_hold -= delta;
    if (_eye_hold <= 0.0) _eye_target = {};
  }
  // Sleep or closed eyes pull the eyes back to the centre but keep _eye_target, so a look with
  // hold time left resumes afterwards.
  const Vec2 target = (_sleeping || has_eyes_closed()) ? Vec2{} : _eye_target;
  if (_eye_offset == Vec2{} && target == Vec2{}) return;
  // Covers a share of the remaining way: 0.15 of it at 60 frames a second. The cap at 1 makes a
  // frame longer than 1/9 second land on the target instead of overshooting.
  const double f = std::min(1.0, 9.0 * delta);
  _eye_offset = _eye_offset + (target - _eye_offset) * f;
  // The easing alone would only creep towards zero, and is_moving would stay true; the snap ends
  // it.
  if (target == Vec2{} && length(_eye_offset) < 0.05) _eye_offset = {};
  for (const EyePart& e : eye_parts_) {
    if (auto* p = dynamic_cast<CanvasItem*>(e.part.get())) p->set_position(e.rest + _eye_offset);
  }
}

void WobbinIdle::step_sleep(double delta) {
  if (auto_sleep_after <= 0.0 || _sleeping) return;
  // Any other emotion restarts the wait, so only unbroken idle time leads to sleep.
  if (w_.current_emotion() != "idle") {
    _idle_elapsed = 0.0;
    return;
  }
  _idle_elapsed += delta;
  if (_idle_elapsed >= auto_sleep_after) go_to_sleep();
}

// ---- blink and flaps ----

void WobbinIdle::blink() {
  if (has_eyes_closed()) return;
  auto* player = w_.blink_player();
  if (!player || !player->has_animation("blink")) return;
  // Stopping first makes a blink that is still running start over.
  player->stop();
  player->play("blink");
}

void WobbinIdle::flap_wings(int times) {
  auto* l = dynamic_cast<CanvasItem*>(flap_l_.get());
  auto* r = dynamic_cast<CanvasItem*>(flap_r_.get());
  if (!l || !r) return;
  if (_flap_tween) _flap_tween->kill();
  _flap_tween = w_.create_tween();
  _flap_tween->set_ambient(true);  // his own idle life
  auto& t = *_flap_tween;
  // The wings mirror each other, and parallel() ties the right one to the left one's step. A beat
  // takes 0.09 + 0.11 = 0.2 seconds and the settling 0.16, so three beats last 0.76.
  for (int i = 0; i < times; ++i) {
    t.tween_property(engine::prop::rotation(*l), -0.42, 0.09).set_trans(Trans::Sine).set_ease(Ease::Out);
    t.parallel().tween_property(engine::prop::rotation(*r), 0.42, 0.09).set_trans(Trans::Sine).set_ease(Ease::Out);
    t.tween_property(engine::prop::rotation(*l), 0.08, 0.11).set_trans(Trans::Sine).set_ease(Ease::InOut);
    t.parallel().tween_property(engine::prop::rotation(*r), -0.08, 0.11).set_trans(Trans::Sine).set_ease(Ease::InOut);
  }
  t.tween_property(engine::prop::rotation(*l), 0.0, 0.16).set_trans(Trans::Sine).set_ease(Ease::InOut);
  t.parallel().tween_property(engine::prop::rotation(*r), 0.0, 0.16).set_trans(Trans::Sine).set_ease(Ease::InOut);
}

// ---- fidgets ----

WobbinIdle::Fidget WobbinIdle::pick_fidget(Fidget last, double roll) {
  double total = 0.0;
  for (const FidgetKind& f : _FIDGETS) {
    if (f.kind != last) total += f.weight;
  }
  // Take weights 3, 2 and 1 with the middle kind just played: the total is 4, and a roll of 0.9
  // gives 3.6. Subtracting 3 leaves 0.6, subtracting 1 goes below zero, so the third kind is
  // chosen.
  double r = roll * total;
  Fidget eligible = Fidget::none;
  for (const FidgetKind& f : _FIDGETS) {
    if (f.kind == last) continue;
    eligible = f.kind;
    r -= f.weight;
    if (r <= 0.0) return f.kind;
  }
  // A rounding remainder: the last eligible kind, never the one just played.
  return eligible;
}

void WobbinIdle::fidget(std::string_view name) {
  for (const FidgetKind& f : _FIDGETS) {
    if (name == f.name) return fidget(f.kind);
  }
  // An unknown name still cancels the running fidget and puts him at rest.
  fidget(Fidget::none);
}

void WobbinIdle::fidget(Fidget kind) {
  auto* sk = skeleton();
  if (!sk || !has_rest_) return;
  // Snaps rather than eases, because the tweens below start from the current pose and a rest tween
  // would write the same properties.
  cancel_fidget(true);
  _last_fidget = kind;
  const double k = fidget_strength;
  const double side = engine::rng().randf() < 0.5 ? -1.0 : 1.0;
  auto* tail = tail_pivot();
  _fidget_tween = w_.create_tween();
  _fidget_tween->set_ambient(true);  // his own idle life
  auto& t = *_fidget_tween;
  auto rot = engine::prop::rotation(*sk);
  auto scl = engine::prop::scale(*sk);
  auto pos = engine::prop::position(*sk);
  switch (kind) {
    case Fidget::glance: {
      const double h = engine::rng().randf_range(0.9, 1.6);
      _eye_target = {eye_look_px * side, engine::rng().randf_range(-2.0, 2.0)};
      _eye_hold = h;
      eyes_own_look_ = true;
      t.tween_property(rot, rest_rotation_ + 0.035 * side * k, 0.35).set_trans(Trans::Sine).set_ease(Ease::Out);
      // The body outlasts the look: with h = 1 the eyes turn back at 1.0, the body starts back at
      // 0.35 + 0.8 = 1.15 and is at rest at 1.6 seconds.
      t.tween_interval(h - 0.2);
      t.tween_property(rot, rest_rotation_, 0.45).set_trans(Trans::Sine).set_ease(Ease::InOut);
      break;
    }
    case Fidget::tail_flick:
      if (!tail) {
        // A token step, so that the tween has something to run and then ends.
        t.tween_interval(0.01);
        break;
      }
      for (auto [to, d] : {std::pair{0.32 * k, 0.16}, {-0.22 * k, 0.18}, {0.12 * k, 0.16}, {0.0, 0.22}}) {
        t.tween_property(engine::prop::rotation(*tail), to, d).set_trans(Trans::Sine).set_ease(Ease::InOut);
      }
      break;
    case Fidget::flap:
      flap_wings(1);
      // The wings move in _flap_tween, not here. One beat with settling takes 0.36 seconds, and
      // this wait keeps the fidget counted as running until it is over.
      t.tween_interval(0.4);
      break;
    case Fidget::lean:
      t.tween_property(rot, rest_rotation_ + 0.05 * side * k, 0.5).set_trans(Trans::Sine).set_ease(Ease::InOut);
      t.tween_interval(engine::rng().randf_range(0.6, 1.2));
      t.tween_property(rot, rest_rotation_, 0.55).set_trans(Trans::Sine).set_ease(Ease::InOut);
      break;
    case Fidget::double_blink:
      t.tween_callback([this] { blink(); });
      t.tween_interval(0.28);
      t.tween_callback([this] { blink(); });
      t.tween_interval(0.3);
      break;
    case Fidget::stretch:
      t.tween_property(scl, Vec2{rest_scale_.x * (1 - 0.025 * k), rest_scale_.y * (1 + 0.045 * k)}, 0.45)
          .set_trans(Trans::Sine)
          .set_ease(Ease::Out);
      t.tween_interval(0.35);
      // The Back curve shoots slightly past the rest size before it settles.
      t.tween_property(scl, rest_scale_, 0.5).set_trans(Trans::Back).set_ease(Ease::Out);
      break;
    case Fidget::hop:
      t.tween_property(scl, Vec2{rest_scale_.x * (1 + 0.04 * k), rest_scale_.y * (1 - 0.05 * k)}, 0.1);
      t.tween_property(scl, rest_scale_, 0.08);
      // Rises while the scale recovers; the next step waits for the longer of the two. The landing
      // sound therefore comes at 0.1 + 0.16 + 0.16 = 0.42 seconds, when he is back at rest height.
      t.parallel().tween_property(pos, rest_position_ + Vec2{0, -28 * k}, 0.16).set_trans(Trans::Quad).set_ease(Ease::Out);
      t.tween_property(pos, rest_position_, 0.16).set_trans(Trans::Quad).set_ease(Ease::In);
      t.tween_callback([this] { w_.sfx("land", -12.0); });
      t.tween_property(scl, Vec2{rest_scale_.x * (1 + 0.04 * k), rest_scale_.y * (1 - 0.05 * k)}, 0.07);
      t.tween_property(scl, rest_scale_, 0.12);
      break;
    case Fidget::look_up:
      _eye_target = {0, -0.7 * eye_look_px};
      _eye_hold = 1.1;
      eyes_own_look_ = true;
      t.tween_interval(1.1);
      break;
    case Fidget::none:
      t.tween_interval(0.01);
      break;
  }
}

void WobbinIdle::cancel_fidget(bool snap) {
  if (_fidget_tween) _fidget_tween->kill();
  _fidget_tween.reset();
  if (rest_tween_) rest_tween_->kill();
  rest_tween_.reset();
  auto* sk = skeleton();
  if (!sk || !has_rest_) return;
  auto* tail = tail_pivot();
  const bool at_rest = sk->position() == rest_position_ && sk->scale() == rest_scale_ &&
                       std::abs(sk->rotation() - rest_rotation_) < 1e-6 && (!tail || std::abs(tail->rotation()) < 1e-6);
  // Without this check, each change of emotion would start a tween that moves nothing but makes
  // is_moving true.
  if (at_rest) return;
  if (snap) {
    sk->set_position(rest_position_);
    sk->set_rotation(rest_rotation_);
    sk->set_scale(rest_scale_);
    if (tail) tail->set_rotation(0.0);
    return;
  }
  // Not marked ambient, unlike the fidget and flap tweens: this easing back belongs to the change
  // of emotion.
  rest_tween_ = w_.create_tween();
  rest_tween_->set_parallel(true);
  rest_tween_->tween_property(engine::prop::position(*sk), rest_position_, 0.12).set_trans(Trans::Sine);
  rest_tween_->tween_property(engine::prop::rotation(*sk), rest_rotation_, 0.12).set_trans(Trans::Sine);
  rest_tween_->tween_property(engine::prop::scale(*sk), rest_scale_, 0.12).set_trans(Trans::Sine);
  if (tail) rest_tween_->tween_property(engine::prop::rotation(*tail), 0.0, 0.12).set_trans(Trans::Sine);
}

// ---- eyes and input ----

void WobbinIdle::look_towards_screen(Vec2 screen_pos, double hold) {
  const CanvasItem* face = w_.part("Root/Body/Face");
  const Vec2 origin = (face ? face->screen_transform() : w_.screen_transform()).origin();
  Vec2 d = screen_pos - origin;
  // The eyes are offset in his own unmirrored space, so a flipped dragon needs the direction
  // reversed.
  if (w_.flip_h()) d.x = -d.x;
  const double len = length(d);
  // So close to the face there is no clear direction, and the division by len below would be
  // unstable; he looks straight ahead.
  if (len < 4.0) {
    _eye_target = {};
  } else {
    const double strength = std::min(1.0, len / 160.0);
    // The look reaches full strength at a distance of 160. For an offset of (48, 64) the length is
    // 80 and the strength 0.5; with eye_look_px 10 this gives (3, 4), and the flattened y makes it
    // (3, 2.4).
    Vec2 t = d * (eye_look_px * strength / len);
    _eye_target = {t.x, t.y * 0.6};
  }
  _eye_hold = hold;
  eyes_own_look_ = false;
}

void WobbinIdle::input(const engine::InputEvent& event) {
  if (auto_sleep_after <= 0.0 && !look_at_pointer) return;
  bool press = false;
  if (event.type == engine::InputType::PointerButton) {
    press = event.pressed;
  } else if (event.type != engine::InputType::PointerMotion) {
    return;
  }
  // Only a press restarts the sleep timer or wakes him; mere pointer motion does neither.
  if (press) {
    _idle_elapsed = 0.0;
    if (_sleeping && wake_on_touch && auto_sleep_after > 0.0) wake_up();
  }
  // Comes after the waking, so the press that wakes him also draws his eyes.
  if (look_at_pointer && !_sleeping && w_.is_visible_in_tree()) look_towards_screen(event.position, look_hold_sec);
}

// ---- sleep ----

void WobbinIdle::set_sleep_details(bool on) {
  auto* player = w_.emotion_player();
  engine::Animation* sleepy = player ? player->animation("sleepy") : nullptr;
  // Does nothing if the tracks are already in the wanted state, which makes the call from
  // end_sleep_silently cheap at every emotion.
  if (!sleepy || _sleep_details_off == !on) return;
  for (int t = 0; t < sleepy->track_count(); ++t) {
    if (is_detail_path(sleepy->track(t).path)) sleepy->set_track_enabled(t, on);
  }
  _sleep_details_off = !on;
}

void WobbinIdle::go_to_sleep() {
  if (_sleeping) return;
  // The detail tracks go off before the emotion starts, so none of them shows during the delay.
  set_sleep_details(false);
  w_.play_inside("sleepy", 0.45);
  _sleeping = true;
  // Ties the wait to this one sleep. If it takes mark 1, end_sleep_silently raises it to 2 and the
  // next sleep takes 3; the first wait still carries 1 and ends without touching the tracks.
  const int mark = ++sleep_detail_mark_;
  // Owned by him: the wait never resumes once he is gone.
  w_.start([](WobbinIdle* self, int mark) -> engine::Task<void> {
    // Passed as parameters because the coroutine keeps copies of those; captures would lie in the
    // lambda object, which is gone before the wait ends.
    co_await engine::wait_seconds(SLEEP_DETAIL_DELAY);
    if (self->sleep_detail_mark_ != mark) co_return;
    self->set_sleep_details(true);
    // The tracks were switched on in the middle of the animation, so the detail switches are
    // applied by hand, and only if sleepy is still showing.
    if (self->w_.current_emotion() == "sleepy") {
      self->w_.apply_switches("sleepy", [](const engine::Track& t) { return is_detail_path(t.path); });
    }
  }(this, mark));
}

void WobbinIdle::end_sleep_silently() {
  _sleeping = false;
  ++sleep_detail_mark_;
  set_sleep_details(true);
}

void WobbinIdle::wake_up() {
  if (!_sleeping) return;
  _sleeping = false;
  // Zero stands for never woken, so a waking at clock time 0 is stored as 1.
  _woke_ms = std::max<int64_t>(1, now_ms());
  w_.play_emotion("surprised", 0.15);
}

bool WobbinIdle::was_just_woken(int64_t window_ms) const {
  // The window includes its end: woken at 1000 with a window of 500, he counts as just woken up to
  // and including 1500.
  return _woke_ms != 0 && now_ms() - _woke_ms <= window_ms;
}

void WobbinIdle::on_emotion_played(std::string_view emotion) {
  _idle_elapsed = 0.0;
  if (emotion != "sleepy") end_sleep_silently();
  // Eases back to rest instead of snapping, so the new emotion does not begin with a visible jump.
  if (emotion != "idle") cancel_fidget(false);
}

}  // namespace wobbin
