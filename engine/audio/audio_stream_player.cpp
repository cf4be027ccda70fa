/*
 * Keeps at most one voice on the tree's server and remembers it by id, where 0 means not playing.
 * play replaces the current voice, stop ends it, and the server reports other endings through
 * voice_ended. Fades run in process, which is switched on just for their length, and each step
 * passes volume_db_ on through apply_volume.
 */
#include "engine/audio/audio_stream_player.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/audio_server.h"
#include "engine/audio/decibels.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// Fade time is a sum of frame steps; a fade this close to its end has ended.
constexpr double FADE_EPSILON = 1e-9;
}  // namespace

AudioStreamPlayer::AudioStreamPlayer(std::string name, AudioStreamPtr stream)
    : Node(std::move(name)), stream_(std::move(stream)) {
  set_process(false);
}

AudioStreamPlayer::~AudioStreamPlayer() {
  // Normally exit_tree stopped it already; this covers a player torn down any other way.
  if (voice_ != 0) {
    if (AudioServer* s = server_.get()) s->stop_voice(voice_);
  }
}

AudioServer* AudioStreamPlayer::server() {
  // The cached server counts while it shares this node's tree; after a move to another tree the
  // lookup runs again.
  if (AudioServer* s = server_.get(); s && s->tree() == tree()) return s;
  server_ = Ref<AudioServer>(AudioServer::find(this));
  return server_.get();
}

void AudioStreamPlayer::set_volume_db(double db) {
  fading_ = false;
  fade_awake_.release();
  set_process(false);
  volume_db_ = db;
  apply_volume();
}

void AudioStreamPlayer::set_pitch_scale(double pitch) {
  if (!(pitch > 0.0) || !std::isfinite(pitch)) {
    log::warn(log::format("[Audio] pitch_scale %g on '%s': it must be above 0", pitch, name().c_str()));
    return;
  }
  pitch_scale_ = pitch;
}

void AudioStreamPlayer::apply_volume() {
  if (voice_ == 0) return;
  if (AudioServer* s = server_.get()) s->set_voice_volume_db(voice_, volume_db_);
}

void AudioStreamPlayer::play(double from) {
  if (!is_inside_tree()) {
    log::warn("[Audio] play on '" + name() + "' outside the tree: add the player first");
    return;
  }
  if (!stream_) {
    log::warn("[Audio] play on '" + name() + "' without a stream: set_stream first");
    return;
  }
  AudioServer* s = server();
  if (!s) {
    if (!warned_no_server_) {
      log::warn("[Audio] '" + name() + "' found no AudioServer in its tree: add one (the game's audio singleton holds it)");
      warned_no_server_ = true;
    }
    return;
  }
  // voice_ is zeroed before the call, and start_voice returns 0 on failure, so a failed restart
  // leaves playing() false.
  if (voice_ != 0) s->stop_voice(std::exchange(voice_, 0));
  voice_ = s->start_voice(stream_, bus_, volume_db_, pitch_scale_, loop_, from, this);
}

void AudioStreamPlayer::stop() {
  if (voice_ == 0) return;
  VoiceId id = std::exchange(voice_, 0);
  if (AudioServer* s = server_.get()) s->stop_voice(id);
}

void AudioStreamPlayer::fade_volume_db(double to_db, double seconds) {
  if (std::isnan(to_db)) {
    log::warn("[Audio] fade_volume_db to NaN on '" + name() + "': use -inf for silence");
    return;
  }
  if (!(seconds > 0.0)) {
    set_volume_db(to_db);
    fade_finished.emit();
    return;
  }
  fading_ = true;
  // Interpolating from -inf would never give a finite value, so both ends are raised to -80 for
  // the steps. A 2 s fade from 0 to -inf is at -40 after 1 s.
  fade_from_ = std::max(volume_db_, SILENCE_DB);
  fade_to_ = to_db;
  fade_length_ = seconds;
  fade_elapsed_ = 0.0;
  if (tree()) fade_awake_ = tree()->keep_awake();
  set_process(true);
}

void AudioStreamPlayer::process(double delta) {
  if (!fading_) return;
  if (!fade_awake_.held()) fade_awake_ = tree()->keep_awake();  // a fade begun outside the tree
  fade_elapsed_ += delta;
  if (fade_elapsed_ >= fade_length_ - FADE_EPSILON) {
    // All fade state is settled before fade_finished is sent, so a handler may start the next fade
    // without having it undone here.
    fading_ = false;
    fade_awake_.release();
    set_process(false);
    // Takes the target itself, not the interpolated value, so -inf is reached and step rounding
    // leaves no trace.
    volume_db_ = fade_to_;
    apply_volume();
    fade_finished.emit();
    return;
  }
  double t = fade_elapsed_ / fade_length_;
  double to = std::max(fade_to_, SILENCE_DB);
  volume_db_ = fade_from_ + (to - fade_from_) * t;
  apply_volume();
}

void AudioStreamPlayer::ready() {
  if (autoplay_) play();
}

void AudioStreamPlayer::exit_tree() {
  // The voice ends here but fading_ stays set, so the fade resumes where it was once process runs
  // again.
  stop();
  fade_awake_.release();  // taken again by process() if the fade goes on in a tree
}

void AudioStreamPlayer::voice_ended(VoiceId id, bool by_itself) {
  // A report about an earlier voice must not clear the id of a newer one.
  if (id != voice_) return;
  // Cleared before the signal, so a handler that calls play() keeps its new voice id.
  voice_ = 0;
  if (by_itself) finished.emit();
}

}  // namespace engine
