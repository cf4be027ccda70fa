/*
 * Stands in for a sound device by working out, when a voice starts, the time it would end.
 * collect_finished() then hands over and forgets those whose end the caller's clock has reached.
 */
#include "engine/audio/silent_backend.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {
// Frame times are sums of small steps; a voice due within this is due now.
constexpr double TIME_EPSILON = 1e-9;
}  // namespace

SilentBackend::SilentBackend(int mix_rate) : mix_rate_(mix_rate > 0 ? mix_rate : 44100) {}

bool SilentBackend::play(const VoiceStart& voice) {
  double end = std::numeric_limits<double>::infinity();
  size_t frames = voice.stream ? voice.stream->frame_count() : 0;
  // An empty loop ends at once rather than never. At 44100 Hz, 44100 frames started from 11025 at
  // time 2.0 end at 2.75.
  if (!voice.loop || frames == 0) {
    size_t left = frames > voice.start_frame ? frames - voice.start_frame : 0;
    end = voice.time + static_cast<double>(left) / static_cast<double>(mix_rate_);
  }
  voices_.push_back({voice.id, end});
  return true;
}

void SilentBackend::stop(VoiceId id, double /*time*/) {
  std::erase_if(voices_, [id](const Timed& t) { return t.id == id; });
}

std::vector<VoiceId> SilentBackend::collect_finished(double time) {
  std::vector<VoiceId> done;
  for (const Timed& t : voices_) {
    if (t.end <= time + TIME_EPSILON) done.push_back(t.id);
  }
  std::erase_if(voices_, [time](const Timed& t) { return t.end <= time + TIME_EPSILON; });
  return done;
}

}  // namespace engine
