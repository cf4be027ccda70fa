#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_stream.h"

namespace engine {

// Mono samples at the synth's rate.
using Samples = std::vector<float>;

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// Attack, decay and release in seconds; sustain is a level in [0, 1]. Decay and release
// fall on a curve, as a plucked or struck sound does.
struct Envelope {
  double attack = 0.005;
  double decay = 0.05;
  double sustain = 0.7;
  double release = 0.05;
};

// One oscillator note. It lasts `duration` (attack, decay, sustain) plus the release,
// starts and ends at zero, and its noise comes from `seed`, so a tone is the same on
// every run.
struct Tone {
  Waveform wave = Waveform::Sine;
  double frequency = 440.0;       // Hz at the start (unused by noise)
  double sweep_semitones = 0.0;   // glides by this much over `duration`
  double duration = 0.2;
  Envelope envelope;
  double amplitude = 0.5;
  double duty = 0.5;              // square only
  double vibrato_hz = 0.0;
  double vibrato_semitones = 0.0;
  uint32_t seed = 1;
};

// A note of a pattern, in beats; `midi` 69 is A4 (440 Hz).
struct Note {
  double beat = 0.0;
  double beats = 1.0;
  int midi = 69;
  double velocity = 1.0;
};

// One instrument: `voice` gives the sound, each note its pitch and length.
struct Instrument {
  Tone voice;
  std::vector<Note> notes;
  double gain = 1.0;
  double lowpass_hz = 0.0;   // 0: off
  double highpass_hz = 0.0;  // 0: off
};

struct Pattern {
  double bpm = 120.0;
  double beats = 16.0;  // the loop's length
  std::vector<Instrument> instruments;
  double peak = 0.8;    // the mix is scaled to this peak
};

enum class Vowel { A, E, I, O, U };

// Makes sounds in memory: oscillators, envelopes, sweeps, one-pole filters, mixing,
// looping note patterns and sung vowels. Everything is deterministic.
class Synth {
 public:
  explicit Synth(int sample_rate = 44100);

  int sample_rate() const { return rate_; }
  size_t frames(double seconds) const;
  static double midi_to_hz(double midi);

  Samples tone(const Tone& tone) const;

  // One-pole filters; with `wrap` the signal is taken as one period of a loop, so the
  // filter's state at the start is the one it has at the end.
  void lowpass(Samples& s, double cutoff_hz, bool wrap = false) const;
  void highpass(Samples& s, double cutoff_hz, bool wrap = false) const;

  // Adds `sound` times `gain` into `into` from frame `at`, growing `into` as needed.
  static void mix(Samples& into, const Samples& sound, size_t at, double gain = 1.0);
  // The same, at a time in seconds.
  void mix_at(Samples& into, const Samples& sound, double seconds, double gain = 1.0) const;
  static void scale(Samples& s, double gain);
  // Scales so the loudest sample is `peak` (silence stays silence).
  static void normalize(Samples& s, double peak);
  static float peak(const Samples& s);

  // A loop of exactly `pattern.beats` beats. Notes ringing past the end carry over to
  // the start, and filters see the loop as periodic, so it joins without a click.
  Samples render_loop(const Pattern& pattern) const;

  // A sung vowel: a buzzing source through three formant resonators, at `pitch_hz`,
  // gliding by `bend_semitones` over its length.
  Samples syllable(Vowel vowel, double pitch_hz, double seconds, double bend_semitones = 0.0) const;

  std::shared_ptr<AudioStream> to_stream(Samples samples, std::string name = {}) const;

 private:
  int rate_;
};

}  // namespace engine
