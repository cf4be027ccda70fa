/*
 * Plays animations onto nodes, mixing the current one with those still fading out. play() looks up
 * the node of each track, advance() moves the positions, and apply() gathers one value per driven
 * property in a slot before writing it. A slot belongs to a node and property pair, so several
 * animations meet in the same one, and it keeps the value found when it was made. Playbacks cache
 * pointers into the slot map, so erasing slots must be followed by dropping those pointers.
 * Changes of playing state, speed or ambient mode end in update_awake(), which takes or releases
 * the hold on the frame loop.
 */
#include "engine/anim/animation_player.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas_item.h"
#include "engine/render/sprite.h"

namespace engine {

namespace {

// Enough for any chain of quick replays; older fades have all but gone.
constexpr size_t kMaxFading = 8;

// Kinds without a numeric reading give 0 instead of throwing.
double as_double(const TrackValue& v) {
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* i = std::get_if<int>(&v)) return *i;
  if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
  return 0.0;
}

// A single number fills both axes, so a Scale key of 2 means (2, 2).
Vec2 as_vec2(const TrackValue& v) {
  if (auto* p = std::get_if<Vec2>(&v)) return *p;
  double d = as_double(v);
  return {d, d};
}

// A single number becomes the alpha of white: 0.5 gives (1, 1, 1, 0.5).
Color as_color(const TrackValue& v) {
  if (auto* c = std::get_if<Color>(&v)) return *c;
  return Color(1, 1, 1, as_double(v));
}

bool as_bool(const TrackValue& v) {
  if (auto* b = std::get_if<bool>(&v)) return *b;
  return as_double(v) != 0.0;
}

// Whether `node` has the property at all (a missing one switches the track off).
bool accepts(Node& node, const Track& track) {
  switch (track.property) {
    case TrackProperty::Texture:
      return dynamic_cast<Sprite*>(&node) != nullptr;
    case TrackProperty::Custom:
      // Only the setter is required; without a getter, read() returns its fallback.
      return track.custom && track.custom->set;
    default:
      return dynamic_cast<CanvasItem*>(&node) != nullptr;
  }
}

TrackValue read(Node& node, TrackProperty property, const CustomProperty* custom, const TrackValue& fallback) {
  if (property == TrackProperty::Custom) return custom && custom->get ? custom->get(node) : fallback;
  if (property == TrackProperty::Texture) {
    auto* sprite = dynamic_cast<Sprite*>(&node);
    return sprite ? TrackValue(sprite->texture()) : fallback;
  }
  auto* item = dynamic_cast<CanvasItem*>(&node);
  if (!item) return fallback;
  switch (property) {
    case TrackProperty::Position: return item->position();
    case TrackProperty::Rotation: return item->rotation();
    case TrackProperty::Scale: return item->scale();
    case TrackProperty::Modulate: return item->modulate();
    case TrackProperty::SelfModulate: return item->self_modulate();
    case TrackProperty::Opacity: return item->modulate().a;
    case TrackProperty::Visible: return item->is_visible();
    case TrackProperty::ZIndex: return item->z_index();
    default: return fallback;
  }
}

// Writes only what differs, so a still pose does not dirty transforms every frame.
void write(Node& node, TrackProperty property, const CustomProperty* custom, const TrackValue& value) {
  if (property == TrackProperty::Custom) {
    // Without a getter there is nothing to compare with, so the setter runs on every write.
    if (custom && custom->set && (!custom->get || !(custom->get(node) == value))) custom->set(node, value);
    return;
  }
  if (property == TrackProperty::Texture) {
    auto* sprite = dynamic_cast<Sprite*>(&node);
    auto* texture = std::get_if<std::shared_ptr<Texture>>(&value);
    if (sprite && texture && sprite->texture() != *texture) sprite->set_texture(*texture);
    return;
  }
  auto* item = dynamic_cast<CanvasItem*>(&node);
  if (!item) return;
  switch (property) {
    case TrackProperty::Position: {
      Vec2 p = as_vec2(value);
      if (item->position() != p) item->set_position(p);
      break;
    }
    case TrackProperty::Rotation: {
      double r = as_double(value);
      if (item->rotation() != r) item->set_rotation(r);
      break;
    }
    case TrackProperty::Scale: {
      Vec2 s = as_vec2(value);
      if (item->scale() != s) item->set_scale(s);
      break;
    }
    case TrackProperty::Modulate: {
      Color c = as_color(value);
      if (item->modulate() != c) item->set_modulate(c);
      break;
    }
    case TrackProperty::SelfModulate: {
      Color c = as_color(value);
      if (item->self_modulate() != c) item->set_self_modulate(c);
      break;
    }
    case TrackProperty::Opacity: {
      double a = as_double(value);
      if (item->modulate().a != a) item->set_opacity(a);
      break;
    }
    case TrackProperty::Visible: {
      bool v = as_bool(value);
      if (item->is_visible() != v) item->set_visible(v);
      break;
    }
    case TrackProperty::ZIndex: {
      int z = static_cast<int>(std::lround(as_double(value)));
      if (item->z_index() != z) item->set_z_index(z);
      break;
    }
    default: break;
  }
}

// The property number comes first, then the name for custom ones: Opacity gives "5", a custom
// property called frame gives "9:frame". The slot map sorts by this text within a node, so Opacity
// ("5") is written after Modulate ("3"), whose alpha it shares.
std::string property_key(const Track& track) {
  std::string key = std::to_string(static_cast<int>(track.property));
  if (track.property == TrackProperty::Custom && track.custom) key += ":" + track.custom->name;
  return key;
}

}  // namespace

