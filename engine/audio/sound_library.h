#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio/audio_stream.h"

namespace engine {

// Sounds by asset path ("res://sounds/click.wav"): each is made by its factory on first
// use, at the library's rate, and kept. An artist's file can later replace a made one
// by registering a factory that decodes it, without touching the game.
class SoundLibrary {
 public:
  using Factory = std::function<std::shared_ptr<AudioStream>(int sample_rate)>;

  explicit SoundLibrary(int sample_rate) : sample_rate_(sample_rate) {}

  // Replaces an earlier factory for the path (and forgets the stream it made).
  void register_stream(std::string path, Factory factory);
  bool has(std::string_view path) const;
  // The stream, named after its path; null (logged once) for an unknown path or a
  // factory that made nothing.
  AudioStreamPtr get(std::string_view path);
  int sample_rate() const { return sample_rate_; }

 private:
  int sample_rate_;
  std::map<std::string, Factory, std::less<>> factories_;
  std::map<std::string, AudioStreamPtr, std::less<>> made_;
  std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
