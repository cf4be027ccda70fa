#include "src/audio/sounds.h"

#include "engine/audio/audio_server.h"
#include "src/core/global.h"
#include "src/core/singletons.h"

namespace wobbin {

void Sounds::enter_tree() {
  if (server_) return;
  server_ = make_child<engine::AudioServer>(backend_factory_ ? backend_factory_() : nullptr);
  apply_volumes();
}

void Sounds::apply_volumes() {
  if (!server_) return;
  if (!music_muted) server_->set_bus_volume_db(server_->get_bus_index("Music"), music_volume);
  if (!sfx_muted) server_->set_bus_volume_db(server_->get_bus_index("SFX"), sfx_volume);
  server_->set_bus_mute(server_->get_bus_index("SFX"), sfx_muted);
}

void Sounds::set_music_volume(double volume_db) {
  music_volume = volume_db;
  if (server_ && !music_muted) server_->set_bus_volume_db(server_->get_bus_index("Music"), volume_db);
}

void Sounds::set_sfx_volume(double volume_db) {
  sfx_volume = volume_db;
  if (server_ && !sfx_muted) server_->set_bus_volume_db(server_->get_bus_index("SFX"), volume_db);
}

void Sounds::apply_saved_audio_settings() {
  if (auto* global = singleton<Global>(this, GLOBAL)) {
    music_volume = global->saved_music_volume_db;
    sfx_volume = global->saved_sfx_volume_db;
  }
  apply_volumes();
}

}  // namespace wobbin
