#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/audio/audio_backend.h"
#include "engine/core/node.h"

namespace engine {
class AudioServer;
}

namespace wobbin {

// SOUNDAUTOLOAD: the game's audio service. Holds the live music and effects volumes in
// decibels; minus infinity is silence.
class Sounds : public engine::Node {
 public:
  // Makes the device the game's sound goes to (the start-up's services hold it; tests
  // hand in a recording one). Without it the service runs silent.
  using BackendFactory = std::function<std::unique_ptr<engine::AudioBackend>()>;

  explicit Sounds(BackendFactory backend_factory = {})
      : Node("SOUNDAUTOLOAD"), backend_factory_(std::move(backend_factory)) {}

  double music_volume = -10.0;
  double sfx_volume = 0.0;
  bool music_muted = false;
  bool sfx_muted = false;

  engine::AudioServer* audio_server() const { return server_; }

  void set_music_volume(double volume_db);
  void set_sfx_volume(double volume_db);
  // Takes the volumes saved in Global.
  void apply_saved_audio_settings();

  virtual void play_menu_open_sound() {}
  virtual void play_menu_close_sound() {}
  virtual void play_button_press_sound() {}

  // Board effects; the sound catalogue plays them, this service is silent so far.
  virtual void play_pickup_sound() {}
  virtual void play_drop_sound() {}
  virtual void play_piece_return_sound() {}
  virtual void play_clean_sound() {}
  virtual void play_wrong_sound() {}
  virtual void play_rotate_sound() {}
  virtual void play_bomb_sound() {}
  virtual void play_gameover_sound() {}
  virtual void play_win_sound() {}
  virtual void play_cost_coin_sound() {}
  virtual void play_minus_plus_sound() {}
  // The win panel: one slam per star, its pitch rising with the star's index, and the pop of a three-star win.
  virtual void play_star_slam_sound(int /*index*/) {}
  virtual void play_confetti_pop_sound() {}
  // The season portals.
  virtual void play_bubble_next() {}
  virtual void play_bubble_previous() {}

  // Music of the game screen and its ducking; silent so far.
  virtual void play_game_music(double /*duration*/ = 0.5) {}
  virtual void play_menu_music(double /*duration*/ = 0.5) {}
  virtual void restore_music(double /*duration*/ = 0.5) {}
  virtual void duck_music(double /*target_db*/ = -30.0, double /*duration*/ = 0.3) {}
 protected:
  void enter_tree() override;

 private:
  void apply_volumes();

  BackendFactory backend_factory_;
  engine::AudioServer* server_ = nullptr;
};

}  // namespace wobbin
