#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/silent_backend.h"

namespace engine {

// What the recording backend saw: one line per play, stop and gain change.
struct AudioRecord {
  enum class Kind { Play, Stop, Volume };
  Kind kind = Kind::Play;
  VoiceId voice = 0;
  std::string stream;  // the stream's name (its asset path when it came from the library)
  std::string bus;
  double gain_db = 0.0;  // effective: player + bus + Master
  double pitch = 1.0;
  double time = 0.0;      // tree time of the call
  double duration = 0.0;  // seconds the voice lasts (one pass of a loop)
  bool loop = false;
};

// The tests' backend: silent and timed like SilentBackend, and it writes down every
// call, so a screen test can say "the click played at -6 dB on SFX".
class RecordingBackend : public SilentBackend {
 public:
  explicit RecordingBackend(int mix_rate = 44100) : SilentBackend(mix_rate) {}

  bool play(const VoiceStart& voice) override;
  void stop(VoiceId id, double time) override;
  void set_gain(VoiceId id, double gain_db, double time) override;
  std::vector<VoiceId> collect_finished(double time) override;

  const std::vector<AudioRecord>& records() const { return records_; }
  // Plays of one stream (all plays when `stream` is empty), oldest first.
  std::vector<AudioRecord> plays(std::string_view stream = {}) const;
  // The newest record of that kind for that stream (any stream when empty), or null.
  const AudioRecord* last(AudioRecord::Kind kind, std::string_view stream = {}) const;
  void clear() { records_.clear(); }

 private:
  std::vector<AudioRecord> records_;
  std::map<VoiceId, AudioRecord> started_;
};

}  // namespace engine