AnimationPlayer::AnimationPlayer(std::string name) : Node(std::move(name)) {}

AnimationPlayer::~AnimationPlayer() = default;

void AnimationPlayer::set_root(Node* root) {
  root_ = Ref<Node>(root);
  // Kept apart from root_ so that a root that has since gone yields null, rather than falling back
  // to the parent.
  has_root_ = root != nullptr;
  clear_caches();
}

Node* AnimationPlayer::root_node() const { return has_root_ ? root_.get() : parent(); }

Animation& AnimationPlayer::add_animation(const std::string& name, Animation animation) {
  auto shared = std::make_shared<Animation>(std::move(animation));
  Animation& ref = *shared;
  add_animation(name, std::move(shared));
  return ref;
}

void AnimationPlayer::add_animation(const std::string& name, std::shared_ptr<Animation> animation) {
  if (!animation) return;
  animations_[name] = std::move(animation);
}

void AnimationPlayer::remove_animation(const std::string& name) {
  auto it = animations_.find(name);
  if (it == animations_.end()) return;
  // Only the current playback is reset. One that is fading out holds its own shared pointer and
  // can finish after the erase.
  if (current_.animation == it->second) {
    stop();
    current_ = Playback{};
  }
  animations_.erase(it);
}

bool AnimationPlayer::has_animation(std::string_view name) const { return animations_.find(name) != animations_.end(); }

Animation* AnimationPlayer::animation(std::string_view name) const { return shared_animation(name).get(); }

std::shared_ptr<Animation> AnimationPlayer::shared_animation(std::string_view name) const {
  auto it = animations_.find(name);
  return it == animations_.end() ? nullptr : it->second;
}

std::vector<std::string> AnimationPlayer::animation_names() const {
  std::vector<std::string> names;
  for (const auto& [name, anim] : animations_) names.push_back(name);
  return names;
}

