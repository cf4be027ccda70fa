/*
 * Logs plays, stops and gain changes on top of the silent backend's timing. started_ holds the
 * latest state of each live voice, and stop and gain records are copied from it, so they carry the
 * stream and bus that those calls lack.
 */
#include "engine/audio/recording_backend.h"

namespace engine {

bool RecordingBackend::play(const VoiceStart& voice) {
  SilentBackend::play(voice);
  AudioRecord r;
  r.kind = AudioRecord::Kind::Play;
  r.voice = voice.id;
  r.stream = voice.stream ? voice.stream->name() : std::string();
  r.bus = voice.bus;
  r.gain_db = voice.gain_db;
  r.pitch = voice.pitch;
  r.time = voice.time;
  r.loop = voice.loop;
  if (voice.stream) {
    size_t frames = voice.stream->frame_count();
    // A one-shot lasts from its start frame on: 66150 frames started at 22050 leave 44100, or 1 s
    // at 44100 Hz. A loop counts one whole pass.
    size_t left = voice.loop ? frames : (frames > voice.start_frame ? frames - voice.start_frame : 0);
    r.duration = static_cast<double>(left) / static_cast<double>(mix_rate());
  }
  records_.push_back(r);
  started_[voice.id] = r;
  return true;
}

void RecordingBackend::stop(VoiceId id, double time) {
  SilentBackend::stop(id, time);
  auto it = started_.find(id);
  if (it == started_.end()) return;
  AudioRecord r = it->second;
  r.kind = AudioRecord::Kind::Stop;
  r.time = time;
  records_.push_back(r);
  started_.erase(it);
}

void RecordingBackend::set_gain(VoiceId id, double gain_db, double time) {
  auto it = started_.find(id);
  if (it == started_.end()) return;
  // Kept in started_ as well, so a later Stop record shows the last gain.
  it->second.gain_db = gain_db;
  AudioRecord r = it->second;
  r.kind = AudioRecord::Kind::Volume;
  r.time = time;
  records_.push_back(r);
}

std::vector<VoiceId> RecordingBackend::collect_finished(double time) {
  std::vector<VoiceId> done = SilentBackend::collect_finished(time);
  // A natural end writes no record; dropping the entry makes a later stop or gain change for that
  // id log nothing.
  for (VoiceId id : done) started_.erase(id);
  return done;
}

std::vector<AudioRecord> RecordingBackend::plays(std::string_view stream) const {
  std::vector<AudioRecord> out;
  for (const AudioRecord& r : records_) {
    if (r.kind == AudioRecord::Kind::Play && (stream.empty() || r.stream == stream)) out.push_back(r);
  }
  return out;
}

// The pointer refers into records_, so use it before the next logged call or clear().
const AudioRecord* RecordingBackend::last(AudioRecord::Kind kind, std::string_view stream) const {
  for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
    if (it->kind == kind && (stream.empty() || it->stream == stream)) return &*it;
  }
  return nullptr;
}

}  // namespace engine
