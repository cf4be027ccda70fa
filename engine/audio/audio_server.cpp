/*
 * Turns play requests into backend voices and keeps a table of those still sounding, keyed by ids
 * that count up from 1. start_voice checks the request, resamples the stream if needed and enters
 * the voice once the backend has accepted it. Volume and mute changes end in set_gain calls, sent
 * when the summed gain differs from the last one sent. Voices leave the table through stop_voice,
 * stop_all or process; the last two also tell the owning player, so that it drops its id.
 */
#include "engine/audio/audio_server.h"

#include <cmath>
#include <limits>

#include "engine/audio/audio_stream_player.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace engine {

namespace {
constexpr double NEG_INF = -std::numeric_limits<double>::infinity();
}  // namespace

// backend_ is declared before library_, so it is already set when library_ is built from its mix
// rate; the members must keep that order.
AudioServer::AudioServer(std::unique_ptr<AudioBackend> backend, std::string name)
    : Node(std::move(name)),
      backend_(backend ? std::move(backend) : std::make_unique<SilentBackend>()),
      library_(backend_->mix_rate()) {
  // The push order fixes the bus indices, and the last field is the index of the bus sent to;
  // Master's -1 ends the walk in bus_gain_db.
  buses_.push_back({"Master", 0.0, false, -1});
  buses_.push_back({"Music", 0.0, false, 0});
  buses_.push_back({"SFX", 0.0, false, 0});
  std::vector<std::string> names;
  for (const Bus& b : buses_) names.push_back(b.name);
  backend_->configure_buses(names);
  add_to_group(GROUP);
  set_process_mode(ProcessMode::Always);
}

AudioServer::~AudioServer() { stop_all(); }

AudioServer* AudioServer::find(const Node* node) {
  if (!node || !node->tree()) return nullptr;
  return dynamic_cast<AudioServer*>(node->tree()->last_in_group(GROUP));
}

