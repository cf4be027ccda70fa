#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/render/canvas_item.h"
#include "src/mascot/wobbin_idle.h"

namespace engine {
class AnimationPlayer;
class AudioStreamPlayer;
class Tween;
}  // namespace engine

namespace wobbin {

// One step of a sequence: emotion, crossfade (negative: blend_time) and hold (0 or less: the
// next step follows in the same frame). Missing values take those defaults.
struct ReactionStep {
  std::string emotion;
  double blend = -1.0;
  double hold = 0.0;
  bool has_hold = false;  // a step of three values; only those count for the reaction window

  ReactionStep(std::string e) : emotion(std::move(e)) {}
  ReactionStep(const char* e) : emotion(e) {}
  ReactionStep(std::string e, double b) : emotion(std::move(e)), blend(b) {}
  ReactionStep(std::string e, double b, double h) : emotion(std::move(e)), blend(b), hold(h), has_hold(true) {}
};
using ReactionSteps = std::vector<ReactionStep>;

// The mascot: a small round dragon drawn as a skeleton of pictures and moved by named
// animations. Callers play one emotion, a sequence, or a reaction (a sequence under a
// priority with a protection window). Delayed steps are coroutines owned by him, so a wait
// that outlives him never resumes; overlapping waits are settled by _seq_id and _token.
// The idle life (blink, fidgets, eyes, sleep) is the WobbinIdle he holds.
//
// Origin at his feet; the menu's hit rect (-330..330, -800..10) is his size in his units.
class Wobbin : public engine::CanvasItem {
 public:
  // The idle and sleep loops show a new pose this often (seconds): ten steps a second keep
  // their slow sway smooth to the eye at a third of the frames.
  static constexpr double AMBIENT_POSE_STEP = 0.1;
  static constexpr std::array<const char*, 14> EMOTIONS{"idle",  "happy", "laugh",   "sad",  "angry",
                                                        "surprised", "scared", "love", "sleepy", "excited",
                                                        "talk", "wave",  "walk",  "jump"};
  static bool eyes_closed(std::string_view emotion);
  static bool is_one_shot(std::string_view emotion);
  // Empty for a silent emotion.
  static std::string_view emotion_sfx(std::string_view emotion);
  static double flush_level_of(std::string_view emotion);

  explicit Wobbin(std::string name = "Wobbin");
  ~Wobbin() override;

  // Settings.
  std::string start_emotion = "idle";
  std::string return_to = "idle";
  double blend_time = 0.2;
  double one_shot_return_blend = 0.35;
  double flush_max_alpha = 0.6;
  double flush_fade_in = 0.45;
  double flush_fade_out = 0.35;
  double flush_pulse = 0.12;
  bool sfx_enabled = true;
  double sfx_volume_db = -4.0;
  std::string sfx_bus = "SFX";
  double sfx_pitch_jitter = 0.07;
  int sfx_voices = 4;
  bool flip_h() const { return flip_h_; }
  void set_flip_h(bool flip);
  // Holders in a HUD set this: their character takes no input at all.
  bool ignore_input = false;

  // ---- operations ----
  void play_emotion(const std::string& emotion, double blend = -1.0, bool with_sound = true);
  void play_sequence(ReactionSteps steps, std::string then = "idle");
  void react(ReactionSteps steps, int priority = 0, std::string then = "idle");
  engine::Task<void> play_and_wait(std::string emotion, double speed = 1.0, double blend = -1.0);
  void play_for(const std::string& emotion, double seconds, std::string then = "idle");
  engine::Signal<const std::string&> emotion_changed;
  const std::string& current_emotion() const { return current_emotion_; }

  // Idle life, handed to WobbinIdle.
  WobbinIdle& idle() { return idle_; }
  const WobbinIdle& idle() const { return idle_; }
  void blink() { idle_.blink(); }
  void go_to_sleep() { idle_.go_to_sleep(); }
  void wake_up() { idle_.wake_up(); }
  bool is_sleeping() const { return idle_.is_sleeping(); }
  bool was_just_woken(int64_t window_ms = 300) const { return idle_.was_just_woken(window_ms); }
  void notify_interaction() { idle_.notify_interaction(); }

  // ---- used by the idle life ----
  // play_emotion from inside: a sequence's step or `then`, the one-shot return, falling asleep.
  void play_inside(const std::string& emotion, double blend = -1.0, bool with_sound = true);
  // Stops `blink` and sets what it moves to its first keys.
  void blink_reset();
  engine::AnimationPlayer* emotion_player() const;
  engine::AnimationPlayer* blink_player() const;
  // Writes the switch tracks of `emotion` now if it is the current animation.
  void apply_switches(std::string_view emotion, const std::function<bool(const engine::Track&)>& filter);
  void sfx(std::string_view id, double volume_db = 0.0);
  engine::CanvasItem* skeleton() const;
  engine::CanvasItem* part(std::string_view path_under_skeleton) const;
  int64_t now_ms() const;

  // State, for tests and the idle life.
  int seq_id() const { return _seq_id; }
  int token() const { return _token; }
  int react_priority() const { return _react_priority; }
  int64_t react_until_ms() const { return _react_until_ms; }
  double flush_level() const { return _flush_level; }
  double flush_opacity() const;
  double time() const { return _time; }
  int voice_index() const { return _voice_i; }
  const std::vector<engine::AudioStreamPlayer*>& voice_players() const { return voices_; }

 protected:
  void ready() override;
  void process(double delta) override;
  void input(engine::InputEvent& event) override;
  void exit_tree() override;

 private:
  void play(const std::string& emotion, double blend, bool with_sound, bool from_outside);
  void set_flush_target(double target);
  void on_animation_finished(const std::string& name);
  void load_voices();
  void update_awake();
  engine::Task<void> run_sequence(ReactionSteps steps, std::string then, int id);
  engine::Task<void> run_play_for(std::string then, double seconds, int token);
  bool is_live() const { return is_inside_tree() && !is_queued_for_deletion(); }

  std::string current_emotion_;
  int _token = 0;
  int _seq_id = 0;
  int _react_priority = -1;
  int64_t _react_until_ms = 0;
  double _flush_level = 0.0;
  double flush_target_ = 0.0;  // where the blush is heading
  std::shared_ptr<engine::Tween> flush_tween_;
  double _time = 0.0;
  std::vector<engine::AudioStreamPlayer*> voices_;
  int _voice_i = 0;
  std::map<std::string, std::vector<engine::AudioStreamPtr>, std::less<>> loaded_voices_;
  bool flip_h_ = false;
  engine::KeepAwake awake_;
  bool awake_ambient_ = false;  // the kind of the hold taken
  WobbinIdle idle_{*this};
};

// The control that holds a character and hides his legs and shadow below a line in its
// parent's units (cut_local_y below the parent's origin), however the holder moves.
class WobbinLegCut : public engine::CanvasItem {
 public:
  explicit WobbinLegCut(std::string name = "WobbinLegCut") : CanvasItem(std::move(name)) {}
  double cut_local_y = 106.67;
  std::string wobbin_path = "Wobbin";
  // The line in canvas coordinates, as given to the pictures; infinity before the first frame.
  double cut_y() const;

 protected:
  void ready() override;
  void process(double delta) override;

 private:
  bool active_ = false;
};

}  // namespace wobbin
