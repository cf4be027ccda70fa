#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/sound_library.h"
#include "engine/core/node.h"

namespace engine {

class AudioStreamPlayer;

// The mixer of one tree: buses in decibels, the voices now sounding, and the backend
// they sound on. It is a Node so that players find it through the tree they are in
// (the group "audio_server"), wherever the game puts it: as a singleton of its own or
// as a child of the game's audio singleton. It always processes, even while the tree
// is paused, and hands finished voices to their players on the frame loop.
//
// Buses: "Master" (0), "Music" (1) and "SFX" (2); Music and SFX send to Master. A
// voice's gain is its own volume plus its bus's plus Master's; a muted bus is -inf.
class AudioServer : public Node {
 public:
  static constexpr const char* GROUP = "audio_server";

  // A null backend is a silent one.
  explicit AudioServer(std::unique_ptr<AudioBackend> backend = nullptr, std::string name = "AudioServer");
  ~AudioServer() override;

  // The server of the tree `node` is in, or null.
  static AudioServer* find(const Node* node);

  int bus_count() const { return static_cast<int>(buses_.size()); }
  // -1 when there is no such bus.
  int get_bus_index(std::string_view name) const;
  std::string bus_name(int index) const;
  void set_bus_volume_db(int index, double db);
  double get_bus_volume_db(int index) const;
  void set_bus_mute(int index, bool mute);
  bool is_bus_mute(int index) const;
  // The bus's gain as heard: its own plus every bus it sends to; -inf when muted.
  double bus_gain_db(int index) const;

  int mix_rate() const { return backend_->mix_rate(); }
  AudioBackend& backend() const { return *backend_; }
  // Sounds made at this server's rate on first use.
  SoundLibrary& library() { return library_; }

  // An effect that needs no node. Returns the voice, or 0 when nothing started.
  VoiceId play_one_shot(AudioStreamPtr stream, std::string_view bus = "SFX", double volume_db = 0.0,
                        double pitch = 1.0);

  // Voices. `pitch` resamples the stream, so it changes speed and length together;
  // `from` is in seconds of the stream as made. An unknown bus plays on Master.
  VoiceId start_voice(const AudioStreamPtr& stream, std::string_view bus, double volume_db, double pitch,
                      bool loop, double from, AudioStreamPlayer* owner = nullptr);
  void stop_voice(VoiceId id);
  void set_voice_volume_db(VoiceId id, double volume_db);
  bool is_voice_playing(VoiceId id) const { return voices_.count(id) > 0; }
  size_t voice_count() const { return voices_.size(); }
  void stop_all();

 protected:
  void process(double delta) override;
  void exit_tree() override;

 private:
  struct Bus {
    std::string name;
    double volume_db = 0.0;
    bool mute = false;
    int send = -1;
  };
  struct Voice {
    int bus = 0;
    double volume_db = 0.0;
    double sent_gain_db = 0.0;
    Ref<AudioStreamPlayer> owner;
  };

  bool valid_bus(int index, const char* what) const;
  double voice_gain_db(const Voice& v) const;
  void refresh_gains();
  double now() const;

  std::unique_ptr<AudioBackend> backend_;
  std::vector<Bus> buses_;
  std::map<VoiceId, Voice> voices_;
  VoiceId next_voice_ = 1;
  SoundLibrary library_;
  std::set<std::string, std::less<>> warned_buses_;
};

}  // namespace engine
