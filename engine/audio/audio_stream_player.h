#pragma once

#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"

namespace engine {

class AudioServer;

// Plays one stream on a bus of the tree's AudioServer: effects, voices and, with
// `loop`, music. Pitch, loop and bus are taken at play(); volume changes reach a voice
// that is already sounding. A player that leaves the tree (or is freed) stops its
// voice; stop() does not send `finished`.
//
// fade_volume_db is stepped by this node's own process, so a crossfade lands on its
// target exactly when the tree clock has moved by its length.
class AudioStreamPlayer : public Node {
 public:
  explicit AudioStreamPlayer(std::string name = "AudioStreamPlayer", AudioStreamPtr stream = nullptr);
  ~AudioStreamPlayer() override;

  void set_stream(AudioStreamPtr stream) { stream_ = std::move(stream); }
  const AudioStreamPtr& stream() const { return stream_; }
  void set_bus(std::string bus) { bus_ = std::move(bus); }
  const std::string& bus() const { return bus_; }
  // Also ends a fade in progress: the caller's value wins.
  void set_volume_db(double db);
  double volume_db() const { return volume_db_; }
  // Above 0; 2 plays an octave up in half the time.
  void set_pitch_scale(double pitch);
  double pitch_scale() const { return pitch_scale_; }
  void set_loop(bool loop) { loop_ = loop; }
  bool loop() const { return loop_; }
  // Plays when the node is ready.
  void set_autoplay(bool autoplay) { autoplay_ = autoplay; }
  bool autoplay() const { return autoplay_; }

  // Starts over from `from` seconds (restarting a voice already sounding).
  void play(double from = 0.0);
  void stop();
  bool playing() const { return voice_ != 0; }

  // Moves volume_db to `to_db` over `seconds` of tree time, linearly in decibels; from
  // or to -inf it moves through -80 dB and lands on -inf. Zero seconds sets it now.
  void fade_volume_db(double to_db, double seconds);
  bool is_fading() const { return fading_; }

  // Sent on the frame loop when a voice ends by itself (never for a loop or stop()).
  Signal<> finished;
  // Sent when a fade reaches its target.
  Signal<> fade_finished;

 protected:
  void ready() override;
  void process(double delta) override;
  void exit_tree() override;

 private:
  friend class AudioServer;
  void voice_ended(VoiceId id, bool by_itself);
  void apply_volume();
  AudioServer* server();

  AudioStreamPtr stream_;
  std::string bus_ = "Master";
  double volume_db_ = 0.0;
  double pitch_scale_ = 1.0;
  bool loop_ = false;
  bool autoplay_ = false;

  VoiceId voice_ = 0;
  Ref<AudioServer> server_;
  bool warned_no_server_ = false;

  bool fading_ = false;
  double fade_from_ = 0.0;
  double fade_to_ = 0.0;
  double fade_length_ = 0.0;
  double fade_elapsed_ = 0.0;
  // A fade draws nothing, so it must keep the frame loop awake itself.
  KeepAwake fade_awake_;
};

}  // namespace engine
