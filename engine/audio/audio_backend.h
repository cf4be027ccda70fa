#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_stream.h"

namespace engine {

// Names one playing sound; 0 is none. The AudioServer hands them out.
using VoiceId = uint64_t;

// One sound to start. The server has already resampled the stream to the backend's
// rate and the pitch, and summed the gains, so a backend only plays bytes.
struct VoiceStart {
  VoiceId id = 0;
  AudioStreamPtr stream;
  std::string bus;
  int bus_index = 0;
  double gain_db = 0.0;  // player + bus + Master
  double pitch = 1.0;    // already applied; kept for the record
  bool loop = false;
  size_t start_frame = 0;
  double time = 0.0;  // tree time
};

// Where voices sound. Every call comes from the frame loop's thread; a backend that
// mixes on another thread hands finished voices back through collect_finished.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // The rate streams are made at, so no voice needs resampling for the device.
  virtual int mix_rate() const = 0;
  // True when nothing is heard (no device, or the recording backend of the tests).
  virtual bool is_silent() const = 0;
  // The server's buses by index, told once before the first voice.
  virtual void configure_buses(const std::vector<std::string>& /*names*/) {}

  // False when the voice could not start; it is then never reported finished.
  virtual bool play(const VoiceStart& voice) = 0;
  virtual void stop(VoiceId id, double time) = 0;
  virtual void set_gain(VoiceId id, double gain_db, double time) = 0;
  // Voices that ended by themselves since the last call (not those stopped).
  virtual std::vector<VoiceId> collect_finished(double time) = 0;
};

}  // namespace engine
