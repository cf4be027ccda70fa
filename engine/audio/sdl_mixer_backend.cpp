/*
 * Plays voices as raw chunks on SDL_mixer channels and tells the caller which ones ended. A voice
 * is converted to the device's sample format, given a channel from its bus's group, and its id and
 * gain are published in g_channels before the channel starts. From then on the audio thread reads
 * the gain for each block and, when the channel ends, moves the id into g_finished, which
 * collect_finished() drains to free the voice. The two threads share only atomics and that
 * mutex-guarded list, and all of it is global, so one backend at a time can use it.
 */
#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

#include "engine/audio/decibels.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/log.h"
#include "engine/core/main_loop_wake.h"

namespace engine {

namespace {

constexpr int REQUEST_RATE = 44100;
constexpr int REQUEST_CHANNELS = 2;
constexpr int REQUEST_CHUNK = 1024;  // about 23 ms: a click feels immediate
// Size of g_channels and the ceiling for configure_buses(). The table below adds up to it exactly
// (4 + 4 + 24), so a bus named after those three gets no channels of its own.
constexpr int MAX_CHANNELS = 32;

struct BusChannels {
  const char* bus;
  int channels;
};
// Music needs only two for a crossfade; effects overlap a lot.
constexpr std::array<BusChannels, 3> BUS_CHANNELS{{{"Master", 4}, {"Music", 4}, {"SFX", 24}}};
constexpr int OTHER_BUS_CHANNELS = 4;

// State shared with the audio thread, one per mixer channel.
struct ChannelState {
  // The voice on this channel, 0 for none. Whoever swaps it to 0 has claimed the end of that
  // voice, so the end is handled once.
  std::atomic<VoiceId> voice{0};
  // A linear factor, not decibels.
  std::atomic<float> target{1.0f};
  // Makes the next block start at the target instead of ramping from the gain of the channel's
  // previous sound.
  std::atomic<bool> snap{true};
  float current = 1.0f;  // audio thread only
};

std::array<ChannelState, MAX_CHANNELS> g_channels;
std::atomic<Uint16> g_format{AUDIO_F32SYS};
std::atomic<int> g_device_channels{2};
// Set by the constructor and cleared at the end of the destructor; open() falls back to silence
// while it is true.
std::atomic<bool> g_device_in_use{false};
std::mutex g_finished_mutex;
std::vector<VoiceId> g_finished;

// Audio thread (or inside Mix_HaltChannel). Never call Mix_* while holding the mutex:
// the mixer holds its own lock around this callback.
void SDLCALL on_channel_finished(int channel) {
  if (channel < 0 || channel >= MAX_CHANNELS) return;
  // Finds 0 when stop(), configure_buses() or the destructor cleared the id before halting, so
  // those voices are not reported as finished.
  VoiceId id = g_channels[channel].voice.exchange(0);
  if (id == 0) return;
  {
    std::lock_guard lock(g_finished_mutex);
    g_finished.push_back(id);
  }
  wake_main_loop();  // players' finished signals come from the frame loop
}

// The bus gain. It ramps from the last block's gain to the new one over one block, so
// a fade moves smoothly instead of in 60 steps a second.
void SDLCALL gain_effect(int /*channel*/, void* stream, int len, void* udata) {
  auto* state = static_cast<ChannelState*>(udata);
  float target = state->target.load(std::memory_order_relaxed);
  if (state->snap.exchange(false)) state->current = target;
  float from = state->current;
  // The next block must start where this one ends, or the gain would jump between them.
  state->current = target;
  int channels = std::max(1, g_device_channels.load(std::memory_order_relaxed));
  if (g_format.load(std::memory_order_relaxed) == AUDIO_F32SYS) {
    float* s = static_cast<float*>(stream);
    // The length is in bytes: 8192 bytes of stereo float are 8192 / 4 / 2 = 1024 frames.
    int frames = len / static_cast<int>(sizeof(float)) / channels;
    for (int f = 0; f < frames; ++f) {
      // Counting from f + 1 makes the last frame land on the target: from 1.0 to 0.5 over 1024
      // frames, the first step is 1/2048 and the last frame gets 0.5.
      float g = from + (target - from) * static_cast<float>(f + 1) / static_cast<float>(frames);
      for (int c = 0; c < channels; ++c) s[f * channels + c] *= g;
    }
  } else {
    Sint16* s = static_cast<Sint16*>(stream);
    int frames = len / static_cast<int>(sizeof(Sint16)) / channels;
    for (int f = 0; f < frames; ++f) {
      float g = from + (target - from) * static_cast<float>(f + 1) / static_cast<float>(frames);
      for (int c = 0; c < channels; ++c) {
        float v = static_cast<float>(s[f * channels + c]) * g;
        // A gain above 1 can leave the 16-bit range, and converting such a float is undefined, so
        // clamp first.
        s[f * channels + c] = static_cast<Sint16>(std::clamp(v, -32768.0f, 32767.0f));
      }
    }
  }
}

struct ChunkFree {
  void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};

}  // namespace

struct SdlMixerBackend::Voice {
  // Stays -1 for a voice without samples, which never takes a channel.
  int channel = -1;
  std::vector<uint8_t> bytes;  // must outlive the chunk that points into it
  // Declared after the bytes so that it is destroyed before them.
  std::unique_ptr<Mix_Chunk, ChunkFree> chunk;
};

std::unique_ptr<AudioBackend> SdlMixerBackend::open() {
  if (g_device_in_use.load()) {
    log::warn("[Audio] the sound device is already open for another AudioServer: this one runs silent");
    return std::make_unique<SilentBackend>(REQUEST_RATE);
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warn(std::string("[Audio] no sound driver (") + SDL_GetError() +
              "): the game runs silent; set SDL_AUDIODRIVER to pick one");
    return std::make_unique<SilentBackend>(REQUEST_RATE);
  }
  if (Mix_OpenAudioDevice(REQUEST_RATE, AUDIO_F32SYS, REQUEST_CHANNELS, REQUEST_CHUNK, nullptr, 0) != 0) {
    log::warn(std::string("[Audio] no sound device (") + Mix_GetError() +
              "): the game runs silent; set SDL_AUDIODRIVER to pick another driver");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return std::make_unique<SilentBackend>(REQUEST_RATE);
  }
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  // device_bytes() and gain_effect() write only these two formats, and both use the channel count
  // to lay out frames.
  if ((format != AUDIO_F32SYS && format != AUDIO_S16SYS) || channels < 1 || rate <= 0) {
    log::warn(log::format("[Audio] the sound device opened as %d Hz, format 0x%x, %d channels, which we cannot feed: "
                          "the game runs silent", rate, format, channels));
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return std::make_unique<SilentBackend>(REQUEST_RATE);
  }
  return std::make_unique<SdlMixerBackend>(Key{}, rate, format, channels);
}

// Public so that make_unique can call it, while the private Key keeps creation inside open(). The
// globals are filled in before the callback is installed, because the audio thread reads them.
SdlMixerBackend::SdlMixerBackend(Key, int rate, uint16_t format, int channels)
    : rate_(rate), format_(format), device_channels_(channels) {
  g_device_in_use = true;
  g_format = format;
  g_device_channels = channels;
  for (ChannelState& c : g_channels) c.voice = 0;
  {
    std::lock_guard lock(g_finished_mutex);
    g_finished.clear();
  }
  Mix_ChannelFinished(on_channel_finished);
  // One group to begin with, so play() works before the caller has named its buses.
  configure_buses({"Master"});
  log::infof("[Audio] sound device open: %d Hz, %d channels, %s", rate, channels,
             format == AUDIO_F32SYS ? "float" : "16-bit");
}

SdlMixerBackend::~SdlMixerBackend() {
  for (ChannelState& c : g_channels) c.voice = 0;
  // Channels read from bytes that the voices own, so they must stop before voices_ is cleared.
  Mix_HaltChannel(-1);
  voices_.clear();
  Mix_ChannelFinished(nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  {
    std::lock_guard lock(g_finished_mutex);
    g_finished.clear();
  }
  g_device_in_use = false;
}

// Starts afresh: every sound is cut and forgotten without being reported. For Master, Music, SFX,
// UI the ranges are 0-3, 4-7 and 8-31; UI finds 32 - 32 = 0 channels left, so group_of_bus_
// becomes 0, 1, 2, 0.
void SdlMixerBackend::configure_buses(const std::vector<std::string>& names) {
  for (ChannelState& c : g_channels) c.voice = 0;
  Mix_HaltChannel(-1);
  voices_.clear();
  group_of_bus_.clear();
  int next = 0;
  std::vector<std::pair<int, int>> ranges;
  for (const std::string& name : names) {
    int want = OTHER_BUS_CHANNELS;
    for (const BusChannels& b : BUS_CHANNELS) {
      if (name == b.bus) want = b.channels;
    }
    want = std::min(want, MAX_CHANNELS - next);
    if (want <= 0) {
      // Out of channels: this bus shares the first one's group.
      group_of_bus_.push_back(0);
      continue;
    }
    group_of_bus_.push_back(static_cast<int>(ranges.size()));
    ranges.emplace_back(next, next + want - 1);
    next += want;
  }
  channel_count_ = std::max(next, 1);
  Mix_AllocateChannels(channel_count_);
  // Clears the tags of an earlier layout, which would otherwise leave channels in the wrong group.
  Mix_GroupChannels(0, channel_count_ - 1, -1);
  for (size_t tag = 0; tag < ranges.size(); ++tag) {
    Mix_GroupChannels(ranges[tag].first, ranges[tag].second, static_cast<int>(tag));
  }
}

int SdlMixerBackend::channel_for(int bus_index) {
  // An index outside the configured buses falls back to the first group.
  int tag = bus_index >= 0 && bus_index < static_cast<int>(group_of_bus_.size()) ? group_of_bus_[bus_index] : 0;
  int channel = Mix_GroupAvailable(tag);
  if (channel >= 0) return channel;
  // All busy: the oldest sound of the bus gives way, and is reported finished.
  channel = Mix_GroupOldest(tag);
  // Halting runs on_channel_finished, which queues the displaced id; its Voice stays in voices_
  // until collect_finished() releases it.
  if (channel >= 0) Mix_HaltChannel(channel);
  return channel;
}

std::vector<uint8_t> SdlMixerBackend::device_bytes(const VoiceStart& voice) const {
  const AudioStream& s = *voice.stream;
  const size_t frames = s.frame_count();
  const size_t start = std::min(voice.start_frame, frames);
  // With 10 frames and a start of 7, a one-shot copies frames 7 to 9, while a loop copies all ten
  // as 7, 8, 9, 0 to 6. A one-shot starting past the end gives no bytes, and neither does an empty
  // stream, so the modulo below never divides by zero.
  const size_t count = voice.loop ? frames : frames - start;
  const size_t src_ch = static_cast<size_t>(s.channels());
  const size_t dst_ch = static_cast<size_t>(device_channels_);
  const size_t sample_size = format_ == AUDIO_F32SYS ? sizeof(float) : sizeof(Sint16);
  std::vector<uint8_t> bytes(count * dst_ch * sample_size);
  const std::vector<float>& in = s.samples();
  for (size_t i = 0; i < count; ++i) {
    // A loop started part-way is the same loop turned round: tail first, then head.
    size_t f = (start + i) % frames;
    for (size_t c = 0; c < dst_ch; ++c) {
      // A device channel the stream lacks repeats its last one, so mono reaches both speakers.
      float v = in[f * src_ch + std::min(c, src_ch - 1)];
      uint8_t* out = bytes.data() + (i * dst_ch + c) * sample_size;
      if (format_ == AUDIO_F32SYS) {
        std::memcpy(out, &v, sizeof v);
      } else {
        auto q = static_cast<Sint16>(std::clamp(v * 32767.0f, -32768.0f, 32767.0f));
        std::memcpy(out, &q, sizeof q);
      }
    }
  }
  return bytes;
}

bool SdlMixerBackend::play(const VoiceStart& voice) {
  if (!voice.stream || voice.id == 0) return false;
  auto v = std::make_unique<Voice>();
  v->bytes = device_bytes(voice);
  if (v->bytes.empty()) {
    // Nothing to hear: it ends at once, on the next collect.
    std::lock_guard lock(g_finished_mutex);
    g_finished.push_back(voice.id);
    // Stored even though it is silent, since collect_finished() skips ids that are not in voices_.
    voices_[voice.id] = std::move(v);
    return true;
  }
  int channel = channel_for(voice.bus_index);
  if (channel < 0 || channel >= MAX_CHANNELS) {
    log::warn("[Audio] no free channel for '" + voice.stream->name() + "' on " + voice.bus);
    return false;
  }
  // The chunk points into the bytes without copying them. Moving the Voice pointer into the map
  // later leaves them in place.
  v->chunk.reset(Mix_QuickLoad_RAW(v->bytes.data(), static_cast<Uint32>(v->bytes.size())));
  if (!v->chunk) {
    log::warn("[Audio] cannot make a chunk of '" + voice.stream->name() + "': " + Mix_GetError());
    return false;
  }
  ChannelState& state = g_channels[channel];
  // All three fields are set before Mix_PlayChannel, as the audio thread may run the effect, or
  // even finish a short sound, before that call returns.
  state.target = static_cast<float>(db_to_linear(voice.gain_db));
  state.snap = true;
  state.voice = voice.id;
  // A leftover copy of the effect would apply the gain twice.
  Mix_UnregisterAllEffects(channel);
  Mix_RegisterEffect(channel, gain_effect, nullptr, &state);
  // Full channel volume leaves the level to gain_effect alone.
  Mix_Volume(channel, MIX_MAX_VOLUME);
  if (Mix_PlayChannel(channel, v->chunk.get(), voice.loop ? -1 : 0) < 0) {
    // Without this, a later halt of the channel would report a voice that play() said had failed.
    state.voice = 0;
    Mix_UnregisterAllEffects(channel);
    log::warn("[Audio] cannot play '" + voice.stream->name() + "': " + Mix_GetError());
    return false;
  }
  v->channel = channel;
  voices_[voice.id] = std::move(v);
  return true;
}

void SdlMixerBackend::stop(VoiceId id, double /*time*/) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  int channel = it->second->channel;
  // Halt only if the channel still plays this voice: it may have ended and been reused.
  VoiceId expected = id;
  if (channel >= 0 && g_channels[channel].voice.compare_exchange_strong(expected, 0)) Mix_HaltChannel(channel);
  // Also covers a voice that ended by itself: its queued id is then skipped by collect_finished().
  release(id);
}

void SdlMixerBackend::set_gain(VoiceId id, double gain_db, double /*time*/) {
  auto it = voices_.find(id);
  if (it == voices_.end() || it->second->channel < 0) return;
  ChannelState& state = g_channels[it->second->channel];
  // The channel may have passed to another voice, whose gain must not change.
  if (state.voice.load() == id) state.target = static_cast<float>(db_to_linear(gain_db));
}

std::vector<VoiceId> SdlMixerBackend::collect_finished(double /*time*/) {
  std::vector<VoiceId> ended;
  {
    std::lock_guard lock(g_finished_mutex);
    // Swapping keeps the lock short, and release() must run outside it because it reaches
    // Mix_FreeChunk.
    ended.swap(g_finished);
  }
  std::vector<VoiceId> done;
  for (VoiceId id : ended) {
    if (voices_.count(id) == 0) continue;  // stopped by us meanwhile
    release(id);
    done.push_back(id);
  }
  return done;
}

void SdlMixerBackend::release(VoiceId id) { voices_.erase(id); }

}  // namespace engine