bool AnimationPlayer::play(const std::string& name, double blend) {
  auto it = animations_.find(name);
  if (it == animations_.end()) return false;
  // The pointer is compared as well as the name, so an animation replaced under the same name
  // starts anew. One that has ended is no longer playing and also starts again.
  if (playing_ && current_.animation == it->second && current_name_ == name) return true;
  if (blend > 0.0 && current_.animation) {
    // The outgoing animation joins as the newest fade, even if it had already stopped, and its
    // remaining time counts down from the full blend.
    current_.blend_time = blend;
    current_.blend_left = blend;
    fading_.push_back(std::move(current_));
    if (fading_.size() > kMaxFading) fading_.erase(fading_.begin());
  } else {
    // A hard cut drops earlier fades too; the next apply() returns properties that only they drove
    // to their rest.
    fading_.clear();
  }
  current_ = Playback{};
  current_.animation = it->second;
  current_.name = name;
  resolve(current_);
  current_name_ = name;
  playing_ = true;
  update_awake();
  return true;
}

void AnimationPlayer::stop() {
  playing_ = false;
  fading_.clear();
  update_awake();
}

double AnimationPlayer::current_length() const { return current_.animation ? current_.animation->length() : 0.0; }

void AnimationPlayer::seek(double seconds, bool update) {
  if (!current_.animation) return;
  current_.position = 0.0;
  // Moving from 0 reuses the clamp and wrap rules: with a length of 2, seeking to 5 lands on 1 in
  // a loop and on 2 otherwise.
  move(current_, std::max(seconds, 0.0));
  if (update) apply();
}

void AnimationPlayer::set_speed_scale(double speed) {
  // At speed 0 the player still counts as playing but lets go of the frame loop.
  speed_ = speed > 0.0 ? speed : 0.0;
  update_awake();
}

void AnimationPlayer::apply_switches(const std::function<bool(const Track&)>& filter) {
  if (!current_.animation) return;
  const Animation& anim = *current_.animation;
  for (int i = 0; i < anim.track_count(); ++i) {
    const Track& track = anim.track(i);
    if (!track.enabled || track.keys.empty() || !anim.is_switch_track(i)) continue;
    if (filter && !filter(track)) continue;
    // The animation may have gained tracks since its nodes were looked up; those have no target
    // until the next lookup.
    Node* node = i < static_cast<int>(current_.targets.size()) ? current_.targets[i].get() : nullptr;
    if (!node) continue;
    Slot* slot = slot_for(*node, track);
    slot->value = anim.sample(i, current_.position);
    // Marks the property so that a later apply() restores its rest once nothing drives it.
    slot->driven = true;
    write(*node, track.property, track.custom.get(), slot->value);
  }
}

bool AnimationPlayer::apply_pose(std::string_view name, double time) {
  auto anim = shared_animation(name);
  if (!anim) return false;
  Playback pose;
  pose.animation = anim;
  resolve(pose);
  for (int i = 0; i < anim->track_count(); ++i) {
    const Track& track = anim->track(i);
    Node* node = pose.targets[i].get();
    if (!track.enabled || track.keys.empty() || !node) continue;
    // The slot is fetched before the write, so a new one records the value from before the pose.
    // `driven` is left as it was, so a property that was not being driven keeps the pose.
    Slot* slot = slot_for(*node, track);
    slot->value = anim->sample(i, time);
    write(*node, track.property, track.custom.get(), slot->value);
  }
  return true;
}

void AnimationPlayer::advance(double delta) {
  if (!playing_ || !current_.animation) return;
  // Fades use the same scaled step, so at speed 0.5 a blend of 0.2 s takes 0.4 s of frame time.
  double step = std::max(delta, 0.0) * speed_;
  move(current_, step);
  for (Playback& fade : fading_) {
    move(fade, step);
    fade.blend_left -= step;
  }
  // Finished fades go before apply(), so properties that only they drove get their exact rest
  // value in this same call.
  std::erase_if(fading_, [](const Playback& p) { return p.blend_left <= 0.0; });
  apply();
  const Animation& anim = *current_.animation;
  if (!anim.loops() && current_.position >= anim.length()) {
    // Cleared before the signal goes out, so a slot that replays the same name starts it over
    // instead of finding it still playing, and its play() is not undone here.
    playing_ = false;
    update_awake();
    std::string name = current_name_;  // a slot may play another one
    animation_finished.emit(name);
  }
}

