#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class CanvasItem;
class Node;
class Tween;
}  // namespace engine

namespace wobbin {

class Wobbin;

// Wobbin's life between the emotions callers ask for: blinking, fidgets, wing flaps, the
// livelier idle, eyes that follow the pointer, falling asleep and waking with a start.
// Wobbin holds one and drives it from his frame, his input and his play_emotion; by default
// only blinking and fidgets are on (the menu switches on sleep and looking at run time).
//
// What it uses of Wobbin: current_emotion(), eyes_closed(emotion), play_emotion(emotion,
// blend, with_sound) from outside and play_inside(emotion, blend) from inside, blink_reset
// and the blink player, sfx(id, db), flip_h(), the animation players by name and
// apply_switches(animation, path filter); parts by path below `Visual/Skeleton`.
class WobbinIdle {
 public:
  struct Range {
    double from;
    double to;
  };

  enum class Fidget { glance, tail_flick, flap, lean, double_blink, stretch, hop, look_up, none };
  struct FidgetKind {
    Fidget kind;
    const char* name;
    double weight;
  };
  // In this order: the weighted pick walks it.
  static constexpr std::array<FidgetKind, 8> _FIDGETS{{{Fidget::glance, "glance", 3.0},
                                                       {Fidget::tail_flick, "tail_flick", 2.0},
                                                       {Fidget::flap, "flap", 1.5},
                                                       {Fidget::lean, "lean", 1.5},
                                                       {Fidget::double_blink, "double_blink", 1.2},
                                                       {Fidget::stretch, "stretch", 1.0},
                                                       {Fidget::hop, "hop", 0.7},
                                                       {Fidget::look_up, "look_up", 0.8}}};
  static constexpr double SLEEP_DETAIL_DELAY = 0.24;
  static constexpr std::array<std::string_view, 3> _SLEEP_DETAIL_TRACK_KEYS{"/EyeSprite_", "/Lid_", "/FX/Z"};

  explicit WobbinIdle(Wobbin& owner);
  ~WobbinIdle();
  WobbinIdle(const WobbinIdle&) = delete;
  WobbinIdle& operator=(const WobbinIdle&) = delete;

  // Settings; a template may set them per instance.
  bool auto_blink = true;
  Range blink_interval{2.0, 5.0};
  bool enhanced_idle = false;
  double idle_intensity = 2.6;
  double idle_bob_px = 9.0;
  bool idle_wing_flaps = false;
  Range idle_flap_interval{3.5, 7.0};
  bool fidgets_enabled = true;
  Range fidget_interval{4.0, 8.0};
  double fidget_strength = 1.0;
  bool look_at_pointer = false;
  double eye_look_px = 10.0;
  double look_hold_sec = 1.2;
  double auto_sleep_after = 0.0;
  bool wake_on_touch = true;

  // ---- called by Wobbin ----
  // Start-up: the livelier idle, the wing and tail pivots, the eye parts, the first flap and
  // fidget countdowns. Before the start emotion plays.
  void prepare();
  // Start-up, after the start emotion: the first blink countdown.
  void start_blink_countdown();
  // The frame, split around the blush: flaps, fidgets, eyes, auto sleep; then the blink.
  void process_before_blush(double delta);
  void process_after_blush(double delta);
  // Every touch and pointer event of the screen, before the screen's controls; never consumed.
  void input(const engine::InputEvent& event);
  // From play_emotion, steps 7 to 9: the idle clock, the end of sleep, the fidget cancel.
  void on_emotion_played(std::string_view emotion);
  // True while a fidget, a flap or the eyes move: the frame loop must stay awake.
  bool is_moving() const;
  // The part of that which is his own idle life (a fidget, a flap, the eyes on a look he
  // picked himself): ambient, at the loop's lower rate. Eyes that follow a touch are not.
  bool is_moving_ambient() const;
  // Seconds until the first running countdown (blink, flap, fidget, auto sleep) runs out:
  // the loop wakes for it; +inf if none runs.
  double next_due() const;

  // ---- operations ----
  void blink();
  void flap_wings(int times = 2);
  void fidget(Fidget kind);
  void fidget(std::string_view name);
  void go_to_sleep();
  void wake_up();
  bool is_sleeping() const { return _sleeping; }
  bool was_just_woken(int64_t window_ms = 300) const;
  void notify_interaction() { _idle_elapsed = 0.0; }
  void look_towards_screen(engine::Vec2 screen_pos, double hold = 1.0);

  // The weighted pick, skipping `last`; `roll` is uniform in [0, 1).
  static Fidget pick_fidget(Fidget last, double roll);

  // For tests and the benchmark.
  engine::Vec2 eye_offset() const { return _eye_offset; }
  engine::Vec2 eye_target() const { return _eye_target; }
  double idle_elapsed() const { return _idle_elapsed; }
  double fidget_left() const { return _fidget_left; }
  double blink_left() const { return _blink_left; }
  Fidget last_fidget() const { return _last_fidget; }
  bool fidget_running() const;
  bool sleep_details_off() const { return _sleep_details_off; }

 private:
  struct EyePart {
    engine::Ref<engine::Node> part;
    engine::Vec2 rest;
  };

  engine::CanvasItem* skeleton() const;
  engine::CanvasItem* tail_pivot() const;
  bool has_eyes_closed() const;
  bool in_awake_idle() const;
  int64_t now_ms() const;
  void build_livelier_idle();
  engine::CanvasItem* make_pivot(std::string_view bone, std::string_view picture, const char* pivot_name);
  void cancel_fidget(bool snap);
  void step_flaps(double delta);
  void step_fidgets(double delta);
  void step_eyes(double delta);
  void step_sleep(double delta);
  void set_sleep_details(bool on);
  void end_sleep_silently();

  Wobbin& w_;

  double _blink_left = 0.0;
  double _flap_left = 0.0;
  engine::Ref<engine::Node> flap_l_, flap_r_;
  std::shared_ptr<engine::Tween> _flap_tween;
  double _fidget_left = 0.0;
  std::shared_ptr<engine::Tween> _fidget_tween;
  std::shared_ptr<engine::Tween> rest_tween_;
  Fidget _last_fidget = Fidget::none;
  bool has_rest_ = false;
  engine::Vec2 rest_position_, rest_scale_{1, 1};
  double rest_rotation_ = 0.0;
  engine::Ref<engine::Node> tail_;
  std::vector<EyePart> eye_parts_;
  engine::Vec2 _eye_offset, _eye_target;
  double _eye_hold = 0.0;
  bool eyes_own_look_ = false;  // the eye target is a fidget's, not a touch's
  bool _sleeping = false;
  double _idle_elapsed = 0.0;
  int64_t _woke_ms = 0;
  int sleep_detail_mark_ = 0;
  bool _sleep_details_off = false;
  bool prepared_ = false;
};

}  // namespace wobbin
