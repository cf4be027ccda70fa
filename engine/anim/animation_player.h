#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"

namespace engine {

// Plays named animations on the nodes below a root (its parent unless set_root is called),
// advancing with the frame. Only one animation is current; play() with a blend crossfades
// from what showed into it, the older animations playing on while they fade. A property that
// the new animation does not drive fades back to the value it had before this player first
// drove it (its rest), so emotions need not key every part. Switch tracks (discrete, bools,
// textures) of the current animation take their value at once, a crossfade never holds them.
// A disabled track leaves its property alone, even during a crossfade.
//
// It holds the frame loop awake only while something moves (playing at a speed above 0), so
// a still or stopped player costs nothing. Node paths are looked up when an animation starts;
// call clear_caches() after moving nodes under a playing animation.
class AnimationPlayer : public Node {
 public:
  explicit AnimationPlayer(std::string name = "AnimationPlayer");
  ~AnimationPlayer() override;

  // Where track paths start; null means the parent.
  void set_root(Node* root);
  Node* root_node() const;

  // Adding under a name already held replaces that animation; one that plays keeps playing
  // from the old copy until the next play().
  Animation& add_animation(const std::string& name, Animation animation);
  void add_animation(const std::string& name, std::shared_ptr<Animation> animation);
  void remove_animation(const std::string& name);
  bool has_animation(std::string_view name) const;
  // Null when missing. Edits show on the next frame.
  Animation* animation(std::string_view name) const;
  std::shared_ptr<Animation> shared_animation(std::string_view name) const;
  std::vector<std::string> animation_names() const;

  // Makes `name` current, crossfading over `blend` seconds (0: at once). Playing the current
  // animation again continues where it is (from the start if it had ended); another one
  // starts from 0. Values are written on the next advance, or now by seek(..., true) or
  // apply_switches(). Returns false (nothing changes) for an unknown name.
  bool play(const std::string& name, double blend = 0.0);
  // Stops, keeping the values shown; the position goes back to 0 and crossfades are dropped.
  void stop();
  bool is_playing() const { return playing_; }
  // Ambient playback holds the loop awake at its lower rate (see KeepAwake); the owner says
  // when what plays is ambient (a looping idle) and not a reaction.
  void set_ambient(bool ambient);
  bool is_ambient() const { return ambient_; }
  // While ambient and not crossfading, the pose is shown at whole steps of this many seconds
  // of playback (0: at every frame): a slow loop then changes the picture a few times a second
  // and the frames between are skipped as unchanged. The position itself runs on smoothly.
  void set_ambient_step(double seconds) { ambient_step_ = seconds > 0.0 ? seconds : 0.0; }
  double ambient_step() const { return ambient_step_; }
  // True while an earlier animation is still fading out.
  bool is_blending() const { return !fading_.empty(); }
  // The current (or last played) animation's name; empty before any play.
  const std::string& current_animation() const { return current_name_; }
  double current_position() const { return current_.position; }
  double current_length() const;

  // Moves the current animation to `seconds` (clamped, or wrapped when it loops); with
  // `update` its values (blended with any crossfade) are written now.
  void seek(double seconds, bool update = false);

  // Multiplies the passing of time, crossfades included; a negative speed counts as 0.
  void set_speed_scale(double speed);
  double speed_scale() const { return speed_; }

  // Writes the current animation's switch tracks (enabled, with keys) at the current
  // position now, those whose track passes `filter` when one is given.
  void apply_switches(const std::function<bool(const Track&)>& filter = {});
  // Writes every enabled track of `name` at `time` without playing it (a reset pose:
  // time 0 gives the first keys). False for an unknown name.
  bool apply_pose(std::string_view name, double time);

  // Advances by `delta` seconds of frame time (the frame calls it; tests may too).
  void advance(double delta);

  // Forgets looked-up nodes and remembered rest values.
  void clear_caches();

  // A non-looping current animation reached its end (after its last values were written);
  // sent once, after which the player stops. A slot may play another animation.
  Signal<const std::string&> animation_finished;

 protected:
  void enter_tree() override;
  void exit_tree() override;
  void process(double delta) override;

 private:
  struct Slot;
  // One animation being played: the current one, or one fading out.
  struct Playback {
    std::shared_ptr<Animation> animation;
    std::string name;
    double position = 0.0;
    double blend_time = 0.0;
    double blend_left = 0.0;
    std::vector<Ref<Node>> targets;  // per track, looked up at start
    std::vector<Slot*> slots;  // per track, found on first use
  };
  // A property this player drives, with its value from before.
  struct Slot {
    Ref<Node> node;
    TrackProperty property = TrackProperty::Position;
    std::shared_ptr<const CustomProperty> custom;
    TrackValue rest;
    TrackValue value;
    bool driven = false;   // written last frame
    bool touched = false;  // written this frame
    bool held = false;     // a disabled track of the current animation owns it
  };
  using SlotKey = std::pair<ObjectId, std::string>;

  void resolve(Playback& playback) const;
  Slot* slot_for(Node& node, const Track& track);
  Slot* slot_at(Playback& playback, int track, Node& node);
  void forget_slot_pointers();
  void apply();
  void move(Playback& playback, double delta) const;
  void update_awake();

  std::map<std::string, std::shared_ptr<Animation>, std::less<>> animations_;
  Ref<Node> root_;
  bool has_root_ = false;
  Playback current_;
  std::vector<Playback> fading_;  // oldest first
  std::string current_name_;
  double speed_ = 1.0;
  bool playing_ = false;
  std::map<SlotKey, Slot> slots_;
  bool ambient_ = false;
  bool awake_ambient_ = false;  // the kind of the hold taken
  double ambient_step_ = 0.0;
  KeepAwake awake_;
};

}  // namespace engine