// Slots made after this take whatever the nodes show at that moment as their rest, even a value
// left by an animation.
void AnimationPlayer::clear_caches() {
  slots_.clear();
  forget_slot_pointers();
  if (current_.animation) resolve(current_);
  for (Playback& fade : fading_) resolve(fade);
}

// An animation started outside a tree could not take the hold, so it is taken here.
void AnimationPlayer::enter_tree() { update_awake(); }

void AnimationPlayer::exit_tree() { awake_.release(); }

void AnimationPlayer::process(double delta) { advance(delta); }

// Targets stay parallel to the tracks: a path that finds no node, or a node without the property,
// leaves a null entry that later passes skip.
void AnimationPlayer::resolve(Playback& playback) const {
  playback.targets.clear();
  playback.slots.assign(playback.animation->track_count(), nullptr);
  Node* root = root_node();
  const Animation& anim = *playback.animation;
  playback.targets.reserve(anim.track_count());
  for (int i = 0; i < anim.track_count(); ++i) {
    const Track& track = anim.track(i);
    Node* node = nullptr;
    if (root) node = track.path.empty() || track.path == "." ? root : root->get_node(track.path);
    if (node && !accepts(*node, track)) node = nullptr;
    playback.targets.emplace_back(node);
  }
}

// The rest value is read only when the slot is created, before this player writes the property
// through it. The returned pointer stays valid as others are added, since std::map does not move
// its elements.
AnimationPlayer::Slot* AnimationPlayer::slot_for(Node& node, const Track& track) {
  SlotKey key{node.object_id(), property_key(track)};
  auto it = slots_.find(key);
  if (it != slots_.end()) return &it->second;
  Slot slot;
  slot.node = Ref<Node>(&node);
  slot.property = track.property;
  slot.custom = track.custom;
  TrackValue fallback = track.keys.empty() ? TrackValue(0.0) : track.keys.front().value;
  slot.rest = read(node, track.property, track.custom.get(), fallback);
  slot.value = slot.rest;
  return &slots_.emplace(key, std::move(slot)).first->second;
}

AnimationPlayer::Slot* AnimationPlayer::slot_at(Playback& playback, int track, Node& node) {
  // Grows the cache for tracks added after the playback was resolved.
  if (track >= static_cast<int>(playback.slots.size())) playback.slots.resize(track + 1, nullptr);
  Slot*& cached = playback.slots[track];
  if (!cached) cached = slot_for(node, playback.animation->track(track));
  return cached;
}

void AnimationPlayer::forget_slot_pointers() {
  std::fill(current_.slots.begin(), current_.slots.end(), nullptr);
  for (Playback& fade : fading_) std::fill(fade.slots.begin(), fade.slots.end(), nullptr);
}

// In a loop of length 2, 1.9 plus 0.3 wraps to about 0.2, and landing exactly on 2 gives 0. A loop
// of length 0 takes the clamping branch, as fmod by zero would give NaN.
void AnimationPlayer::move(Playback& playback, double delta) const {
  const Animation& anim = *playback.animation;
  double pos = playback.position + delta;
  if (anim.loops() && anim.length() > 0.0) {
    pos = std::fmod(pos, anim.length());
  } else {
    pos = std::min(pos, anim.length());
  }
  playback.position = pos;
}

