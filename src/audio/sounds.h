#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"

namespace engine {
class AudioServer;
class AudioStreamPlayer;
}  // namespace engine

namespace wobbin {

// SOUNDAUTOLOAD: the game's audio service. The music player on "Music", twelve effect
// players on "SFX" (a pool of four, a note pool of six, the record-break and the
// encouragement background players), the live volumes in decibels (minus infinity is
// silence), the music's crossfades, ducking and muting, and the sound catalogue.
//
// The music player's level is composed each frame from three parts: `music_volume` (the
// player's level, which sliders show and saves keep), the duck (a level below it while
// ducked or restoring) and the crossfade (a fade towards -80 dB and back on top of both).
// So a restore during a fade-out never lifts the outgoing track, and the swap is timed by
// the crossfade alone.
//
// Screens and tests may override the play operations (recording fakes do).
class Sounds : public engine::Node {
 public:
  // Makes the device the game's sound goes to (the start-up's services hold it; tests
  // hand in a recording one). Without it the service runs silent.
  using BackendFactory = std::function<std::unique_ptr<engine::AudioBackend>()>;

  static constexpr int SFX_POOL_SIZE = 4;
  static constexpr int ENCOURAGE_POOL_SIZE = 6;

  explicit Sounds(BackendFactory backend_factory = {});
  ~Sounds() override;

  // The player's music level: a duck or a restore under way moves the music below it, not
  // this. A slider move sets it and ends such a ramp.
  double music_volume = -10.0;
  double sfx_volume = 0.0;
  bool music_muted = false;
  bool sfx_muted = false;

  engine::AudioServer* audio_server() const { return server_; }
  engine::AudioStreamPlayer* music_player() const { return _bg_player; }
  const std::vector<engine::AudioStreamPlayer*>& all_sfx_players() const { return _all_sfx_players; }
  // The music level heard now, before the buses.
  double music_level_db() const;
  bool is_ducked() const { return _is_ducked; }
  // A crossfade or the end-of-track restart is under way.
  bool is_crossfading() const { return fade_.phase != FadePhase::None; }

  void set_music_volume(double volume_db);
  void set_sfx_volume(double volume_db);
  // Takes the volumes saved in Global.
  void apply_saved_audio_settings();
  // -80 while effects are muted, else sfx_volume.
  double get_sfx_volume_db() const;
  void toggle_music();
  void toggle_sfx();

  // A looping stream plays on by itself; any other restarts after a short pause when it ends.
  void crossfade_to(engine::AudioStreamPtr new_stream, double duration = 0.5, bool loop = false);
  virtual void play_menu_music(double duration = 0.5);
  virtual void play_game_music(double duration = 0.5);
  virtual void duck_music(double target_db = -30.0, double duration = 0.3);
  virtual void restore_music(double duration = 0.5);

  virtual void play_menu_open_sound();
  virtual void play_menu_close_sound();
  virtual void play_button_press_sound();
  virtual void play_pickup_sound();
  virtual void play_drop_sound();
  virtual void play_piece_return_sound();
  virtual void play_clean_sound();
  virtual void play_wrong_sound();
  virtual void play_rotate_sound();
  virtual void play_bomb_sound();
  virtual void play_oneshot_xy_sound();
  virtual void play_gameover_sound();
  virtual void play_win_sound();
  virtual void play_cost_coin_sound();
  virtual void play_minus_plus_sound();
  virtual void play_achievement_sound();
  virtual void play_achievement_big_sound();
  virtual void play_legend_fanfare_sound();
  virtual void play_cup_place_sound();
  virtual void play_carousel_swish_sound();
  // One slam per star of the win panel, its pitch rising with the star's index.
  virtual void play_star_slam_sound(int star_index = 0);
  virtual void play_confetti_pop_sound();
  virtual void play_bubble_next();
  virtual void play_bubble_previous();
  virtual void play_encouragement_bg_sound();
  virtual void play_record_break();

  // The encouragement chimes: they return at once, the later notes follow on the loop.
  virtual void play_encourage_line(int lines_cleared);
  virtual void play_encourage_combo(int combo_tier);
  virtual void play_encourage_rainbow();
  virtual void play_encourage_combo_lines();

 protected:
  void enter_tree() override;
  void process(double delta) override;

 private:
  enum class FadePhase { None, Out, In };
  struct Fade {
    FadePhase phase = FadePhase::None;
    double from = 1.0, to = 1.0;  // position: 1 is the full level, 0 is -80 dB
    double length = 0.0, elapsed = 0.0;
    double pos = 1.0;
    double out_cap = 0.0;  // the level reached so far while fading out; it only falls
    engine::AudioStreamPtr next;
    bool next_loops = false;
  };
  // A linear ramp in decibels; from or to -inf it passes -80 and lands on -inf.
  struct Ramp {
    double from = 0.0, to = 0.0, length = 0.0, elapsed = 0.0;
    bool running = false;
    double value() const;
  };

  engine::AudioStreamPlayer* make_player(const std::string& name, const std::string& bus);
  engine::AudioStreamPtr sound(const char* path) const;
  void start_fade(FadePhase phase, double to, double duration);
  void swap_track();
  void on_music_finished();
  void apply_music_level();
  void update_awake();
  void set_all_sfx_levels(double db);

  void _play_sfx(const char* path, double pitch = 1.0, double offset_db = 0.0);
  void _play_sfx_varied(const char* path, double jitter = 0.05, double base_pitch = 1.0, double offset_db = 0.0);
  engine::AudioStreamPlayer* _play_sfx_on_pool(const char* path, double pitch, double offset_db);
  void _play_note(double pitch, double offset_db);
  engine::Task<void> _play_encourage_pattern(std::vector<double> pitches, double gap = 0.08,
                                             std::vector<double> offsets = {});
  engine::Task<void> _rainbow();
  engine::Task<void> _combo_lines();

  BackendFactory backend_factory_;
  engine::AudioServer* server_ = nullptr;

  engine::AudioStreamPlayer* _bg_player = nullptr;
  std::vector<engine::AudioStreamPlayer*> _sfx_players;
  std::vector<engine::AudioStreamPlayer*> _encourage_players;
  engine::AudioStreamPlayer* _record_player = nullptr;
  engine::AudioStreamPlayer* _encourage_bg_player = nullptr;
  std::vector<engine::AudioStreamPlayer*> _all_sfx_players;
  std::array<bool, SFX_POOL_SIZE> pitch_back_on_end_{};
  int _sfx_index = 0;
  int _encourage_index = 0;

  bool _is_ducked = false;
  Ramp duck_;           // the duck's level while ducked or restoring
  bool duck_active_ = false;
  Fade fade_;
  double _music_volume_before_mute = 0.0;
  double _sfx_volume_before_mute = 0.0;
  engine::KeepAwake awake_;
};

}  // namespace wobbin
