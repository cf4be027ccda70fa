#include "src/audio/sounds.h"

#include "src/core/global.h"
#include "src/core/singletons.h"

namespace wobbin {

void Sounds::set_music_volume(double volume_db) { music_volume = volume_db; }

void Sounds::set_sfx_volume(double volume_db) { sfx_volume = volume_db; }

void Sounds::apply_saved_audio_settings() {
  if (auto* global = singleton<Global>(this, GLOBAL)) {
    music_volume = global->saved_music_volume_db;
    sfx_volume = global->saved_sfx_volume_db;
  }
}

}  // namespace wobbin