void AnimationPlayer::apply() {
  // Slots whose node is gone are erased first, and the cached pointers are dropped with them
  // because some would dangle.
  if (std::erase_if(slots_, [](const auto& entry) { return !entry.second.node; }) > 0) forget_slot_pointers();
  for (auto& [key, slot] : slots_) {
    slot.touched = false;
    slot.held = false;
  }

  auto target = [](const Playback& p, int i) -> Node* {
    return i < static_cast<int>(p.targets.size()) ? p.targets[i].get() : nullptr;
  };

  if (current_.animation) {
    const Animation& anim = *current_.animation;
    double shown = current_.position;
    // Rounds down to a whole step: with a step of 0.25, position 0.6 shows 0.5. The small addition
    // guards against division falling just short, as 0.3 / 0.1 does in doubles, which would show
    // the previous step. Crossfades skip this to stay smooth.
    if (ambient_ && ambient_step_ > 0.0 && fading_.empty()) shown = std::floor(shown / ambient_step_ + 1e-9) * ambient_step_;
    for (int i = 0; i < anim.track_count(); ++i) {
      Node* node = target(current_, i);
      if (!node) continue;
      const Track& track = anim.track(i);
      if (!track.enabled) {
        // Tells the fades below to leave this property alone as well.
        slot_at(current_, i, *node)->held = true;
        continue;
      }
      if (track.keys.empty()) continue;
      Slot* slot = slot_at(current_, i, *node);
      slot->value = anim.sample(i, shown);
      slot->touched = true;
    }
  }

  // Newest fade first: each older one pulls the value towards its own by its weight.
  for (auto it = fading_.rbegin(); it != fading_.rend(); ++it) {
    Playback& fade = *it;
    const Animation& anim = *fade.animation;
    // Falls from 1 to 0 over the blend: 0.1 s left of 0.4 s weighs 0.25.
    double weight = fade.blend_time > 0.0 ? std::clamp(fade.blend_left / fade.blend_time, 0.0, 1.0) : 0.0;
    for (int i = 0; i < anim.track_count(); ++i) {
      Node* node = target(fade, i);
      const Track& track = anim.track(i);
      if (!node || !track.enabled || track.keys.empty()) continue;
      Slot* slot = slot_at(fade, i, *node);
      if (slot->held) continue;
      if (anim.is_switch_track(i)) {
        // A switch property that the current animation does not drive returns to rest at once, as
        // there is no halfway value to fade through.
        if (!slot->touched) {
          slot->value = slot->rest;
          slot->touched = true;
        }
        continue;
      }
      // Starting from rest where nothing newer has set a value makes the property slide home as
      // the weight falls: rest 0, faded value 8 and weight 0.25 give 2.
      const TrackValue base = slot->touched ? slot->value : slot->rest;
      slot->value = blend_values(base, anim.sample(i, fade.position), weight);
      slot->touched = true;
    }
  }

  // Writing waits until all playbacks are mixed, so a node never receives a half-blended value.
  for (auto& [key, slot] : slots_) {
    Node* node = slot.node.get();
    if (!node || slot.held) {
      // Clearing this for a held property keeps the rest value from being written over it later.
      slot.driven = false;
      continue;
    }
    if (slot.touched) {
      write(*node, slot.property, slot.custom.get(), slot.value);
      slot.driven = true;
    } else if (slot.driven) {
      // Nothing drove the property this time, so its rest is restored once and then left alone.
      write(*node, slot.property, slot.custom.get(), slot.rest);
      slot.driven = false;
    }
  }
}

void AnimationPlayer::set_ambient(bool ambient) {
  if (ambient_ == ambient) return;
  ambient_ = ambient;
  update_awake();
}

void AnimationPlayer::update_awake() {
  bool moving = playing_ && speed_ > 0.0 && current_.animation && tree() != nullptr;
  // A hold already taken is kept unless its kind no longer matches the ambient setting.
  if (moving && (!awake_.held() || awake_ambient_ != ambient_)) {
    awake_ = ambient_ ? tree()->keep_awake_ambient() : tree()->keep_awake();
    awake_ambient_ = ambient_;
  } else if (!moving) {
    awake_.release();
  }
}

}  // namespace engine
