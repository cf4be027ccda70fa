/*
 * Maps paths to factories and keeps the streams they make. A lookup tries the finished streams
 * first, then runs the factory and stores its result.
 */
#include "engine/audio/sound_library.h"

#include "engine/core/log.h"

namespace engine {

void SoundLibrary::register_stream(std::string path, Factory factory) {
  if (auto it = made_.find(path); it != made_.end()) made_.erase(it);
  // Lets a failure of the new factory be logged again.
  warned_.erase(path);
  factories_[std::move(path)] = std::move(factory);
}

bool SoundLibrary::has(std::string_view path) const { return factories_.find(path) != factories_.end(); }

AudioStreamPtr SoundLibrary::get(std::string_view path) {
  if (auto it = made_.find(path); it != made_.end()) return it->second;
  auto f = factories_.find(path);
  std::shared_ptr<AudioStream> made;
  if (f != factories_.end() && f->second) made = f->second(sample_rate_);
  if (!made) {
    if (warned_.insert(std::string(path)).second) {
      log::warn("[Audio] no sound at '" + std::string(path) +
                (f == factories_.end() ? "': register it first" : "': its factory made nothing"));
    }
    // The failure is not stored, so the next call tries the factory again.
    return nullptr;
  }
  made->set_name(std::string(path));
  AudioStreamPtr stream = std::move(made);
  made_.emplace(std::string(path), stream);
  return stream;
}

}  // namespace engine
