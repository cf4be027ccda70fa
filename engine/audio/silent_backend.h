#pragma once

#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

// Plays nothing but keeps time: a voice ends when the tree clock passes its length, so
// a game without a sound device behaves as one with it, and `finished` still arrives.
class SilentBackend : public AudioBackend {
 public:
  explicit SilentBackend(int mix_rate = 44100);

  int mix_rate() const override { return mix_rate_; }
  bool is_silent() const override { return true; }
  bool play(const VoiceStart& voice) override;
  void stop(VoiceId id, double time) override;
  void set_gain(VoiceId /*id*/, double /*gain_db*/, double /*time*/) override {}
  std::vector<VoiceId> collect_finished(double time) override;

  size_t active_voice_count() const { return voices_.size(); }

 private:
  struct Timed {
    VoiceId id;
    double end;  // +inf for a loop
  };
  int mix_rate_;
  std::vector<Timed> voices_;
};

}  // namespace engine
