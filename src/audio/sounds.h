#pragma once

#include "engine/core/node.h"

namespace wobbin {

// SOUNDAUTOLOAD: the game's audio service. Holds the live music and effects volumes in
// decibels; minus infinity is silence.
class Sounds : public engine::Node {
 public:
  Sounds() : Node("SOUNDAUTOLOAD") {}

  double music_volume = -10.0;
  double sfx_volume = 0.0;

  void set_music_volume(double volume_db);
  void set_sfx_volume(double volume_db);
  // Takes the volumes saved in Global.
  void apply_saved_audio_settings();

  virtual void play_menu_open_sound() {}
  virtual void play_menu_close_sound() {}
  virtual void play_button_press_sound() {}
};

}  // namespace wobbin
