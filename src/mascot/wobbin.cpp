/*
 * Builds the mascot's tree of pictures, plays named emotions on it and settles requests that
 * overlap. Each emotion change passes through play(), which raises _token, and raises _seq_id too
 * when the call came from outside. The coroutines save one of these numbers before a wait and give
 * up afterwards if it has moved on. Each frame, process() runs the idle life, writes the blush,
 * then decides whether the loop must stay awake and when it is next needed. WobbinLegCut stands
 * apart: it reaches into a character's pictures by path and clips legs and shadow at a shared
 * line.
 */
#include "src/mascot/wobbin.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/animation_player.h"
#include "engine/anim/tween.h"
#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_library.h"
#include "src/art/wobbin_art.h"
#include "src/audio/sounds.h"
#include "src/core/singletons.h"
#include "src/mascot/wobbin_anims.h"
#include "src/mascot/wobbin_voice.h"

namespace wobbin {
namespace {

using engine::CanvasItem;
using engine::Sprite;
using engine::Vec2;

// What an emotion needs beyond its animation. An empty sfx means silence, and flush is the blush
// level to head for, from 0 to 1.
struct EmotionRow {
  const char* name;
  bool eyes_closed;
  bool one_shot;
  const char* sfx;
  double flush;
};
// The names must match the keys of wobbin_anims::emotions(). An emotion with an animation but no
// row here would still play, with the defaults: eyes open, no one-shot return, silent, no blush.
// The one_shot rows are the animations built without looping.
constexpr EmotionRow kRows[] = {
    {"idle", false, false, "", 0},        {"happy", false, false, "happy", 0},
    {"laugh", true, false, "laugh", 0},   {"sad", false, false, "sad", 0},
    {"angry", false, false, "angry", 1.0}, {"surprised", false, true, "", 0},
    {"scared", false, false, "scared", 0}, {"love", true, false, "love", 0},
    {"sleepy", true, false, "yawn", 0},   {"excited", false, false, "excited", 0},
    {"talk", false, false, "", 0},        {"wave", false, false, "wave", 0},
    {"walk", false, false, "", 0},        {"jump", false, true, "", 0},
};
const EmotionRow* row(std::string_view e) {
  for (const auto& r : kRows)
    if (e == r.name) return &r;
  return nullptr;
}

// An empty node that serves as a joint: whatever hangs below it moves, turns and scales about this
// point.
CanvasItem* bone(engine::Node* parent, const char* name, Vec2 at) {
  auto* b = parent->make_child<CanvasItem>(name);
  b->set_position(at);
  return b;
}
// Pieces made with visible = false wait for a switch track, of an emotion or of the blink, to show
// them.
Sprite* pic(engine::Node* parent, const char* name, const char* path, Vec2 at, bool visible = true) {
  auto* s = parent->make_child<Sprite>(name, engine::TextureLibrary::shared().get(path));
  s->set_position(at);
  s->set_visible(visible);
  return s;
}

}  // namespace

bool Wobbin::eyes_closed(std::string_view e) {
  const auto* r = row(e);
  return r && r->eyes_closed;
}
bool Wobbin::is_one_shot(std::string_view e) {
  const auto* r = row(e);
  return r && r->one_shot;
}
std::string_view Wobbin::emotion_sfx(std::string_view e) {
  const auto* r = row(e);
  return r ? r->sfx : "";
}
double Wobbin::flush_level_of(std::string_view e) {
  const auto* r = row(e);
  return r ? r->flush : 0.0;
}

// The parts, back to front, under the names the idle life and the holders look up.
Wobbin::Wobbin(std::string name) : CanvasItem(std::move(name)) {
  // pic() fetches its texture at once, so the art has to be registered before the first picture is
  // made.
  register_wobbin_art();
  auto* visual = make_child<CanvasItem>("Visual");
  pic(visual, "Shadow", wobbin_art::SHADOW, {0, 0});
  // The shadow hangs beside the skeleton, not in it, so it stays on the ground when an emotion
  // lifts Root.
  auto* skel = visual->make_child<CanvasItem>("Skeleton");
  auto* root = bone(skel, "Root", {0, 0});
  auto* tail = bone(root, "Tail", {170, -170});
  pic(tail, "TailSprite", wobbin_art::TAIL, {100, -85});
  // Side -1 is left and 1 is right, so the legs rest at x = -105 and 105, the same places the walk
  // keys return to.
  for (int side : {-1, 1}) {
    const bool l = side < 0;
    auto* leg = bone(root, l ? "Leg_L" : "Leg_R", {side * 105.0, -120});
    auto* s = pic(leg, l ? "LegSprite_L" : "LegSprite_R", wobbin_art::LEG, {0, 50});
    s->set_flip_h(!l);
  }
  // This rest height is repeated in the animations: walk bobs from -330, while sad and scared set
  // the body lower at -318 and -312. Change them together.
  auto* body = bone(root, "Body", {0, -330});
  for (int side : {-1, 1}) {
    const bool l = side < 0;
    auto* wing = bone(body, l ? "Wing_L" : "Wing_R", {side * 200.0, -60});
    pic(wing, l ? "WingSprite_L" : "WingSprite_R", l ? wobbin_art::WING_L : wobbin_art::WING_R, {side * 70.0, -55});
  }
  // Only the body picture hangs here, so squash and stretch deform it from a low point while the
  // face and wings, which are children of Body, keep their shape.
  auto* squash = bone(body, "BodySquash", {0, 230});
  pic(squash, "BodySprite", wobbin_art::BODY, {0, -260});
  auto* face = bone(body, "Face", {0, -80});
  pic(face, "Cheeks", wobbin_art::CHEEKS, {0, 62});
  auto* flush = pic(face, "Flush", wobbin_art::FLUSH, {0, 40});
  flush->set_modulate(engine::Color(1, 1, 1, 0));
  for (int side : {-1, 1}) {
    const bool l = side < 0;
    const char* s = l ? "L" : "R";
    auto* eye = bone(face, l ? "Eye_L" : "Eye_R", {side * 92.0, -10});
    pic(eye, (std::string("EyeWhite_") + s).c_str(), wobbin_art::EYE_WHITE, {0, 0});
    auto* pupil = pic(eye, (std::string("EyeSprite_") + s).c_str(), wobbin_art::PUPIL, {side * -4.0, 8});
    // A child of the pupil, so it follows the pupil's scale and movement.
    pic(pupil, "Star", wobbin_art::EYE_STAR, {0, 0}, false);  // starry eyes
    pic(eye, (std::string("EyeArc_") + s).c_str(), wobbin_art::EYE_ARC, {0, 6}, false);
    auto* squint = pic(eye, (std::string("EyeSquint_") + s).c_str(), wobbin_art::EYE_SQUINT, {0, 4}, false);
    squint->set_flip_h(!l);
    auto* lid = pic(eye, (std::string("Lid_") + s).c_str(), l ? wobbin_art::LID_L : wobbin_art::LID_R, {0, 8}, false);
    // The pivot lies above the eye, so a growing y scale draws the lid downward like a shutter and
    // a rotation slants it from the top.
    lid->set_pivot({0, -80});
    auto* blink = pic(eye, (std::string("BlinkLid_") + s).c_str(), l ? wobbin_art::BLINK_LID_L : wobbin_art::BLINK_LID_R, {0, 8}, false);
    blink->set_pivot({0, -80});
    // The same scale as the first key of the blink animation.
    blink->set_scale({1, 0.1});
    pic(face, l ? "Brow_L" : "Brow_R", wobbin_art::BROW, {side * 92.0, -100}, false)->set_flip_h(!l);
  }
  // All six mouths share this joint, so a scale keyed on Mouth works on whichever one is showing.
  auto* mouth = bone(face, "Mouth", {0, 100});
  pic(mouth, "Smile", wobbin_art::MOUTH_SMILE, {0, 0});
  pic(mouth, "Grin", wobbin_art::MOUTH_GRIN, {0, 12}, false);
  pic(mouth, "Sad", wobbin_art::MOUTH_SAD, {0, 6}, false);
  pic(mouth, "Grumpy", wobbin_art::MOUTH_GRUMPY, {0, 4}, false);
  pic(mouth, "O", wobbin_art::MOUTH_O, {0, 8}, false);
  pic(mouth, "Wobbly", wobbin_art::MOUTH_WOBBLY, {0, 4}, false);
  pic(face, "Tear", wobbin_art::TEAR, {-112, 10}, false);
  auto* fx = bone(root, "FX", {0, 0});
  pic(fx, "Z1", wobbin_art::Z, {160, -560}, false);
  pic(fx, "Z2", wobbin_art::Z, {235, -660}, false)->set_scale({1.25, 1.25});
  pic(fx, "Z3", wobbin_art::Z, {300, -750}, false)->set_scale({1.5, 1.5});
  pic(fx, "Heart1", wobbin_art::HEART, {-210, -520}, false);
  pic(fx, "Heart2", wobbin_art::HEART, {225, -600}, false);
  pic(fx, "Sweat", wobbin_art::SWEAT, {215, -540}, false);
  pic(fx, "Anger", wobbin_art::ANGER, {-205, -585}, false);
  pic(fx, "Spark1", wobbin_art::SPARKLE, {-255, -540}, false);
  pic(fx, "Spark2", wobbin_art::SPARKLE, {265, -610}, false);
  pic(fx, "Exclaim", wobbin_art::EXCLAIM, {0, -730}, false);
  pic(fx, "Note", wobbin_art::NOTE, {220, -540}, false);

  auto* player = make_child<engine::AnimationPlayer>("AnimationPlayer");
  // Track paths are resolved from the skeleton, which is why they start with "Root/" and not with
  // "Visual/".
  player->set_root(skel);
  for (auto& [n, a] : wobbin_anims::emotions()) player->add_animation(n, std::move(a));
  player->set_ambient_step(AMBIENT_POSE_STEP);
  // A player of its own lets a blink run on top of an emotion without replacing it.
  auto* blinker = make_child<engine::AnimationPlayer>("BlinkPlayer");
  blinker->set_root(skel);
  blinker->set_ambient(true);
  blinker->add_animation("blink", wobbin_anims::blink());
}

Wobbin::~Wobbin() = default;

engine::AnimationPlayer* Wobbin::emotion_player() const {
  return find_child_as<engine::AnimationPlayer>("AnimationPlayer", false);
}
engine::AnimationPlayer* Wobbin::blink_player() const {
  return find_child_as<engine::AnimationPlayer>("BlinkPlayer", false);
}
engine::CanvasItem* Wobbin::skeleton() const { return get_node_as<CanvasItem>("Visual/Skeleton"); }
// Takes the same paths as the animation tracks, such as "Root/Body/Face/Flush". The result is null
// if the skeleton or the part is not found.
engine::CanvasItem* Wobbin::part(std::string_view path) const {
  auto* s = skeleton();
  return s ? s->get_node_as<CanvasItem>(path) : nullptr;
}
int64_t Wobbin::now_ms() const { return tree() ? static_cast<int64_t>(tree()->ticks_msec()) : 0; }

// Mirrors the whole Visual node about x = 0, effects and shadow included, and keeps its y scale.
void Wobbin::set_flip_h(bool flip) {
  flip_h_ = flip;
  if (auto* v = find_child_as<CanvasItem>("Visual", false)) v->set_scale({flip ? -1.0 : 1.0, v->scale().y});
}

void Wobbin::ready() {
  // Connected before the first emotion plays, so a one-shot chosen as start_emotion also finds its
  // way to return_to.
  if (auto* p = emotion_player()) p->animation_finished.connect(this, [this](const std::string& n) { on_animation_finished(n); });
  set_flip_h(flip_h_);
  load_voices();
  voices_.clear();
  auto* server = engine::AudioServer::find(this);
  // Falls back to Master when there is no audio server or it has no bus of that name.
  const std::string bus = server && server->get_bus_index(sfx_bus) >= 0 ? sfx_bus : "Master";
  // A setting of 0 still makes one voice, and 20 makes eight.
  for (int i = 0; i < std::clamp(sfx_voices, 1, 8); ++i) {
    auto* v = make_child<engine::AudioStreamPlayer>("Voice" + std::to_string(i + 1));
    v->set_bus(bus);
    voices_.push_back(v);
  }
  if (auto* f = part("Root/Body/Face/Flush")) {
    // No emotion switches this picture, so it stays shown and only its opacity changes from here
    // on.
    f->show();
    f->set_opacity(0.0);
  }
  idle_.prepare();
  play_inside(start_emotion, 0.0, false);
  idle_.start_blink_countdown();
}

void Wobbin::exit_tree() {
  // The tween's callback writes into this object, so it is stopped before he leaves the tree.
  if (flush_tween_) flush_tween_->kill();
  awake_.release();
}

void Wobbin::load_voices() {
  loaded_voices_.clear();
  const int rate = [this] {
    auto* server = engine::AudioServer::find(this);
    return server ? server->mix_rate() : 44100;
  }();
  for (const auto& [id, files] : wobbin_voice::SFX_BANK) {
    // The entry is made even if none of its files load; sfx() treats an empty list as silence.
    auto& list = loaded_voices_[std::string(id)];
    for (const auto& file : files)
      if (auto s = wobbin_voice::get(std::string(wobbin_voice::SFX_DIR) + std::string(file) + ".wav", rate))
        list.push_back(std::move(s));
  }
}

void Wobbin::play_emotion(const std::string& emotion, double blend, bool with_sound) {
  play(emotion, blend, with_sound, true);
}
void Wobbin::play_inside(const std::string& emotion, double blend, bool with_sound) {
  play(emotion, blend, with_sound, false);
}

// An unknown emotion returns before any counter moves, so a running sequence or wait is not
// disturbed by it.
void Wobbin::play(const std::string& emotion, double blend, bool with_sound, bool from_outside) {
  auto* player = emotion_player();
  if (!player || !player->has_animation(emotion)) {
    engine::log::warnf("Wobbin: unknown emotion '%s'", emotion.c_str());
    return;
  }
  // Steps played from inside leave _seq_id alone; otherwise a sequence would cancel itself with
  // its own first step.
  if (from_outside) ++_seq_id;
  ++_token;
  // Zero is kept as a real value, a cut without a blend; only a negative blend means the default.
  if (blend < 0) blend = blend_time;
  const bool changed = emotion != current_emotion_;
  current_emotion_ = emotion;
  // Undoes a speed left by play_and_wait(), which therefore sets its own speed after this call.
  player->set_speed_scale(1.0);
  idle_.on_emotion_played(emotion);
  // A half-finished blink would leave its lid over the new face. Repeating the same open-eyed
  // emotion lets the blink run on.
  if (eyes_closed(emotion) || changed) blink_reset();
  player->play(emotion, blend);
  // A one-shot asked for again while it is current starts over from its first frame.
  if (is_one_shot(emotion)) player->seek(0.0, false);
  // Mouths, eyes and effects swap now, while the moving tracks blend.
  player->apply_switches();
  set_flush_target(flush_level_of(emotion));
  // Asking for the current emotion again makes no sound.
  if (with_sound && changed) {
    const auto id = emotion_sfx(emotion);
    if (!id.empty()) sfx(id);
  }
  // Sent last, so listeners already read the new current_emotion(). It is also sent when the
  // emotion is a repeat.
  emotion_changed.emit(emotion);
}

void Wobbin::blink_reset() {
  if (auto* b = blink_player()) {
    b->stop();
    b->apply_pose("blink", 0.0);
  }
}

void Wobbin::apply_switches(std::string_view emotion, const std::function<bool(const engine::Track&)>& filter) {
  auto* p = emotion_player();
  if (p && p->current_animation() == emotion) p->apply_switches(filter);
}

void Wobbin::on_animation_finished(const std::string& name) {
  // The second test ignores the end of a one-shot that has since been replaced. Returning from
  // inside leaves a running sequence valid.
  if (is_one_shot(name) && name == current_emotion_) play_inside(return_to, one_shot_return_blend);
}

// Compared with where the blush is heading, not where it stands: `angry` then at once
// `happy` must turn a rise that has just begun back down.
void Wobbin::set_flush_target(double target) {
  if (std::abs(target - flush_target_) < 1e-6) return;
  // Two tweens must not write _flush_level at once.
  if (flush_tween_) flush_tween_->kill();
  // The direction comes from the level now. At 0.3 on the way to 1, a new target of 0 is a fall
  // and takes flush_fade_out, starting from 0.3 without a jump.
  const bool rising = target > _flush_level;
  flush_target_ = target;
  flush_tween_ = create_tween();
  flush_tween_->tween_method<double>([this](double v) { _flush_level = v; }, _flush_level, target,
                                     rising ? flush_fade_in : flush_fade_out)
      .set_trans(engine::Trans::Sine)
      .set_ease(engine::Ease::InOut);
}

double Wobbin::flush_opacity() const {
  // The pulse grows with the blush. With the default settings, level 1 sways between 0.528 and
  // 0.672, and level 0.5 between 0.282 and 0.318.
  const double pulse = 1.0 + flush_pulse * std::sin(7.0 * _time) * _flush_level;
  return std::clamp(_flush_level * flush_max_alpha * pulse, 0.0, 1.0);
}

void Wobbin::sfx(std::string_view id, double volume_db) {
  if (!sfx_enabled || voices_.empty()) return;
  double base = 0.0;
  if (auto* sounds = tree() ? dynamic_cast<Sounds*>(tree()->singleton(SOUNDAUTOLOAD_NAME)) : nullptr) {
    if (sounds->sfx_muted) return;
    base = sounds->get_sfx_volume_db();
  }
  auto it = loaded_voices_.find(id);
  if (it == loaded_voices_.end() || it->second.empty()) return;
  auto* player = voices_[static_cast<size_t>(_voice_i)];
  // Voices are taken in turn: with four of them, the fifth sound reuses the first player, even if
  // it is still playing.
  _voice_i = (_voice_i + 1) % static_cast<int>(voices_.size());
  const auto& list = it->second;
  player->set_stream(list[static_cast<size_t>(engine::rng().randi_range(0, static_cast<int64_t>(list.size()) - 1))]);
  // Decibels add up: the character's setting, the caller's offset and the game's own sound volume.
  player->set_volume_db(sfx_volume_db + volume_db + base);
  player->set_pitch_scale(1.0 + engine::rng().randf_range(-sfx_pitch_jitter, sfx_pitch_jitter));
  player->play();
}

void Wobbin::process(double delta) {
  _time += delta;
  idle_.process_before_blush(delta);
  if (auto* f = part("Root/Body/Face/Flush")) {
    const double a = flush_opacity();
    // An opacity that has not changed is not written again.
    if (std::abs(f->modulate().a - a) > 1e-9) f->set_opacity(a);
  }
  idle_.process_after_blush(delta);
  update_awake();
  // The countdowns are deadlines: a sleeping loop wakes for them, not every frame.
  if (auto* t = tree()) {
    // Seconds from now until the next countdown ends; infinity means nothing is pending and no
    // frame is asked for.
    const double due = idle_.next_due();
    if (due < std::numeric_limits<double>::infinity()) t->request_frame_at(t->time() + due);
  }
}

// The emotion players hold the loop awake while they play; he adds the blush and the idle life.
// His looping idle, his sleep, his blinks and fidgets are ambient (the loop's lower rate), on
// every screen; a reaction, a blend into or out of them, the blush and eyes that follow a
// touch are not. The idle and sleep loops are slow: their poses step a few times a second.
void Wobbin::update_awake() {
  if (auto* player = emotion_player()) {
    const bool ambient = (current_emotion_ == "idle" || idle_.is_sleeping()) && !player->is_blending();
    player->set_ambient(ambient);
  }
  // The tween is checked as well because a blush that has just started may still stand at level 0.
  const bool blush = _flush_level > 0.0 || (flush_tween_ && flush_tween_->is_running());
  const bool moving = blush || idle_.is_moving();
  const bool ambient = !blush && idle_.is_moving_ambient();
  // A new hold is taken only when there is none or its kind has to change, not on every frame.
  if (moving && tree() && (!awake_.held() || awake_ambient_ != ambient)) {
    awake_ = ambient ? tree()->keep_awake_ambient() : tree()->keep_awake();
    awake_ambient_ = ambient;
  }
  if (!moving && awake_.held()) awake_.release();
}

void Wobbin::input(engine::InputEvent& event) {
  if (ignore_input) return;
  idle_.input(event);
}

void Wobbin::play_sequence(ReactionSteps steps, std::string then) {
  const int id = ++_seq_id;
  start(run_sequence(std::move(steps), std::move(then), id));
}

// The arguments are taken by value so they live in the coroutine across its waits; references
// could dangle.
engine::Task<void> Wobbin::run_sequence(ReactionSteps steps, std::string then, int id) {
  for (const auto& s : steps) {
    play_inside(s.emotion, s.blend);
    if (s.hold <= 0) continue;
    co_await engine::wait_seconds(s.hold);
    // Any outside play or newer sequence has raised _seq_id by now, and then the remaining steps
    // and `then` are dropped.
    if (!is_live() || _seq_id != id) co_return;
  }
  // An empty `then` leaves him in the last step's emotion.
  if (!then.empty()) play_inside(then);
}

void Wobbin::react(ReactionSteps steps, int priority, std::string then) {
  const int64_t now = now_ms();
  // Inside the window, a lower priority is dropped whole, while an equal or higher one takes over
  // and sets its own window.
  if (now < _react_until_ms && priority < _react_priority) return;
  double window = 0.0;
  for (const auto& s : steps)
    if (s.has_hold) window += s.hold;
  _react_priority = priority;
  // Holds of 0.5 and 1.0 protect the reaction for 1500 ms. The tiny addition keeps a product that
  // lands just under a whole number from losing a millisecond.
  _react_until_ms = now + static_cast<int64_t>(std::floor(window * 1000.0 + 1e-9));
  play_sequence(std::move(steps), std::move(then));
}

engine::Task<void> Wobbin::play_and_wait(std::string emotion, double speed, double blend) {
  auto* player = emotion_player();
  if (!player || !player->has_animation(emotion)) co_return;
  speed = std::max(speed, 0.05);
  // The playing time at that speed: jump lasts 1.1 s, so speed 2 waits 0.55 s. The floor of 0.05
  // keeps the division away from zero.
  const double length = player->animation(emotion)->length() / speed;
  play_emotion(emotion, blend);
  player->set_speed_scale(speed);
  // Read after play_emotion(), which has just raised it.
  const int token = _token;
  engine::Ref<engine::Node> self(this);
  co_await engine::wait_seconds(length);
  // If another emotion has started meanwhile, play() has already reset the speed, and it is left
  // alone.
  if (self.get() && is_live() && _token == token) {
    if (auto* p = emotion_player()) p->set_speed_scale(1.0);
  }
}

// The wait is his own task, so it dies with him instead of calling into a freed character.
void Wobbin::play_for(const std::string& emotion, double seconds, std::string then) {
  play_emotion(emotion);
  start(run_play_for(std::move(then), seconds, _token));
}
engine::Task<void> Wobbin::run_play_for(std::string then, double seconds, int token) {
  co_await engine::wait_seconds(seconds);
  // Any emotion played during the wait, from inside or outside, has raised _token and cancels the
  // return.
  if (is_live() && _token == token) play_emotion(then);
}

// ---- leg cut ----

double WobbinLegCut::cut_y() const {
  if (!active_) return std::numeric_limits<double>::infinity();
  // The line is measured in the parent's units, or in its own when it has no parent item.
  const CanvasItem* holder = parent_item() ? parent_item() : this;
  return holder->global_transform().xform(Vec2{0, cut_local_y}).y;
}

void WobbinLegCut::ready() {
  auto* w = get_node_as<Wobbin>(wobbin_path);
  if (!w) {
    engine::log::warn("WobbinLegCut: Wobbin پیدا نشد");
    set_process(false);
    return;
  }
  // Set before the call below, since process() does nothing while inactive; the clip is then in
  // place without waiting for a frame.
  active_ = true;
  process(0.0);
}

// The engine's clip is a rectangle in each picture's own units, so each of the three takes
// the shared line through its own transform.
void WobbinLegCut::process(double) {
  // Looked up by path each time, so no pointer to the character is kept between frames.
  auto* w = get_node_as<Wobbin>(wobbin_path);
  if (!active_ || !w) return;
  const double y = cut_y();
  auto cut = [y](Sprite* s) {
    if (!s) return;
    if (!s->material()) s->set_material(engine::Material::make());
    const auto inv = s->global_transform().affine_inverse();
    const engine::Rect2 r = s->get_rect();
    const double local_y = inv.xform(Vec2{s->global_position().x, y}).y;
    s->material()->set_param("clip_position", r.position);
    // With the picture's top at -50 and the line at 20 in its units, 70 units stay visible. A line
    // above the top gives 0 and hides it all; a line below the bottom cuts nothing.
    s->material()->set_param("clip_size", Vec2{r.size.x, std::max(0.0, local_y - r.position.y)});
  };
  for (const char* path : {"Root/Leg_L/LegSprite_L", "Root/Leg_R/LegSprite_R"}) cut(dynamic_cast<Sprite*>(w->part(path)));
  cut(w->get_node_as<Sprite>("Visual/Shadow"));
}

}  // namespace wobbin
