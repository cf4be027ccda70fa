/*
 * Computes sounds sample by sample into mono float buffers. A phase in [0, 1) drives each
 * oscillator, an EnvelopeShape sets both the level and the buffer's length, and filters and mixing
 * then work on whole buffers. render_loop() builds on tone(), wrapping notes and filters round the
 * loop's end, while syllable() sends its own saw and noise through resonators. Noise is seeded
 * from the inputs, so equal calls give equal samples.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;

// Softens the jump of a saw or square edge within one sample, so bright waves do not
// alias into a harsh fizz.
double poly_blep(double t, double dt) {
  if (dt <= 0.0) return 0.0;
  // Just after the edge: rises from -1 at t = 0 to 0 at t = dt. A saw subtracts it, so at phase 0
  // it gives -1 + 1 = 0, the middle of its jump.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  // Just before the edge: climbs from 0 towards 1 as t nears 1.
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// A small deterministic noise source; std::random's distributions differ between
// library versions, this does not.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed * 2654435761u ^ 0x9E3779B9u) {
    // Shifts and xors of 0 stay 0, which would leave the source stuck.
    if (state_ == 0) state_ = 1;
  }
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 2147483647.5 - 1.0);
  }

 private:
  uint32_t state_;
};

// Envelope level at frame i of a note whose gate lasts `gate` frames and whose release
// lasts `release` frames; the last frame of the release is exactly 0.
class EnvelopeShape {
 public:
  EnvelopeShape(const Envelope& e, size_t gate, size_t release, int rate)
      : attack_(std::max(0.0, e.attack) * rate),
        decay_(std::max(0.0, e.decay) * rate),
        sustain_(std::clamp(e.sustain, 0.0, 1.0)),
        gate_(gate),
        release_(std::max<size_t>(release, 1)),
        at_gate_(held(static_cast<double>(gate))) {}

  size_t total() const { return gate_ + release_; }

  double level(size_t i) const {
    if (i < gate_) return held(static_cast<double>(i));
    // The + 1 makes the last frame reach x = 1: a release of 4 frames scales the level by 0.5625,
    // 0.25, 0.0625 and 0.
    double x = static_cast<double>(i - gate_ + 1) / static_cast<double>(release_);
    double left = std::max(0.0, 1.0 - x);
    return at_gate_ * left * left;
  }

 private:
  double held(double i) const {
    // With no attack this test is never true, so there is no division by zero; the decay test
    // works likewise.
    if (i < attack_) return i / attack_;
    if (i < attack_ + decay_) {
      // Squaring makes the fall fast at first: halfway to a sustain of 0.7 the level is 0.7 + 0.3
      // * 0.25 = 0.775.
      double left = 1.0 - (i - attack_) / decay_;
      return sustain_ + (1.0 - sustain_) * left * left;
    }
    return sustain_;
  }

  double attack_, decay_, sustain_;
  size_t gate_, release_;
  // Level where the release begins, which is below the peak if the gate closes during the attack.
  // Declared last because held() needs the fields above already set.
  double at_gate_;
};

// A two-pole band-pass with 0 dB at its centre: one formant of a vowel.
class Resonator {
 public:
  Resonator(double centre_hz, double bandwidth_hz, int rate) {
    double w0 = TAU * centre_hz / rate;
    double q = centre_hz / bandwidth_hz;
    double alpha = std::sin(w0) / (2.0 * q);
    double a0 = 1.0 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2.0 * std::cos(w0) / a0;
    a2_ = (1.0 - alpha) / a0;
  }
  double step(double x) {
    // The x[n-1] term has a zero coefficient, so x1_ is kept only to become x2_. The state carries
    // over, so feed each sample once and in order.
    double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

struct Formants {
  std::array<double, 3> hz;
  std::array<double, 3> gain;
};

// Vowel formants of a small, bright voice (a child's, raised a little more).
Formants formants_of(Vowel v) {
  switch (v) {
    case Vowel::A: return {{1000, 1400, 3200}, {1.0, 0.6, 0.25}};
    case Vowel::E: return {{480, 2300, 3200}, {1.0, 0.45, 0.3}};
    case Vowel::I: return {{330, 2800, 3600}, {1.0, 0.35, 0.3}};
    case Vowel::O: return {{560, 950, 3100}, {1.0, 0.7, 0.15}};
    case Vowel::U: return {{380, 850, 3000}, {1.0, 0.4, 0.1}};
  }
  return {{1000, 1400, 3200}, {1.0, 0.6, 0.25}};
}

}  // namespace

Synth::Synth(int sample_rate) : rate_(sample_rate > 0 ? sample_rate : 44100) {}

size_t Synth::frames(double seconds) const {
  // Written this way round so that NaN also gives 0.
  if (!(seconds > 0.0)) return 0;
  return static_cast<size_t>(std::llround(seconds * rate_));
}

double Synth::midi_to_hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

Samples Synth::tone(const Tone& t) const {
  // The release comes on top of the duration: 0.2 s plus 0.05 s at 44100 Hz is 8820 + 2205 = 11025
  // frames.
  EnvelopeShape env(t.envelope, frames(t.duration), frames(t.envelope.release), rate_);
  Samples out(env.total());
  Noise noise(t.seed);
  const double gate_seconds = std::max(t.duration, 1e-9);
  const double duty = std::clamp(t.duty, 0.01, 0.99);
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    double time = static_cast<double>(i) / rate_;
    // The glide is complete when the gate closes and holds its final pitch through the release.
    double semis = t.sweep_semitones * std::min(time / gate_seconds, 1.0);
    if (t.vibrato_semitones != 0.0) semis += t.vibrato_semitones * std::sin(TAU * t.vibrato_hz * time);
    double hz = t.frequency * std::pow(2.0, semis / 12.0);
    // Half a cycle per sample is the highest pitch the rate can carry; it also lets a single
    // subtraction wrap the phase below.
    double dt = std::clamp(hz / rate_, 0.0, 0.5);
    double v = 0.0;
    switch (t.wave) {
      case Waveform::Sine: v = std::sin(TAU * phase); break;
      case Waveform::Square:
        v = phase < duty ? 1.0 : -1.0;
        v += poly_blep(phase, dt);
        // Shifts the phase so the falling edge sits at 0: with a duty of 0.25, phase 0.25 becomes
        // fmod(1.0, 1.0) = 0.
        v -= poly_blep(std::fmod(phase + 1.0 - duty, 1.0), dt);
        break;
      case Waveform::Triangle:
        v = phase < 0.25 ? 4.0 * phase : phase < 0.75 ? 2.0 - 4.0 * phase : 4.0 * phase - 4.0;
        break;
      case Waveform::Saw: v = 2.0 * phase - 1.0 - poly_blep(phase, dt); break;
      case Waveform::Noise: v = noise.next(); break;
    }
    out[i] = static_cast<float>(v * env.level(i) * t.amplitude);
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;
  }
  return out;
}

namespace {

// y[n] = b0 x[n] + b1 x[n-1] + a1 y[n-1]. A loop is filtered twice: the first pass
// only brings the state to what it is at the loop's end.
void one_pole(Samples& s, double b0, double b1, double a1, bool wrap) {
  double x1 = 0.0, y1 = 0.0;
  if (wrap) {
    // In a loop, the sample before the first is the last, so the buffer must not be empty here;
    // both callers check.
    x1 = s.back();
    for (float x : s) {
      y1 = b0 * x + b1 * x1 + a1 * y1;
      x1 = x;
    }
  }
  for (float& x : s) {
    // Keeps the unfiltered input, which the next step needs after this slot is overwritten.
    double in = x;
    y1 = b0 * in + b1 * x1 + a1 * y1;
    x1 = in;
    x = static_cast<float>(y1);
  }
}

}  // namespace

// Bilinear one-pole filters: -3 dB at the cutoff, and a true 0 or 1 at the Nyquist
// frequency, so a high-pass keeps the top of a click whole.
void Synth::lowpass(Samples& s, double cutoff_hz, bool wrap) const {
  if (s.empty() || !(cutoff_hz > 0.0)) return;
  // The tangent shoots up at half the sample rate, so the cutoff stops just short of it.
  const double k = std::tan(std::numbers::pi * std::min(cutoff_hz, rate_ * 0.49) / rate_);
  one_pole(s, k / (1.0 + k), k / (1.0 + k), (1.0 - k) / (1.0 + k), wrap);
}

void Synth::highpass(Samples& s, double cutoff_hz, bool wrap) const {
  if (s.empty() || !(cutoff_hz > 0.0)) return;
  const double k = std::tan(std::numbers::pi * std::min(cutoff_hz, rate_ * 0.49) / rate_);
  // The opposite signs cancel a constant input, so any DC offset is removed.
  one_pole(s, 1.0 / (1.0 + k), -1.0 / (1.0 + k), (1.0 - k) / (1.0 + k), wrap);
}

void Synth::mix(Samples& into, const Samples& sound, size_t at, double gain) {
  if (into.size() < at + sound.size()) into.resize(at + sound.size(), 0.0f);
  for (size_t i = 0; i < sound.size(); ++i) into[at + i] += static_cast<float>(sound[i] * gain);
}

void Synth::mix_at(Samples& into, const Samples& sound, double seconds, double gain) const {
  mix(into, sound, frames(seconds), gain);
}

void Synth::scale(Samples& s, double gain) {
  for (float& x : s) x = static_cast<float>(x * gain);
}

float Synth::peak(const Samples& s) {
  float p = 0.0f;
  for (float x : s) p = std::max(p, std::fabs(x));
  return p;
}

void Synth::normalize(Samples& s, double target) {
  float p = peak(s);
  if (p <= 0.0f) return;
  scale(s, target / p);
}

Samples Synth::render_loop(const Pattern& pattern) const {
  const double beat_seconds = 60.0 / std::max(pattern.bpm, 1.0);
  // The default 16 beats at 120 bpm last 8 s, or 352800 frames at 44100 Hz.
  const size_t length = frames(pattern.beats * beat_seconds);
  Samples mixdown(length, 0.0f);
  if (length == 0) return mixdown;
  for (const Instrument& part : pattern.instruments) {
    Samples lane(length, 0.0f);
    for (size_t k = 0; k < part.notes.size(); ++k) {
      const Note& n = part.notes[k];
      Tone t = part.voice;
      t.frequency = midi_to_hz(n.midi);
      t.duration = n.beats * beat_seconds;
      t.amplitude *= n.velocity;
      // Gives each note its own noise, so repeated drum hits differ yet come out the same on each
      // render.
      t.seed = part.voice.seed + static_cast<uint32_t>(k) * 7919u;
      Samples s = tone(t);
      size_t start = frames(n.beat * beat_seconds) % length;
      // In a loop of 100 frames, a 30-frame note starting at 90 fills 90 to 99 and then 0 to 19.
      // One longer than the loop laps it and adds to itself.
      for (size_t i = 0; i < s.size(); ++i) lane[(start + i) % length] += s[i];
    }
    // Filtering waits until all notes are in the lane, so tails carried to the start are filtered
    // too.
    lowpass(lane, part.lowpass_hz, true);
    highpass(lane, part.highpass_hz, true);
    for (size_t i = 0; i < length; ++i) mixdown[i] += static_cast<float>(lane[i] * part.gain);
  }
  // Since the whole mix is rescaled, the instruments' gains set only their balance.
  normalize(mixdown, pattern.peak);
  return mixdown;
}

Samples Synth::syllable(Vowel vowel, double pitch_hz, double seconds, double bend_semitones) const {
  Envelope e;
  e.attack = std::min(0.02, seconds / 4.0);
  e.decay = 0.0;
  e.sustain = 1.0;
  // Short syllables shrink their edges: 0.12 s gets a release of 0.04 s, and the gate takes the
  // other 0.08 s, so the total stays as asked.
  e.release = std::min(0.06, seconds / 3.0);
  EnvelopeShape env(e, frames(seconds - e.release), frames(e.release), rate_);
  Samples out(env.total());
  Formants f = formants_of(vowel);
  std::array<Resonator, 3> res{Resonator(f.hz[0], 90, rate_), Resonator(f.hz[1], 110, rate_),
                               Resonator(f.hz[2], 160, rate_)};
  Noise breath(static_cast<uint32_t>(vowel) + 11);
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    double time = static_cast<double>(i) / rate_;
    double x = time / std::max(seconds, 1e-9);
    // A little vibrato that grows in, as a held note does.
    double semis = bend_semitones * x + 0.25 * x * std::sin(TAU * 6.0 * time);
    double dt = std::clamp(pitch_hz * std::pow(2.0, semis / 12.0) / rate_, 0.0, 0.5);
    double source = 2.0 * phase - 1.0 - poly_blep(phase, dt) + 0.08 * breath.next();
    double v = 0.0;
    // The resonators run side by side on the same source, each with its own state, and their
    // outputs are summed.
    for (size_t k = 0; k < res.size(); ++k) v += f.gain[k] * res[k].step(source);
    out[i] = static_cast<float>(v * env.level(i));
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;
  }
  // Loudness varies with how the pitch meets the formants, so every syllable is brought to the
  // same peak.
  normalize(out, 0.7);
  return out;
}

std::shared_ptr<AudioStream> Synth::to_stream(Samples samples, std::string name) const {
  // Both arguments are moved on, so a caller that passes its buffer with std::move avoids a copy
  // here.
  return std::make_shared<AudioStream>(std::move(name), rate_, 1, std::move(samples));
}

}  // namespace engine