int AudioServer::get_bus_index(std::string_view name) const {
  for (size_t i = 0; i < buses_.size(); ++i) {
    if (buses_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

bool AudioServer::valid_bus(int index, const char* what) const {
  if (index >= 0 && index < bus_count()) return true;
  log::error(log::format("[Audio] %s: no bus %d; look it up with get_bus_index", what, index));
  return false;
}

std::string AudioServer::bus_name(int index) const {
  return index >= 0 && index < bus_count() ? buses_[index].name : std::string();
}

void AudioServer::set_bus_volume_db(int index, double db) {
  if (!valid_bus(index, "set_bus_volume_db")) return;
  if (std::isnan(db)) {
    log::error("[Audio] set_bus_volume_db: NaN for " + buses_[index].name + "; use -inf for silence");
    return;
  }
  buses_[index].volume_db = db;
  refresh_gains();
}

double AudioServer::get_bus_volume_db(int index) const {
  return valid_bus(index, "get_bus_volume_db") ? buses_[index].volume_db : 0.0;
}

void AudioServer::set_bus_mute(int index, bool mute) {
  if (!valid_bus(index, "set_bus_mute")) return;
  buses_[index].mute = mute;
  refresh_gains();
}

bool AudioServer::is_bus_mute(int index) const { return valid_bus(index, "is_bus_mute") && buses_[index].mute; }

// Adds volumes along the send chain: SFX at -6 with Master at -3 gives -9. A mute at any step
// silences the result, and an index outside the buses gives 0 without a log line.
double AudioServer::bus_gain_db(int index) const {
  double db = 0.0;
  // The send chain is fixed at construction and ends at Master, so it cannot cycle.
  for (int i = index; i >= 0 && i < bus_count(); i = buses_[i].send) {
    if (buses_[i].mute) return NEG_INF;
    db += buses_[i].volume_db;
  }
  return db;
}

double AudioServer::voice_gain_db(const Voice& v) const { return v.volume_db + bus_gain_db(v.bus); }

double AudioServer::now() const { return tree() ? tree()->time() : 0.0; }

void AudioServer::refresh_gains() {
  for (auto& [id, v] : voices_) {
    double gain = voice_gain_db(v);
    // Two -inf gains compare equal, so a volume change under a mute sends nothing.
    if (gain == v.sent_gain_db) continue;
    v.sent_gain_db = gain;
    backend_->set_gain(id, gain, now());
  }
}

VoiceId AudioServer::play_one_shot(AudioStreamPtr stream, std::string_view bus, double volume_db, double pitch) {
  return start_voice(stream, bus, volume_db, pitch, false, 0.0, nullptr);
}

VoiceId AudioServer::start_voice(const AudioStreamPtr& stream, std::string_view bus, double volume_db, double pitch,
                                 bool loop, double from, AudioStreamPlayer* owner) {
  if (!stream) {
    log::warn("[Audio] play without a stream: set one first");
    return 0;
  }
  if (!(pitch > 0.0) || !std::isfinite(pitch)) {
    log::warn(log::format("[Audio] pitch %g for '%s' is not a positive number: played at 1", pitch,
                          stream->name().c_str()));
    pitch = 1.0;
  }
  if (std::isnan(volume_db)) volume_db = NEG_INF;
  int bus_index = get_bus_index(bus);
  if (bus_index < 0) {
    // insert reports true for a new name, so an unknown bus is warned about once, not at every
    // shot.
    if (warned_buses_.insert(std::string(bus)).second) {
      log::warn("[Audio] no bus '" + std::string(bus) + "': playing on Master");
    }
    bus_index = 0;
  }
  const int rate = backend_->mix_rate();
  AudioStreamPtr played = stream;
  if (pitch != 1.0 || stream->sample_rate() != rate) played = stream->resampled(pitch, rate, loop);

  Voice v;
  v.bus = bus_index;
  v.volume_db = volume_db;
  // Stored as already sent because the play call below carries it; refresh_gains then skips the
  // voice until its gain moves.
  v.sent_gain_db = voice_gain_db(v);
  v.owner = Ref<AudioStreamPlayer>(owner);

  VoiceStart start;
  start.id = next_voice_++;
  start.stream = played;
  start.bus = buses_[bus_index].name;
  start.bus_index = bus_index;
  start.gain_db = v.sent_gain_db;
  start.pitch = pitch;
  start.loop = loop;
  // `from` counts seconds before pitch is applied, so it shrinks with pitch: 3 s at pitch 2 and
  // 44100 Hz is frame 66150 of the resampled copy. Negative values start at 0, and values past the
  // end are held to the frame count.
  double from_frames = std::max(0.0, from) / pitch * rate;
  start.start_frame = static_cast<size_t>(std::min(std::llround(from_frames),
                                                   static_cast<long long>(played->frame_count())));
  start.time = now();
  if (!backend_->play(start)) return 0;
  voices_.emplace(start.id, v);
  return start.id;
}

void AudioServer::stop_voice(VoiceId id) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  voices_.erase(it);
  backend_->stop(id, now());
}

void AudioServer::set_voice_volume_db(VoiceId id, double volume_db) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  v.volume_db = std::isnan(volume_db) ? NEG_INF : volume_db;
  double gain = voice_gain_db(v);
  if (gain == v.sent_gain_db) return;
  v.sent_gain_db = gain;
  backend_->set_gain(id, gain, now());
}

void AudioServer::stop_all() {
  std::map<VoiceId, Voice> voices;
  // The table is emptied first, so is_voice_playing is already false for these ids when their
  // players hear of the stop.
  voices.swap(voices_);
  for (auto& [id, v] : voices) {
    backend_->stop(id, now());
    if (AudioStreamPlayer* p = v.owner.get()) p->voice_ended(id, false);
  }
}

void AudioServer::process(double /*delta*/) {
  for (VoiceId id : backend_->collect_finished(now())) {
    auto it = voices_.find(id);
    if (it == voices_.end()) continue;
    // Copied because erase destroys the Voice. The entry goes before voice_ended, whose finished
    // signal may start or stop other voices; one stopped that way and still waiting in this batch
    // is then skipped by the lookup above.
    Ref<AudioStreamPlayer> owner = it->second.owner;
    voices_.erase(it);
    if (AudioStreamPlayer* p = owner.get()) p->voice_ended(id, true);
  }
}

void AudioServer::exit_tree() { stop_all(); }

}  // namespace engine
