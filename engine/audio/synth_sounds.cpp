/*
 * Describes sounds as Tones, renders them through the Synth passed in and layers the resulting
 * Samples. The effects share one path: render the layers, filter where needed, mix them at their
 * start times and normalize last, since filtering and mixing both change the peak. The two music
 * loops instead fill a Pattern with Instruments whose notes sit on a 32-beat grid, and leave the
 * rendering to render_loop. Nothing here draws random numbers; noise is asked for by fixed seeds.
 */
#include "engine/audio/synth_sounds.h"

#include <array>

namespace engine::synth_sounds {

namespace {



double hz(int midi) { return Synth::midi_to_hz(midi); }


}  // namespace

Tone tone_of(Waveform wave, double hz, double seconds, Envelope env, double amplitude, double sweep_semitones) {
  Tone t;
  t.wave = wave;
  t.frequency = hz;
  t.duration = seconds;
  t.envelope = env;
  t.amplitude = amplitude;
  t.sweep_semitones = sweep_semitones;
  return t;
}

// The frequency goes in as 0, which leaves the seed to tell one noise layer from another; each
// noise layer built below has a seed of its own.
Tone noise_of(double seconds, Envelope env, double amplitude, uint32_t seed) {
  Tone t = tone_of(Waveform::Noise, 0.0, seconds, env, amplitude);
  t.seed = seed;
  return t;
}

// The levels add up to 1.03 times amplitude and nothing is normalized here, so star and win_jingle
// can mix bells at their own strengths and have to normalize afterwards.
Samples bell(const Synth& s, double base_hz, double seconds, double amplitude) {
  constexpr std::array<double, 4> ratio{1.0, 2.76, 5.40, 8.93};
  constexpr std::array<double, 4> level{0.6, 0.25, 0.12, 0.06};
  Samples out;
  for (size_t k = 0; k < ratio.size(); ++k) {
    // The divisor grows by 0.8 per partial: with seconds at 0.9 the four lengths are 0.9, 0.5,
    // about 0.35 and about 0.26. The value is both the tone's duration and part of its envelope,
    // so the two shrink together.
    double decay = seconds / (1.0 + k * 0.8);
    Synth::mix(out, s.tone(tone_of(Waveform::Sine, base_hz * ratio[k], decay, {0.002, decay, 0.0, 0.1}, amplitude * level[k])), 0);
  }
  return out;
}

Samples click(const Synth& s) {
  Tone body = tone_of(Waveform::Sine, 1700, 0.012, {0.001, 0.01, 0.3, 0.025}, 0.6);
  body.sweep_semitones = -7;
  Samples out = s.tone(body);
  Samples tick = s.tone(noise_of(0.003, {0.0005, 0.002, 0.5, 0.006}, 0.3, 3));
  // Only the tick is filtered, before mixing: a 3000 Hz highpass on the finished mix would also
  // strip the body, which lies below that.
  s.highpass(tick, 3000);
  Synth::mix(out, tick, 0);
  Synth::normalize(out, 0.7);
  return out;
}

Samples pop(const Synth& s) {
  Tone body = tone_of(Waveform::Sine, 380, 0.07, {0.002, 0.05, 0.35, 0.05}, 0.7);
  body.sweep_semitones = 15;
  // Copied once the sweep is set, so both layers rise by the same 15 semitones and shine, at 760
  // Hz, stays an octave above body.
  Tone shine = body;
  shine.wave = Waveform::Triangle;
  shine.frequency = 760;
  shine.amplitude = 0.2;
  Samples out = s.tone(body);
  Synth::mix(out, s.tone(shine), 0);
  Synth::normalize(out, 0.75);
  return out;
}

Samples place(const Synth& s) {
  Tone knock = tone_of(Waveform::Triangle, 300, 0.04, {0.001, 0.04, 0.2, 0.09}, 0.6);
  knock.sweep_semitones = -6;
  Tone body = tone_of(Waveform::Sine, 120, 0.06, {0.001, 0.06, 0.1, 0.08}, 0.8);
  body.sweep_semitones = -8;
  Samples tap = s.tone(noise_of(0.004, {0.0005, 0.003, 0.4, 0.01}, 0.35, 7));
  s.lowpass(tap, 2500);
  Samples out = s.tone(knock);
  Synth::mix(out, s.tone(body), 0);
  Synth::mix(out, tap, 0);
  Synth::normalize(out, 0.75);
  return out;
}

Samples line_clear(const Synth& s) {
  constexpr std::array<int, 4> notes{84, 88, 91, 96};
  Samples out;
  for (size_t i = 0; i < notes.size(); ++i) {
    // Notes start 0.055 s apart but last 0.07 s, so each runs into the next; the last of the four
    // starts at 0.165 s.
    Tone t = tone_of(Waveform::Square, hz(notes[i]), 0.07, {0.002, 0.06, 0.5, 0.18}, 0.35);
    t.duty = 0.25;
    s.mix_at(out, s.tone(t), 0.055 * i);
    s.mix_at(out, s.tone(tone_of(Waveform::Sine, hz(notes[i] + 12), 0.03, {0.001, 0.03, 0.2, 0.1}, 0.15)), 0.055 * i);
  }
  s.mix_at(out, s.tone(tone_of(Waveform::Sine, 2637, 0.02, {0.001, 0.02, 0.3, 0.08}, 0.12)), 0.23);
  s.mix_at(out, s.tone(tone_of(Waveform::Sine, 3136, 0.02, {0.001, 0.02, 0.3, 0.1}, 0.1)), 0.28);
  s.lowpass(out, 6000);
  Synth::normalize(out, 0.75);
  return out;
}

Samples coin(const Synth& s) {
  Samples out = s.tone(tone_of(Waveform::Square, 988, 0.06, {0.001, 0.02, 0.8, 0.005}, 0.4));
  s.mix_at(out, s.tone(tone_of(Waveform::Square, 1319, 0.3, {0.001, 0.3, 0.0, 0.08}, 0.4)), 0.065);
  s.lowpass(out, 7000);
  Synth::normalize(out, 0.7);
  return out;
}

Samples star(const Synth& s) {
  Samples out = bell(s, 1568, 0.9, 1.0);
  s.mix_at(out, bell(s, 2349, 0.7, 0.6), 0.08);
  Synth::normalize(out, 0.7);
  return out;
}

Samples error(const Synth& s) {
  Samples out = s.tone(tone_of(Waveform::Square, 150, 0.09, {0.003, 0.05, 0.6, 0.04}, 0.5));
  // The second note is lower and starts at 0.14 s, about 0.05 s after the first one's 0.09 s is
  // over, so two separate notes are heard.
  s.mix_at(out, s.tone(tone_of(Waveform::Square, 120, 0.09, {0.003, 0.05, 0.6, 0.06}, 0.5)), 0.14);
  s.lowpass(out, 1100);
  s.highpass(out, 60);
  Synth::normalize(out, 0.7);
  return out;
}

Samples whoosh(const Synth& s) {
  Samples out = s.tone(noise_of(0.3, {0.14, 0.08, 0.5, 0.16}, 0.6, 5));
  s.lowpass(out, 1800);
  s.highpass(out, 250);
  Synth::normalize(out, 0.6);
  return out;
}

Samples ice_crack(const Synth& s) {
  constexpr std::array<double, 5> at{0.0, 0.025, 0.05, 0.085, 0.12};
  constexpr std::array<double, 5> level{1.0, 0.7, 0.8, 0.5, 0.35};
  Samples out;
  for (size_t i = 0; i < at.size(); ++i) {
    // Lengths run from 6 to 14 ms while the starts are at least 25 ms apart, so the bursts stay
    // distinct. Seeds 20 to 24 keep them from being five cuts of one noise.
    Samples burst = s.tone(noise_of(0.006 + 0.002 * i, {0.0005, 0.005, 0.3, 0.01}, level[i], 20 + i));
    s.highpass(burst, 2200);
    s.mix_at(out, burst, at[i]);
  }
  Synth::mix(out, s.tone(tone_of(Waveform::Sine, 3100, 0.02, {0.001, 0.08, 0.0, 0.05}, 0.2)), 0);
  Synth::normalize(out, 0.75);
  return out;
}

Samples stone_thud(const Synth& s) {
  Tone body = tone_of(Waveform::Sine, 100, 0.12, {0.002, 0.12, 0.2, 0.12}, 0.9);
  body.sweep_semitones = -9;
  Tone grit = body;
  grit.wave = Waveform::Triangle;
  grit.frequency = 200;
  grit.amplitude = 0.2;
  Samples dust = s.tone(noise_of(0.04, {0.001, 0.03, 0.3, 0.04}, 0.5, 9));
  s.lowpass(dust, 500);
  Samples out = s.tone(body);
  Synth::mix(out, s.tone(grit), 0);
  Synth::mix(out, dust, 0);
  Synth::normalize(out, 0.8);
  return out;
}

Samples win_jingle(const Synth& s) {
  constexpr std::array<int, 4> run{72, 76, 79, 84};
  Samples out;
  for (size_t i = 0; i < run.size(); ++i) {
    Tone sq = tone_of(Waveform::Square, hz(run[i]), 0.09, {0.003, 0.05, 0.6, 0.08}, 0.3);
    sq.duty = 0.25;
    s.mix_at(out, s.tone(sq), 0.1 * i);
    s.mix_at(out, s.tone(tone_of(Waveform::Triangle, hz(run[i]), 0.09, {0.003, 0.05, 0.6, 0.08}, 0.3)), 0.1 * i);
  }
  // The last note of the run starts at 0.3 s and lasts 0.09 s, so the held chord and the bell at
  // 0.42 s come in just after it. Lengthening the run means moving both.
  for (int n : {84, 88, 91}) {
    s.mix_at(out, s.tone(tone_of(Waveform::Triangle, hz(n), 0.45, {0.005, 0.3, 0.5, 0.35}, 0.25)), 0.42);
  }
  s.mix_at(out, bell(s, hz(96), 0.6, 0.2), 0.42);
  s.lowpass(out, 7000);
  s.highpass(out, 40);
  Synth::normalize(out, 0.8);
  return out;
}

Samples lose_jingle(const Synth& s) {
  constexpr std::array<int, 3> steps{67, 66, 65};
  Samples out;
  for (size_t i = 0; i < steps.size(); ++i) {
    s.mix_at(out, s.tone(tone_of(Waveform::Triangle, hz(steps[i]), 0.22, {0.01, 0.1, 0.7, 0.06}, 0.5)), 0.28 * i);
    s.mix_at(out, s.tone(tone_of(Waveform::Square, hz(steps[i] - 12), 0.22, {0.01, 0.1, 0.7, 0.06}, 0.12)), 0.28 * i);
  }
  // The final note takes the fourth slot of the 0.28 s grid, 3 * 0.28 = 0.84, and completes the
  // semitone descent 67, 66, 65, 64. Another step in the loop would need both 0.84 starts moved.
  Tone last = tone_of(Waveform::Triangle, hz(64), 0.6, {0.01, 0.2, 0.7, 0.2}, 0.5);
  last.vibrato_hz = 6;
  last.vibrato_semitones = 0.35;
  last.sweep_semitones = -1;
  // Takes over vibrato and sweep as well, so the lower octave bends together with the tune.
  Tone low = last;
  low.wave = Waveform::Square;
  low.frequency = hz(52);
  low.amplitude = 0.12;
  s.mix_at(out, s.tone(last), 0.84);
  s.mix_at(out, s.tone(low), 0.84);
  s.lowpass(out, 1500);
  s.highpass(out, 40);
  Synth::normalize(out, 0.75);
  return out;
}

namespace {

// Pitches are MIDI numbers. menu_loop gives arp as {}, which fills it with zeros, and reads just
// root and triad; game_loop uses all three.
struct Chord {
  int root;                  // bass
  std::array<int, 3> triad;  // stabs and pads
  std::array<int, 4> arp;    // broken chord, low to high
};

// Puts the same hits into each four-beat bar: with b = 3, a hit at 2 lands on beat 14. The voice
// has zero frequency and duration because each note brings its own pitch and length.
Instrument drum_kick(double beats_long, double velocity, const std::vector<double>& beats_in_bar, int bars) {
  Instrument t;
  t.voice = tone_of(Waveform::Sine, 0, 0, {0.001, 0.1, 0.0, 0.06}, 1.0);
  t.voice.sweep_semitones = -24;
  for (int b = 0; b < bars; ++b) {
    for (double at : beats_in_bar) t.notes.push_back({b * 4.0 + at, beats_long, 50, velocity});
  }
  return t;
}

Instrument drum_hats(double beats_long, double on_beat, double off_beat, int bars) {
  Instrument t;
  t.voice = noise_of(0, {0.001, 0.03, 0.0, 0.02}, 0.3, 101);
  t.highpass_hz = 7000;
  // b counts half beats, so odd values fall between the beats: b = 3 is beat 1.5 and takes
  // off_beat.
  for (int b = 0; b < bars * 8; ++b) t.notes.push_back({b * 0.5, beats_long, 60, b % 2 ? off_beat : on_beat});
  return t;
}

}  // namespace

Samples menu_loop(const Synth& s) {
  const Chord C{48, {60, 64, 67}, {}}, G{43, {59, 62, 67}, {}}, Am{45, {60, 64, 69}, {}}, F{41, {60, 65, 69}, {}};
  // Eight bars of four beats have to match p.beats; at 116 beats a minute, 32 beats last about
  // 16.55 s. The closing G pulls back to the opening C, which helps the loop join.
  const std::array<Chord, 8> bars{C, G, Am, F, C, G, F, G};
  Pattern p;
  p.bpm = 116;
  p.beats = 32;
  p.peak = 0.75;

  Instrument bass;
  bass.voice = tone_of(Waveform::Triangle, 0, 0, {0.005, 0.12, 0.6, 0.05}, 0.9);
  bass.gain = 0.9;
  Instrument stabs;
  stabs.voice = tone_of(Waveform::Square, 0, 0, {0.003, 0.1, 0.3, 0.05}, 0.18);
  stabs.voice.duty = 0.3;
  stabs.lowpass_hz = 2500;
  stabs.highpass_hz = 200;
  stabs.gain = 0.5;
  for (int b = 0; b < static_cast<int>(bars.size()); ++b) {
    const int r = bars[b].root;
    const double at = b * 4.0;
    bass.notes.push_back({at + 0.0, 0.9, r, 1.0});
    bass.notes.push_back({at + 1.5, 0.4, r + 12, 0.8});
    bass.notes.push_back({at + 2.0, 0.9, r, 1.0});
    bass.notes.push_back({at + 3.0, 0.4, r + 7, 0.8});
    bass.notes.push_back({at + 3.5, 0.4, r + 12, 0.8});
    for (double off : {0.5, 1.5, 2.5, 3.5}) {
      for (int n : bars[b].triad) stabs.notes.push_back({at + off, 0.25, n, 1.0});
    }
  }

  // A singable tune on the C pentatonic, one bar per line.
  Instrument melody;
  melody.voice = tone_of(Waveform::Triangle, 0, 0, {0.005, 0.15, 0.5, 0.08}, 0.55);
  melody.voice.vibrato_hz = 5;
  melody.voice.vibrato_semitones = 0.1;
  melody.lowpass_hz = 5000;
  melody.gain = 0.8;
  // Beats restart at 0 in each row and the lengths in a row add up to 4; the loop below shifts row
  // b by 4 * b.
  const std::vector<std::vector<Note>> tune{
      {{0, .5, 76}, {.5, .5, 79}, {1, 1, 84}, {2, .5, 79}, {2.5, .5, 76}, {3, 1, 79}},
      {{0, .5, 74}, {.5, .5, 79}, {1, 1, 83}, {2, .5, 81}, {2.5, .5, 79}, {3, 1, 74}},
      {{0, .5, 72}, {.5, .5, 76}, {1, 1, 81}, {2, .5, 79}, {2.5, .5, 76}, {3, 1, 72}},
      {{0, .5, 69}, {.5, .5, 72}, {1, 1.5, 77}, {2.5, .5, 76}, {3, 1, 74}},
      {{0, .5, 76}, {.5, .5, 79}, {1, .5, 84}, {1.5, .5, 86}, {2, 1, 88}, {3, 1, 84}},
      {{0, .5, 83}, {.5, .5, 81}, {1, 1, 79}, {2, .5, 74}, {2.5, .5, 79}, {3, 1, 83}},
      {{0, .5, 81}, {.5, .5, 79}, {1, .5, 77}, {1.5, .5, 81}, {2, 1, 84}, {3, 1, 81}},
      {{0, 1.5, 79}, {1.5, .5, 77}, {2, .5, 76}, {2.5, .5, 74}, {3, .5, 71}, {3.5, .5, 74}},
  };
  Instrument sparkle;
  sparkle.voice = tone_of(Waveform::Sine, 0, 0, {0.002, 0.25, 0.15, 0.1}, 0.2);
  sparkle.gain = 0.3;
  for (size_t b = 0; b < tune.size(); ++b) {
    // n is a copy, so shifting it leaves the table alone. It goes to melody before the 12 is
    // added, which puts sparkle an octave above in the same rhythm.
    for (Note n : tune[b]) {
      n.beat += 4.0 * b;
      melody.notes.push_back(n);
      n.midi += 12;
      sparkle.notes.push_back(n);
    }
  }

  const double kick_beats = 0.2, snare_beats = 0.15;
  Instrument kick = drum_kick(kick_beats, 0.9, {0, 2}, 8);
  kick.gain = 0.8;
  Instrument hats = drum_hats(0.08, 0.6, 1.0, 8);
  hats.gain = 0.25;
  Instrument snare;
  snare.voice = noise_of(0, {0.001, 0.08, 0.0, 0.06}, 0.4, 202);
  snare.highpass_hz = 1500;
  snare.lowpass_hz = 6000;
  snare.gain = 0.35;
  for (int b = 0; b < 8; ++b) {
    for (double at : {1.0, 3.0}) snare.notes.push_back({b * 4.0 + at, snare_beats, 60, 0.7});
  }

  // The instruments are copied in here, so a change to their notes or gains has to come before
  // this line.
  p.instruments = {bass, stabs, melody, sparkle, kick, hats, snare};
  return s.render_loop(p);
}

Samples game_loop(const Synth& s) {
  const Chord F{41, {53, 57, 60}, {65, 69, 72, 77}}, Am{45, {52, 57, 60}, {64, 69, 72, 76}},
      Bb{46, {53, 58, 62}, {62, 65, 70, 74}}, C{48, {52, 55, 60}, {64, 67, 72, 76}},
      Dm{38, {53, 57, 62}, {62, 65, 69, 74}};
  const std::array<Chord, 8> bars{F, Am, Bb, C, F, Dm, Bb, C};
  Pattern p;
  p.bpm = 96;
  p.beats = 32;
  p.peak = 0.7;

  Instrument bass;
  bass.voice = tone_of(Waveform::Triangle, 0, 0, {0.01, 0.3, 0.7, 0.1}, 0.9);
  bass.gain = 0.8;
  Instrument arp;
  arp.voice = tone_of(Waveform::Triangle, 0, 0, {0.004, 0.2, 0.25, 0.1}, 0.35);
  arp.lowpass_hz = 3500;
  arp.gain = 0.5;
  Instrument pad;
  pad.voice = tone_of(Waveform::Sine, 0, 0, {0.25, 0.5, 0.6, 0.4}, 0.12);
  pad.gain = 0.5;
  // Indexes into Chord::arp, so values must stay within 0 to 3. For F the bar plays 65, 69, 72,
  // 77, 72, 69, 72, 69.
  constexpr std::array<int, 8> arp_order{0, 1, 2, 3, 2, 1, 2, 1};
  for (int b = 0; b < static_cast<int>(bars.size()); ++b) {
    const Chord& c = bars[b];
    const double at = b * 4.0;
    bass.notes.push_back({at + 0.0, 1.9, c.root, 1.0});
    bass.notes.push_back({at + 2.0, 0.9, c.root + 7, 0.8});
    bass.notes.push_back({at + 3.0, 0.9, c.root, 0.8});
    // Notes of 0.45 beat on a half-beat grid leave a gap of 0.05 before the next, and the odd ones
    // are softer so that the beat stands out.
    for (int i = 0; i < 8; ++i) arp.notes.push_back({at + 0.5 * i, 0.45, c.arp[arp_order[i]], i % 2 ? 0.7 : 1.0});
    // Held for 3.6 of the bar's 4 beats, which leaves 0.4 beat to fade before the next chord.
    for (int n : c.triad) pad.notes.push_back({at, 3.6, n, 1.0});
  }

  Instrument melody;
  melody.voice = tone_of(Waveform::Sine, 0, 0, {0.005, 0.6, 0.2, 0.3}, 0.45);
  melody.gain = 0.7;
  Instrument shimmer;
  shimmer.voice = tone_of(Waveform::Sine, 0, 0, {0.002, 0.15, 0.0, 0.1}, 0.1);
  shimmer.gain = 0.7;
  const std::vector<std::vector<Note>> tune{
      {{0, 2, 84}, {2, 1, 81}, {3, 1, 79}},  {{0, 3, 81}, {3, 1, 79}},
      {{0, 2, 77}, {2, 1, 74}, {3, 1, 77}},  {{0, 3, 79}, {3, 1, 76}},
      {{0, 1, 81}, {1, 1, 84}, {2, 2, 89}},  {{0, 2, 86}, {2, 1, 84}, {3, 1, 81}},
      {{0, 1, 82}, {1, 1, 81}, {2, 2, 77}},  {{0, 2, 79}, {2, 1, 76}, {3, 1, 72}},
  };
  for (size_t b = 0; b < tune.size(); ++b) {
    for (Note n : tune[b]) {
      n.beat += 4.0 * b;
      melody.notes.push_back(n);
      n.midi += 12;
      shimmer.notes.push_back(n);
    }
  }

  Instrument kick = drum_kick(0.16, 0.6, {0, 2}, 8);
  kick.gain = 0.6;
  Instrument hats = drum_hats(0.06, 0.35, 0.6, 8);
  hats.gain = 0.18;

  p.instruments = {bass, arp, pad, melody, shimmer, kick, hats};
  return s.render_loop(p);
}

Samples mascot_syllable(const Synth& s, Vowel vowel) {
  switch (vowel) {
    case Vowel::A: return s.syllable(Vowel::A, 360, 0.16, 2);
    case Vowel::E: return s.syllable(Vowel::E, 380, 0.14, -1);
    case Vowel::I: return s.syllable(Vowel::I, 420, 0.12, 3);
    case Vowel::O: return s.syllable(Vowel::O, 330, 0.18, -2);
    case Vowel::U: return s.syllable(Vowel::U, 300, 0.18, 1);
  }
  // Reached only for a value with no case above; the caller then gets empty Samples.
  return {};
}

// The table is built on the first call and shared afterwards, so callers may keep the reference.
// Entry::make is a plain function pointer, which a lambda can become only if it captures nothing;
// hence each vowel is written out in its own lambda.
const std::vector<Entry>& all() {
  static const std::vector<Entry> entries{
      {"click", click, false},
      {"pop", pop, false},
      {"place", place, false},
      {"line_clear", line_clear, false},
      {"coin", coin, false},
      {"star", star, false},
      {"error", error, false},
      {"whoosh", whoosh, false},
      {"ice_crack", ice_crack, false},
      {"stone_thud", stone_thud, false},
      {"win_jingle", win_jingle, false},
      {"lose_jingle", lose_jingle, false},
      {"menu_loop", menu_loop, true},
      {"game_loop", game_loop, true},
      {"mascot_a", [](const Synth& s) { return mascot_syllable(s, Vowel::A); }, false},
      {"mascot_e", [](const Synth& s) { return mascot_syllable(s, Vowel::E); }, false},
      {"mascot_i", [](const Synth& s) { return mascot_syllable(s, Vowel::I); }, false},
      {"mascot_o", [](const Synth& s) { return mascot_syllable(s, Vowel::O); }, false},
      {"mascot_u", [](const Synth& s) { return mascot_syllable(s, Vowel::U); }, false},
  };
  return entries;
}

}  // namespace engine::synth_sounds
