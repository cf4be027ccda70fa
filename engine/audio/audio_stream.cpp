/*
 * Builds float streams from raw samples, 16-bit data or decoded files, and derives new ones at
 * another speed or rate. The constructor settles the rate, channel count and sample length, so the
 * frame arithmetic elsewhere can divide by them and index whole frames. decode_file gets its
 * samples in the open device's format, then converts them to float and to at most two channels.
 * resampled leaves its source untouched and returns a new stream, so voices sharing the source are
 * not disturbed.
 */
#include "engine/audio/audio_stream.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace engine {

AudioStream::AudioStream(std::string name, int sample_rate, int channels, std::vector<float> samples)
    : name_(std::move(name)), sample_rate_(std::max(sample_rate, 1)), channels_(channels), samples_(std::move(samples)) {
  if (channels_ != 1 && channels_ != 2) {
    log::error(log::format("[Audio] stream '%s' has %d channels: taken as mono", name_.c_str(), channels_));
    channels_ = 1;
  }
  // Cuts to whole frames: 7 stereo samples become 6. This must follow the channel check, since
  // channels_ is the divisor.
  samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
}

// Dividing by 32768 maps -32768 to exactly -1, while 32767 lands just below 1.
std::shared_ptr<AudioStream> AudioStream::from_s16(std::string name, int sample_rate, int channels,
                                                   std::span<const int16_t> samples) {
  std::vector<float> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) out[i] = static_cast<float>(samples[i]) / 32768.0f;
  return std::make_shared<AudioStream>(std::move(name), sample_rate, channels, std::move(out));
}

std::shared_ptr<AudioStream> AudioStream::decode_file(const std::string& path) {
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0) {
    log::warn("[Audio] cannot decode '" + path + "': the sound device is not open");
    return nullptr;
  }
  if (format != AUDIO_F32SYS && format != AUDIO_S16SYS) {
    log::warn("[Audio] cannot decode '" + path + "': the device format is neither float nor 16-bit");
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    log::warn("[Audio] cannot open '" + path + "': " + SDL_GetError());
    return nullptr;
  }
  // The 1 makes SDL_mixer close rw itself, on failure too, so no path here closes it.
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  if (!chunk) {
    log::warn("[Audio] cannot decode '" + path + "': " + Mix_GetError());
    return nullptr;
  }
  std::vector<float> samples;
  if (format == AUDIO_F32SYS) {
    samples.resize(chunk->alen / sizeof(float));
    std::memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(float));
  } else {
    samples.resize(chunk->alen / sizeof(int16_t));
    for (size_t i = 0; i < samples.size(); ++i) {
      int16_t v;
      // abuf is a byte buffer, so each value is copied out rather than read through a cast
      // pointer.
      std::memcpy(&v, chunk->abuf + i * sizeof(int16_t), sizeof v);
      samples[i] = static_cast<float>(v) / 32768.0f;
    }
  }
  Mix_FreeChunk(chunk);
  int kept_channels = channels == 2 ? 2 : 1;
  if (channels > 2) {
    // Keep the front pair of a surround device's layout.
    std::vector<float> front;
    front.reserve(samples.size() / channels * 2);
    // Steps one device frame at a time: with 6 channels it keeps samples 0 and 1, then 6 and 7.
    // The bound drops a partial last frame.
    for (size_t i = 0; i + channels <= samples.size(); i += channels) {
      front.push_back(samples[i]);
      front.push_back(samples[i + 1]);
    }
    samples.swap(front);
    kept_channels = 2;
  }
  return std::make_shared<AudioStream>(path, rate, kept_channels, std::move(samples));
}

double AudioStream::length_seconds() const {
  return static_cast<double>(frame_count()) / static_cast<double>(sample_rate_);
}

float AudioStream::peak() const {
  float p = 0.0f;
  for (float s : samples_) p = std::max(p, std::fabs(s));
  return p;
}

std::shared_ptr<AudioStream> AudioStream::resampled(double speed, int rate, bool loop) const {
  const size_t in_frames = frame_count();
  const size_t ch = static_cast<size_t>(channels_);
  // Written as a negation so that a NaN speed also gives an empty stream.
  if (!(speed > 0.0) || rate <= 0 || in_frames == 0) {
    return std::make_shared<AudioStream>(name_, rate > 0 ? rate : sample_rate_, channels_, std::vector<float>{});
  }
  // Source frames advanced per output frame.
  double step = speed * static_cast<double>(sample_rate_) / static_cast<double>(rate);
  // At equal rates, 5 frames at speed 2 are 2.5, rounded to 3. Without a loop the step stays 2 and
  // reads positions 0, 2 and 4; a loop changes it to 5/3, so that three steps span the 5 frames
  // exactly. The minimum of 1 keeps a very short sound from vanishing at high speed.
  size_t out_frames = std::max<size_t>(1, static_cast<size_t>(std::llround(static_cast<double>(in_frames) / step)));
  // A loop must cover its source exactly once, or the join drifts.
  if (loop) step = static_cast<double>(in_frames) / static_cast<double>(out_frames);
  std::vector<float> out(out_frames * ch);
  for (size_t i = 0; i < out_frames; ++i) {
    double pos = static_cast<double>(i) * step;
    size_t a = static_cast<size_t>(pos);
    double frac = pos - static_cast<double>(a);
    if (a >= in_frames) {
      a = in_frames - 1;
      frac = 0.0;
    }
    size_t b = a + 1;
    // Past the last frame a loop blends toward frame 0, while a one-shot holds its final sample.
    if (b >= in_frames) b = loop ? 0 : in_frames - 1;
    for (size_t c = 0; c < ch; ++c) {
      float sa = samples_[a * ch + c];
      float sb = samples_[b * ch + c];
      out[i * ch + c] = static_cast<float>(sa + (sb - sa) * frac);
    }
  }
  return std::make_shared<AudioStream>(name_, rate, channels_, std::move(out));
}

}  // namespace engine
