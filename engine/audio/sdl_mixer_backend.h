#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

// The sound device through SDL_mixer. Every voice, music included, is a chunk on a
// channel of its bus's channel group, so a gain change or crossfade is exact on any
// voice. The gain is an effect registered on the channel right before each play,
// because SDL_mixer drops a channel's effects whenever it ends. The device is opened
// once, in the format we synthesise in (no changes allowed), as Mix_QuickLoad_RAW
// takes its bytes as they are.
class SdlMixerBackend : public AudioBackend {
  struct Key {
    explicit Key() = default;
  };

 public:
  // The device, or, when none opens (ALSA without a device, say), a SilentBackend after
  // one "[Audio]" warning. Only one device backend lives at a time.
  static std::unique_ptr<AudioBackend> open();

  SdlMixerBackend(Key, int rate, uint16_t format, int channels);
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  int mix_rate() const override { return rate_; }
  bool is_silent() const override { return false; }
  void configure_buses(const std::vector<std::string>& names) override;
  bool play(const VoiceStart& voice) override;
  void stop(VoiceId id, double time) override;
  void set_gain(VoiceId id, double gain_db, double time) override;
  std::vector<VoiceId> collect_finished(double time) override;

  size_t active_voice_count() const { return voices_.size(); }

 private:
  struct Voice;

  std::vector<uint8_t> device_bytes(const VoiceStart& voice) const;
  int channel_for(int bus_index);
  void release(VoiceId id);

  int rate_;
  uint16_t format_;
  int device_channels_;
  int channel_count_ = 0;
  std::vector<int> group_of_bus_;
  std::map<VoiceId, std::unique_ptr<Voice>> voices_;
};

}  // namespace engine
