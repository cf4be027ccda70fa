#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Sound data in memory: interleaved float samples in [-1, 1], mono or stereo, at a
// known rate. Streams are shared and never change once handed to a player, so a voice
// can keep playing one after every other owner let go.
class AudioStream {
 public:
  // `channels` other than 1 or 2 are taken as mono (logged); a trailing partial frame
  // is dropped.
  AudioStream(std::string name, int sample_rate, int channels, std::vector<float> samples);

  static std::shared_ptr<AudioStream> from_s16(std::string name, int sample_rate, int channels,
                                               std::span<const int16_t> samples);
  // A WAV or OGG file decoded by SDL_mixer. Needs the sound device open (it decodes to
  // the device's format); null, with a logged reason, otherwise or on a bad file.
  static std::shared_ptr<AudioStream> decode_file(const std::string& path);

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  int sample_rate() const { return sample_rate_; }
  int channels() const { return channels_; }
  size_t frame_count() const { return samples_.size() / static_cast<size_t>(channels_); }
  double length_seconds() const;
  const std::vector<float>& samples() const { return samples_; }
  float peak() const;

  // A copy that plays `speed` times faster, at `rate`, by linear interpolation: what a
  // sampler does with pitch. A looping copy wraps its last frame onto its first, so the
  // loop still joins without a click.
  std::shared_ptr<AudioStream> resampled(double speed, int rate, bool loop) const;

 private:
  std::string name_;
  int sample_rate_;
  int channels_;
  std::vector<float> samples_;
};

using AudioStreamPtr = std::shared_ptr<const AudioStream>;

}  // namespace engine
